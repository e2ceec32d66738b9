#pragma once

#include <QString>

namespace brevoro {
class DbConnection;
}

namespace brevoro::test {

// A write the database refuses, on either engine, as a lock that outlasts the busy timeout or a full disk
// would refuse it: every `event` ("INSERT", "UPDATE", "UPDATE OF Column" or "DELETE") of `table` fails with the message
// "injected fault" -- only the rows for which `condition` holds when one is given, an expression over
// NEW (OLD for a delete) that both engines read, e.g. "NEW.Room_NV = '12'". `location` is what the
// registry value `Database` holds: a file's path or a server database's URI. healWrites() lifts it again.
void failWrites(const QString& location, const QString& table, const QString& event,
                const QString& condition = {});
void healWrites(const QString& location, const QString& table, const QString& event);

// A server that ends the connection under a statement, as a restart or a network failure would (a server
// database only): every `event` of `table` (only the rows for which `condition` holds, when given) ends
// the connection that runs it, with the server's "terminating connection due to administrator command".
// healWrites() lifts it again.
void loseConnectionAt(const QString& location, const QString& table, const QString& event,
                      const QString& condition = {});
// The server ends the connection while it commits a transaction that inserted into `table` or updated it (a server
// database only): the commit's answer never arrives. healWrites(location, table, "COMMIT") lifts it again.
void loseConnectionAtCommit(const QString& location, const QString& table);
// The server ends the connection whose server process is `backendPid` (a server database only) and returns
// once it is gone, as a restart does to a connection that waits for its next statement.
void endConnectionFromOutside(const QString& location, qint64 backendPid);

// The connection may read from here on, and every write of it fails inside the database, on either engine.
void refuseWritesOf(DbConnection& connection);

} // namespace brevoro::test
