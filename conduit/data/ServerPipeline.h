#pragma once

#include "common/ServerValues.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace brevoro::conduit {

struct ServerResultFree {
    void operator()(pg_result* result) const;
};
// One answer of the server, freed with its holder.
using ServerResult = std::unique_ptr<pg_result, ServerResultFree>;

using brevoro::ServerValues;

// A single-row insert that returns nothing, as the parts a many-row insert repeats: the head up to
// VALUES, the row of values, and what follows it (ON CONFLICT ...). Markers are `?`.
struct RowInsert {
    QByteArray key; // the statement, as its rows are collected under
    QString head;
    QString row;
    QString tail;
    // Null for any other statement.
    static std::optional<RowInsert> of(const QString& serverSql);
};

// The conduit's statements on a database server, through the client library itself rather than the
// driver: a HotSync runs tens of thousands of small statements, and the driver spells each run out as a
// statement text of its own.
//
// Writes whose answer nobody reads (a flag set, an origin row remembered) may be sent without waiting
// for it: they travel together with the next statement whose answer is read, so a record's merge costs a
// trip to the server only where it reads. Rows of single-row inserts so sent are collected and go as
// inserts of many rows each, before any other statement: the schema has no triggers nor references
// between tables, so inserts may go in any order among themselves, and what a read finds is the same.
// (Were an administrator to add a reference that the new order breaks, the insert fails, and the HotSync
// merges that group again record by record, in order.)
//
// A failure of such a write is the failure of whatever statement next waits for the server (the write's
// own words); the transaction then holds nothing after the failed write until it is rolled back to a
// savepoint, and discard() forgets the failure with it.
//
// The connection stays the driver's: between runs it is left as the driver expects it, with nothing
// under way.
class ServerPipeline {
public:
    explicit ServerPipeline(pg_conn* connection);
    // The way for this connection: null for a file, or where this build has no client library.
    static std::unique_ptr<ServerPipeline> on(const QSqlDatabase& db);
    ~ServerPipeline();
    ServerPipeline(const ServerPipeline&) = delete;
    ServerPipeline& operator=(const ServerPipeline&) = delete;

    pg_conn* connection() const { return m_connection; }
    // The state code with which the server ended the connection, as an answer read here gave it.
    const QString& endingState() const { return m_endingState; }

    // The statement with its value markers numbered as the server reads them: `?` -> $1, $2, ...
    // (quoted texts and names are left alone).
    static QByteArray numberedMarkers(const QString& sql);
    // A name for a statement prepared on this connection.
    QByteArray nextName();
    // Prepares `sql` under `name`, once the writes under way are answered (their failure comes first).
    QSqlError prepare(const QByteArray& name, const QByteArray& sql);
    // Sends a run of a prepared statement (or, with an empty name, of `sql` as it is) and does not wait.
    // A statement that must change a row (a claim) gives `ifNoRowChanged`: an answer that changed none is
    // then that write's failure, as a refusal by the server would be.
    QSqlError send(const QByteArray& name, const QByteArray& sql, const ServerValues& values,
                   const QSqlError& ifNoRowChanged = {});
    // Collects a row of an insert (sent as one of many rows, before any other statement).
    QSqlError sendRow(const RowInsert& insert, const ServerValues& values);
    // Runs a prepared statement (or `sql`) and waits for its answer, with the writes under way.
    ServerResult run(const QByteArray& name, const QByteArray& sql, const ServerValues& values, QSqlError& failure);
    // Waits for the writes under way: the first failure among them, if any.
    QSqlError finish();
    // Waits for the writes under way and forgets their failure: the caller undoes them.
    void discard();

private:
    bool enterPipeline();
    bool sendOne(const QByteArray& name, const QByteArray& sql, const ServerValues& values);
    // Sends the sync and reads every answer up to it; the first failure is kept.
    void readAnswers(ServerResult* last);
    QSqlError connectionFailure() const;
    // Keeps the code of an answer with which the server ended the connection (an administrator's end).
    void keepEndingState(const pg_result* result);
    // Waits for the answers to the statement just sent (none when it could not be sent): the last.
    ServerResult lastAnswer(bool sent);
    // The failure of a statement run and waited for: none, the connection's, or the statement's own.
    QSqlError failureOf(const pg_result* result) const;
    // Sends the rows collected, as inserts of many rows.
    void sendRows();
    // The name of the insert of `rows` rows of `insert`, prepared (sent without waiting) when new.
    QByteArray manyRowName(const RowInsert& insert, int rows);

    pg_conn* m_connection;
    int m_unanswered = 0;  // statements sent and not answered yet
    // The sent statements that must change a row, by their place among the unanswered, with the failure
    // an answer that changed none stands for.
    QHash<int, QSqlError> m_mustChangeRow;
    bool m_inPipeline = false;
    QSqlError m_failure;   // the first failure among the writes, until discarded
    // The code with which the server ended the connection: a failure seen after the end (the client
    // library's "server closed the connection") names the end's cause, also after a discard().
    QString m_endingState;
    struct Collected {
        RowInsert insert;
        std::vector<ServerValues> rows;
    };
    std::vector<Collected> m_collected; // in the order each insert was first collected
    int m_rows = 0;
    QHash<QByteArray, QByteArray> m_manyRowNames; // by insert and number of rows
};

} // namespace brevoro::conduit
