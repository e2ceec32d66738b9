#include "FloorEngine.h"

#include "BenchServer.h"
#include "common/SqlDialect.h"

#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace brevoro::bench {

namespace {

// A statement on SQLite's own interface.
class FileStatement : public Statement {
public:
    FileStatement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~FileStatement() override { sqlite3_finalize(m_stmt); }
    Statement& bind(int index, qint64 value) override {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QByteArray& text) override {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    qint64 run() override {
        qint64 first = 0;
        bool any = false;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
            if (!any) {
                first = sqlite3_column_int64(m_stmt, 0);
                any = true;
            }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        return first;
    }
    qint64 insert() override {
        run();
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A statement prepared on the server; an insert returns its key with its result (RETURNING).
class ServerStatement : public Statement {
public:
    explicit ServerStatement(std::unique_ptr<PgStatement> statement) : m_statement(std::move(statement)) {}
    Statement& bind(int index, qint64 value) override {
        m_statement->bind(index, value);
        return *this;
    }
    Statement& bind(int index, const QByteArray& text) override {
        m_statement->bind(index, text);
        return *this;
    }
    qint64 run() override { return m_statement->run(); }
    qint64 insert() override { return m_statement->run(); }
    PgStatement& prepared() { return *m_statement; }

private:
    std::unique_ptr<PgStatement> m_statement;
};

QByteArray serverText(const Sql& sql) {
    const QByteArray text = sql.server ? sql.server : sql.file;
    QByteArray out;
    int n = 0;
    for (const char c : text)
        out += c == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, c);
    return out;
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

} // namespace

Statement& FloorEngine::prepare(const Sql& sql, bool scanExpected) {
    Statement& s = statement(sql);
    m_checked.push_back({&s, sql.server ? sql.server : sql.file, scanExpected});
    return s;
}

bool FloorEngine::checkPlans(bool print) {
    gatherStatistics();
    bool ok = true;
    for (const Checked& checked : m_checked) {
        const QString steps = planOf(*checked.statement);
        const bool refused = !checked.scanExpected && scansTable(checked.text, steps);
        ok = ok && !refused;
        if (print || refused)
            std::printf("  plan %s %-60.60s  %s\n", refused ? "!!" : "  ", checked.text,
                        steps.isEmpty() ? "(no table)" : qPrintable(steps));
    }
    return ok;
}

FileEngine::FileEngine(const QString& path) {
    sqlite3_open(path.toUtf8().constData(), &m_db);
    ::brevoro::bench::exec(m_db, "PRAGMA journal_mode=WAL");
    ::brevoro::bench::exec(m_db, "PRAGMA synchronous=NORMAL");
}

FileEngine::~FileEngine() {
    m_statements.clear();
    sqlite3_close(m_db);
}

Statement& FileEngine::statement(const Sql& sql) {
    m_statements.push_back(std::make_unique<FileStatement>(m_db, sql.file));
    m_sql[m_statements.back().get()] = sql.file;
    return *m_statements.back();
}

void FileEngine::exec(const Sql& sql) {
    ::brevoro::bench::exec(m_db, sql.file);
}

void FileEngine::begin() {
    ::brevoro::bench::exec(m_db, "BEGIN IMMEDIATE");
}

QString FileEngine::planOf(Statement& statement) {
    sqlite3_stmt* plan = nullptr;
    const std::string explain = std::string("EXPLAIN QUERY PLAN ") + m_sql[&statement];
    if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &plan, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    QStringList steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))));
    sqlite3_finalize(plan);
    return steps.join(QStringLiteral("; "));
}

bool FileEngine::scansTable(const char*, const QString& plan) {
    return plan.contains(QStringLiteral("SCAN"));
}

ServerEngine::ServerEngine(const QString& uri) : m_connection(std::make_unique<PgConnection>(uri)) {}

ServerEngine::~ServerEngine() {
    m_statements.clear();
}

Statement& ServerEngine::statement(const Sql& sql) {
    m_statements.push_back(std::make_unique<ServerStatement>(m_connection->prepare(serverText(sql))));
    return *m_statements.back();
}

void ServerEngine::exec(const Sql& sql) {
    m_connection->exec(sql.server ? sql.server : sql.file);
}

void ServerEngine::begin() {
    m_connection->exec("BEGIN");
}

PgStatement& ServerEngine::prepareSet(const char* sql, bool scanExpected) {
    return static_cast<ServerStatement&>(prepare({sql, sql}, scanExpected)).prepared();
}

void ServerEngine::gatherStatistics() {
    // A server gathers them by itself once enough rows changed; a plan is judged on them, not on the
    // guesses it makes of tables it has never looked at (such as a join that filters every row it reads).
    m_connection->exec("ANALYZE");
}

// The plan the server keeps for a statement it runs again and again.
QString ServerEngine::planOf(Statement& statement) {
    return m_connection->genericPlan(static_cast<ServerStatement&>(statement).prepared());
}

bool ServerEngine::scansTable(const char* text, const QString& plan) {
    // The server reads a table of a few pages through rather than search it for a handful of rows, and it
    // is right to: that is its best plan at this size. The statement scans a table it should search when
    // it cannot search it at all: it still reads a table through when told to search wherever it can.
    if (!plan.contains(QStringLiteral("Seq Scan")))
        return false;
    m_connection->exec("SET enable_seqscan = off");
    // Prepared anew, so that the plan is made under the setting rather than taken from the server's cache.
    const QString searching = m_connection->genericPlan(*m_connection->prepare(serverText({text})));
    m_connection->exec("RESET enable_seqscan");
    return searching.contains(QStringLiteral("Seq Scan"));
}

std::unique_ptr<FloorEngine> floorEngine(const QString& location) {
    if (dialect::isServerUri(location))
        return std::make_unique<ServerEngine>(location);
    return std::make_unique<FileEngine>(location);
}

} // namespace brevoro::bench
