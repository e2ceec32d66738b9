/*
 * Turns a caller's value into the form a statement binds, chosen by the parameter's type.
 * bindParameter settles Null first, then passes numbers to wholeNumber and dates to dateValue, and
 * converts yes/no and text itself. A value that a helper or the length check cannot accept goes to
 * refuse, which throws, so nothing after that call runs. No state is kept between calls.
 */
#include "conduit/data/ConduitCommand.h"

#include "common/DateText.h"
#include "common/Error.h"

#include <cmath>

namespace brevoro::conduit {

namespace {

// The Null carries a type: whole number for Integer and YesNo, text for the others, dates
// included.
QVariant nullValue(ParamType type) {
    switch (type) {
    case ParamType::Integer:
    case ParamType::YesNo:
        return QVariant(QMetaType::fromType<qint64>());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

[[noreturn]] void refuse(const QString& commandName, const CommandParam& param, const QString& reason) {
    throw BrevoroError(
        errnum::kProviderUnspecified,
        QStringLiteral("The value of the parameter %1 of %2 %3.").arg(param.name, commandName, reason),
        QStringLiteral("DE1.") + commandName);
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

QVariant wholeNumber(const QString& commandName, const CommandParam& param, const QVariant& value) {
    // Taken before the general conversion, which would make true 1; an Integer parameter gets -1
    // for it, while a YesNo parameter gets 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? qint64(-1) : qint64(0);
    bool ok = false;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return qint64(std::llround(d));
        refuse(commandName, param, QStringLiteral("is not a number"));
    }
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        refuse(commandName, param, QStringLiteral("is not a number"));
    return n;
}

QVariant dateValue(const QString& commandName, const CommandParam& param, const QVariant& value) {
    const auto dateTime = datetext::toDateTime(value);
    if (!dateTime || !dateTime->isValid())
        refuse(commandName, param, QStringLiteral("is not a date"));
    // Midnight counts as no time of day, so a DateTime of 00:00 binds like a Day. A Day parameter
    // drops a time such as 14:30.
    const bool dayOnly = param.type == ParamType::Day || dateTime->time() == QTime(0, 0);
    if (param.column == DateColumn::Date)
        // A date-time with a time of day cannot equal a stored day, so it keeps its time here.
        return dayOnly ? datetext::toStoredDate(dateTime->date()) : datetext::toStoredDateTime(*dateTime);
    return dayOnly ? datetext::toStoredDateTime(dateTime->date()) : datetext::toStoredDateTime(*dateTime);
}

} // namespace

QVariant bindParameter(const QString& commandName, const CommandParam& param, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return nullValue(param.type);
    switch (param.type) {
    case ParamType::Integer:
        return wholeNumber(commandName, param, value);
    case ParamType::YesNo:
        // Text outside these four words is No, not a refusal: " YES " gives 1, but "2" gives 0,
        // though the number 2 gives 1.
        if (isText(value)) {
            const QString t = value.toString().trimmed().toLower();
            return qint64(t == QStringLiteral("true") || t == QStringLiteral("-1") ||
                          t == QStringLiteral("1") || t == QStringLiteral("yes"));
        }
        return qint64(value.toBool() || value.toLongLong() != 0);
    case ParamType::Day:
    case ParamType::DateTime:
        // Blank text means no date and binds Null; dateValue is not asked to read it.
        if (isText(value) && value.toString().trimmed().isEmpty())
            return nullValue(param.type);
        return dateValue(commandName, param, value);
    case ParamType::Text:
    case ParamType::Memo: {
        const QString text = value.toString();
        // A size of zero sets no limit. With size 10, ten UTF-16 units pass and eleven are
        // refused; text is not cut to fit.
        if (param.size > 0 && text.size() > param.size)
            refuse(commandName, param, QStringLiteral("is longer than %1 characters").arg(param.size));
        // A null QString would bind as Null, which no lookup by that text could find again.
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
    return value;
}

} // namespace brevoro::conduit
