/*
 * Makes a database fail on purpose, mostly through triggers that refuse a write or end the
 * connection that runs it. Such a fault is stored in the database, so it meets whichever
 * connection makes the write and stays after the one that installed it has closed. healWrites()
 * finds it again by the name made from its table and event, so it needs the same two texts. On a
 * server a trigger comes with a function of the same name; SQLite holds the action in the trigger
 * itself.
 */
#include "support/InjectedFault.h"

#include "common/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace brevoro::test {

namespace {

// Table Visit_T with "UPDATE OF Room_NV" gives "fault_visit_t_update_of_room_nv". Lower case comes
// first, as the pattern would turn capitals into '_'. The kind of fault is not in the name, so a
// table and event can hold one fault at a time.
QString triggerName(const QString& table, const QString& event) {
    QString name = QStringLiteral("fault_%1_%2").arg(table, event).toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return name;
}

// Runs the statements as written: a trigger's body holds ';' and, on a server, text the translation
// of the data layer has no business with.
void runAsWritten(const QString& location, const QStringList& statements) {
    DbConnection connection(QStringLiteral("injected-fault-") + QUuid::createUuid().toString());
    try {
        connection.open(location);
    } catch (const BrevoroError& e) {
        throw std::runtime_error(("cannot open the database for a fault: " + e.description()).toStdString());
    }
    for (const QString& sql : statements) {
        QSqlQuery query(connection.database());
        if (!query.exec(sql))
            throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    }
    connection.close();
}

bool onServer(const QString& location) {
    return dialect::isServerUri(location);
}

} // namespace

void failWrites(const QString& location, const QString& table, const QString& event,
                const QString& condition) {
    const QString name = triggerName(table, event);
    const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(condition);
    if (!onServer(location)) {
        // On SQLite, ABORT undoes the failing statement and leaves the transaction open, while on
        // a server the exception below spoils the transaction until it is rolled back.
        runAsWritten(location, {QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN "
                                               "SELECT RAISE(ABORT, 'injected fault'); END")
                                    .arg(name, event, table, when)});
        return;
    }
    // The function has to exist before the trigger names it.
    runAsWritten(location,
                 {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN RAISE EXCEPTION 'injected fault'; END $$")
                      .arg(name),
                  QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                      .arg(name, event, table, when)});
}

void healWrites(const QString& location, const QString& table, const QString& event) {
    const QString name = triggerName(table, event);
    if (!onServer(location)) {
        runAsWritten(location, {QStringLiteral("DROP TRIGGER %1").arg(name)});
        return;
    }
    // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger still
    // uses.
    runAsWritten(location, {QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table),
                            QStringLiteral("DROP FUNCTION %1()").arg(name)});
}

void loseConnectionAt(const QString& location, const QString& table, const QString& event,
                      const QString& condition) {
    if (!onServer(location))
        throw std::runtime_error("only a server ends a connection");
    const QString name = triggerName(table, event);
    const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(condition);
    // The sleep is cut short: the server ends the process at its first check for a signal.
    runAsWritten(location,
                 {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30); "
                                 "RETURN NEW; END $$")
                      .arg(name),
                  QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                      .arg(name, event, table, when)});
}

void loseConnectionAtCommit(const QString& location, const QString& table) {
    if (!onServer(location))
        throw std::runtime_error("only a server ends a connection");
    // COMMIT is no trigger event; it serves to make the name by which healWrites() lifts this
    // fault.
    const QString name = triggerName(table, QStringLiteral("COMMIT"));
    // A deferred constraint trigger runs inside the commit.
    runAsWritten(location,
                 {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30); "
                                 "RETURN NULL; END $$")
                      .arg(name),
                  QStringLiteral("CREATE CONSTRAINT TRIGGER %1 AFTER INSERT OR UPDATE ON %2 DEFERRABLE INITIALLY DEFERRED "
                                 "FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(name, table)});
}

void endConnectionFromOutside(const QString& location, qint64 backendPid) {
    if (!onServer(location))
        throw std::runtime_error("only a server ends a connection");
    // The second argument makes the server wait up to 10000 ms, ten seconds, for the process to
    // end; without it the call would return once the signal is sent.
    runAsWritten(location, {QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(backendPid)});
}

void refuseWritesOf(DbConnection& connection) {
    // On a server the setting counts from the next transaction on, so one already open can still
    // write; SQLite applies its own at once. Both hold for this connection alone, and healWrites()
    // does not lift them.
    connection.exec(connection.isServer() ? QStringLiteral("SET default_transaction_read_only = on")
                                          : QStringLiteral("PRAGMA query_only = 1"));
}

} // namespace brevoro::test
