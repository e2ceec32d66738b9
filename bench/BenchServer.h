#pragma once

// The PostgreSQL side of the benchmarks: a server to run on, and the plainest fast way to run statements
// on it (the client library itself: statements prepared once, values bound, one round trip a run), for
// the floors the program is measured against.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace brevoro::bench {

// The server a benchmark runs on: the one the argument `--server URI` or the environment variable
// BREVORO_BENCH_SERVER names (the URI of its maintenance database), else a throwaway server of its own
// (scripts/pg-test-server) in the build tree, stopped again when this goes away. While it lives, every
// test::FixtureDb is a fresh database on that server.
class BenchServer {
public:
    // Takes `--server URI` out of the arguments when present.
    explicit BenchServer(std::vector<QString>& arguments);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    bool ok() const { return !m_uri.isEmpty(); }
    QString maintenanceUri() const { return m_uri; }
    // Where the server is, for the report.
    QString description() const;

private:
    QString m_uri;
    QString m_ownDir; // set when this started the server
};

// The engines a benchmark's command line asks for: both unless "sqlite" or "server" names one alone;
// `--server URI` names the server. The other arguments are left in `rest` for the benchmark.
struct EngineChoice {
    bool onFile = true;
    bool onServer = true;
    std::vector<QString> rest;
    std::unique_ptr<BenchServer> server; // set when onServer
};
// Reaches (or starts) the server when one is asked for; says why and gives nothing when there is none.
std::optional<EngineChoice> chooseEngines(int argc, char** argv);

// One engine a benchmark runs on: its name for the report, and the server's maintenance URI (empty for a
// file).
struct BenchEngine {
    const char* name;
    QString maintenanceUri;
};
// The engines the choice names, the file first.
std::vector<BenchEngine> enginesOf(const EngineChoice& choice);

// While it lives, test::FixtureDb makes its databases on the server (or, given an empty URI, as files).
class FixturesOn {
public:
    explicit FixturesOn(const QString& maintenanceUri);
    ~FixturesOn();

private:
    QByteArray m_before;
};

class PgStatement;

// The rows a statement gave, read where the client library holds them.
class PgRows {
public:
    explicit PgRows(pg_result* result);
    int count() const;
    qint64 number(int row, int column) const;
    QByteArray text(int row, int column) const;
    // Visits every value of every row, as a program reading them would; a sum of their lengths.
    long long visitAll() const;

private:
    std::unique_ptr<pg_result, void (*)(pg_result*)> m_result;
};

// One connection through the client library.
class PgConnection {
public:
    explicit PgConnection(const QString& uri);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return m_conn; }
    // Runs statements without values; throws with the server's message on failure.
    void exec(const QByteArray& sql);
    // Every row's first column, as text.
    QStringList column(const QByteArray& sql);
    // Runs a statement without values and visits every value of every row, as a program reading them would.
    long long readAll(const QByteArray& sql);
    // The statement prepared on the server once, run as often as wanted.
    std::unique_ptr<PgStatement> prepare(const QByteArray& sql);
    // The plan the server keeps for a prepared statement it runs again and again (its generic plan), one
    // line a step.
    QString genericPlan(const PgStatement& statement);

private:
    pg_conn* m_conn = nullptr;
    int m_prepared = 0;
};

// After a load of patients and visits with keys of their own: each table's next key lies above the rows,
// and the planner's figures and the map of all-visible pages are made as the server's autovacuum makes them
// (which lets a covering index answer alone).
void settleAfterLoad(PgConnection& db);

class PgStatement {
public:
    PgStatement(pg_conn* conn, QByteArray name, int parameters);
    ~PgStatement();
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    const QByteArray& name() const { return m_name; }
    int parameters() const { return int(m_values.size()); }
    PgStatement& bind(int index, qint64 value); // index from 1
    PgStatement& bind(int index, const QByteArray& text);
    // An array of values, for a statement that takes many rows' values at once ($1::bigint[], $2::text[]).
    PgStatement& bind(int index, const std::vector<qint64>& values);
    PgStatement& bind(int index, const std::vector<QByteArray>& texts);
    // Runs it; the first column of its first row as a number (0 without rows).
    qint64 run();
    // Runs it and hands over every row it gave.
    PgRows rows();
private:
    pg_result* execute();

    pg_conn* m_conn;
    QByteArray m_name;
    std::vector<QByteArray> m_values;
    std::vector<const char*> m_pointers;
};

} // namespace brevoro::bench
