#pragma once
// Inside the data layer only: the PostgreSQL client library's connection behind a server connection,
// for what QtSql does not offer (the answer to its end, the transaction state, a lost connection).

#include <QSqlDatabase>
#include <QSqlError>

#ifdef BREVORO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace brevoro {

#ifdef BREVORO_HAVE_LIBPQ
// The driver's handle whatever the connection's state (the driver reads a connection the server ended as
// closed, but keeps its handle until it is closed itself); null for no server connection.
PGconn* clientHandle(const QSqlDatabase& db);
// Null when the connection is no open server connection, or the driver does not give its handle. The
// driver names the handle's type by the library's structure (pg_conn*) or by its typedef (PGconn*).
PGconn* clientConnection(const QSqlDatabase& db);
// A failed answer as the driver words its failures (the server's message, its state code), for
// DbConnection::failure to map.
QSqlError answerFailure(const PGresult* answer);
// The connection's own failure (no answer came: the connection ended, or the statement was not sent).
QSqlError clientFailure(PGconn* client);
#endif

} // namespace brevoro
