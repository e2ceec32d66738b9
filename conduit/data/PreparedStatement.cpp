/*
 * Runs one SQL statement repeatedly by a route that prepare() picks: the SQLite engine itself, the
 * server through a ServerPipeline, or Qt's driver. Later calls find the route by testing
 * m_statement, m_pipeline and m_server, so these stay as prepare() left them. A run is exec(),
 * then next() with value(), or readRows(), and finish() lets go of its rows; on a pipeline, send()
 * takes the place of exec() when no answer is awaited. m_error holds the outcome of the latest
 * run, including a failure met while reading its rows.
 */
#include "conduit/data/PreparedStatement.h"

#include "common/Database.h"
#include "common/EngineHandle.h"
#include "common/ValueConverter.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>

#include <QSqlRecord>
#include <QSqlResult>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif
#ifdef BREVORO_HAVE_LIBPQ
#include "common/ServerClient.h"

#include <libpq-fe.h>
#endif

namespace brevoro::conduit {

namespace {

#ifdef BREVORO_HAVE_SQLITE3_API
// sqlite3_errmsg() describes the connection's most recent call, so this has to be called before
// anything else touches the engine.
QSqlError engineError(sqlite3* engine, int code, QSqlError::ErrorType type) {
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(engine)), type, QString::number(code));
}

#endif

} // namespace

PreparedStatement::PreparedStatement(const QSqlDatabase& db, sqlite3* engine)
    : m_query(db), m_connectionName(db.connectionName()), m_engine(engine) {}

std::unique_ptr<PreparedStatement> PreparedStatement::nothing() {
    // The constructor is private, so std::make_unique cannot reach it. With no route set, next()
    // asks a default QSqlQuery, which has no rows.
    return std::unique_ptr<PreparedStatement>(new PreparedStatement());
}

QSqlDatabase PreparedStatement::database() const {
    // The false keeps the lookup from opening a closed connection.
    return QSqlDatabase::database(m_connectionName, false);
}

PreparedStatement::~PreparedStatement() {
#ifdef BREVORO_HAVE_SQLITE3_API
    // The engine must still be open here: SQLite wants its statements finalized before their
    // connection closes. The pipeline is not owned and is left alone.
    if (m_statement)
        sqlite3_finalize(m_statement);
#endif
}

// Callers tell failure by the null result; the half-built statement is then freed on return,
// together with whatever it had prepared.
std::unique_ptr<PreparedStatement> PreparedStatement::prepare(const QSqlDatabase& db, sqlite3* engine,
                                                              const QString& sql, QSqlError& error,
                                                              ServerPipeline* pipeline) {
    std::unique_ptr<PreparedStatement> statement(new PreparedStatement(db, engine));
#ifdef BREVORO_HAVE_SQLITE3_API
    if (engine) {
        const QByteArray text = sql.toUtf8();
        // The persistent flag tells SQLite that the statement will be kept for long and run often,
        // so that it does not take up the small memory pool meant for short-lived ones.
        const int code = sqlite3_prepare_v3(engine, text.constData(), int(text.size()),
                                            SQLITE_PREPARE_PERSISTENT, &statement->m_statement, nullptr);
        if (code != SQLITE_OK) {
            error = engineError(engine, code, QSqlError::StatementError);
            return nullptr;
        }
        return statement;
    }
#endif
    statement->m_engine = nullptr;
    if (db.driverName() == QStringLiteral("QPSQL")) {
        // The server's whole answer is read when the statement runs (see runOnServer): a failure after
        // some rows belongs to this statement, and another statement may run while these rows are read.
        statement->m_server = true;
        statement->m_serverStatement = dialect::toServer(sql);
        if (const QString& why = statement->m_serverStatement.untranslatable; !why.isEmpty()) {
            error = QSqlError(QString(), dialect::refusal(sql, why), QSqlError::StatementError);
            return nullptr;
        }
        if (pipeline) {
            // Only the pointer is kept, so the pipeline has to outlive the statement.
            statement->m_pipeline = pipeline;
            statement->m_rowInsert = RowInsert::of(statement->m_serverStatement.sql);
            // A statement the server cannot prepare keeps an empty m_serverName;
            // execThroughPipeline() then passes its text with each run, and maySend() refuses it.
            if (statement->m_serverStatement.preparable) {
                statement->m_serverName = pipeline->nextName();
                // The client library wants numbered markers, so (?, ?) goes out as ($1, $2). The
                // pipeline first finishes the writes already sent, so the error returned here can
                // belong to one of those.
                error = pipeline->prepare(statement->m_serverName,
                                          ServerPipeline::numberedMarkers(statement->m_serverStatement.sql));
                if (error.isValid())
                    return nullptr;
            }
            return statement;
        }
        if (statement->m_serverStatement.preparable && !statement->m_query.prepare(statement->m_serverStatement.sql)) {
            error = statement->m_query.lastError();
            return nullptr;
        }
        return statement;
    }
    // Has to come before prepare() to take effect. The driver then need not keep rows already
    // passed, so they can be read once only.
    statement->m_query.setForwardOnly(true);
    if (!statement->m_query.prepare(sql)) {
        error = statement->m_query.lastError();
        return nullptr;
    }
    return statement;
}

bool PreparedStatement::exec(const QVariantList& values) {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        // SQLite refuses new values on a statement that has been stepped and not reset. Clearing
        // the old ones makes a parameter without a value Null instead of leaving it the last run's
        // value.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_rowPending = false;
        // Set before anything can fail, so that next() after a failed bind or step finds no rows.
        m_done = true;
        m_error = QSqlError();
        // SQLite counts parameters from 1, the driver further down from 0.
        for (qsizetype i = 0; i < values.size(); ++i)
            if (const int code = bindEngineValue(m_statement, int(i) + 1, values[i]); code != SQLITE_OK) {
                m_error = engineError(m_engine, code, QSqlError::StatementError);
                return false;
            }
        // The first step does the work of a write and also reaches a query's first row, which is
        // held for next(). With two rows, exec() steps to the first, the first next() only clears
        // m_rowPending, the second steps to row two and the third meets the end.
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW) {
            m_rowPending = true;
            m_done = false;
            return true;
        }
        if (code == SQLITE_DONE)
            return true;
        m_error = engineError(m_engine, code, QSqlError::StatementError);
        sqlite3_reset(m_statement);
        return false;
    }
#endif
    // A statement on a pipeline has m_server set as well, so the pipeline has to be tested first.
    if (m_pipeline)
        return execThroughPipeline(values);
    if (m_server)
        return execOnServer(values);
    m_error = QSqlError();
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), values[i]);
    if (!m_query.exec()) {
        m_error = m_query.lastError();
        m_query.finish();
        return false;
    }
    return true;
}

bool PreparedStatement::execOnServer(const QVariantList& values) {
    // Cleared first, so that a failed run does not report the key of the run before.
    m_insertedKey = QVariant();
    const dialect::ServerStatement& statement = m_serverStatement;
    // Values are bound inside the callback, so a repeated call binds them afresh.
    m_error = runOnServer(database(), m_query, statement, [&] {
        if (!statement.preparable)
            return m_query.exec(statement.sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values[i]);
        return m_query.exec();
    });
    if (m_error.isValid())
        return false;
    // An insert that returns its key counts the keys it returned.
    m_serverRowsAffected = statement.returnsKey ? 0 : m_query.numRowsAffected();
    // Reading the key uses up its row. An insert that returned no row leaves a count of 0 and an
    // invalid key.
    if (statement.returnsKey && m_query.next()) {
        m_insertedKey = m_query.value(0).toLongLong();
        m_serverRowsAffected = 1;
    }
    return true;
}

// Three kinds of run have to wait: one without a prepared name, one whose key is read from the
// answer, and one that must move the identity sequence afterwards. takeKeysAsDrawn() lifts the
// last by clearing identityTable.
bool PreparedStatement::maySend() const {
    return m_pipeline && !m_serverName.isEmpty() && !m_serverStatement.returnsKey &&
           m_serverStatement.identityTable.isEmpty();
}

// The rows and key of the last run through the pipeline are gone once it runs again.
void PreparedStatement::forgetPipelineRun() {
    m_result.reset();
    m_resultRow = -1;
    m_insertedKey = QVariant();
}

bool PreparedStatement::send(const QVariantList& values, const QSqlError& ifNoRowChanged) {
    forgetPipelineRun();
    // The answer is not read here, so the count stays -1, meaning unknown.
    m_serverRowsAffected = -1;
    // Rows without a check are gathered into many-row inserts: of 100, the first 64 go as one
    // insert and the other 36 as 32 and 4. A run with `ifNoRowChanged` needs a row count of its
    // own, so it goes as a separate statement. True means only that the run was handed over.
    m_error = m_rowInsert && !ifNoRowChanged.isValid()
                  ? m_pipeline->sendRow(*m_rowInsert, ServerValues::of(values))
                  : m_pipeline->send(m_serverName, QByteArray(), ServerValues::of(values), ifNoRowChanged);
    return !m_error.isValid();
}

// As runOnServer runs a statement through the driver (repeatWhileLocked).
bool PreparedStatement::execThroughPipeline(const QVariantList& values) {
    forgetPipelineRun();
    const ServerValues bound = ServerValues::of(values);
    const QSqlDatabase db = database();
    const QByteArray text = m_serverName.isEmpty() ? m_serverStatement.sql.toUtf8() : QByteArray();
    // Moving the sequence belongs to the repeated step, so its failure counts as the insert's own.
    m_error = repeatWhileLocked(db, [&] {
        QSqlError failure;
        m_result = m_pipeline->run(m_serverName, text, bound, failure);
        if (!failure.isValid() && !m_serverStatement.identityTable.isEmpty())
            failure = moveIdentityPastKeys(db, m_serverStatement.identityTable, m_serverStatement.identityKey);
        return failure;
    });
    if (m_error.isValid()) {
        // The statement itself may have succeeded before the sequence move failed, so its rows are
        // dropped here.
        m_result.reset();
        return false;
    }
#ifdef BREVORO_HAVE_LIBPQ
    PGresult* result = m_result.get();
    // The count comes as text, "3" for three rows and empty for a command that counts none, which
    // toInt() turns into 0.
    m_serverRowsAffected = result ? QByteArray(PQcmdTuples(result)).toInt() : 0;
    if (m_serverStatement.returnsKey) {
        m_serverRowsAffected = 0;
        if (result && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0)) {
            m_insertedKey = QByteArray(PQgetvalue(result, 0, 0)).toLongLong();
            m_serverRowsAffected = 1;
            m_resultRow = 0; // the key's row is read
        }
    }
#endif
    return true;
}

// A value as the driver would give it: whole numbers, days, times of day and yes/no typed; text as text.
QVariant PreparedStatement::serverValue(int row, int column) const {
#ifdef BREVORO_HAVE_LIBPQ
    PGresult* result = m_result.get();
    // Before the first row m_resultRow is -1 and after the last it equals the row count; both give
    // an invalid QVariant, unlike the typed null of a Null value.
    if (!result || row < 0 || row >= PQntuples(result) || column < 0 || column >= PQnfields(result))
        return {};
    // Asked first because PQgetvalue() returns an empty text for Null too.
    if (PQgetisnull(result, row, column))
        return QVariant(QMetaType::fromType<QString>());
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case 16: // boolean
        return text[0] == 't';
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
    case 26: // oid
        // fromRawData() wraps the result's own memory without copying, which holds because the
        // number is parsed before the result can be freed.
        return QByteArray::fromRawData(text, size).toLongLong();
    case 700:  // real
    case 701:  // double precision
    case 1700: // numeric
        return QByteArray::fromRawData(text, size).toDouble();
    case 1082: // date
        return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    case 1114: { // timestamp
        QString time = QString::fromLatin1(text, size);
        // The day takes positions 0 to 9, so position 10 is the separator; the server writes a
        // space where ISO wants a T.
        if (time.size() > 10 && time[10] == u' ')
            time[10] = u'T';
        return QDateTime::fromString(time, Qt::ISODate);
    }
    case 17: { // bytea
        std::size_t length = 0;
        // The client library allocates these bytes, so they are copied into `out` and given back
        // with PQfreemem().
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, size);
    }
#else
    Q_UNUSED(row);
    Q_UNUSED(column);
    return {};
#endif
}

bool PreparedStatement::next() {
#ifdef BREVORO_HAVE_LIBPQ
    if (m_pipeline)
        return m_result && ++m_resultRow < PQntuples(m_result.get());
#endif
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        if (m_rowPending) {
            m_rowPending = false;
            return true;
        }
        // Stepping a finished SQLite statement would run it again from the start, repeating a
        // write.
        if (m_done)
            return false;
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW)
            return true;
        // A failed step ends the rows as well; only m_error tells it from the real end.
        m_done = true;
        if (code != SQLITE_DONE)
            m_error = engineError(m_engine, code, QSqlError::StatementError);
        return false;
    }
#endif
    if (m_query.next())
        return true;
    if (m_query.lastError().isValid())
        m_error = m_query.lastError();
    return false;
}

QVariant PreparedStatement::value(int column) const {
    if (m_pipeline)
        return serverValue(m_resultRow, column);
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        // SQLite types each value, not the column, so two rows may differ here. The type is asked
        // before the reads below, which can convert the value.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB: {
            // The bytes stay valid only until the next step, so they are copied.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
        }
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
            // The text is fetched before its size, since fetching may convert it to UTF-8 and
            // change the length.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            const int size = sqlite3_column_bytes(m_statement, column);
            return size > 0 ? QString::fromUtf8(text, size) : QStringLiteral("");
        }
        }
    }
#endif
    return m_query.value(column);
}

bool PreparedStatement::readRows(data::QueryRows& rows) {
#ifdef BREVORO_HAVE_LIBPQ
    if (m_pipeline) {
        PGresult* result = m_result.get();
        const int n = result ? PQnfields(result) : 0;
        // The server folds the names the statement did not quote; they are read as the statement wrote them.
        if (m_fields.size() != n) {
            m_fields.clear();
            for (int i = 0; i < n; ++i)
                m_fields.append(dialect::fieldNameAsWritten(QString::fromUtf8(PQfname(result, i)),
                                                            m_serverStatement.sql));
        }
        rows = {m_fields, {}};
        while (next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(data::typedValue(rows.fields[i], serverValue(m_resultRow, i)));
            rows.rows.append(std::move(row));
        }
        // The whole answer arrived in exec(), so reading its rows cannot fail.
        return true;
    }
#endif
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        // The names are read once; a statement the engine prepared anew for a changed table may bring
        // other columns.
        const int n = sqlite3_column_count(m_statement);
        if (m_fields.size() != n) {
            m_fields.clear();
            for (int i = 0; i < n; ++i)
                m_fields.append(QString::fromUtf8(sqlite3_column_name(m_statement, i)));
        }
        rows = {m_fields, {}};
        while (next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(data::typedValue(rows.fields[i], value(i)));
            rows.rows.append(std::move(row));
        }
        // exec() cleared m_error, so an error here came from a step in this loop.
        return !m_error.isValid();
    }
#endif
    if (data::readRows(m_query, rows))
        return true;
    m_error = m_query.lastError();
    return false;
}

int PreparedStatement::numRowsAffected() const {
#ifdef BREVORO_HAVE_SQLITE3_API
    // SQLite counts per connection, so this has to be read before another statement changes rows
    // there.
    if (m_statement)
        return sqlite3_changes(m_engine);
#endif
    if (m_server)
        return m_serverRowsAffected;
    return m_query.numRowsAffected();
}

QVariant PreparedStatement::lastInsertId() const {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        const qint64 id = sqlite3_last_insert_rowid(m_engine);
        // SQLite answers 0 when the connection has inserted nothing yet.
        return id ? QVariant(id) : QVariant();
    }
#endif
    if (m_server)
        return m_insertedKey;
    return m_query.lastInsertId();
}

void PreparedStatement::finish() {
    if (m_pipeline) {
        // Only the rows go; the count and the inserted key stay readable until the next run.
        m_result.reset();
        m_resultRow = -1;
        return;
    }
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        // A query left in mid-read would go on holding its read lock on the database.
        sqlite3_reset(m_statement);
        m_rowPending = false;
        m_done = true;
        return;
    }
#endif
    m_query.finish();
}

bool PreparedStatement::isUsable() const {
#ifdef BREVORO_HAVE_LIBPQ
    if (m_pipeline)
        return clientHandle(database()) == m_pipeline->connection();
#endif
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement)
        return true;
#endif
    if (m_server)
        return m_query.driver() && m_query.driver()->isOpen();
    // The driver hands out its native statement as a pointer inside a QVariant; a null pointer
    // there means that the statement is gone.
    const QVariant handle = m_query.result() ? m_query.result()->handle() : QVariant();
    return handle.isValid() && *static_cast<void* const*>(handle.constData());
}

} // namespace brevoro::conduit
