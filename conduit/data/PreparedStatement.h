#pragma once

#include "common/QueryRows.h"
#include "common/SqlDialect.h"
#include "conduit/data/ServerPipeline.h"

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
    // Null with `error` set when the engine refuses the statement. `engine` null: through the driver,
    // or on a server through `pipeline` where one is given.
    static std::unique_ptr<PreparedStatement> prepare(const QSqlDatabase& db, sqlite3* engine,
                                                      const QString& sql, QSqlError& error,
                                                      ServerPipeline* pipeline = nullptr);
    // A statement that runs nothing and has no rows: what a statement left with nothing to do answers.
    static std::unique_ptr<PreparedStatement> nothing();
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs the statement with these values, positioned before its first row. False on failure.
    bool exec(const QVariantList& values);
    // Whether a run may be sent without waiting for its answer (send()): a statement on a server's
    // pipeline that returns nothing anybody reads.
    bool maySend() const;
    // Sends a run with these values; its failure comes with the next statement that waits for the
    // server (ServerPipeline), and so does `ifNoRowChanged` when given and the run changed no row. False
    // when it could not be sent.
    bool send(const QVariantList& values, const QSqlError& ifNoRowChanged = {});
    // The statement as the server runs it.
    const QString& serverSql() const { return m_serverStatement.sql; }
    // The keys this insert names are drawn from the key's own sequence (DrawnKeys): the sequence
    // needs no moving past them, and the insert may be sent without waiting.
    void takeKeysAsDrawn() { m_serverStatement.identityTable.clear(); }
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
    bool execThroughPipeline(const QVariantList& values);
    void forgetPipelineRun();
    QVariant serverValue(int row, int column) const;

    QSqlQuery m_query; // through the driver
    QString m_connectionName;
    bool m_server = false;
    dialect::ServerStatement m_serverStatement;
    QVariant m_insertedKey;
    ServerPipeline* m_pipeline = nullptr; // set where the statement runs through the client library
    QByteArray m_serverName;              // its name there; empty for a statement run as it is
    ServerResult m_result;                // the rows of its last run
    std::optional<RowInsert> m_rowInsert; // a single-row insert, sent as one row of many
    int m_resultRow = -1;
    int m_serverRowsAffected = -1;
    sqlite3* m_engine = nullptr;
    sqlite3_stmt* m_statement = nullptr; // on the engine
    bool m_rowPending = false;           // the first row, stepped to by exec()
    bool m_done = true;
    QSqlError m_error;
    QStringList m_fields; // the names of the engine statement's columns
};

} // namespace brevoro::conduit
