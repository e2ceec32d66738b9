/*
 * Drives a RowStream to its end for callers that want one callback per row, and converts between
 * RawCell and QVariant. readEachRow turns each cell into a QVariant through rawCellValue before
 * the callback; readEachRawRow passes the stream's cells on untouched. rawCellOf goes the other
 * way, for rows that arrive as QVariants.
 */
#include "common/RowReader.h"

#include <QVector>

namespace brevoro {

QVariant rawCellValue(const RawCell& cell) {
    switch (cell.kind) {
    case RawCell::Integer:
        return cell.integer;
    case RawCell::Real:
        return cell.real;
    case RawCell::Text:
        return QString::fromUtf8(cell.bytes, cell.size);
    case RawCell::Blob:
        return QByteArray(cell.bytes, cell.size);
    case RawCell::Null:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// Bool and the integer types share the Integer kind, so true becomes 1; a type with no case of its
// own, such as a date, goes through toString() and becomes Text.
RawCell rawCellOf(const QVariant& value, QByteArray& text) {
    RawCell cell;
    if (value.isNull() || !value.isValid())
        return cell;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        cell.kind = RawCell::Integer;
        cell.integer = value.toLongLong();
        return cell;
    case QMetaType::Double:
    case QMetaType::Float:
        cell.kind = RawCell::Real;
        cell.real = value.toDouble();
        return cell;
    case QMetaType::QByteArray:
        cell.kind = RawCell::Blob;
        text = value.toByteArray();
        break;
    default:
        cell.kind = RawCell::Text;
        text = value.toString().toUtf8();
    }
    // Taken only once `text` has its final content, since the assignment above may replace its
    // buffer.
    cell.bytes = text.constData();
    cell.size = int(text.size());
    return cell;
}

QStringList readEachRow(DbConnection& connection, const QString& sql,
                        const std::function<void(const QStringList& fields, const QVariant* values)>& row) {
    RowStream stream(connection, sql);
    const QStringList& fields = stream.fields();
    // One buffer serves every row, so a callback that keeps values must copy them.
    QVector<QVariant> values(fields.size());
    while (const RawCell* cells = stream.next()) {
        for (int c = 0; c < values.size(); ++c)
            values[c] = rawCellValue(cells[c]);
        row(fields, values.constData());
    }
    return fields;
}

QStringList readEachRawRow(DbConnection& connection, const QString& sql,
                           const std::function<void(const RawCell* cells)>& row) {
    RowStream stream(connection, sql);
    while (const RawCell* cells = stream.next())
        row(cells);
    return stream.fields();
}

} // namespace brevoro
