#pragma once

#include "common/Error.h"
#include "common/SqlDialect.h"
#include "common/WriteDiscipline.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace brevoro {

class RowStream;

// One connection to the shared database: a file (SQLite), or a database on a PostgreSQL server when the
// location is a postgresql:// URI (several PCs sharing one database). Both programs hold the database
// open at once; on a file it runs in WAL mode with a busy timeout and relies on the engine's locking
// alone, on a server each statement waits for a row another connection holds for as long.
//
// Statements are written in SQLite's dialect; on a server they run as common/SqlDialect.h translates
// them, and result field names come back as the statement wrote them.
//
// Every failure is raised as a BrevoroError whose number is the one the old provider used for the same
// kind of failure (missing column, missing table, unspecified error), and is kept in errors() — the
// connection's provider error list — until the next failing operation.
class DbConnection {
public:
    explicit DbConnection(const QString& connectionName);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing database file (never creates one), or the server database a URI names, with the
    // password when one is given (it is never logged nor kept in a text; the connection holds it in memory
    // to open again after a loss). Throws BrevoroError with a clear text for a missing, read-only, locked
    // or non-database file or an unreachable server; a refused login is errnum::kAuthenticationFailed.
    void open(const QString& location, const std::optional<QString>& password = std::nullopt);
    void close();
    bool isOpen() const;

    // A connection to a server can be lost under the program: the server restarts, the network fails.
    // The statement that meets the loss fails, saying that the server could not be reached and naming
    // it; the next statement first opens the connection again, once the server answers. A statement is
    // never sent twice: only one the loss kept from being sent at all runs on the new connection. A
    // transaction open at the loss is not carried over: every statement of it fails, saying that its
    // work was undone, until its owner rolls it back; only then may a statement open the connection
    // again. (common/ConnectionLoss.cpp)
    //
    // Called before every statement, with its text. False when the statement is the rollback of a
    // transaction the loss has already ended: there is nothing left to run. Throws BrevoroError while the
    // server cannot be reached or the lost transaction is not yet rolled back.
    bool beginStatement(const QString& sql);
    // True from a loss until the connection is open again.
    bool isLost() const { return m_loss != Loss::None; }
    // True when the last COMMIT this connection sent got no answer (the connection ended while the server
    // committed): it may have taken effect or not, and only the database can tell later. A caller that
    // undoes other work when a commit fails must then leave it for that later look.
    bool lastCommitOutcomeUnknown() const { return m_commitOutcomeUnknown; }
    // Called by whatever ran a statement on this connection, once it ran well (test seam below).
    void statementRan(const QString& sql);
    // A test seam: asked after each COMMIT that took effect; true makes the connection answer as though
    // the answer had been lost on its way (a server's connection ends), so that the caller cannot tell
    // whether the work was saved, as after a real loss.
    static void setCommitAnswerFault(std::function<bool()> fault);
    // Called before the connection closes (also before it opens anew): statements a caller prepared on
    // the engine's own handle must be finalized first, or the engine keeps the file open.
    void setBeforeClose(std::function<void()> hook) { m_beforeClose = std::move(hook); }
    QString path() const { return m_path; }
    QSqlDatabase database() const;
    dialect::Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == dialect::Engine::PostgreSQL; }

    // Runs one statement with bound values (positional '?'). Throws BrevoroError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The key of the last row this connection inserted ("SELECT @@IDENTITY").
    qint64 lastInsertId() const;

    const ProviderErrors& errors() const { return m_errors; }
    void clearErrors() { m_errors.clear(); }

    // Maps a driver error to our error numbers and records it in errors().
    BrevoroError failure(const QSqlError& error, const QString& source);
    BrevoroError failure(qint32 number, const QString& description, const QString& source);

    // All-or-nothing work: commits on commit(), rolls back when destroyed before that. It opens as every
    // write transaction does (common/WriteDiscipline.h): on a server at READ COMMITTED, holding `lock`.
    class Transaction {
    public:
        explicit Transaction(DbConnection& connection, writes::Lock lock = writes::Lock::Rows);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        void rollBack();

        DbConnection& m_connection;
        bool m_done = false;
    };

    // Runs body in a transaction and commits it. When the engine ends the transaction because it lost a
    // deadlock or a conflict with another connection (a PC or a HotSync writing the same rows), the
    // transaction is rolled back and body runs again from its start, a few times, after a short pause
    // that grows with each try; any other failure, or the last one, goes to the caller. body must
    // therefore leave nothing in memory changed that the rollback does not take back (or restore it
    // itself before it passes the failure on).
    void runTransaction(const std::function<void()>& body, writes::Lock lock = writes::Lock::Rows);
    static constexpr int kTransactionAttempts = 6;
    // True when the last failure of this connection goes away by doing the work again (see above).
    bool lastFailureWasTransient() const { return m_lastFailureTransient; }

    static constexpr int kBusyTimeoutMs = 5000;
    // True when this connection, finding the database locked, tries again every couple of milliseconds
    // (up to the busy timeout) rather than in the engine's ever longer sleeps. Every connection of the
    // same build waits the same way, so a writer may then free the database for a few milliseconds only
    // and still let the other program in.
    bool retriesBusyInShortSteps() const { return m_retriesInShortSteps; }

    // The state code with which the server ended this connection, as a way of sending statements other
    // than the driver read it (the conduit's own pipeline): the failures met on the connection after it
    // name the end's cause as those after the server's notice do.
    void keepEndingState(const QString& state) {
        if (!state.isEmpty())
            m_endingNotice = state;
    }

private:
    friend class RowStream;
    // The forward-only reads under way on this connection (common/RowStream.h): each holds the rows still
    // to come before another statement runs, and ends with the connection.
    void streamOpened(RowStream* stream);
    void streamClosed(RowStream* stream);
    void holdStreams();
    void detachStreams();
    std::vector<RowStream*> m_streams;

    enum class Loss { None, Lost, LostInTransaction };
    // The failure of the statement that met the loss, with the reason the client library gave.
    BrevoroError lossFailure(const QString& reason, const QString& source, const QString& sqlState = {});
    // Drops the connection the server ended, before anything is sent on it again.
    void dropLostConnection();
    void reopenAfterLoss();
    QString serverShown() const;

    void openFile(const QString& path);
    void openServer(const dialect::Location& location, const std::optional<QString>& password);
    QSqlDatabase driverConnection(const QString& driver);

    QString m_name;
    QString m_path;
    dialect::Engine m_engine = dialect::Engine::SQLite;
    ProviderErrors m_errors;
    bool m_retriesInShortSteps = false;
    bool m_lastFailureTransient = false;
    std::function<void()> m_beforeClose;
    // Kept in memory only, to open the connection again after a loss; never written anywhere.
    std::optional<QString> m_password;
    Loss m_loss = Loss::None;
    QString m_lossText;    // what the statements of a lost transaction say
    QString m_openRefusal; // the server's reason when it last refused to open the connection
    QString m_endingNotice; // the state code of the notice with which the server ended the connection
    // Whether the statement under way began inside a transaction, or commits one.
    bool m_statementInTransaction = false;
    bool m_statementCommits = false;
    bool m_commitOutcomeUnknown = false;
};

// The error number the old provider gave for this engine failure: its message and the engine's result
// code (0 when unknown). A missing column or table, a lock, a read-only file, a refused constraint, an
// over-long value and a type mismatch each have their own number; anything else (a file that cannot be
// opened, is damaged or is no database, a statement the engine cannot read) is the unspecified error.
qint32 providerNumberFor(const QString& engineMessage, int engineCode = 0);
// The same for the server's five-character state code (SQLSTATE) and message.
qint32 providerNumberForServer(const QString& sqlState, const QString& message = {});
// True for the server's failures that go away when the work is done again: a deadlock, a serialization
// failure, a lock not granted in time.
bool isTransientServerFailure(const QString& sqlState);
// The same for a file's engine result code: a write that another connection's commit made stale (a
// snapshot that can no longer be written), or a database still locked after the busy timeout.
bool isTransientFileFailure(int engineCode);

// On a server connection: true inside an open transaction (statements that fail there cannot simply be
// run again), and whenever the connection's state cannot be read. False on a file, where the engine
// waits by itself.
bool inServerTransaction(const QSqlDatabase& db);

// Runs one statement on a server connection: `attempt` executes it on `query` once. The query must not be
// forward-only: the server's whole answer is then read at once, so that a failure anywhere in it (also
// one that comes after some of its rows) is the failure of this statement and of no later one. After a
// success the rest of the server's answer is read to its end, and a key the insert named is moved past
// in its sequence. A statement outside a transaction runs again (for up to the busy timeout) when the
// server reports a deadlock or a serialization failure; inside one its failure goes to the caller, for
// the owner of the transaction to run it again as a whole. Returns the failure; invalid on success.
QSqlError runOnServer(const QSqlDatabase& db, QSqlQuery& query, const dialect::ServerStatement& statement,
                      const std::function<bool()>& attempt);
// The rule of runOnServer for any way of running a statement on a server: `attempt` runs it once and
// returns its failure (invalid on success); outside a transaction a deadlock or serialization failure is
// run again until the busy timeout. Returns the last failure; invalid on success.
QSqlError repeatWhileLocked(const QSqlDatabase& db, const std::function<QSqlError()>& attempt);
// runOnServer for a statement in SQLite's dialect: translated, prepared when it takes values, the key of
// an inserted row returned.
QSqlError execOnServer(const QSqlDatabase& db, QSqlQuery& query, const QString& sqliteSql,
                       const QVariantList& params);
// After rows were written with their keys given: the key's sequence hands out keys above them. Returns
// the failure; invalid on success.
QSqlError moveIdentityPastKeys(const QSqlDatabase& db, const QString& table, const QString& key);

} // namespace brevoro
