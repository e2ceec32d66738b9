#pragma once

#include <QSqlDatabase>
#include <QString>

struct pg_result;

// A connection to a database server that the server ended (a restart, a network failure): how the data
// layer tells it, what it says to the user, and which statements may go on without the server. The
// connection itself (common/Database.h, DbConnection) opens the connection again at the next statement.
namespace brevoro::connectionloss {

// The server's state codes that mean the connection is gone: the connection exception class (08) and
// the server's shutdown (57P01 administrator, 57P02 crash, 57P03 not accepting connections yet).
bool isLossState(const QString& sqlState);

// True when the server connection has ended: the client library saw it end, or the failure's state
// code says so. False for a file and for a connection the layer cannot look into.
bool connectionLost(const QSqlDatabase& db, const QString& sqlState);

// The first line of the client library's last words on the connection, without their severity: why it
// ended, where the driver passed on nothing. Empty for a file.
QString clientReason(const QSqlDatabase& db);

// How a server connection stands before a statement: alive, or ended by the server while nothing was
// under way (it restarted while the program waited for its user: the statement has not been sent and may
// go on a new connection), or ended under an earlier statement. `reason`: the client library's words.
enum class Ended { No, WhileIdle, Earlier };
Ended endedBeforeStatement(const QSqlDatabase& db, QString& reason);

// The server's notices (a warning, or the reason it gives before it ends a connection) are not written
// to the program's error output; a statement's failure carries its own words. The state code of the
// notice that ends the connection goes to `endingState`, which outlives the connection.
void quietServerNotices(const QSqlDatabase& db, QString* endingState);

// The state code of the server's answer or notice when it is the one that ends the connection (a FATAL
// one): empty for any other.
QString endingState(const pg_result* answer);

// "ROLLBACK" (with or without TRANSACTION/WORK), not "ROLLBACK TO" a savepoint.
bool isRollback(const QString& sql);
bool isCommit(const QString& sql);

// A connection the server ended, as the user is told of it.
struct LostConnection {
    enum class Work {
        None,    // no transaction was under way
        Undone,  // the transaction under way was undone as a whole
        Unknown, // the connection ended with the commit itself, whose outcome nobody can tell
    };
    QString server; // names the database and the server (never a password)
    QString reason; // the client library's or the server's own first line
    // The server's administrator ended the session (pg_terminate_backend, a fast shutdown): the server
    // was there, and said so.
    bool byAdministrator = false;
    Work work = Work::None;
};

// Whether the server's administrator ended the session: its state code, or, where the driver passed on
// none (a connection that ended under a statement), the server's own words for it.
bool isAdministratorsEnd(const QString& sqlState, const QString& reason);

// What ended the connection, one sentence: "The server could not be reached: ... (reason)." or that the
// administrator ended it.
QString endedSentence(const LostConnection& loss);
// The whole text: what ended it, and what became of the work under way.
QString lossText(const LostConnection& loss);

// The last connection loss that a connection of the calling thread met: whoever reports the loss in
// other words (a HotSync that stored its earlier batches) builds on it.
const LostConnection& lastLoss();
void noteLoss(const LostConnection& loss);

} // namespace brevoro::connectionloss
