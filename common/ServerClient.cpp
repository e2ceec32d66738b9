/*
 * Builds QSqlError values from libpq's failures: a statement error with its SQLSTATE, or a
 * connection error without one.
 */
#include "common/ServerClient.h"

namespace brevoro {

#ifdef BREVORO_HAVE_LIBPQ
QSqlError answerFailure(const PGresult* answer) {
    // Null when the failure carries no state, which then becomes empty text.
    const char* state = PQresultErrorField(answer, PG_DIAG_SQLSTATE);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(PQresultErrorMessage(answer)),
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

QSqlError clientFailure(PGconn* client) {
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(PQerrorMessage(client)),
                     QSqlError::ConnectionError);
}
#endif

} // namespace brevoro
