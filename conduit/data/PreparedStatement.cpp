#include "conduit/data/PreparedStatement.h"

#include "common/Database.h"
#include "common/ValueConverter.h"

#include <QSqlDriver>

#include <QSqlRecord>
#include <QSqlResult>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif

namespace brevoro::conduit {

namespace {

#ifdef BREVORO_HAVE_SQLITE3_API
QSqlError engineError(sqlite3* engine, int code, QSqlError::ErrorType type) {
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(engine)), type, QString::number(code));
}

int bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}
#endif

} // namespace

PreparedStatement::PreparedStatement(const QSqlDatabase& db, sqlite3* engine)
    : m_query(db), m_connectionName(db.connectionName()), m_engine(engine) {}

std::unique_ptr<PreparedStatement> PreparedStatement::nothing() {
    return std::unique_ptr<PreparedStatement>(new PreparedStatement());
}

QSqlDatabase PreparedStatement::database() const {
    return QSqlDatabase::database(m_connectionName, false);
}

PreparedStatement::~PreparedStatement() {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement)
        sqlite3_finalize(m_statement);
#endif
}

std::unique_ptr<PreparedStatement> PreparedStatement::prepare(const QSqlDatabase& db, sqlite3* engine,
                                                              const QString& sql, QSqlError& error) {
    std::unique_ptr<PreparedStatement> statement(new PreparedStatement(db, engine));
#ifdef BREVORO_HAVE_SQLITE3_API
    if (engine) {
        const QByteArray text = sql.toUtf8();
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
        if (statement->m_serverStatement.preparable && !statement->m_query.prepare(statement->m_serverStatement.sql)) {
            error = statement->m_query.lastError();
            return nullptr;
        }
        return statement;
    }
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
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_rowPending = false;
        m_done = true;
        m_error = QSqlError();
        for (qsizetype i = 0; i < values.size(); ++i)
            if (const int code = bind(m_statement, int(i) + 1, values[i]); code != SQLITE_OK) {
                m_error = engineError(m_engine, code, QSqlError::StatementError);
                return false;
            }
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
    m_insertedKey = QVariant();
    const dialect::ServerStatement& statement = m_serverStatement;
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
    if (statement.returnsKey && m_query.next()) {
        m_insertedKey = m_query.value(0).toLongLong();
        m_serverRowsAffected = 1;
    }
    return true;
}

bool PreparedStatement::next() {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        if (m_rowPending) {
            m_rowPending = false;
            return true;
        }
        if (m_done)
            return false;
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW)
            return true;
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
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
        }
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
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
        return id ? QVariant(id) : QVariant();
    }
#endif
    if (m_server)
        return m_insertedKey;
    return m_query.lastInsertId();
}

void PreparedStatement::finish() {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement) {
        sqlite3_reset(m_statement);
        m_rowPending = false;
        m_done = true;
        return;
    }
#endif
    m_query.finish();
}

bool PreparedStatement::isUsable() const {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (m_statement)
        return true;
#endif
    if (m_server)
        return m_query.driver() && m_query.driver()->isOpen();
    const QVariant handle = m_query.result() ? m_query.result()->handle() : QVariant();
    return handle.isValid() && *static_cast<void* const*>(handle.constData());
}

} // namespace brevoro::conduit
