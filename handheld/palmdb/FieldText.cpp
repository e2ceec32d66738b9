/*
 * Converts field values between text and their stored types, ignoring blanks around the input.
 * Refusals go through invalid(), which puts the field's name at the front of the PalmError.
 * setDate relies on toNumber for its word form, and fromDate gives the ISO form that setDate takes
 * back.
 */
#include "handheld/palmdb/FieldText.h"

#include "platform/palm/PalmError.h"

namespace brevoro::palm::fieldtext {

namespace {
[[noreturn]] void invalid(const QString& field, const QString& why) {
    throw PalmError(errors::InvalidArgument, QStringLiteral("%1: %2").arg(field, why));
}
} // namespace

qint64 toNumber(const QString& field, const QString& text, qint64 min, qint64 max) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    // The prefix picks the base: "0x1F" is cut to "1F" and read as 31, while "1F" alone fails as a
    // decimal number.
    qint64 value = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                       ? trimmed.mid(2).toLongLong(&ok, 16)
                       : trimmed.toLongLong(&ok, 10);
    if (!ok)
        invalid(field, QStringLiteral("\"%1\" is not a whole number").arg(text));
    if (value < min || value > max)
        invalid(field, QStringLiteral("%1 lies outside %2..%3").arg(value).arg(min).arg(max));
    return value;
}

bool toBoolean(const QString& field, const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    invalid(field, QStringLiteral("\"%1\" is neither 1 nor 0").arg(text));
}

QString fromBoolean(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void setDate(conduit::PalmOSDateType& date, const QString& field, const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("word:"), Qt::CaseInsensitive)) {
        date = conduit::PalmOSDateType{};
        // toNumber gets what follows the five characters of "word:", so decimal words work too,
        // and a value above 65535 is refused before the cast could cut it.
        if (const auto error = date.SetWithPalmOSDate(quint16(toNumber(field, t.mid(5), 0, 0xFFFF))))
            invalid(field, error->description);
        return;
    }
    // The reset comes before the test for empty text, because empty text has to clear a date the
    // record already holds.
    date = conduit::PalmOSDateType{};
    if (t.isEmpty())
        return;
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (!day.isValid())
        invalid(field, QStringLiteral("\"%1\" is not a date (YYYY-MM-DD)").arg(text));
    if (const auto error = date.SetWithPCDate(day))
        invalid(field, error->description);
}

QString fromDate(const conduit::PalmOSDateType& date) {
    if (date.IsValidDate())
        return date.GetPCDate().date().toString(Qt::ISODate);
    return QString();
}

} // namespace brevoro::palm::fieldtext
