#include "common/Database.h"

#include "common/BusyRetry.h"
#include "common/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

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

DbConnection::DbConnection(const QString& connectionName) : m_name(connectionName) {}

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
    return BrevoroError(number, description, source);
}

BrevoroError DbConnection::failure(const QSqlError& error, const QString& source) {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    const qint32 number = providerNumberFor(text, isNumber ? code : 0);
    if (text.contains(QStringLiteral("database is locked")))
        text = QStringLiteral("The database file '%1' is in use by another program (locked). Try again in a "
                              "moment.")
                   .arg(m_path);
    else if (text.contains(QStringLiteral("readonly database")))
        text = QStringLiteral("The database file '%1' is read-only; the change was not saved.").arg(m_path);
    else if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return failure(number, text, source);
}

void DbConnection::open(const QString& path) {
    close();
    m_retriesInShortSteps = false;
    m_path = path;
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

    QSqlDatabase db =
        QSqlDatabase::contains(m_name) ? database() : QSqlDatabase::addDatabase("QSQLITE", m_name);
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
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        const QString reason = pragma.lastError().databaseText();
        db.close();
        throw failure(
            errnum::kProviderUnspecified,
            QStringLiteral("The database file '%1' cannot be opened for writing: %2").arg(path, reason),
            source);
    }
    // Most writes commit one statement at a time. In WAL mode NORMAL syncs the log at checkpoints
    // rather than at every commit: a power loss may lose the last commits but never damages the file.
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    m_retriesInShortSteps = retryBusyInShortSteps(db, kBusyTimeoutMs);
    m_errors.clear();
}

QSqlQuery DbConnection::exec(const QString& sql, const QVariantList& params) {
    // Not a provider error: the provider list keeps the reason the connection could not be opened.
    if (!isOpen())
        throw BrevoroError(errnum::kConnectionClosed, errtext::kObjectClosed,
                           QStringLiteral("DbConnection.Execute"));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    return query;
}

qint64 DbConnection::lastInsertId() const {
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("SELECT last_insert_rowid()")) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

DbConnection::Transaction::Transaction(DbConnection& connection) : m_connection(connection) {
    if (!m_connection.database().transaction())
        throw m_connection.failure(m_connection.database().lastError(),
                                   QStringLiteral("DbConnection.BeginTrans"));
}

DbConnection::Transaction::~Transaction() {
    if (!m_done)
        m_connection.database().rollback();
}

void DbConnection::Transaction::commit() {
    if (!m_connection.database().commit())
        throw m_connection.failure(m_connection.database().lastError(),
                                   QStringLiteral("DbConnection.CommitTrans"));
    m_done = true;
}

} // namespace brevoro
