#include "desktop/core/NamedCommand.h"

#include "common/DateText.h"

namespace brevoro {

QVariant bindValue(const CommandParam& param, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (param.type) {
    case ParamType::Integer:
    case ParamType::Numeric: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant(QMetaType::fromType<qint64>());
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            if (ok)
                return n;
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d) : QVariant(t);
        }
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? qint64(-1) : qint64(0);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return value.toDouble();
        return value.toLongLong();
    }
    case ParamType::YesNo: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            return (t == QStringLiteral("true") || t == QStringLiteral("-1") || t == QStringLiteral("1") ||
                    t == QStringLiteral("yes"))
                       ? 1
                       : 0;
        }
        return value.toLongLong() != 0 || value.toBool() ? 1 : 0;
    }
    case ParamType::Date: {
        const auto d = datetext::toDate(value);
        return d ? QVariant(datetext::toStoredDate(*d)) : QVariant(QMetaType::fromType<QString>());
    }
    case ParamType::DateTime: {
        const auto dt = datetext::toDateTime(value);
        return dt ? QVariant(datetext::toStoredDateTime(*dt)) : QVariant(QMetaType::fromType<QString>());
    }
    case ParamType::Text:
        return value.toString();
    }
    return value;
}

} // namespace brevoro
