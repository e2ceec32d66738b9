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
std::optional<QStringList> readThroughEngine(DbConnection& connection, sqlite3* engine, const QString& sql,
                                             const std::function<void(const QStringList&, const QVariant*)>& row) {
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
    QVector<QVariant> values(columns);
    int result = SQLITE_ROW;
    try {
        while ((result = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    values[c] = qint64(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    values[c] = sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_TEXT:
                    values[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                  sqlite3_column_bytes(stmt, c));
                    break;
                case SQLITE_BLOB:
                    values[c] = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                           sqlite3_column_bytes(stmt, c));
                    break;
                default:
                    values[c] = QVariant(QMetaType::fromType<QString>());
                }
            }
            row(fields, values.constData());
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
#endif

} // namespace

QStringList readEachRow(DbConnection& connection, const QString& sql,
                        const std::function<void(const QStringList& fields, const QVariant* values)>& row) {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (connection.isOpen())
        if (sqlite3* engine = sameEngineHandle(connection.database()))
            if (auto fields = readThroughEngine(connection, engine, sql, row))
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

} // namespace brevoro
