#include "common/Database.h"

#include "common/BusyRetry.h"
#include "common/DatabaseAddress.h"
#include "common/ErrorTexts.h"
#include "common/RowStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include "common/ConnectionLoss.h"
#include "common/ServerClient.h"

namespace brevoro {

qint32 providerNumberFor(const QString& engineMessage, int engineCode) {
    const QString m = engineMessage.toLower();
    if (m.contains(QStringLiteral("no such column")))
        return errnum::kMissingParameterValue;
    if (m.contains(QStringLiteral("no such table")))
        return errnum::kTableNotFound;
    // The engine's primary result codes (sqlite3.h); extended codes carry them in their low byte.
    switch (engineCode & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return errnum::kResourceLocked;
    case 8: // SQLITE_READONLY
        return errnum::kReadOnlyDatabase;
    case 18: // SQLITE_TOOBIG
        return errnum::kDataOverflow;
    case 19: // SQLITE_CONSTRAINT
        return errnum::kIntegrityViolation;
    case 20: // SQLITE_MISMATCH
        return errnum::kProviderTypeMismatch;
    default:
        break;
    }
    if (m.contains(QStringLiteral("locked")))
        return errnum::kResourceLocked;
    if (m.contains(QStringLiteral("readonly database")) || m.contains(QStringLiteral("read-only")))
        return errnum::kReadOnlyDatabase;
    if (m.contains(QStringLiteral("constraint failed")))
        return errnum::kIntegrityViolation;
    if (m.contains(QStringLiteral("too big")))
        return errnum::kDataOverflow;
    // A file that cannot be opened, is damaged or is no database, and a statement the engine cannot
    // read: the unspecified error, whose report says "could not find the database or it is in use".
    return errnum::kProviderUnspecified;
}

qint32 providerNumberForServer(const QString& sqlState, const QString& message) {
    const QString state = sqlState.toUpper();
    if (state == QStringLiteral("42703"))
        return errnum::kMissingParameterValue;
    if (state == QStringLiteral("42P01"))
        return errnum::kTableNotFound;
    if (state.startsWith(QStringLiteral("28")))
        return errnum::kAuthenticationFailed;
    if (state.startsWith(QStringLiteral("23")))
        return errnum::kIntegrityViolation;
    if (state == QStringLiteral("22001") || state == QStringLiteral("22003"))
        return errnum::kDataOverflow;
    if (state == QStringLiteral("22P02") || state == QStringLiteral("42804") || state == QStringLiteral("22007") ||
        state == QStringLiteral("22008"))
        return errnum::kProviderTypeMismatch;
    if (isTransientServerFailure(state) || state == QStringLiteral("57014"))
        return errnum::kResourceLocked;
    if (state == QStringLiteral("25006") || state == QStringLiteral("42501"))
        return errnum::kReadOnlyDatabase;
    const QString m = message.toLower();
    // A login the server refuses before any state code: no password given, or a wrong one.
    if (state.isEmpty() && (m.contains(QStringLiteral("password")) || m.contains(QStringLiteral("authentication"))))
        return errnum::kAuthenticationFailed;
    return errnum::kProviderUnspecified;
}

bool isTransientServerFailure(const QString& sqlState) {
    return sqlState == QStringLiteral("40P01") || sqlState == QStringLiteral("40001") ||
           sqlState.compare(QStringLiteral("55P03"), Qt::CaseInsensitive) == 0;
}

bool isTransientFileFailure(int engineCode) {
    // SQLITE_BUSY and its extended codes (SQLITE_BUSY_SNAPSHOT, ...); SQLITE_LOCKED is another
    // connection of this process, which waiting does not free.
    return (engineCode & 0xff) == 5;
}

namespace {

bool isServerConnection(const QSqlDatabase& db) {
    return db.isOpen() && db.driverName() == QStringLiteral("QPSQL");
}

} // namespace

#ifdef BREVORO_HAVE_LIBPQ
PGconn* clientHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver() || db.driverName() != QStringLiteral("QPSQL"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

PGconn* clientConnection(const QSqlDatabase& db) {
    return isServerConnection(db) ? clientHandle(db) : nullptr;
}
#endif

namespace {

// Reads what the server still sends for the statement just run, to its end. A failure among it belongs
// to that statement (a statement of several parts, a check at its end): it is returned, not left for
// the next statement to stumble over as an aborted transaction.
QSqlError restOfAnswer(const QSqlDatabase& db) {
    QSqlError failure;
#ifdef BREVORO_HAVE_LIBPQ
    PGconn* connection = clientConnection(db);
    if (!connection)
        return failure;
    while (PGresult* result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (!failure.isValid() && (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE ||
                                   status == PGRES_NONFATAL_ERROR))
            failure = answerFailure(result);
        PQclear(result);
    }
#else
    Q_UNUSED(db);
#endif
    return failure;
}

} // namespace

bool inServerTransaction(const QSqlDatabase& db) {
    if (!isServerConnection(db))
        return false;
#ifdef BREVORO_HAVE_LIBPQ
    if (PGconn* connection = clientConnection(db))
        return PQtransactionStatus(connection) != PQTRANS_IDLE;
#endif
    // The layer cannot tell, so it never runs a statement twice.
    return true;
}

QSqlError runOnServer(const QSqlDatabase& db, QSqlQuery& query, const dialect::ServerStatement& statement,
                      const std::function<bool()>& attempt) {
    Q_ASSERT(!query.isForwardOnly());
    return repeatWhileLocked(db, [&] {
        QSqlError failure;
        if (!attempt()) {
            failure = query.lastError();
            restOfAnswer(db);
        } else {
            failure = restOfAnswer(db);
            if (!failure.isValid() && !statement.identityTable.isEmpty())
                failure = moveIdentityPastKeys(db, statement.identityTable, statement.identityKey);
            if (!failure.isValid())
                return failure;
        }
        query.finish();
        return failure;
    });
}

QSqlError repeatWhileLocked(const QSqlDatabase& db, const std::function<QSqlError()>& attempt) {
    // Work inside a transaction is repeated by whoever opened it; a statement of its own is repeated here.
    const bool mayRepeat = !inServerTransaction(db);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QSqlError failure = attempt();
        if (!failure.isValid() || !mayRepeat || !isTransientServerFailure(failure.nativeErrorCode()) ||
            waited.elapsed() >= DbConnection::kBusyTimeoutMs)
            return failure;
        QThread::msleep(2);
    }
}

QSqlError execOnServer(const QSqlDatabase& db, QSqlQuery& query, const QString& sqliteSql,
                       const QVariantList& params) {
    const dialect::ServerStatement statement = dialect::toServer(sqliteSql);
    if (!statement.untranslatable.isEmpty())
        return QSqlError(QString(), dialect::refusal(sqliteSql, statement.untranslatable), QSqlError::StatementError);
    return runOnServer(db, query, statement, [&] {
        if (params.isEmpty() || !statement.preparable)
            return query.exec(statement.sql);
        if (!query.prepare(statement.sql))
            return false;
        for (qsizetype i = 0; i < params.size(); ++i)
            query.bindValue(int(i), params[i]);
        return query.exec();
    });
}

QSqlError moveIdentityPastKeys(const QSqlDatabase& db, const QString& table, const QString& key) {
    QSqlQuery move(db);
    // Both names come from the schema description or the server's catalogue, never from input. The
    // server keeps unquoted names in lower case, and reads the column's name as it is given.
    // An empty table leaves its sequence alone: its first key stays 1.
    if (!move.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), max(%2)) FROM %1 "
                                  "HAVING max(%2) IS NOT NULL")
                       .arg(table.toLower(), key.toLower())))
        return move.lastError();
    return restOfAnswer(db);
}

DbConnection::DbConnection(const QString& connectionName) : m_name(connectionName) {}

void DbConnection::streamOpened(RowStream* stream) {
    m_streams.push_back(stream);
}

void DbConnection::streamClosed(RowStream* stream) {
    std::erase(m_streams, stream);
}

void DbConnection::holdStreams() {
    for (RowStream* stream : m_streams)
        stream->holdRest();
}

void DbConnection::detachStreams() {
    for (RowStream* stream : m_streams)
        stream->detach();
}

DbConnection::~DbConnection() {
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::database() const {
    return QSqlDatabase::database(m_name, false);
}

bool DbConnection::isOpen() const {
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void DbConnection::close() {
    m_loss = Loss::None;
    detachStreams();
    if (m_beforeClose)
        m_beforeClose();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
}

BrevoroError DbConnection::failure(qint32 number, const QString& description, const QString& source) {
    m_errors = {ProviderError{number, description}};
    m_lastFailureTransient = false;
    return BrevoroError(number, description, source);
}

namespace {

// Switching a new file to WAL takes its write lock for a moment. Two programs opening the file at once
// can meet inside that switch, where the engine gives up at once rather than call the busy handler:
// the switch is then tried again, for as long as any statement waits for a lock.
QSqlError switchToWal(QSqlDatabase& db) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery pragma(db);
        if (pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return {};
        const QSqlError refused = pragma.lastError();
        pragma.finish();
        if (!isTransientFileFailure(refused.nativeErrorCode().toInt()) ||
            waited.elapsed() >= DbConnection::kBusyTimeoutMs)
            return refused;
        QThread::msleep(2);
    }
}

// The server's message worded as the file engine words its own: the first line, without the severity
// ("ERROR:  ") and the state code the driver appends. The lines after it name the server's own functions
// (CONTEXT) or quote a row's values (DETAIL), which no log or prompt should show.
QString serverMessage(const QString& text) {
    static const QRegularExpression severity(QStringLiteral("^\\s*(ERROR|FATAL|PANIC):\\s*"));
    static const QRegularExpression stateCode(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)\\s*$"));
    QString first = text.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty);
    first.remove(severity);
    first.remove(stateCode);
    return first.trimmed();
}

} // namespace

BrevoroError DbConnection::failure(const QSqlError& error, const QString& source) {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (isServer() && connectionloss::connectionLost(database(), error.nativeErrorCode())) {
        // The driver may hand on neither words nor a state code for a connection that ended under a
        // statement (a commit among them): the client library's own words then tell why.
        const QString reason = serverMessage(text);
        return lossFailure(reason.isEmpty() ? connectionloss::clientReason(database()) : reason, source,
                           error.nativeErrorCode());
    }
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    const qint32 number = isServer() ? providerNumberForServer(error.nativeErrorCode(), text)
                                     : providerNumberFor(text, isNumber ? code : 0);
    if (isServer())
        text = serverMessage(text);
    if (isServer() && number == errnum::kResourceLocked)
        text = QStringLiteral("The %1 is in use by another PC (a row stayed locked). Try again in a moment.")
                   .arg(dialect::parseLocation(m_path).value_or(dialect::Location{}).display());
    if (text.contains(QStringLiteral("database is locked")))
        text = QStringLiteral("The database file '%1' is in use by another program (locked). Try again in a "
                              "moment.")
                   .arg(m_path);
    else if (text.contains(QStringLiteral("readonly database")))
        text = QStringLiteral("The database file '%1' is read-only; the change was not saved.").arg(m_path);
    else if (!text.isEmpty())
        text[0] = text[0].toUpper();
    BrevoroError raised = failure(number, text, source);
    m_lastFailureTransient = isServer() ? isTransientServerFailure(error.nativeErrorCode())
                                        : isNumber && isTransientFileFailure(code);
    return raised;
}

QSqlDatabase DbConnection::driverConnection(const QString& driver) {
    if (QSqlDatabase::contains(m_name)) {
        if (database().driverName() == driver)
            return database();
        QSqlDatabase::removeDatabase(m_name);
    }
    return QSqlDatabase::addDatabase(driver, m_name);
}

void DbConnection::open(const QString& location, const std::optional<QString>& password) {
    close();
    m_retriesInShortSteps = false;
    m_path = location;
    m_password = password;
    QString why;
    const std::optional<dialect::Location> where = dialect::parseLocation(location, &why);
    if (!where)
        throw failure(errnum::kProviderUnspecified, why, QStringLiteral("DbConnection.Open"));
    m_engine = where->engine;
    if (m_engine == dialect::Engine::PostgreSQL)
        openServer(*where, password);
    else
        openFile(location);
}

void DbConnection::openServer(const dialect::Location& where, const std::optional<QString>& password) {
    const QString source = QStringLiteral("DbConnection.Open");
    QSqlDatabase db = driverConnection(QStringLiteral("QPSQL"));
    if (!db.isValid())
        throw failure(errnum::kProviderUnspecified,
                      QStringLiteral("The PostgreSQL driver of Qt is not installed (package libqt6sql6-psql); "
                                     "%1 cannot be opened.")
                          .arg(where.display()),
                      source);
    db.setHostName(where.host);
    db.setPort(where.port);
    db.setDatabaseName(where.databaseName);
    db.setUserName(where.user);
    db.setPassword(password.value_or(QString()));
    // Each value quoted: the driver puts the options into the client library's connection text as they
    // stand, where an unquoted value could carry another option.
    db.setConnectOptions(address::connectOptions(
        QList<QPair<QString, QString>>{{QStringLiteral("connect_timeout"), QStringLiteral("10")},
                                       {QStringLiteral("application_name"), QStringLiteral("brevoro")}} +
        where.options));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        db.setPassword(QString());
        const qint32 number = providerNumberForServer(error.nativeErrorCode(), reason);
        m_openRefusal = serverMessage(reason);
        throw failure(number == errnum::kAuthenticationFailed ? number : errnum::kProviderUnspecified,
                      QStringLiteral("The %1 cannot be opened: %2").arg(where.display(), reason.trimmed()),
                      source);
    }
    db.setPassword(QString());
    m_endingNotice.clear();
    connectionloss::quietServerNotices(db, &m_endingNotice);
    // A row another PC holds is waited for as long as a locked file is; then the statement fails as a
    // locked file does. Notices are not errors.
    QSqlQuery setup(db);
    setup.exec(QStringLiteral("SET lock_timeout = %1").arg(kBusyTimeoutMs));
    setup.exec(QStringLiteral("SET client_min_messages = warning"));
    m_errors.clear();
}

void DbConnection::openFile(const QString& path) {
    const QString source = QStringLiteral("DbConnection.Open");
    const QFileInfo info(path);
    if (path.trimmed().isEmpty())
        throw failure(errnum::kProviderUnspecified, QStringLiteral("No database file is configured."),
                      source);
    if (!info.exists() || !info.isFile())
        throw failure(errnum::kProviderUnspecified,
                      QStringLiteral("The database file '%1' does not exist.").arg(path), source);
    if (!info.isReadable())
        throw failure(errnum::kProviderUnspecified,
                      QStringLiteral("The database file '%1' cannot be read.").arg(path), source);
    // WAL needs its side files next to the database, so a writable file in a read-only folder is
    // read-only too.
    // Permission bits are checked as well as access: an administrator could otherwise write a file its
    // owner marked read-only.
    const QFileInfo folder(info.absolutePath());
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner) || !folder.isWritable() ||
        !(folder.permissions() & QFileDevice::WriteOwner))
        throw failure(errnum::kProviderUnspecified,
                      QStringLiteral("The database file '%1' is read-only. Make the file and its folder "
                                     "writable and start again.")
                          .arg(path),
                      source);

    QSqlDatabase db = driverConnection(QStringLiteral("QSQLITE"));
    // mode=rw: open the existing file only, never create an empty one in its place.
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        throw failure(
            errnum::kProviderUnspecified,
            QStringLiteral("The database file '%1' cannot be opened: %2").arg(path, db.lastError().text()),
            source);
    // Waiting for another program's lock is set up before the first statement, the switch to WAL included.
    m_retriesInShortSteps = retryBusyInShortSteps(db, kBusyTimeoutMs);

    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString reason = probe.lastError().databaseText();
        db.close();
        if (reason.contains(QStringLiteral("not a database")))
            throw failure(errnum::kProviderUnspecified,
                          QStringLiteral("'%1' is not a database file.").arg(path), source);
        if (reason.contains(QStringLiteral("locked")))
            throw failure(errnum::kProviderUnspecified,
                          QStringLiteral("The database file '%1' is locked by another program.").arg(path),
                          source);
        throw failure(errnum::kProviderUnspecified,
                      QStringLiteral("The database file '%1' cannot be read: %2").arg(path, reason), source);
    }
    probe.finish();
    if (const QSqlError refused = switchToWal(db); refused.isValid()) {
        const QString reason = refused.databaseText();
        db.close();
        throw failure(
            errnum::kProviderUnspecified,
            QStringLiteral("The database file '%1' cannot be opened for writing: %2").arg(path, reason),
            source);
    }
    // A commit is on the disk when it returns: a save the user saw succeed, and the HotSync's commit
    // before it renames the handheld's files, survive a power cut. (NORMAL would sync the log only at
    // checkpoints and could lose the last commits.)
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    m_errors.clear();
}

QSqlQuery DbConnection::exec(const QString& sql, const QVariantList& params) {
    if (!beginStatement(sql))
        return QSqlQuery();
    // Not a provider error: the provider list keeps the reason the connection could not be opened.
    if (!isOpen())
        throw BrevoroError(errnum::kConnectionClosed, errtext::kObjectClosed,
                           QStringLiteral("DbConnection.Execute"));
    QSqlQuery query(database());
    if (isServer()) {
        if (const QSqlError refused = execOnServer(database(), query, sql, params); refused.isValid())
            throw failure(refused, QStringLiteral("DbConnection.Execute"));
        statementRan(sql);
        return query;
    }
    // A file's rows are read as they are walked; see readRows for a failure on the way.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    statementRan(sql);
    return query;
}

qint64 DbConnection::lastInsertId() const {
    if (!isOpen())
        return 0;
    QSqlQuery q(database());
    // On a server: the value the connection last drew from a key's sequence (none yet: 0).
    if (isServer()) {
        q.exec(QStringLiteral("SAVEPOINT brevoro_last_id"));
        const bool ok = q.exec(QStringLiteral("SELECT lastval()")) && q.next();
        const qint64 id = ok ? q.value(0).toLongLong() : 0;
        QSqlQuery undo(database());
        undo.exec(ok ? QStringLiteral("RELEASE brevoro_last_id") : QStringLiteral("ROLLBACK TO brevoro_last_id"));
        return id;
    }
    if (q.exec(QStringLiteral("SELECT last_insert_rowid()")) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

void DbConnection::runTransaction(const std::function<void()>& body, writes::Lock lock) {
    for (int attempt = 1;; ++attempt) {
        m_lastFailureTransient = false;
        try {
            Transaction transaction(*this, lock);
            body();
            transaction.commit();
            return;
        } catch (const BrevoroError&) {
            if (!m_lastFailureTransient || attempt >= kTransactionAttempts)
                throw;
        }
        // The connections that met in the deadlock try again at different moments: the pause grows
        // with each try and differs from one process to the next.
        const int pause = (2 << attempt) + int(QRandomGenerator::global()->bounded(2 << attempt));
        QThread::msleep(ulong(pause));
    }
}

DbConnection::Transaction::Transaction(DbConnection& connection, writes::Lock lock) : m_connection(connection) {
    const QStringList opening = writes::opening(m_connection.engine(), lock);
    m_connection.beginStatement(opening.first());
    if (!m_connection.isOpen())
        throw BrevoroError(errnum::kConnectionClosed, errtext::kObjectClosed, QStringLiteral("DbConnection.BeginTrans"));
    {
        QSqlQuery begin(m_connection.database());
        if (!begin.exec(opening.first())) {
            // Read apart: the connection may be dropped while its failure is told, and nothing may hold it then.
            const QSqlError refused = begin.lastError();
            begin = QSqlQuery();
            throw m_connection.failure(refused, QStringLiteral("DbConnection.BeginTrans"));
        }
    }
    try {
        for (qsizetype i = 1; i < opening.size(); ++i)
            m_connection.exec(opening[i]);
    } catch (const BrevoroError&) {
        rollBack(); // the constructor did not finish: no destructor undoes what it began
        throw;
    }
}

DbConnection::Transaction::~Transaction() {
    if (!m_done)
        rollBack();
}

void DbConnection::Transaction::rollBack() {
    try {
        if (m_connection.beginStatement(QStringLiteral("ROLLBACK")) && m_connection.isOpen())
            m_connection.database().rollback();
    } catch (const BrevoroError&) {
        // The server ends a transaction whose connection it lost.
    }
}

void DbConnection::Transaction::commit() {
    m_connection.beginStatement(QStringLiteral("COMMIT"));
    if (m_connection.isOpen() && m_connection.database().commit()) {
        m_done = true;
        m_connection.statementRan(QStringLiteral("COMMIT"));
        return;
    }
    const QSqlError refused = m_connection.isOpen() ? m_connection.database().lastError() : QSqlError();
    throw m_connection.failure(refused, QStringLiteral("DbConnection.CommitTrans"));
}

} // namespace brevoro
