// brevoro_dbinstall [--demo] ADDRESS SCRIPT...
//   Makes the database ADDRESS names (a postgresql:// URI) on its server and runs the installation scripts
//   on it through the data layer, in one transaction. A database that already exists is refused, unless
//   --demo is given and it is a demo installation made by this tool (then it is made anew).
#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "common/SqlDialect.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include <cstdio>

using namespace brevoro;

namespace {
const QString kDemoComment = QStringLiteral("Brevoro demo installation");

int fail(const QString& text) {
    std::fprintf(stderr, "brevoro_dbinstall: %s\n", qPrintable(text));
    return 1;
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
        {
            DbConnection server(QStringLiteral("maintenance"));
            server.open(maintenance);
            QSqlQuery found = server.exec(
                QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"),
                {name});
            if (found.next()) {
                if (!demo || found.value(0).toString() != kDemoComment)
                    return fail(QStringLiteral("the database '%1' exists already; it is left as it is").arg(name));
                found.finish();
                install::dropServerDatabase(maintenance, name);
            }
        }
        install::createServerDatabase(maintenance, name);
        try {
            DbConnection connection(QStringLiteral("install"));
            connection.open(uri);
            if (demo)
                connection.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(name, kDemoComment));
            install::runScripts(connection, scripts);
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
