/*
 * Yields a statement's rows one at a time from one of three sources behind a common interface:
 * SQLite's own API, libpq in single-row mode, or QtSql. The RowStream constructor picks the source
 * and registers the stream with the connection, which can then call holdRest() or detach() on it;
 * next() passes through to the source and remembers a failure. The cells a source returns live in
 * buffers that it refills at the following call.
 */
#include "common/RowStream.h"

#include "common/Database.h"
#include "common/EngineHandle.h"
#include "common/ErrorTexts.h"
#include "common/RowReader.h"
#include "common/ServerClient.h"
#include "common/ServerValues.h"
#include "common/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif

#include <charconv>
#include <deque>

namespace brevoro {

namespace {

const QString kSource = QStringLiteral("DbConnection.Execute");

// Thrown by a source asked for a row after detach() cut its walk short; a source that had already
// reached its end keeps returning null instead.
BrevoroError closedUnderTheRead() {
    return BrevoroError(errnum::kConnectionClosed, errtext::kObjectClosed, kSource);
}

} // namespace

// Where the rows come from: the engine's own statement, the server's answer, or QtSql.
class RowStream::Source {
public:
    virtual ~Source() = default;
    QStringList fields;
    virtual const RawCell* next() = 0;
    virtual void holdRest() {}
    virtual void detach() = 0;
};

namespace {

#ifdef BREVORO_HAVE_SQLITE3_API
// A file's rows, stepped to through the engine's own interface: one value made per cell, and none for a text.
class EngineSource : public RowStream::Source {
public:
    // Null when the engine cannot prepare the statement: QtSql then reports the failure in the provider's
    // words.
    static std::unique_ptr<EngineSource> start(DbConnection& connection, sqlite3* engine, const QString& sql,
                                               const QVariantList& values) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        // Owned from here on, so that a bind failure below cannot leak the statement: fail()
        // finalizes it and clears the pointer before throwing, and the destructor then finalizes
        // null, which does nothing.
        std::unique_ptr<EngineSource> source(new EngineSource(connection, engine, statement));
        for (qsizetype i = 0; i < values.size(); ++i)
            if (const int code = bindEngineValue(statement, int(i) + 1, values[i]); code != SQLITE_OK)
                source->fail(code);
        return source;
    }
    ~EngineSource() override { sqlite3_finalize(m_statement); }

    const RawCell* next() override {
        // Tested before the null check, because detach() also clears m_statement: the other way
        // round, a read cut short by a closing connection would look like a finished one.
        if (m_detached)
            throw closedUnderTheRead();
        if (!m_statement)
            return nullptr;
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_DONE) {
            // Stepping a finished statement again would run it from the start; with m_statement
            // null, later calls return null instead.
            finalize();
            return nullptr;
        }
        if (result != SQLITE_ROW)
            fail(result);
        // Only the members that belong to the cell's kind are written; the others may still hold
        // an earlier row's value, so a reader must look at `kind` first.
        for (int c = 0; c < m_cells.size(); ++c) {
            RawCell& cell = m_cells[c];
            switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER:
                cell.kind = RawCell::Integer;
                cell.integer = sqlite3_column_int64(m_statement, c);
                break;
            case SQLITE_FLOAT:
                cell.kind = RawCell::Real;
                cell.real = sqlite3_column_double(m_statement, c);
                break;
            case SQLITE_TEXT:
                cell.kind = RawCell::Text;
                // The text is fetched before its size: SQLite may convert the value to UTF-8 at
                // this call, and sqlite3_column_bytes then counts the converted bytes. The pointer
                // lasts until the next step or finalize, so no copy is made here.
                cell.bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
                cell.size = sqlite3_column_bytes(m_statement, c);
                break;
            case SQLITE_BLOB:
                cell.kind = RawCell::Blob;
                cell.bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, c));
                cell.size = sqlite3_column_bytes(m_statement, c);
                break;
            default:
                cell.kind = RawCell::Null;
            }
        }
        return m_cells.constData();
    }

    void detach() override {
        m_detached = m_statement != nullptr;
        finalize();
    }

private:
    EngineSource(DbConnection& connection, sqlite3* engine, sqlite3_stmt* statement)
        : m_connection(connection), m_engine(engine), m_statement(statement) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            fields.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
        m_cells.resize(columns);
    }
    void finalize() {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    // The message is copied before finalize(), since a later call on the same engine may replace
    // it.
    [[noreturn]] void fail(int result) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_engine));
        finalize();
        throw m_connection.failure(providerNumberFor(message, result), message, kSource);
    }

    DbConnection& m_connection;
    sqlite3* m_engine;
    sqlite3_stmt* m_statement;
    QVector<RawCell> m_cells;
    bool m_detached = false;
};
#endif

#ifdef BREVORO_HAVE_LIBPQ
// A server's rows, one answer a row (the client library's single-row mode): the server sends them as it
// makes them, and only the row at hand is in memory.
class ServerSource : public RowStream::Source {
public:
    // Returns only after the first answer has arrived: send() has then filled `fields` and either
    // kept the first row for next() or ended the read. A throw here skips the destructor, which is
    // why send() clears up after itself before it reports a failure.
    ServerSource(DbConnection& connection, PGconn* client, const QString& sql, const QVariantList& values)
        : m_connection(connection), m_client(client) {
        const dialect::ServerStatement statement = dialect::toServer(sql);
        if (!statement.untranslatable.isEmpty())
            throw m_connection.failure(QSqlError(QString(), dialect::refusal(sql, statement.untranslatable),
                                                 QSqlError::StatementError),
                                       kSource);
        m_serverSql = statement.sql;
        const QByteArray text = numberedMarkers(statement.sql);
        const ServerValues bound = ServerValues::of(values);
        const QSqlDatabase db = connection.database();
        m_inTransaction = inServerTransaction(db);
        if (const QSqlError refused = repeatWhileLocked(db, [&] { return send(text, bound); }); refused.isValid())
            throw m_connection.failure(refused, kSource);
    }

    ~ServerSource() override {
        if (m_state == State::Streaming && !m_inTransaction) {
            // The rows nobody will read are not sent: the server stops making them. (Inside a transaction a
            // cancelled statement would undo the transaction: its rows are read to their end instead.)
            if (PGcancel* cancel = PQgetCancel(m_client)) {
                char why[256];
                PQcancel(cancel, why, int(sizeof why));
                PQfreeCancel(cancel);
            }
        }
        // PQcancel only asks the server to stop; the answers already under way, and the cancelled
        // statement's error, still have to be read off here before the connection can take another
        // statement.
        end();
    }

    const RawCell* next() override {
        if (m_state == State::Detached)
            throw closedUnderTheRead();
        // send() already took the first row off the connection. It is handed out before another
        // answer is fetched, so it still comes first after holdRest() has queued the rest.
        if (m_firstPending) {
            m_firstPending = false;
            return cellsOf(m_row);
        }
        // The previous row is freed only now, because the text cells handed out for it point into
        // this result.
        PQclear(m_row);
        m_row = nullptr;
        if (m_state == State::Ended)
            return nullptr;
        PGresult* answer = nextAnswer();
        switch (answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR) {
        case PGRES_SINGLE_TUPLE:
            m_row = answer;
            return cellsOf(m_row);
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            PQclear(answer);
            end();
            return nullptr;
        default: {
            const QSqlError failure = answer ? answerFailure(answer) : clientFailure(m_client);
            PQclear(answer);
            end();
            throw m_connection.failure(failure, kSource);
        }
        }
    }

    // Reads up to the null that ends the statement, so the connection is free for another one.
    // With 3 rows still to come, 4 answers are queued: the rows, then the closing PGRES_TUPLES_OK
    // at which next() ends. An error met here is queued too and surfaces only when next() reaches
    // it.
    void holdRest() override {
        if (m_state != State::Streaming)
            return;
        while (PGresult* answer = PQgetResult(m_client))
            m_held.push_back(answer);
        m_state = State::Held;
    }

    // A read that has ended stays Ended, so next() keeps returning null. Any other becomes
    // Detached, a state end() leaves as it is and in which the destructor no longer touches the
    // client.
    void detach() override {
        if (m_state == State::Ended)
            return;
        // The client library's connection is going: nothing more is read from it.
        m_state = State::Detached;
        PQclear(m_row);
        m_row = nullptr;
        m_firstPending = false;
        for (PGresult* answer : m_held)
            PQclear(answer);
        m_held.clear();
    }

private:
    enum class State { Streaming, Held, Ended, Detached };

    // Sends the statement and waits for its first row (or its end): a failure before any row is this
    // statement's own, and may be run again.
    QSqlError send(const QByteArray& text, const ServerValues& bound) {
        const std::vector<const char*> pointers = bound.pointers();
        // The null type list lets the server infer each parameter's type, and the final 0 asks for
        // results as text, which is the form cellsOf() parses.
        if (PQsendQueryParams(m_client, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                              nullptr, 0) != 1)
            return clientFailure(m_client);
        m_state = State::Streaming;
        // Takes effect only between the send and the first PQgetResult(); without it the whole
        // result would be collected as one answer.
        PQsetSingleRowMode(m_client);
        PGresult* first = PQgetResult(m_client);
        const ExecStatusType status = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QSqlError failure = first ? answerFailure(first) : clientFailure(m_client);
            PQclear(first);
            end();
            return failure;
        }
        // Must run before `first` is cleared. An empty result still carries its columns, so
        // `fields` is filled even when no row comes.
        describe(first);
        if (status == PGRES_SINGLE_TUPLE) {
            m_row = first;
            m_firstPending = true;
        } else {
            PQclear(first);
            end();
        }
        return {};
    }

    void describe(const PGresult* answer) {
        const int columns = PQnfields(answer);
        fields.clear();
        m_kinds.resize(columns);
        m_cells.resize(columns);
        m_blobs.resize(columns);
        for (int c = 0; c < columns; ++c) {
            // A server folds the names the statement did not quote; they are read as the statement wrote them.
            fields.append(dialect::fieldNameAsWritten(QString::fromUtf8(PQfname(answer, c)), m_serverSql));
            m_kinds[c] = kindOf(PQftype(answer, c));
        }
    }

    enum class Kind : quint8 { Integer, Truth, Real, Bytes, Text };
    static Kind kindOf(Oid type) {
        switch (type) {
        case 16: // boolean
            return Kind::Truth;
        case 20: // bigint
        case 21: // smallint
        case 23: // integer
        case 26: // oid
            return Kind::Integer;
        case 700:  // real
        case 701:  // double precision
        case 1700: // numeric
            return Kind::Real;
        case 17: // bytea
            return Kind::Bytes;
        default:
            return Kind::Text;
        }
    }

    // Turns row 0, the sole row of a single-row answer, into cells. Text cells point into the
    // answer itself and last until it is cleared; bytes are decoded into m_blobs, one buffer per
    // column, since the server's text form of them is escaped.
    const RawCell* cellsOf(const PGresult* row) {
        for (int c = 0; c < m_cells.size(); ++c) {
            RawCell& cell = m_cells[c];
            if (PQgetisnull(row, 0, c)) {
                cell.kind = RawCell::Null;
                continue;
            }
            const char* text = PQgetvalue(row, 0, c);
            const int size = PQgetlength(row, 0, c);
            switch (m_kinds[c]) {
            case Kind::Integer:
                cell.kind = RawCell::Integer;
                // from_chars leaves its target unchanged when it cannot parse, so 0 is set first
                // to keep an earlier row's number from showing through.
                cell.integer = 0;
                std::from_chars(text, text + size, cell.integer);
                break;
            case Kind::Truth:
                cell.kind = RawCell::Integer;
                // The server writes a boolean as t or f, which become 1 and 0.
                cell.integer = text[0] == 't' ? 1 : 0;
                break;
            case Kind::Real:
                cell.kind = RawCell::Real;
                cell.real = 0;
                std::from_chars(text, text + size, cell.real);
                break;
            case Kind::Bytes: {
                std::size_t length = 0;
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
                m_blobs[c] = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
                PQfreemem(bytes);
                cell.kind = RawCell::Blob;
                cell.bytes = m_blobs[c].constData();
                cell.size = int(m_blobs[c].size());
                break;
            }
            case Kind::Text:
                cell.kind = RawCell::Text;
                cell.bytes = text;
                cell.size = size;
                break;
            }
        }
        return m_cells.constData();
    }

    PGresult* nextAnswer() {
        if (m_state == State::Streaming)
            return PQgetResult(m_client);
        if (m_held.empty())
            return nullptr;
        PGresult* answer = m_held.front();
        m_held.pop_front();
        return answer;
    }

    // The rest of the answer is read and dropped: the connection is left as the driver expects it.
    void end() {
        PQclear(m_row);
        m_row = nullptr;
        m_firstPending = false;
        if (m_state == State::Streaming)
            while (PGresult* answer = PQgetResult(m_client))
                PQclear(answer);
        for (PGresult* answer : m_held)
            PQclear(answer);
        m_held.clear();
        if (m_state != State::Detached)
            m_state = State::Ended;
    }

    DbConnection& m_connection;
    PGconn* m_client;
    QString m_serverSql;
    // Ended until a statement has been sent, so that end() does not read from a client that owes
    // no answer.
    State m_state = State::Ended;
    bool m_inTransaction = false;
    PGresult* m_row = nullptr;
    bool m_firstPending = false;
    std::deque<PGresult*> m_held;
    QVector<Kind> m_kinds;
    QVector<RawCell> m_cells;
    QVector<QByteArray> m_blobs;
};
#endif

QStringList fieldsOf(const QSqlQuery& query) {
    QStringList fields;
    const QSqlRecord record = query.record();
    fields.reserve(record.count());
    // A server folds the names the statement did not quote; they are read as the statement wrote them.
    const bool folded = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (int i = 0; i < record.count(); ++i)
        fields.append(folded ? dialect::fieldNameAsWritten(record.fieldName(i), query.lastQuery())
                             : record.fieldName(i));
    return fields;
}

// Through QtSql, where neither engine's own interface is at hand.
class DriverSource : public RowStream::Source {
public:
    DriverSource(DbConnection& connection, const QString& sql, const QVariantList& values)
        : m_connection(connection), m_query(connection.exec(sql, values)) {
        fields = fieldsOf(m_query);
        m_cells.resize(fields.size());
        // One buffer per column, since each text or blob cell points into its own until the next
        // row replaces it.
        m_texts.resize(fields.size());
    }
    const RawCell* next() override {
        if (m_detached)
            throw closedUnderTheRead();
        if (!m_query.isActive())
            return nullptr;
        if (!m_query.next()) {
            // next() ends the walk alike at the last row and at a row the engine failed to give.
            const QSqlError failure = m_query.lastError();
            // Comes after lastError() has been read, because finish() resets the error.
            m_query.finish();
            if (failure.isValid())
                throw m_connection.failure(failure, kSource);
            return nullptr;
        }
        for (int c = 0; c < m_cells.size(); ++c)
            m_cells[c] = rawCellOf(m_query.value(c), m_texts[c]);
        return m_cells.constData();
    }
    void detach() override {
        m_detached = m_query.isActive();
        m_query.finish();
    }

private:
    DbConnection& m_connection;
    QSqlQuery m_query;
    QVector<RawCell> m_cells;
    QVector<QByteArray> m_texts;
    bool m_detached = false;
};

} // namespace

RowStream::RowStream(DbConnection& connection, const QString& sql, const QVariantList& values)
    : m_connection(connection) {
#if defined(BREVORO_HAVE_SQLITE3_API) || defined(BREVORO_HAVE_LIBPQ)
    // The direct sources are tried only when beginStatement() agrees and the connection is open.
    // m_source also stays null when no engine handle or client connection is found, or when SQLite
    // cannot prepare the statement; QtSql then runs it.
    if (connection.beginStatement(sql) && connection.isOpen()) {
#ifdef BREVORO_HAVE_SQLITE3_API
        if (!connection.isServer())
            if (sqlite3* engine = sameEngineHandle(connection.database()))
                m_source = EngineSource::start(connection, engine, sql, values);
#endif
#ifdef BREVORO_HAVE_LIBPQ
        if (connection.isServer())
            if (PGconn* client = clientConnection(connection.database()))
                m_source = std::make_unique<ServerSource>(connection, client, sql, values);
#endif
    }
#endif
    if (!m_source)
        m_source = std::make_unique<DriverSource>(connection, sql, values);
    // Registered last: when a source's constructor throws, ~RowStream() does not run, so an
    // earlier registration would leave the connection with a pointer to a dead stream.
    m_connection.streamOpened(this);
}

RowStream::~RowStream() {
    m_connection.streamClosed(this);
}

const QStringList& RowStream::fields() const {
    return m_source->fields;
}

const RawCell* RowStream::next() {
    // A source that failed has dropped its statement and could answer the next call with null,
    // which reads as a normal end; the stored failure keeps a partial result from passing as a
    // whole one.
    if (m_failure)
        throw *m_failure;
    try {
        return m_source->next();
    } catch (const BrevoroError& failure) {
        m_failure = failure;
        throw;
    }
}

void RowStream::holdRest() {
    m_source->holdRest();
}

void RowStream::detach() {
    m_source->detach();
}

} // namespace brevoro
