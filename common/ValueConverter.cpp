/*
 * Converts values between what callers hand over and what columns store. On the way in, a spec's
 * kind selects the conversion, and a value that does not fit is refused with an exception. On the
 * way out, the ending of the column's name, or else the stored type, selects the type callers get.
 * No state is kept between calls.
 */
#include "common/ValueConverter.h"

#include "common/DateText.h"
#include "common/Error.h"

#include <cmath>

namespace brevoro::data {

namespace {

// The null carries a type: whole number for Integer and YesNo, text for the rest, dates included,
// since dates are stored as text.
QVariant nullOf(ValueKind kind) {
    switch (kind) {
    case ValueKind::Integer:
    case ValueKind::YesNo:
        return QVariant(QMetaType::fromType<qint64>());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

// Never returns, so callers go straight on without a return of their own. The message names the
// parameter and the owner but leaves the value out.
[[noreturn]] void refuse(qint32 number, const QString& owner, const ValueSpec& spec, const QString& reason) {
    throw BrevoroError(number, QStringLiteral("The value of %1 for %2 %3.").arg(spec.name, owner, reason),
                       owner);
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

bool hasSuffix(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

QVariant wholeNumber(const QString& owner, const ValueSpec& spec, const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return qint64(value.toBool() ? 1 : 0);
    bool ok = false;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return nullOf(spec.type);
        // Whole numbers are tried first because a double cannot hold every integer above 2^53
        // exactly. Only a text that fails this goes through double: "12" gives 12 directly, "12.6"
        // is rounded to 13.
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        // The limit lies just under the largest qint64, about 9.22e18, so the rounding cannot
        // overflow. A text of twenty nines is therefore refused. Halves round away from zero: 2.5
        // gives 3 and -2.5 gives -3.
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return qint64(std::llround(d));
        refuse(errnum::kProviderTypeMismatch, owner, spec, QStringLiteral("is not a number"));
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            refuse(errnum::kProviderTypeMismatch, owner, spec, QStringLiteral("is not a whole number"));
        return qint64(std::llround(d));
    }
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        refuse(errnum::kProviderTypeMismatch, owner, spec, QStringLiteral("is not a number"));
    return n;
}

// Nothing is refused here. A text counts as yes only when it is one of the four listed, in any
// case and with outer spaces ignored, so the text "2" gives 0 while the number 2 gives 1.
QVariant yesNo(const QVariant& value) {
    if (isText(value)) {
        const QString t = value.toString().trimmed().toLower();
        return qint64(t == QStringLiteral("true") || t == QStringLiteral("-1") || t == QStringLiteral("1") ||
                      t == QStringLiteral("yes"));
    }
    return qint64(value.toBool() || value.toLongLong() != 0);
}

QVariant date(const QString& owner, const ValueSpec& spec, const QVariant& value) {
    if (isText(value) && value.toString().trimmed().isEmpty())
        return nullOf(spec.type);
    // A day needs no time of day, and so no time zone, on its way to the stored text.
    if (value.typeId() == QMetaType::QDate) {
        const QDate day = value.toDate();
        if (!day.isValid())
            refuse(errnum::kProviderTypeMismatch, owner, spec, QStringLiteral("is not a date"));
        return spec.column == DateForm::Date ? datetext::toStoredDate(day) : datetext::toStoredDateTime(day);
    }
    const auto dateTime = datetext::toDateTime(value);
    if (!dateTime || !dateTime->isValid())
        refuse(errnum::kProviderTypeMismatch, owner, spec, QStringLiteral("is not a date"));
    // A time of exactly midnight is treated as no time at all, even for the DateTime kind. Bound
    // for a Date column, 5 March 2024 at 00:00 becomes the day alone, while 14:30 keeps its time
    // unless the kind is Day.
    const bool dayOnly = spec.type == ValueKind::Day || dateTime->time() == QTime(0, 0);
    if (spec.column == DateForm::Date)
        // A date-time with a time of day cannot equal a stored day, so it keeps its time here.
        return dayOnly ? datetext::toStoredDate(dateTime->date()) : datetext::toStoredDateTime(*dateTime);
    return dayOnly ? datetext::toStoredDateTime(dateTime->date()) : datetext::toStoredDateTime(*dateTime);
}

} // namespace

QVariant toStored(const QString& owner, const ValueSpec& spec, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return nullOf(spec.type);
    switch (spec.type) {
    case ValueKind::Integer:
        return wholeNumber(owner, spec, value);
    case ValueKind::YesNo:
        return yesNo(value);
    case ValueKind::Day:
    case ValueKind::DateTime:
        return date(owner, spec, value);
    case ValueKind::Text:
    case ValueKind::Memo: {
        const QString text = value.toString();
        // The length is counted in UTF-16 units, so a character outside the basic plane counts as
        // two. With a size of 10, ten units pass and eleven are refused; nothing is cut to fit.
        if (spec.size > 0 && text.size() > spec.size)
            refuse(
                errnum::kDataOverflow, owner, spec,
                QStringLiteral("is %1 characters long; it takes at most %2").arg(text.size()).arg(spec.size));
        // In Qt 6 a variant holding a null QString is not itself null, so it passes the first test
        // and is turned into a non-null empty text here.
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
    return value;
}

QVariantList toStoredAll(const QString& owner, const QList<ValueSpec>& specs, const QVariantList& values) {
    // Checked before the loop, which pairs specs and values by position and would otherwise index
    // past the shorter list.
    if (values.size() != specs.size())
        throw BrevoroError(errnum::kMissingParameterValue,
                           QStringLiteral("The command %1 takes %2 values; %3 were given.")
                               .arg(owner)
                               .arg(specs.size())
                               .arg(values.size()),
                           owner);
    QVariantList bound;
    bound.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        bound.append(toStored(owner, specs[i], values[i]));
    return bound;
}

// Endings match in any case, so visit_dt is a date-time. The given size reaches only the text
// spec; the other kinds ignore it.
ValueSpec specOfColumn(const QString& column, int size) {
    if (hasSuffix(column, "_SD"))
        return {column, ValueKind::Day, 0, DateForm::Date};
    if (hasSuffix(column, "_DT"))
        return {column, ValueKind::DateTime, 0, DateForm::DateTime};
    if (hasSuffix(column, "_BT"))
        return {column, ValueKind::YesNo};
    if (hasSuffix(column, "_ID") || hasSuffix(column, "_IN"))
        return {column, ValueKind::Integer};
    return {column, ValueKind::Text, size};
}

QVariant typedValue(const QString& column, const QVariant& stored) {
    if (stored.isNull() || !stored.isValid())
        return stored;
    if (hasSuffix(column, "_SD")) {
        const auto d = datetext::toDate(stored);
        return d ? QVariant(*d) : stored;
    }
    if (hasSuffix(column, "_DT")) {
        const auto dt = datetext::toDateTime(stored);
        return dt ? QVariant(*dt) : stored;
    }
    if (hasSuffix(column, "_BT"))
        return qint64(stored.toLongLong() != 0 ? 1 : 0);
    // Without a date or yes/no ending, the stored type decides, not the name: integers of any
    // width become qint64, while a text in an _ID column stays a text.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return stored.toLongLong();
    default:
        return stored;
    }
}

} // namespace brevoro::data
