/*
 * Prepares a statement and its values for libpq. Values become texts with a parallel list of null
 * flags, from which the pointer array is made, and each question mark outside quotes becomes a
 * numbered marker. The order of the values must match that of the markers, since the first value
 * answers $1.
 */
#include "common/ServerValues.h"

#include <QDate>
#include <QDateTime>

namespace brevoro {

ServerValues ServerValues::of(const QVariantList& values) {
    ServerValues out;
    out.texts.reserve(std::size_t(values.size()));
    out.null.reserve(std::size_t(values.size()));
    for (const QVariant& value : values) {
        QByteArray text;
        // Dates can still turn this on below: an invalid one is sent as Null, not as empty text.
        bool null = !value.isValid() || value.isNull();
        if (!null) {
            switch (value.typeId()) {
            case QMetaType::Bool:
                text = value.toBool() ? "true" : "false";
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                text = QByteArray::number(value.toLongLong());
                break;
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                text = QByteArray::number(value.toULongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // Seventeen significant digits bring a double back exactly; 0.1 goes out as
                // 0.10000000000000001.
                text = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QDate: {
                const QDate day = value.toDate();
                null = !day.isValid();
                text = day.toString(Qt::ISODate).toLatin1();
                break;
            }
            case QMetaType::QDateTime: {
                // The wall-clock time as the program shows it: the columns hold no time zone.
                const QDateTime time = value.toDateTime();
                null = !time.isValid();
                text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                break;
            }
            case QMetaType::QByteArray:
                // PostgreSQL's hex form for bytea: the bytes 01 AB become \x01ab.
                text = "\\x" + value.toByteArray().toHex();
                break;
            default:
                text = value.toString().toUtf8();
                break;
            }
        }
        out.texts.push_back(null ? QByteArray() : text);
        out.null.push_back(null);
    }
    return out;
}

// The pointers borrow from texts, so this object must outlive their use and stay unchanged.
// Calling this on a temporary leaves them dangling.
std::vector<const char*> ServerValues::pointers() const {
    std::vector<const char*> out(texts.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = null[i] ? nullptr : texts[i].constData();
    return out;
}

// For example, a = ? AND b = 'x?' AND c = ? becomes a = $1 AND b = 'x?' AND c = $2. A doubled
// quote inside a text closes and reopens it at once, so the text stays protected.
QByteArray numberedMarkers(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int marker = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++marker);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

} // namespace brevoro
