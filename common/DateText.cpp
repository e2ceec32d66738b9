/*
 * Converts dates to text and back for storage, display and typed input. Writing goes digit by
 * digit for years 1 to 9999 and through Qt's formatter otherwise; reading a stored date-time tries
 * the fixed layout before Qt's parser. toDate and toDateTime sit on top: they sort a QVariant by
 * its type and hand text to the stored reader first, then to the shown and typed ones. What cannot
 * be read becomes an empty optional, and an invalid date a null string or Null parameter, never an
 * exception.
 */
#include "common/DateText.h"

#include <QLocale>
#include <QStringList>

namespace brevoro::datetext {

namespace {
// In these patterns case matters: MM is the month and mm the minute, and HH without AP counts to
// 23.
const QString kStoredDate = QStringLiteral("yyyy-MM-dd");
const QString kStoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kShortDate = QStringLiteral("MM/dd/yyyy");

// Writes `value` as `width` digits, zero-padded, and returns the next position.
QChar* digits(QChar* at, int value, int width) {
    // Filled from the right because value % 10 yields the last digit first: 7 at width 2 writes
    // '7', then '0', giving "07". Digits beyond the width are lost, so the value must fit.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = QChar(u'0' + value % 10);
    return at + width;
}

// The stored forms, written digit by digit: the locale's formatter costs more than the statement that
// binds the text. Years outside four digits take the formatter.
bool fourDigitYear(const QDate& date) {
    // The lower bound matters too: a negative year would make value % 10 negative and write
    // characters below '0'.
    return date.year() >= 1 && date.year() <= 9999;
}

// The date must be valid and pass fourDigitYear. A null `time` leaves the text at the date alone.
QString storedText(const QDate& date, const QTime* time) {
    // The text starts uninitialized, so the writes must fill it exactly: 4+1+2+1+2 makes 10, and
    // the time adds 1+2+1+2+1+2 for 19.
    QString text(time ? 19 : 10, Qt::Uninitialized);
    QChar* at = digits(text.data(), date.year(), 4);
    *at++ = u'-';
    at = digits(at, date.month(), 2);
    *at++ = u'-';
    at = digits(at, date.day(), 2);
    if (time) {
        *at++ = u' ';
        at = digits(at, time->hour(), 2);
        *at++ = u':';
        at = digits(at, time->minute(), 2);
        *at++ = u':';
        digits(at, time->second(), 2);
    }
    return text;
}
} // namespace

QString toStoredDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    return fourDigitYear(date) ? storedText(date, nullptr) : date.toString(kStoredDate);
}

QString toStoredDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return QString();
    // Taken as the value's own clock shows them. Zone and milliseconds are not written, so a UTC
    // and a local value with the same reading give the same text.
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return fourDigitYear(date) ? storedText(date, &time) : dateTime.toString(kStoredDateTime);
}

QString toStoredDateTime(const QDate& date) {
    // Written from the date alone: a local midnight would cost a time zone lookup per value.
    if (!date.isValid())
        return QString();
    const QTime midnight(0, 0);
    return fourDigitYear(date) ? storedText(date, &midnight)
                               : date.toString(kStoredDate) + QStringLiteral(" 00:00:00");
}

std::optional<QDate> fromStoredDate(const QString& text) {
    const QString t = text.trimmed();
    // Only the first ten characters count: "2026-03-05 14:30:00" gives 2026-03-05, and whatever
    // follows the day goes unchecked.
    QDate d = QDate::fromString(t.left(10), kStoredDate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

namespace {

// The number `width` digits long at `at`; -1 when one of them is no digit.
int number(const QString& text, qsizetype at, int width) {
    int value = 0;
    for (qsizetype i = at; i < at + width; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored date-time form read directly: the format parser costs more than the query that read it.
// Null when the text is not exactly that form, or names a time the local clock skips.
std::optional<QDateTime> storedDateTimeDirect(const QString& t) {
    // The length is tested first, which keeps the index reads here and in number() within the
    // text.
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int year = number(t, 0, 4), month = number(t, 5, 2), day = number(t, 8, 2);
    const int hour = number(t, 11, 2), minute = number(t, 14, 2), second = number(t, 17, 2);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // A -1 from number() fails as a month, day, hour, minute or second, but QDate accepts negative
    // years, so the year needs its own test.
    if (year < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime dateTime(date, time);
    // For a skipped time Qt may return a shifted value instead of an invalid one, so 02:30 turned
    // into 03:30 is caught by comparing.
    if (!dateTime.isValid() || dateTime.date() != date || dateTime.time() != time)
        return std::nullopt;
    return dateTime;
}

} // namespace

std::optional<QDateTime> fromStoredDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (auto direct = storedDateTimeDirect(t))
        return direct;
    QDateTime dt = QDateTime::fromString(t, kStoredDateTime);
    if (!dt.isValid()) {
        // fromStoredDate ignores the tail, so the length test keeps "2026-03-05 99:99:99" from
        // passing as the start of that day.
        if (auto d = fromStoredDate(t); d && t.size() == 10)
            return d->startOfDay();
        return std::nullopt;
    }
    return dt;
}

QVariant storedDateParam(const std::optional<QDate>& date) {
    // The null still carries the string type, the same type a filled parameter has.
    return date && date->isValid() ? QVariant(toStoredDate(*date)) : QVariant(QMetaType::fromType<QString>());
}

QVariant storedDateTimeParam(const std::optional<QDateTime>& dateTime) {
    return dateTime && dateTime->isValid() ? QVariant(toStoredDateTime(*dateTime))
                                           : QVariant(QMetaType::fromType<QString>());
}

QString shortDate(const QDate& date) {
    return date.isValid() ? date.toString(kShortDate) : QString();
}

QString shortDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return {};
    // The designator is written with the C locale so stored and re-read texts never depend on the
    // user's language.
    return QLocale::c().toString(dateTime, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

std::optional<QDate> parseTypedDate(const QString& text) {
    const QString t = text.trimmed();
    int month = -1, day = -1, year = -1;
    // "1/2/2026" is eight characters long as well, hence the test for a slash before reading
    // MMDDYYYY.
    if (t.size() == 8 && !t.contains(u'/')) {
        month = number(t, 0, 2);
        day = number(t, 2, 2);
        year = number(t, 4, 4);
    } else {
        const QStringList parts = t.split(u'/');
        if (parts.size() != 3 || parts[0].size() < 1 || parts[0].size() > 2 || parts[1].size() < 1 ||
            parts[1].size() > 2 || parts[2].size() != 4)
            return std::nullopt;
        month = number(parts[0], 0, int(parts[0].size()));
        day = number(parts[1], 0, int(parts[1].size()));
        year = number(parts[2], 0, 4);
    }
    // Catches the -1 of a non-digit; a year of -1 would otherwise pass as a valid QDate.
    if (month < 0 || day < 0 || year < 1)
        return std::nullopt;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDate> parseShortDate(const QString& text) {
    const QString t = text.trimmed();
    if (auto typed = parseTypedDate(t))
        return typed;
    // Without the length test a stored date-time would lose its time here, and parseShortDateTime
    // would never reach fromStoredDateTime with it.
    if (t.size() == 10)
        return fromStoredDate(t);
    return std::nullopt;
}

std::optional<QDateTime> parseShortDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const QString& format :
         {QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"),
          QStringLiteral("M/d/yyyy h:mm AP")}) {
        // "3/5/2026 2:07 PM" fails both formats with seconds and is taken by the third, with
        // seconds at zero.
        const QDateTime dt = QLocale::c().toDateTime(t, format);
        if (dt.isValid())
            return dt;
    }
    if (auto d = parseShortDate(t))
        return d->startOfDay();
    return fromStoredDateTime(t);
}

std::optional<QDate> toDate(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime().date()) : std::nullopt;
    const QString t = value.toString().trimmed();
    // A stored date-time already yields its day here; a shown one such as "03/05/2026 02:07:00 PM"
    // fails and goes through parseShortDateTime, whose time is dropped.
    if (auto d = fromStoredDate(t))
        return d;
    if (auto dt = parseShortDateTime(t))
        return dt->date();
    return std::nullopt;
}

std::optional<QDateTime> toDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate().startOfDay()) : std::nullopt;
    const QString t = value.toString().trimmed();
    if (auto dt = fromStoredDateTime(t))
        return dt;
    return parseShortDateTime(t);
}

} // namespace brevoro::datetext
