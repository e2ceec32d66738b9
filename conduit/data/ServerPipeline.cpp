#include "conduit/data/ServerPipeline.h"

#include <QRegularExpression>
#include <QStringList>

#ifdef BREVORO_HAVE_LIBPQ
#include "common/ConnectionLoss.h"
#include "common/ServerClient.h"

#include <libpq-fe.h>
#endif

#include <atomic>
#include <utility>

namespace brevoro::conduit {

std::optional<RowInsert> RowInsert::of(const QString& serverSql) {
    static const QRegularExpression insert(QStringLiteral(
        "^(\\s*INSERT\\s+INTO\\s+\\w+\\s*\\([^()']*\\)\\s*VALUES\\s*)(\\((?:[^()']|'[^']*')*\\))(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // An upsert's rows go together too: rows of distinct keys do what they do one by one, and two rows of
    // one key make the server refuse the whole insert ("cannot affect row a second time"), never update
    // less; the group that sent them is then merged again record by record.
    const QRegularExpressionMatch match = insert.match(serverSql);
    if (!match.hasMatch() || match.captured(3).contains(returning) || match.captured(3).contains(u'?'))
        return std::nullopt;
    return RowInsert{serverSql.toUtf8(), match.captured(1), match.captured(2), match.captured(3)};
}

QByteArray ServerPipeline::numberedMarkers(const QString& sql) {
    return brevoro::numberedMarkers(sql);
}

#ifdef BREVORO_HAVE_LIBPQ

namespace {

// Answers left unread pile up on the server's side of the connection; a server whose answers nobody
// reads stops reading statements too. Sent writes are answered at least this often.
constexpr int MostUnanswered = 200;
// The most rows one insert carries: a handful of inserts of up to this many rows each take any number.
constexpr int MostRows = 64;

bool isFailure(ExecStatusType status) {
    return status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR;
}

// `endingState`: the code with which the server ended the connection, for a failure that has no code of
// its own (the client library's words for the end that followed).
QSqlError resultFailure(const PGresult* result, const QString& endingState) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(PQresultErrorMessage(result)),
                     QSqlError::StatementError, state ? QString::fromLatin1(state) : endingState);
}

} // namespace

void ServerResultFree::operator()(pg_result* result) const {
    PQclear(result);
}

ServerPipeline::ServerPipeline(pg_conn* connection) : m_connection(connection) {}

std::unique_ptr<ServerPipeline> ServerPipeline::on(const QSqlDatabase& db) {
    PGconn* connection = clientConnection(db);
    return connection ? std::make_unique<ServerPipeline>(connection) : nullptr;
}

// The connection may be gone already (the driver closed it): nothing is asked of it here.
ServerPipeline::~ServerPipeline() = default;

QByteArray ServerPipeline::nextName() {
    // Never the same name twice in the process, whatever connection a name is prepared on.
    static std::atomic<int> names{0};
    return "brevoro_" + QByteArray::number(++names);
}

QSqlError ServerPipeline::connectionFailure() const {
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(PQerrorMessage(m_connection)),
                     QSqlError::ConnectionError, m_endingState);
}

QSqlError ServerPipeline::failureOf(const pg_result* result) const {
    if (!result)
        return connectionFailure();
    if (isFailure(PQresultStatus(result)))
        return resultFailure(result, m_endingState);
    return {};
}

void ServerPipeline::keepEndingState(const pg_result* result) {
    if (const QString state = connectionloss::endingState(result); !state.isEmpty())
        m_endingState = state;
}

ServerResult ServerPipeline::lastAnswer(bool sent) {
    if (!sent)
        return ServerResult(nullptr);
    // As the client library's own waiting does, the last answer is the statement's; the server's answer
    // that ended the connection comes before the client library's words for the end, and its code is kept.
    ServerResult last;
    while (PGresult* result = PQgetResult(m_connection)) {
        keepEndingState(result);
        last.reset(result);
    }
    return last;
}

bool ServerPipeline::enterPipeline() {
    if (!m_inPipeline)
        m_inPipeline = PQenterPipelineMode(m_connection) == 1;
    return m_inPipeline;
}

QSqlError ServerPipeline::prepare(const QByteArray& name, const QByteArray& sql) {
    if (const QSqlError earlier = finish(); earlier.isValid())
        return earlier;
    const ServerResult result =
        lastAnswer(PQsendPrepare(m_connection, name.constData(), sql.constData(), 0, nullptr) == 1);
    return failureOf(result.get());
}

bool ServerPipeline::sendOne(const QByteArray& name, const QByteArray& sql, const ServerValues& values) {
    if (!enterPipeline())
        return false;
    const std::vector<const char*> pointers = values.pointers();
    const int count = int(pointers.size());
    const int sent = name.isEmpty() ? PQsendQueryParams(m_connection, sql.constData(), count, nullptr,
                                                        pointers.data(), nullptr, nullptr, 0)
                                    : PQsendQueryPrepared(m_connection, name.constData(), count, pointers.data(),
                                                          nullptr, nullptr, 0);
    return sent == 1;
}

QSqlError ServerPipeline::sendRow(const RowInsert& insert, const ServerValues& values) {
    auto collected = std::find_if(m_collected.begin(), m_collected.end(),
                                  [&](const Collected& c) { return c.insert.key == insert.key; });
    if (collected == m_collected.end()) {
        m_collected.push_back({insert, {}});
        collected = m_collected.end() - 1;
    }
    collected->rows.push_back(values);
    ++m_rows;
    if (int(collected->rows.size()) >= MostRows)
        sendRows();
    return m_failure.isValid() && m_failure.type() == QSqlError::ConnectionError ? m_failure : QSqlError();
}

QByteArray ServerPipeline::manyRowName(const RowInsert& insert, int rows) {
    const QByteArray key = insert.key + '\n' + QByteArray::number(rows);
    if (const auto found = m_manyRowNames.constFind(key); found != m_manyRowNames.cend())
        return *found;
    QStringList tuples;
    for (int i = 0; i < rows; ++i)
        tuples.append(insert.row);
    const QByteArray name = nextName();
    const QByteArray sql = numberedMarkers(insert.head + tuples.join(QStringLiteral(", ")) + insert.tail);
    if (!enterPipeline() || PQsendPrepare(m_connection, name.constData(), sql.constData(), 0, nullptr) != 1)
        return {};
    ++m_unanswered;
    m_manyRowNames.insert(key, name);
    return name;
}

void ServerPipeline::sendRows() {
    std::vector<Collected> collected = std::move(m_collected);
    m_collected.clear();
    m_rows = 0;
    for (Collected& insert : collected) {
        std::size_t at = 0;
        while (at < insert.rows.size()) {
            int rows = MostRows;
            while (std::size_t(rows) > insert.rows.size() - at)
                rows /= 2;
            ServerValues values;
            for (int i = 0; i < rows; ++i) {
                const ServerValues& row = insert.rows[at + std::size_t(i)];
                values.texts.insert(values.texts.end(), row.texts.begin(), row.texts.end());
                values.null.insert(values.null.end(), row.null.begin(), row.null.end());
            }
            at += std::size_t(rows);
            const QByteArray name = manyRowName(insert.insert, rows);
            if (name.isEmpty() || !sendOne(name, QByteArray(), values)) {
                if (!m_failure.isValid())
                    m_failure = connectionFailure();
                return;
            }
            ++m_unanswered;
        }
    }
    // Out to the server at once, which works on them while the merges go on.
    PQflush(m_connection);
    if (m_unanswered >= MostUnanswered)
        readAnswers(nullptr);
}

QSqlError ServerPipeline::send(const QByteArray& name, const QByteArray& sql, const ServerValues& values,
                               const QSqlError& ifNoRowChanged) {
    if (m_rows > 0)
        sendRows();
    if (!sendOne(name, sql, values))
        return connectionFailure();
    if (ifNoRowChanged.isValid())
        m_mustChangeRow.insert(m_unanswered, ifNoRowChanged);
    if (++m_unanswered >= MostUnanswered)
        readAnswers(nullptr);
    return {};
}

ServerResult ServerPipeline::run(const QByteArray& name, const QByteArray& sql, const ServerValues& values,
                                 QSqlError& failure) {
    failure = QSqlError();
    if (m_rows > 0)
        sendRows();
    if (m_inPipeline && m_unanswered > 0 && !name.isEmpty()) {
        // The statement joins the writes under way: one trip for all of them.
        if (!sendOne(name, sql, values)) {
            failure = connectionFailure();
            return {};
        }
        ServerResult own;
        readAnswers(&own);
        failure = m_failure;
        return failure.isValid() ? ServerResult() : std::move(own);
    }
    if (const QSqlError earlier = finish(); earlier.isValid()) {
        failure = earlier;
        return {};
    }
    const std::vector<const char*> pointers = values.pointers();
    const int count = int(pointers.size());
    // A statement that is not prepared (transaction control, a schema change) runs as the driver runs it.
    const int sent = name.isEmpty() ? (count == 0 ? PQsendQuery(m_connection, sql.constData())
                                                  : PQsendQueryParams(m_connection, sql.constData(), count, nullptr,
                                                                      pointers.data(), nullptr, nullptr, 0))
                                    : PQsendQueryPrepared(m_connection, name.constData(), count, pointers.data(),
                                                          nullptr, nullptr, 0);
    ServerResult result = lastAnswer(sent == 1);
    failure = failureOf(result.get());
    return failure.isValid() ? ServerResult() : std::move(result);
}

void ServerPipeline::readAnswers(ServerResult* last) {
    const int statements = m_unanswered + (last ? 1 : 0);
    m_unanswered = 0;
    const QHash<int, QSqlError> mustChangeRow = std::exchange(m_mustChangeRow, {});
    if (PQpipelineSync(m_connection) != 1) {
        if (!m_failure.isValid())
            m_failure = connectionFailure();
    } else {
        for (int statement = 0; statement < statements; ++statement) {
            // Each statement's answer ends with a null result.
            while (PGresult* result = PQgetResult(m_connection)) {
                const ExecStatusType status = PQresultStatus(result);
                keepEndingState(result);
                if (isFailure(status) && !m_failure.isValid())
                    m_failure = resultFailure(result, m_endingState);
                if (status == PGRES_COMMAND_OK && !m_failure.isValid() && mustChangeRow.contains(statement) &&
                    qstrcmp(PQcmdTuples(result), "0") == 0)
                    m_failure = mustChangeRow.value(statement);
                if (last && statement == statements - 1 && !isFailure(status) && status != PGRES_PIPELINE_ABORTED)
                    last->reset(result);
                else
                    PQclear(result);
            }
            if (PQstatus(m_connection) == CONNECTION_BAD)
                break;
        }
        // The sync's own answer.
        while (PGresult* result = PQgetResult(m_connection)) {
            const bool sync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (sync)
                break;
        }
    }
    if (PQstatus(m_connection) == CONNECTION_BAD && !m_failure.isValid())
        m_failure = connectionFailure();
    if (PQexitPipelineMode(m_connection) == 1)
        m_inPipeline = false;
}

QSqlError ServerPipeline::finish() {
    if (m_rows > 0)
        sendRows();
    if (m_inPipeline) {
        if (m_unanswered > 0)
            readAnswers(nullptr);
        else if (PQexitPipelineMode(m_connection) == 1)
            m_inPipeline = false;
    }
    return m_failure;
}

void ServerPipeline::discard() {
    m_collected.clear();
    m_rows = 0;
    finish();
    m_failure = QSqlError();
}

#else

void ServerResultFree::operator()(pg_result*) const {}
ServerPipeline::ServerPipeline(pg_conn* connection) : m_connection(connection) {}
ServerPipeline::~ServerPipeline() = default;
std::unique_ptr<ServerPipeline> ServerPipeline::on(const QSqlDatabase&) {
    return nullptr;
}
QByteArray ServerPipeline::nextName() {
    return {};
}
QSqlError ServerPipeline::prepare(const QByteArray&, const QByteArray&) {
    return {};
}
bool ServerPipeline::sendOne(const QByteArray&, const QByteArray&, const ServerValues&) {
    return false;
}
QSqlError ServerPipeline::send(const QByteArray&, const QByteArray&, const ServerValues&, const QSqlError&) {
    return {};
}
QSqlError ServerPipeline::sendRow(const RowInsert&, const ServerValues&) {
    return {};
}
QByteArray ServerPipeline::manyRowName(const RowInsert&, int) {
    return {};
}
void ServerPipeline::sendRows() {}
ServerResult ServerPipeline::run(const QByteArray&, const QByteArray&, const ServerValues&, QSqlError&) {
    return {};
}
QSqlError ServerPipeline::finish() {
    return {};
}
void ServerPipeline::discard() {}

#endif

} // namespace brevoro::conduit
