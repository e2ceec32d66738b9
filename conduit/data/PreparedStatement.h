#pragma once

#include "common/QueryRows.h"
#include "common/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace brevoro::conduit {

// One statement prepared on the connection and run again and again with new values. Where the
// connection's driver runs on the engine this program is built against, the statement runs on the
// engine itself: a HotSync runs tens of thousands of small statements, and the driver's layer costs more
// per statement than most of them take. Otherwise it runs through the driver. Both ways bind, read and
// report alike: Null for a null value, whole numbers as qint64, texts as QString, and the engine's own
// message and result code for a failure. On a database server the statement is the translated one, the
// server prepares it once, and an insert returns its new key with its result.
class PreparedStatement {
public:
    // Null with `error` set when the engine refuses the statement. `engine` null: through the driver.
    static std::unique_ptr<PreparedStatement> prepare(const QSqlDatabase& db, sqlite3* engine,
                                                      const QString& sql, QSqlError& error);
    // A statement that runs nothing and has no rows: what a statement left with nothing to do answers.
    static std::unique_ptr<PreparedStatement> nothing();
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs the statement with these values, positioned before its first row. False on failure.
    bool exec(const QVariantList& values);
    QSqlError lastError() const { return m_error; }
    // Moves to the next row; false after the last one, and when reading the row failed (lastError() then
    // says why).
    bool next();
    QVariant value(int column) const;
    // Every row from here on, each value typed by its field's name. False when reading a row failed: the
    // rows are then not all there (lastError() says why).
    [[nodiscard]] bool readRows(data::QueryRows& rows);
    // Rows the last insert, update or delete changed.
    int numRowsAffected() const;
    // The key of the last row the connection inserted; invalid when none.
    QVariant lastInsertId() const;
    // Ends the run; the statement keeps its preparation.
    void finish();
    // False once the connection closed under a statement that runs through the driver.
    bool isUsable() const;

private:
    PreparedStatement(const QSqlDatabase& db, sqlite3* engine);
    PreparedStatement() = default;
    // The connection by its name: a statement holds no copy of it, so that a connection the server ended
    // can be dropped with its driver while statements of it still exist (common/ConnectionLoss.h).
    QSqlDatabase database() const;

    bool execOnServer(const QVariantList& values);

    QSqlQuery m_query; // through the driver
    QString m_connectionName;
    bool m_server = false;
    dialect::ServerStatement m_serverStatement;
    QVariant m_insertedKey;
    int m_serverRowsAffected = -1;
    sqlite3* m_engine = nullptr;
    sqlite3_stmt* m_statement = nullptr; // on the engine
    bool m_rowPending = false;           // the first row, stepped to by exec()
    bool m_done = true;
    QSqlError m_error;
    QStringList m_fields; // the names of the engine statement's columns
};

} // namespace brevoro::conduit
