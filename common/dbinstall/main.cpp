// brevoro_dbinstall [--demo] [--create] ADDRESS SCRIPT...
//   Installs the database ADDRESS names (a postgresql:// URI) on its server: runs the installation scripts
//   on it through the data layer, in one transaction. It connects to that database alone, so a login that
//   the server keeps to its own database (pg_hba.conf) and a ~/.pgpass line for that database suffice. An
//   empty database that an administrator made for the login (`createdb -O LOGIN NAME`) is filled; one that
//   holds tables already is left as it is.
//   --create: a database that does not exist is made, when the login may make databases; for that step
//   alone the tool connects to the server's database postgres.
//   --demo: the database is marked as a demo installation. A demo installation made by this tool is made
//   anew in place (its tables dropped and made again in the same transaction); any other database that
//   holds tables is left as it is.
//   A failed run leaves nothing behind: a database it made is removed, an administrator's stays empty, and
//   a demo installation keeps what it held.
#include "common/Database.h"
#include "common/DatabaseAddress.h"
#include "common/DatabaseInstall.h"
#include "common/SqlDialect.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace brevoro;

namespace {
const QString kDemoComment = QStringLiteral("Brevoro demo installation");
const QString kUsage =
    QStringLiteral("usage: brevoro_dbinstall [--demo] [--create] postgresql://host/name?user=... SCRIPT...");

int fail(const QString& text) {
    std::fprintf(stderr, "brevoro_dbinstall: %s\n", qPrintable(text));
    return 1;
}

// True when the database holds no table, view or sequence of its own (an extension's functions and
// types, such as an administrator's citext, may be there).
bool holdsNothing(DbConnection& connection) {
    QSqlQuery relations = connection.exec(QStringLiteral(
        "SELECT count(*) FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
        "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' "
        "AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"));
    return relations.next() && relations.value(0).toLongLong() == 0;
}

QString loginOf(const dialect::Location& location) {
    return location.user.isEmpty() ? QStringLiteral("LOGIN") : location.user;
}

QString administratorMakesIt(const dialect::Location& location) {
    return QStringLiteral(
               ". An administrator of the server makes an empty one that the login owns: createdb -O %1 %2")
        .arg(loginOf(location), location.databaseName);
}

// The database could not be opened, and making it was not asked for.
QString cannotOpen(const BrevoroError& refused, const dialect::Location& location) {
    QString text = refused.description();
    if (text.contains(QStringLiteral("does not exist")))
        text += administratorMakesIt(location) +
                QStringLiteral(" (or, for a login that may make databases, run again with --create)");
    return text;
}

// --create: makes the database on the server, fills it, and removes it again when filling fails.
int createAndFill(const QString& uri, const dialect::Location& location, const QStringList& scripts,
                  bool demo, const BrevoroError& refused) {
    const QString maintenance = install::sameServerUri(uri, QStringLiteral("postgres"));
    if (install::existsOnServer(maintenance, location.databaseName))
        return fail(refused.description());
    try {
        install::createServerDatabase(maintenance, location.databaseName);
    } catch (const BrevoroError& refusedToMake) {
        return fail(refusedToMake.description() + administratorMakesIt(location));
    }
    try {
        DbConnection connection(QStringLiteral("install"));
        connection.open(uri);
        install::runScripts(connection, scripts,
                            demo ? install::markedAs(connection, kDemoComment) : QStringList());
    } catch (const BrevoroError&) {
        // No half-made database stays behind: only the one this run made is removed.
        install::dropServerDatabase(maintenance, location.databaseName);
        throw;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const bool create = args.removeAll(QStringLiteral("--create")) > 0;
    if (args.size() < 2)
        return fail(kUsage);
    const QString uri = args.takeFirst();
    QString why;
    const auto location = dialect::parseLocation(uri, &why);
    if (!location || location->engine != dialect::Engine::PostgreSQL)
        return fail(why.isEmpty()
                        ? QStringLiteral("'%1' is no postgresql:// address").arg(address::shown(uri))
                        : why);
    try {
        QStringList scripts;
        for (const QString& path : args)
            scripts.append(install::readScript(path));
        DbConnection connection(QStringLiteral("install"));
        try {
            connection.open(uri);
        } catch (const BrevoroError& refused) {
            if (!create || refused.number() == errnum::kAuthenticationFailed)
                return fail(cannotOpen(refused, *location));
            return createAndFill(uri, *location, scripts, demo, refused);
        }
        if (holdsNothing(connection)) {
            // An administrator's empty database: filled in one transaction, or left empty.
            install::runScripts(connection, scripts,
                                demo ? install::markedAs(connection, kDemoComment) : QStringList());
            return 0;
        }
        if (!demo || install::commentOf(connection) != kDemoComment)
            return fail(QStringLiteral("the database '%1' holds tables already; it is left as it is%2")
                            .arg(location->databaseName,
                                 demo ? QStringLiteral(" (it is no demo installation)") : QString()));
        // A demo installation made anew in place: its old tables go in the same transaction that makes the
        // new ones, so a failed run keeps the old demo.
        install::runScripts(connection, scripts,
                            install::droppingOwnTables(connection) +
                                install::markedAs(connection, kDemoComment));
    } catch (const BrevoroError& e) {
        return fail(e.description());
    }
    return 0;
}
