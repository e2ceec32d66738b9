/*
 * Holds one date in two forms, the packed 16-bit handheld word and a Qt date with an optional time
 * of day. A setter that succeeds fills both forms, and m_valid decides whether the getters use
 * them or give their no-date answers. A rejected value comes back as an error and leaves the
 * object without a date, not with its previous one.
 */
#include "handheld/PalmOSDateType.h"

#include "handheld/TovrinLibrary.h"

namespace brevoro::conduit {

namespace {

const QString kModule = QStringLiteral("PalmOSDateType");

RecordError dateError(const QString& procedure, const QString& description) {
    return RecordError{kModule, procedure, recorderr::TypeMismatch, QStringLiteral("brevoro_conduit"),
                       description};
}

} // namespace

std::optional<RecordError> PalmOSDateType::SetWithPalmOSDate(quint16 palmDate) {
    // Both words have month 0, so no real date is lost; the smallest one, 1 January 1904, is 33.
    if (palmDate == 0 || palmDate == kNoDateWord) {
        m_valid = false;
        return std::nullopt;
    }
    m_word = palmDate;
    // The word 0xC86F, for example, splits into year offset 100, month 3 and day 15, which is 15
    // March 2004.
    m_year = kFirstYear + tovrin::RShiftLong(palmDate, 9);
    m_month = tovrin::RShiftLong(palmDate & 0x01E0, 5);
    m_day = palmDate & 0x001F;
    if (!QDate::isValid(m_year, m_month, m_day)) {
        m_valid = false;
        return dateError(QStringLiteral("SetWithPalmOSDate"),
                         QStringLiteral("The handheld date word 0x%1 (year %2, month %3, day %4) is no "
                                        "calendar date.")
                             .arg(palmDate, 4, 16, QLatin1Char('0'))
                             .arg(m_year)
                             .arg(m_month)
                             .arg(m_day));
    }
    m_date = QDate(m_year, m_month, m_day);
    // GetPCDate prefers m_pcDate, so a date-time left from an earlier SetWithPCDate would
    // otherwise hide the new day.
    m_pcDate = QDateTime();
    m_valid = true;
    return std::nullopt;
}

std::optional<RecordError> PalmOSDateType::setDay(const QDate& date) {
    if (!date.isValid() || date.year() < kFirstYear || date.year() > kLastYear) {
        m_valid = false;
        return dateError(QStringLiteral("SetWithPCDate"),
                         date.isValid()
                             ? QStringLiteral("The date %1 lies outside the handheld's years %2 to %3.")
                                   .arg(date.toString(Qt::ISODate))
                                   .arg(kFirstYear)
                                   .arg(kLastYear)
                             : QStringLiteral("No date was given."));
    }
    m_date = date;
    m_year = date.year();
    m_month = date.month();
    m_day = date.day();
    // The year limits checked above keep the offset within 0 to 127, so the cast to 16 bits drops
    // nothing; the largest word, 31 December 2031, is 0xFF9F.
    m_word = quint16(tovrin::LShiftLong(m_year - kFirstYear, 9) | tovrin::LShiftLong(m_month, 5) | m_day);
    m_valid = true;
    return std::nullopt;
}

std::optional<RecordError> PalmOSDateType::SetWithPCDate(const QDateTime& newDate) {
    // An invalid date-time goes on as a null date, so setDay reports it as no date given.
    auto error = setDay(newDate.isValid() ? newDate.date() : QDate());
    if (!error)
        m_pcDate = newDate;
    return error;
}

std::optional<RecordError> PalmOSDateType::SetWithPCDate(const QDate& newDate) {
    auto error = setDay(newDate);
    if (!error)
        m_pcDate = QDateTime();
    return error;
}

// A date without its time of day becomes a local time only when asked for: that costs a time zone
// lookup, and most dates are read and written as days alone.
QDateTime PalmOSDateType::GetPCDate() const {
    if (!m_valid)
        return QDate(kFirstYear, 1, 1).startOfDay();
    return m_pcDate.isValid() ? m_pcDate : m_date.startOfDay();
}

quint16 PalmOSDateType::GetPalmOSDateType() const {
    return m_valid ? m_word : kNoDateWord;
}

std::optional<QDate> PalmOSDateType::validDate() const {
    if (!m_valid)
        return std::nullopt;
    return m_date;
}

} // namespace brevoro::conduit
