// brevoro_dbinstall [--demo] ADDRESS SCRIPT...
//   Installs the database ADDRESS names (a postgresql:// URI) on its server: runs the installation scripts
//   on it through the data layer, in one transaction. The database is made when it does not exist (the
//   role must be allowed to make databases); an empty one that an administrator made for the role
//   (`createdb -O ROLE NAME`) is filled. A database that already holds tables is refused, unless --demo
//   is given and it is a demo installation made by this tool (then it is made anew). A failed run leaves
//   nothing behind: a database it made is removed, an administrator's stays empty.
#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "common/SqlDialect.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace brevoro;

namespace {
const QString kDemoComment = QStringLiteral("Brevoro demo installation");

int fail(const QString& text) {
    std::fprintf(stderr, "brevoro_dbinstall: %s\n", qPrintable(text));
    return 1;
}

// What the server says of the database to install, and of the role that installs it.
struct Target {
    bool exists = false;
    bool isDemo = false;        // made by this tool with --demo
    bool roleMayCreate = false; // the role may make databases
    QString role;
};

Target lookUp(const QString& maintenanceUri, const QString& name) {
    DbConnection server(QStringLiteral("maintenance"));
    server.open(maintenanceUri);
    Target target;
    QSqlQuery role = server.exec(
        QStringLiteral("SELECT current_user, rolcreatedb OR rolsuper FROM pg_roles WHERE rolname = current_user"));
    if (role.next()) {
        target.role = role.value(0).toString();
        target.roleMayCreate = role.value(1).toBool();
    }
    QSqlQuery found = server.exec(
        QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"), {name});
    if (found.next()) {
        target.exists = true;
        target.isDemo = found.value(0).toString() == kDemoComment;
    }
    return target;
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

QStringList demoComment(bool demo, const QString& name) {
    if (!demo)
        return {};
    return {QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(name, kDemoComment)};
}

QString administratorMakesIt(const Target& target, const QString& name) {
    return QStringLiteral("an administrator of the server makes an empty one that the role owns: "
                          "createdb -O %1 %2")
        .arg(target.role, name);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() < 2)
        return fail(QStringLiteral("usage: brevoro_dbinstall [--demo] postgresql://host/name?user=... SCRIPT..."));
    const QString uri = args.takeFirst();
    QString why;
    const auto location = dialect::parseLocation(uri, &why);
    if (!location || location->engine != dialect::Engine::PostgreSQL)
        return fail(why.isEmpty() ? QStringLiteral("'%1' is no postgresql:// address").arg(uri) : why);
    try {
        QStringList scripts;
        for (const QString& path : args)
            scripts.append(install::readScript(path));
        const QString maintenance = install::sameServerUri(uri, QStringLiteral("postgres"));
        const QString name = location->databaseName;
        const Target target = lookUp(maintenance, name);

        if (target.exists) {
            DbConnection connection(QStringLiteral("install"));
            connection.open(uri);
            if (holdsNothing(connection)) {
                // An administrator's empty database: filled in one transaction, or left empty.
                install::runScripts(connection, scripts, demoComment(demo, name));
                return 0;
            }
            if (!demo || !target.isDemo)
                return fail(QStringLiteral("the database '%1' holds tables already; it is left as it is").arg(name));
            // Checked before the old demo database is dropped: a role that may not make it again keeps it.
            if (!target.roleMayCreate)
                return fail(QStringLiteral("the demo database '%1' is made anew only by a role that may make "
                                           "databases, which '%2' may not; it is left as it is. To make it anew, "
                                           "an administrator of the server runs: dropdb %1; createdb -O %2 %1")
                                .arg(name, target.role));
            connection.close();
            install::dropServerDatabase(maintenance, name);
        } else if (!target.roleMayCreate) {
            return fail(QStringLiteral("the database '%1' does not exist, and the role '%2' may not make databases; %3")
                            .arg(name, target.role, administratorMakesIt(target, name)));
        }
        install::createServerDatabase(maintenance, name);
        try {
            DbConnection connection(QStringLiteral("install"));
            connection.open(uri);
            install::runScripts(connection, scripts, demoComment(demo, name));
        } catch (const BrevoroError&) {
            // No half-made database stays behind.
            install::dropServerDatabase(maintenance, name);
            throw;
        }
    } catch (const BrevoroError& e) {
        return fail(e.description());
    }
    return 0;
}
