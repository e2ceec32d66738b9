#include "common/RowReader.h"

#include "common/Database.h"
#include "common/EngineHandle.h"
#include "common/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif

#include <optional>

namespace brevoro {

namespace {

QStringList fieldsOf(const QSqlQuery& query) {
    QStringList fields;
    const QSqlRecord record = query.record();
    fields.reserve(record.count());
    // A server folds the names the statement did not quote; they are read as the statement wrote them.
    const bool folded = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (int i = 0; i < record.count(); ++i)
        fields.append(folded ? dialect::fieldNameAsWritten(record.fieldName(i), query.lastQuery())
                             : record.fieldName(i));
    return fields;
}


#ifdef BREVORO_HAVE_SQLITE3_API
// The engine's own read; nullopt when the statement cannot be prepared (QtSql then reports the failure
// in the provider's words).
using RawRow = std::function<void(const QStringList& fields, const RawCell* cells)>;

std::optional<QStringList> readThroughEngine(DbConnection& connection, sqlite3* engine, const QString& sql,
                                             const RawRow& row) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    const int columns = sqlite3_column_count(stmt);
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    QVector<RawCell> cells(columns);
    int result = SQLITE_ROW;
    try {
        while ((result = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                RawCell& cell = cells[c];
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    cell.kind = RawCell::Integer;
                    cell.integer = sqlite3_column_int64(stmt, c);
                    break;
                case SQLITE_FLOAT:
                    cell.kind = RawCell::Real;
                    cell.real = sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_TEXT:
                    cell.kind = RawCell::Text;
                    cell.bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    cell.size = sqlite3_column_bytes(stmt, c);
                    break;
                case SQLITE_BLOB:
                    cell.kind = RawCell::Blob;
                    cell.bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    cell.size = sqlite3_column_bytes(stmt, c);
                    break;
                default:
                    cell.kind = RawCell::Null;
                }
            }
            row(fields, cells.constData());
        }
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(engine));
    sqlite3_finalize(stmt);
    if (result != SQLITE_DONE)
        throw connection.failure(providerNumberFor(message, result), message, QStringLiteral("DbConnection.Execute"));
    return fields;
}

std::optional<QStringList> readThroughSameEngine(DbConnection& connection, const QString& sql, const RawRow& row) {
    if (connection.isOpen())
        if (sqlite3* engine = sameEngineHandle(connection.database()))
            return readThroughEngine(connection, engine, sql, row);
    return std::nullopt;
}
#endif

} // namespace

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
    cell.bytes = text.constData();
    cell.size = int(text.size());
    return cell;
}

QStringList readEachRow(DbConnection& connection, const QString& sql,
                        const std::function<void(const QStringList& fields, const QVariant* values)>& row) {
#ifdef BREVORO_HAVE_SQLITE3_API
    QVector<QVariant> converted;
    const auto fromCells = [&](const QStringList& fields, const RawCell* cells) {
        converted.resize(fields.size());
        for (int c = 0; c < converted.size(); ++c)
            converted[c] = rawCellValue(cells[c]);
        row(fields, converted.constData());
    };
    if (auto fields = readThroughSameEngine(connection, sql, fromCells))
        return *fields;
#endif
    QSqlQuery q = connection.exec(sql);
    const QStringList fields = fieldsOf(q);
    QVector<QVariant> values(fields.size());
    while (q.next()) {
        for (int c = 0; c < values.size(); ++c)
            values[c] = q.value(c);
        row(fields, values.constData());
    }
    // next() ends the walk alike at the last row and at a row the engine failed to give.
    if (q.lastError().isValid())
        throw connection.failure(q.lastError(), QStringLiteral("DbConnection.Execute"));
    return fields;
}

QStringList readEachRawRow(DbConnection& connection, const QString& sql,
                           const std::function<void(const RawCell* cells)>& row) {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (auto fields = readThroughSameEngine(connection, sql,
                                            [&](const QStringList&, const RawCell* cells) { row(cells); }))
        return *fields;
#endif
    QSqlQuery q = connection.exec(sql);
    const QStringList fields = fieldsOf(q);
    QVector<RawCell> cells(fields.size());
    QVector<QByteArray> texts(fields.size());
    while (q.next()) {
        for (int c = 0; c < cells.size(); ++c)
            cells[c] = rawCellOf(q.value(c), texts[c]);
        row(cells.constData());
    }
    if (q.lastError().isValid())
        throw connection.failure(q.lastError(), QStringLiteral("DbConnection.Execute"));
    return fields;
}

} // namespace brevoro
