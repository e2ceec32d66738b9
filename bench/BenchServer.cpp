/*
 * Picks the engines a benchmark runs on, finds or starts the PostgreSQL server for it, and runs
 * statements there directly through libpq. The engine choice owns the server object, so a server
 * started here is stopped when that choice goes away. A connection prepares statements; a
 * statement keeps its bound values as text, sends them on each run and hands the result to a row
 * holder that frees it. Statements keep only a raw pointer to their connection, so they must be
 * destroyed before it. Failed connections and failed SQL surface as std::runtime_error carrying
 * libpq's message.
 */
#include "BenchServer.h"

#include <QProcess>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace brevoro::bench {

namespace {

const char* const kServerVariable = "BREVORO_BENCH_SERVER";
const char* const kFixtureVariable = "BREVORO_TEST_SERVER";

// Runs scripts/pg-test-server; false when it failed, else its output in `output`.
bool testServerScript(const QString& action, const QString& dir, QString* output = nullptr) {
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(BREVORO_SOURCE_DIR "/scripts/pg-test-server"), {action, dir});
    // waitForFinished is limited to two minutes; a script still running then counts as failed and
    // is killed when the QProcess is destroyed.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    return true;
}

// The message is kept in the connection, not in the result, so callers clear their result first
// and can still report the error.
[[noreturn]] void fail(pg_conn* conn, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + PQerrorMessage(conn));
}

} // namespace

std::vector<BenchEngine> enginesOf(const EngineChoice& choice) {
    std::vector<BenchEngine> engines;
    if (choice.onFile)
        engines.push_back({"SQLite file", QString()});
    // Relies on chooseEngines having set the server whenever onServer is true.
    if (choice.onServer)
        engines.push_back({"PostgreSQL server", choice.server->maintenanceUri()});
    return engines;
}

// Must run outside a transaction, since VACUUM refuses to run inside one; load and commit first.
// With a highest patient_id of 5000, the next key handed out is 5001. On an empty table max() is
// NULL, and setval then leaves the sequence untouched.
void settleAfterLoad(PgConnection& db) {
    db.exec("SELECT setval(pg_get_serial_sequence('patient_t', 'patient_id'), max(patient_id)) FROM patient_t");
    db.exec("SELECT setval(pg_get_serial_sequence('visit_t', 'visit_id'), max(visit_id)) FROM visit_t");
    db.exec("VACUUM ANALYZE");
}

std::optional<EngineChoice> chooseEngines(int argc, char** argv) {
    EngineChoice choice;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QStringLiteral("sqlite"))
            choice.onServer = false;
        else if (a == QStringLiteral("server"))
            choice.onFile = false;
        else
            choice.rest.push_back(a);
    }
    if (choice.onServer) {
        // Built only after the loop has filled `rest`, because the constructor searches that list
        // and removes its own option from it.
        choice.server = std::make_unique<BenchServer>(choice.rest);
        if (!choice.server->ok()) {
            std::puts("no PostgreSQL server to run on (give --server URI, or install the server programs)");
            return std::nullopt;
        }
    }
    return choice;
}

// The argument wins over the environment variable, and a server is started only when both give
// nothing. On failure the URI stays empty, which is what ok() tests.
BenchServer::BenchServer(std::vector<QString>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--server") && i + 1 < arguments.size()) {
            m_uri = arguments[i + 1];
            // Drops the option and its value together: {"5000", "--server", "U"} becomes {"5000"}.
            // The return must follow at once, as the loop's position no longer fits the shortened
            // list.
            arguments.erase(arguments.begin() + qsizetype(i), arguments.begin() + qsizetype(i) + 2);
            return;
        }
    m_uri = qEnvironmentVariable(kServerVariable);
    if (!m_uri.isEmpty())
        return;
    const QString dir = QStringLiteral(BREVORO_BENCH_BUILD_DIR "/pg-bench");
    std::printf("starting a throwaway PostgreSQL server in %s\n", qPrintable(dir));
    // Flushed so that the notice is visible while the script is still working.
    std::fflush(stdout);
    if (!testServerScript(QStringLiteral("start"), dir))
        return;
    // Recorded before asking for the URI, so the destructor stops the server even if that second
    // call fails.
    m_ownDir = dir;
    testServerScript(QStringLiteral("uri"), dir, &m_uri);
}

BenchServer::~BenchServer() {
    if (!m_ownDir.isEmpty())
        testServerScript(QStringLiteral("stop"), m_ownDir);
}

QString BenchServer::description() const {
    return m_ownDir.isEmpty() ? m_uri : QStringLiteral("a throwaway server in ") + m_ownDir;
}

// Saves the old value before changing the environment, which is shared by the whole process;
// nested instances must therefore end in reverse order.
FixturesOn::FixturesOn(const QString& maintenanceUri) : m_before(qgetenv(kFixtureVariable)) {
    if (maintenanceUri.isEmpty())
        qunsetenv(kFixtureVariable);
    else
        qputenv(kFixtureVariable, maintenanceUri.toUtf8());
}

FixturesOn::~FixturesOn() {
    if (m_before.isEmpty())
        qunsetenv(kFixtureVariable);
    else
        qputenv(kFixtureVariable, m_before);
}

PgConnection::PgConnection(const QString& uri) : m_conn(PQconnectdb(uri.toUtf8().constData())) {
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the message. The connection is closed here because a
        // destructor does not run for an object whose constructor throws.
        const std::string message = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        throw std::runtime_error("cannot reach the server: " + message);
    }
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

void PgConnection::exec(const QByteArray& sql) {
    pg_result* result = PQexec(m_conn, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    // Both statuses count as success, so a SELECT run for its effect, such as setval, passes and
    // its rows are dropped.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(m_conn, sql.constData());
}

QStringList PgConnection::column(const QByteArray& sql) {
    pg_result* result = PQexec(m_conn, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        fail(m_conn, sql.constData());
    }
    QStringList values;
    for (int row = 0; row < PQntuples(result); ++row)
        values.append(QString::fromUtf8(PQgetvalue(result, row, 0)));
    PQclear(result);
    return values;
}

long long PgConnection::readAll(const QByteArray& sql) {
    pg_result* result = PQexec(m_conn, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        fail(m_conn, sql.constData());
    }
    // The temporary PgRows takes ownership and frees the result once the sum is made.
    return PgRows(result).visitAll();
}

std::unique_ptr<PgStatement> PgConnection::prepare(const QByteArray& sql) {
    // The counter only rises, giving floor_1, floor_2 and so on, so names stay unique within the
    // connection even after earlier statements are deallocated.
    const QByteArray name = "floor_" + QByteArray::number(++m_prepared);
    pg_result* prepared = PQprepare(m_conn, name.constData(), sql.constData(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok)
        fail(m_conn, sql.constData());
    // The server works out the parameter count from the SQL; it sizes the statement's value slots.
    pg_result* described = PQdescribePrepared(m_conn, name.constData());
    const int parameters = PQnparams(described);
    PQclear(described);
    return std::make_unique<PgStatement>(m_conn, name, parameters);
}

QString PgConnection::genericPlan(const PgStatement& statement) {
    // The generic plan is the one that leaves the values open: every value given as Null shows it.
    QByteArray values;
    for (int i = 0; i < statement.parameters(); ++i)
        values += i ? ", NULL" : "NULL";
    exec("SET plan_cache_mode = force_generic_plan");
    // Two parameters give "EXPLAIN EXECUTE floor_1(NULL, NULL)"; with none, the parentheses are
    // left out. EXPLAIN without ANALYZE plans the statement but does not run it.
    const QStringList lines = column("EXPLAIN EXECUTE " + statement.name() +
                                     (values.isEmpty() ? QByteArray() : "(" + values + ")"));
    exec("RESET plan_cache_mode");
    QStringList steps;
    for (const QString& line : lines)
        steps.append(line.trimmed());
    return steps.join(QStringLiteral("; "));
}

// Slots start as empty byte arrays, so a parameter that was not bound is sent as empty text, not
// as NULL.
PgStatement::PgStatement(pg_conn* conn, QByteArray name, int parameters)
    : m_conn(conn), m_name(std::move(name)), m_values(std::size_t(parameters)),
      m_pointers(std::size_t(parameters), nullptr) {}

PgStatement::~PgStatement() {
    pg_result* result = PQexec(m_conn, ("DEALLOCATE " + m_name).constData());
    PQclear(result);
}

// The index must lie from 1 to parameters(). A bound value stays for later runs until it is
// replaced.
PgStatement& PgStatement::bind(int index, qint64 value) {
    m_values[std::size_t(index - 1)] = QByteArray::number(value);
    return *this;
}

PgStatement& PgStatement::bind(int index, const QByteArray& text) {
    m_values[std::size_t(index - 1)] = text;
    return *this;
}

pg_result* PgStatement::execute() {
    // Pointers are taken afresh on each run, since binding may have moved a value's buffer.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_pointers[i] = m_values[i].constData();
    // Null types, lengths and formats mean zero-terminated text parameters, and the final 0 asks
    // for text results. The caller owns the returned result.
    pg_result* result = PQexecPrepared(m_conn, m_name.constData(), int(m_values.size()), m_pointers.data(),
                                       nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        PQclear(result);
        fail(m_conn, m_name.constData());
    }
    return result;
}

// Builds a PostgreSQL array literal: 3 and 5 give {3,5}, and an empty vector gives {}.
PgStatement& PgStatement::bind(int index, const std::vector<qint64>& values) {
    QByteArray& literal = m_values[std::size_t(index - 1)];
    literal = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            literal += ',';
        literal += QByteArray::number(values[i]);
    }
    literal += '}';
    return *this;
}

PgStatement& PgStatement::bind(int index, const std::vector<QByteArray>& texts) {
    // Every element quoted, so that an empty text or one with a comma stays one element.
    QByteArray& literal = m_values[std::size_t(index - 1)];
    literal = "{";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        literal += i ? ",\"" : "\"";
        for (const char c : texts[i]) {
            // Quotes and backslashes would end or alter a quoted element, so each gets a
            // backslash: a"b is written as "a\"b".
            if (c == '"' || c == '\\')
                literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return *this;
}

PgRows PgStatement::rows() {
    return PgRows(execute());
}

qint64 PgStatement::run() {
    pg_result* result = execute();
    // A NULL value also yields 0, because libpq returns it as an empty string.
    const qint64 first = PQntuples(result) > 0 && PQnfields(result) > 0 ? std::atoll(PQgetvalue(result, 0, 0)) : 0;
    PQclear(result);
    return first;
}

// Takes ownership of the result, which PQclear frees; holding it in a unique_ptr makes this type
// movable but not copyable.
PgRows::PgRows(pg_result* result) : m_result(result, PQclear) {}

int PgRows::count() const {
    return PQntuples(m_result.get());
}

qint64 PgRows::number(int row, int column) const {
    return std::atoll(PQgetvalue(m_result.get(), row, column));
}

QByteArray PgRows::text(int row, int column) const {
    return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

long long PgRows::visitAll() const {
    long long sink = 0;
    const int rows = PQntuples(m_result.get());
    const int columns = PQnfields(m_result.get());
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c)
            sink += PQgetisnull(m_result.get(), row, c) ? 0 : PQgetlength(m_result.get(), row, c) + 1;
    return sink;
}

} // namespace brevoro::bench
