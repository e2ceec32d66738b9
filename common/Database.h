#pragma once

#include "common/Error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace brevoro {

// One connection to the shared database file. Both programs hold the file open at once, so it runs in
// WAL mode with a busy timeout and relies on the engine's locking alone.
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

    // Opens an existing database file (never creates one). Throws BrevoroError with a clear text for a
    // missing, read-only, locked or non-database file.
    void open(const QString& path);
    void close();
    bool isOpen() const;
    // Called before the connection closes (also before it opens anew): statements a caller prepared on
    // the engine's own handle must be finalized first, or the engine keeps the file open.
    void setBeforeClose(std::function<void()> hook) { m_beforeClose = std::move(hook); }
    QString path() const { return m_path; }
    QSqlDatabase database() const;

    // Runs one statement with bound values (positional '?'). Throws BrevoroError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The rowid of the last row this connection inserted ("SELECT @@IDENTITY").
    qint64 lastInsertId() const;

    const ProviderErrors& errors() const { return m_errors; }
    void clearErrors() { m_errors.clear(); }

    // Maps a driver error to our error numbers and records it in errors().
    BrevoroError failure(const QSqlError& error, const QString& source);
    BrevoroError failure(qint32 number, const QString& description, const QString& source);

    // All-or-nothing work: commits on commit(), rolls back when destroyed before that.
    class Transaction {
    public:
        explicit Transaction(DbConnection& connection);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        DbConnection& m_connection;
        bool m_done = false;
    };

    static constexpr int kBusyTimeoutMs = 5000;
    // True when this connection, finding the database locked, tries again every couple of milliseconds
    // (up to the busy timeout) rather than in the engine's ever longer sleeps. Every connection of the
    // same build waits the same way, so a writer may then free the database for a few milliseconds only
    // and still let the other program in.
    bool retriesBusyInShortSteps() const { return m_retriesInShortSteps; }

private:
    QString m_name;
    QString m_path;
    ProviderErrors m_errors;
    bool m_retriesInShortSteps = false;
    std::function<void()> m_beforeClose;
};

// The error number the old provider gave for this engine failure: its message and the engine's result
// code (0 when unknown). A missing column or table, a lock, a read-only file, a refused constraint, an
// over-long value and a type mismatch each have their own number; anything else (a file that cannot be
// opened, is damaged or is no database, a statement the engine cannot read) is the unspecified error.
qint32 providerNumberFor(const QString& engineMessage, int engineCode = 0);

} // namespace brevoro
