#pragma once

#include <QSqlDatabase>
#include <QString>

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

// How a server connection stands before a statement: alive, or ended by the server while nothing was
// under way (it restarted while the program waited for its user: the statement has not been sent and may
// go on a new connection), or ended under an earlier statement. `reason`: the client library's words.
enum class Ended { No, WhileIdle, Earlier };
Ended endedBeforeStatement(const QSqlDatabase& db, QString& reason);

// The server's notices (a warning, or the reason it gives before it ends a connection) are not written
// to the program's error output; a statement's failure carries its own words.
void quietServerNotices(const QSqlDatabase& db);

// "ROLLBACK" (with or without TRANSACTION/WORK), not "ROLLBACK TO" a savepoint.
bool isRollback(const QString& sql);
bool isCommit(const QString& sql);

// What the user reads. `server` names the database and the server (never a password); `reason` is the
// client library's or the server's own first line.
QString unreachableText(const QString& server, const QString& reason);
// The same for a statement of a transaction: the transaction failed as a whole. `whileCommitting`: the
// loss came with the commit itself, whose outcome nobody can tell.
QString lostTransactionText(const QString& server, const QString& reason, bool whileCommitting);

} // namespace brevoro::connectionloss
