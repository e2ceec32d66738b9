#include "common/ConnectionLoss.h"

#include "common/Database.h"
#include "common/ServerClient.h"
#include "common/SqlDialect.h"

#include <QRegularExpression>

namespace brevoro {

namespace connectionloss {

bool isLossState(const QString& sqlState) {
    return sqlState.startsWith(QStringLiteral("08")) || sqlState == QStringLiteral("57P01") ||
           sqlState == QStringLiteral("57P02") || sqlState == QStringLiteral("57P03");
}

namespace {
#ifdef BREVORO_HAVE_LIBPQ
QString firstLineOf(const char* text) {
    return QString::fromUtf8(text).section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty).trimmed();
}
#endif
} // namespace

bool connectionLost(const QSqlDatabase& db, const QString& sqlState) {
    if (isLossState(sqlState))
        return true;
#ifdef BREVORO_HAVE_LIBPQ
    if (PGconn* connection = clientHandle(db))
        return PQstatus(connection) == CONNECTION_BAD;
#else
    Q_UNUSED(db);
#endif
    return false;
}

Ended endedBeforeStatement(const QSqlDatabase& db, QString& reason) {
#ifdef BREVORO_HAVE_LIBPQ
    PGconn* connection = clientHandle(db);
    if (!connection)
        return Ended::No;
    if (PQstatus(connection) == CONNECTION_BAD) {
        reason = firstLineOf(PQerrorMessage(connection));
        return Ended::Earlier;
    }
    if (PQtransactionStatus(connection) != PQTRANS_IDLE)
        return Ended::No;
    // A server that ends a connection sends its reason and closes it: the first read takes the reason,
    // the second meets the end. On a live connection both find nothing and return at once.
    for (int read = 0; read < 2; ++read)
        if (!PQconsumeInput(connection))
            break;
    if (PQstatus(connection) != CONNECTION_BAD)
        return Ended::No;
    reason = firstLineOf(PQerrorMessage(connection));
    return Ended::WhileIdle;
#else
    Q_UNUSED(db);
    Q_UNUSED(reason);
    return Ended::No;
#endif
}

void quietServerNotices(const QSqlDatabase& db) {
#ifdef BREVORO_HAVE_LIBPQ
    if (PGconn* connection = clientConnection(db))
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
#else
    Q_UNUSED(db);
#endif
}

namespace {
QRegularExpression statement(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}
} // namespace

bool isRollback(const QString& sql) {
    static const QRegularExpression rollback = statement(QStringLiteral("^\\s*(ROLLBACK|ABORT)(\\s+(TRANSACTION|WORK))?\\s*;?\\s*$"));
    return rollback.match(sql).hasMatch();
}

bool isCommit(const QString& sql) {
    static const QRegularExpression commit = statement(QStringLiteral("^\\s*(COMMIT|END)(\\s+(TRANSACTION|WORK))?\\s*;?\\s*$"));
    return commit.match(sql).hasMatch();
}

QString unreachableText(const QString& server, const QString& reason) {
    return QStringLiteral("The server could not be reached: %1 (%2). Try again once it answers.").arg(server, reason);
}

QString lostTransactionText(const QString& server, const QString& reason, bool whileCommitting) {
    const QString lost = QStringLiteral("The server could not be reached: %1 (%2). ").arg(server, reason);
    if (whileCommitting)
        return lost + QStringLiteral("The connection ended while the work was being saved, so whether it was saved "
                                     "is not known: look before you try again.");
    return lost + QStringLiteral("The work under way was undone as a whole; nothing of it was saved. Try again "
                                 "once the server answers.");
}

} // namespace connectionloss

using namespace connectionloss;

QString DbConnection::serverShown() const {
    return dialect::parseLocation(m_path).value_or(dialect::Location{}).display();
}

bool DbConnection::beginStatement(const QString& sql) {
    if (!isServer())
        return true;
    // The server answers one statement at a time: rows of a read still under way are taken in first.
    holdStreams();
    const bool rollback = isRollback(sql);
    if (m_loss == Loss::LostInTransaction) {
        // The server undid the transaction when the connection ended; its owner's rollback is all that is
        // left of it.
        if (rollback) {
            m_loss = Loss::Lost;
            return false;
        }
        throw failure(errnum::kServerUnreachable, m_lossText, QStringLiteral("DbConnection.Execute"));
    }
    if (m_loss == Loss::None && QSqlDatabase::contains(m_name)) {
        QString reason;
        switch (endedBeforeStatement(database(), reason)) {
        case Ended::No:
            break;
        case Ended::WhileIdle:
            // Nothing was under way, and this statement has not been sent: it goes on a new connection.
            dropLostConnection();
            break;
        case Ended::Earlier:
            // Ended under an earlier statement whose failure went unseen: what it left undone is not known,
            // so this statement is not sent either.
            throw lossFailure(reason.isEmpty() ? QStringLiteral("the connection ended") : reason,
                              QStringLiteral("DbConnection.Execute"));
        }
    }
    if (m_loss == Loss::Lost) {
        if (rollback)
            return false;
        reopenAfterLoss();
    }
    if (isOpen()) {
        m_statementInTransaction = inServerTransaction(database());
        m_statementCommits = isCommit(sql);
    }
    return true;
}

BrevoroError DbConnection::lossFailure(const QString& reason, const QString& source) {
    const bool inTransaction = m_statementInTransaction || m_statementCommits;
    dropLostConnection();
    m_loss = inTransaction ? Loss::LostInTransaction : Loss::Lost;
    const QString text = inTransaction ? lostTransactionText(serverShown(), reason, m_statementCommits)
                                       : unreachableText(serverShown(), reason);
    m_statementInTransaction = false;
    m_statementCommits = false;
    m_lossText = text;
    return failure(errnum::kServerUnreachable, text, source);
}

void DbConnection::dropLostConnection() {
    detachStreams();
    // The driver goes first, while nobody holds the connection: its statements are then dropped without a
    // word to the server that is gone (the driver would otherwise try to free each one there, and say so).
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    if (m_beforeClose)
        m_beforeClose();
    m_loss = Loss::Lost;
}

void DbConnection::reopenAfterLoss() {
    try {
        open(m_path, m_password);
    } catch (const BrevoroError& refused) {
        m_loss = Loss::Lost;
        if (refused.number() == errnum::kAuthenticationFailed)
            throw;
        throw failure(errnum::kServerUnreachable, unreachableText(serverShown(), m_openRefusal),
                      QStringLiteral("DbConnection.Open"));
    }
}

} // namespace brevoro
