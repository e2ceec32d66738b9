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

QString clientReason(const QSqlDatabase& db) {
#ifdef BREVORO_HAVE_LIBPQ
    if (PGconn* connection = clientHandle(db)) {
        static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
        return firstLineOf(PQerrorMessage(connection)).remove(severity);
    }
#else
    Q_UNUSED(db);
#endif
    return {};
}

Ended endedBeforeStatement(const QSqlDatabase& db, QString& reason) {
#ifdef BREVORO_HAVE_LIBPQ
    PGconn* connection = clientHandle(db);
    if (!connection)
        return Ended::No;
    if (PQstatus(connection) == CONNECTION_BAD) {
        reason = clientReason(db);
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
    reason = clientReason(db);
    return Ended::WhileIdle;
#else
    Q_UNUSED(db);
    Q_UNUSED(reason);
    return Ended::No;
#endif
}

QString endingState(const pg_result* answer) {
#ifdef BREVORO_HAVE_LIBPQ
    const char* severity = answer ? PQresultErrorField(answer, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
    const char* state = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    if (severity && state && qstrcmp(severity, "FATAL") == 0)
        return QString::fromLatin1(state);
#else
    Q_UNUSED(answer);
#endif
    return {};
}

void quietServerNotices(const QSqlDatabase& db, QString* endingState) {
#ifdef BREVORO_HAVE_LIBPQ
    // The reason a server gives as it ends a connection reaches the client library as a notice where no
    // statement waits for it (between the statements of a pipeline): its state code is kept.
    if (PGconn* connection = clientConnection(db))
        PQsetNoticeReceiver(
            connection,
            [](void* kept, const PGresult* notice) {
                if (const QString state = connectionloss::endingState(notice); kept && !state.isEmpty())
                    *static_cast<QString*>(kept) = state;
            },
            endingState);
#else
    Q_UNUSED(db);
    Q_UNUSED(endingState);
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

bool isAdministratorsEnd(const QString& sqlState, const QString& reason) {
    // The words are the server's in English; a server that speaks another language and whose code got
    // lost is named as not reached.
    return sqlState == QStringLiteral("57P01") ||
           reason.contains(QStringLiteral("terminating connection due to administrator command"));
}

QString endedSentence(const LostConnection& loss) {
    const QString why = loss.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(loss.reason);
    if (loss.byAdministrator)
        return QStringLiteral("The server's administrator ended the connection to the %1%2.").arg(loss.server, why);
    return QStringLiteral("The server could not be reached: %1%2.").arg(loss.server, why);
}

QString lossText(const LostConnection& loss) {
    const QString ended = endedSentence(loss) + u' ';
    switch (loss.work) {
    case LostConnection::Work::Unknown:
        return ended + QStringLiteral("The connection ended while the work was being saved, so whether it was "
                                      "saved is not known: look before you try again.");
    case LostConnection::Work::Undone:
        // One transaction is the whole of a user's save.
        return ended + QStringLiteral("The work under way was undone as a whole; nothing of it was saved. Try "
                                      "again once the server answers.");
    case LostConnection::Work::None:
        break;
    }
    return ended + QStringLiteral("Try again once it answers.");
}

namespace {
LostConnection& lastLossOfThisThread() {
    thread_local LostConnection last;
    return last;
}
} // namespace

const LostConnection& lastLoss() {
    return lastLossOfThisThread();
}

void noteLoss(const LostConnection& loss) {
    lastLossOfThisThread() = loss;
}

} // namespace connectionloss

using namespace connectionloss;

QString DbConnection::serverShown() const {
    return dialect::parseLocation(m_path).value_or(dialect::Location{}).display();
}

bool DbConnection::beginStatement(const QString& sql) {
    if (m_commitOutcomeUnknown && isCommit(sql))
        m_commitOutcomeUnknown = false;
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

BrevoroError DbConnection::lossFailure(const QString& reason, const QString& source, const QString& sqlState) {
    const bool inTransaction = m_statementInTransaction || m_statementCommits;
    m_commitOutcomeUnknown = m_statementCommits;
    dropLostConnection();
    m_loss = inTransaction ? Loss::LostInTransaction : Loss::Lost;
    LostConnection lost{serverShown(), reason,
                        isAdministratorsEnd(sqlState.isEmpty() ? m_endingNotice : sqlState, reason),
                        LostConnection::Work::None};
    if (inTransaction)
        lost.work = m_statementCommits ? LostConnection::Work::Unknown : LostConnection::Work::Undone;
    noteLoss(lost);
    m_statementInTransaction = false;
    m_statementCommits = false;
    m_lossText = lossText(lost);
    return failure(errnum::kServerUnreachable, m_lossText, source);
}

namespace {
std::function<bool()>& commitAnswerFault() {
    static std::function<bool()> fault;
    return fault;
}
} // namespace

void DbConnection::setCommitAnswerFault(std::function<bool()> fault) {
    commitAnswerFault() = std::move(fault);
}

void DbConnection::statementRan(const QString& sql) {
    if (!commitAnswerFault() || !isCommit(sql) || !commitAnswerFault()())
        return;
    const QString source = QStringLiteral("DbConnection.Execute");
    if (isServer()) {
        m_statementCommits = true;
        throw lossFailure(QStringLiteral("the answer to the commit was lost"), source);
    }
    m_commitOutcomeUnknown = true;
    throw failure(errnum::kProviderUnspecified,
                  QStringLiteral("disk I/O error: whether the work was saved is not known."), source);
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
        const LostConnection unreachable{serverShown(), m_openRefusal};
        noteLoss(unreachable);
        throw failure(errnum::kServerUnreachable, lossText(unreachable), QStringLiteral("DbConnection.Open"));
    }
}

} // namespace brevoro
