#pragma once

// The engines the HotSync's floors run on: a SQLite file through SQLite's own interface, or a PostgreSQL
// server through the client library. Statements are prepared once, each one's plan printed, and one that
// scans a table it should search refused.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct sqlite3;

namespace brevoro::bench {

class PgConnection;
class PgStatement;

// One statement of a floor, on either engine.
class Statement {
public:
    virtual ~Statement() = default;
    virtual Statement& bind(int index, qint64 value) = 0; // index from 1
    virtual Statement& bind(int index, const QByteArray& text) = 0;
    // Steps through every row; returns the first column of the first row (0 without rows).
    virtual qint64 run() = 0;
    // Runs an insert; returns the key of the row it inserted.
    virtual qint64 insert() = 0;
};

// A statement in both dialects: SQLite's, and the server's where it differs (values written ? in both:
// they become $1, $2, ... on the server).
struct Sql {
    const char* file;
    const char* server = nullptr;
};

class FloorEngine {
public:
    virtual ~FloorEngine() = default;
    // A statement whose plan is not checked (filling the database).
    virtual Statement& statement(const Sql& sql) = 0;
    // A statement of the floor, whose plan checkPlans() looks at (unless scanExpected: a read of flags
    // that no index serves may read its table through).
    Statement& prepare(const Sql& sql, bool scanExpected = false);
    // Looks at every floor statement's plan, printed when `print` (and "!!" one that scans a table it
    // should search); true when none scans a table it should search. Run after the work, so that each plan is
    // the one for the tables as the work left them, not for the empty tables it started on.
    bool checkPlans(bool print);
    virtual void exec(const Sql& sql) = 0;
    virtual void begin() = 0;

protected:
    // Brings the engine's knowledge of the tables up to what they hold, as a database in use has it.
    virtual void gatherStatistics() {}
    virtual QString planOf(Statement& statement) = 0;
    // True when the plan of the statement `text` reads a table through rather than searching it.
    virtual bool scansTable(const char* text, const QString& plan) = 0;
    std::vector<std::unique_ptr<Statement>> m_statements;

private:
    struct Checked {
        Statement* statement;
        const char* text;
        bool scanExpected;
    };
    std::vector<Checked> m_checked;
};

class FileEngine : public FloorEngine {
public:
    explicit FileEngine(const QString& path);
    ~FileEngine() override;
    Statement& statement(const Sql& sql) override;
    void exec(const Sql& sql) override;
    void begin() override;

protected:
    QString planOf(Statement& statement) override;
    bool scansTable(const char* text, const QString& plan) override;

private:
    sqlite3* m_db = nullptr;
    std::map<Statement*, const char*> m_sql;
};

class ServerEngine : public FloorEngine {
public:
    explicit ServerEngine(const QString& uri);
    ~ServerEngine() override;
    Statement& statement(const Sql& sql) override;
    void exec(const Sql& sql) override;
    void begin() override;
    // A statement of the floor (as prepare) that takes arrays of values and hands back its rows.
    PgStatement& prepareSet(const char* sql, bool scanExpected = false);

protected:
    void gatherStatistics() override;
    QString planOf(Statement& statement) override;
    bool scansTable(const char* text, const QString& plan) override;

private:
    std::unique_ptr<PgConnection> m_connection;
};

// The engine of a database location: a server's URI, else a file's path.
std::unique_ptr<FloorEngine> floorEngine(const QString& location);

} // namespace brevoro::bench
