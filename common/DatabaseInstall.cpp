/*
 * Sets up and removes the databases the programs work in: it turns SQL scripts into single
 * statements, runs them as one transaction, and creates, finds, marks or drops a database on a
 * PostgreSQL server. Work on a whole server database opens a short-lived connection to a
 * maintenance database, while the rest works on a connection the caller already holds. The
 * statement lists that mark a database or drop its relations are only built here, in the form the
 * script runner takes, so that they can take effect or be undone together with the scripts.
 * Failures leave as BrevoroError.
 */
#include "common/DatabaseInstall.h"

#include "common/Database.h"
#include "common/DatabaseAddress.h"

#include <QFile>
#include <QSqlDriver>
#include <QUrl>
#include <QUuid>

namespace brevoro::install {

// Cuts a script at each ';' outside single quotes and drops '--' comments. Only single quotes
// protect a ';', so a script must not rely on dollar quoting or block comments to hold one. Quotes
// are kept in the text, since the statements still have to run.
QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            // The scan stops on the line break and the outer loop then steps over it, so one is
            // added by hand. Without it, two words parted only by a comment and its line break
            // would run together.
            while (i < script.size() && script[i] != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        // A doubled quote needs no case of its own: in 'it''s; ok' the middle pair closes and
        // reopens the text, so the ';' after it is still seen as quoted.
        if (c == u'\'')
            inQuote = !inQuote;
        if (!inQuote && c == u';') {
            // Stray semicolons and stretches holding only comments yield no statement: "a;; b"
            // gives two.
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its ';'.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

QString readScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BrevoroError(errnum::kProviderUnspecified, QStringLiteral("Cannot read the script '%1'.").arg(path),
                           QStringLiteral("install.readScript"));
    return QString::fromUtf8(f.readAll());
}

namespace {

// Rows inserted with their keys given do not advance an identity's sequence, so a later insert
// without a key could be handed one already in use. Only BY DEFAULT identities are visited, the
// kind that accepts a given key in a plain INSERT.
void moveEveryIdentity(DbConnection& connection) {
    QSqlQuery identities = connection.exec(QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND is_identity = 'YES' AND identity_generation = 'BY DEFAULT'"));
    QList<QPair<QString, QString>> keys;
    // The names are read to the end first, so no sequence is moved while this result still has
    // rows to come.
    while (identities.next())
        keys.append({identities.value(0).toString(), identities.value(1).toString()});
    for (const auto& [table, key] : keys)
        if (const QSqlError refused = moveIdentityPastKeys(connection.database(), table, key); refused.isValid())
            throw connection.failure(refused, QStringLiteral("install.moveIdentities"));
}

// A database name goes into the statement as a quoted identifier, kept as written. The server cuts a
// longer name to its 63 bytes, which could then name another database: such a name is refused.
QString checkedName(const QString& name) {
    // The limit counts UTF-8 bytes, not letters: 32 letters of two bytes each make 64 and are
    // refused.
    if (name.isEmpty() || name.toUtf8().size() > 63 || name.contains(QChar(0)))
        throw BrevoroError(errnum::kBadArguments,
                           QStringLiteral("'%1' is no database name (1 to 63 bytes).").arg(name),
                           QStringLiteral("install.createServerDatabase"));
    return address::quotedIdentifier(name);
}

} // namespace

// What a server database needs beside the tables: the case-insensitive text type, and SQLite's IFNULL
// and group_concat, which take values of any type as SQLite does (a number and a text alike).
const char* const kServerPrelude[] = {
    "CREATE EXTENSION IF NOT EXISTS citext",
    "CREATE OR REPLACE FUNCTION ifnull(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE "
    "AS 'SELECT COALESCE(a, b)'",
    "CREATE OR REPLACE FUNCTION ifnull(a bigint, b text) RETURNS text LANGUAGE sql IMMUTABLE "
    "AS 'SELECT COALESCE(a::text, b)'",
    "CREATE OR REPLACE FUNCTION ifnull(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE "
    "AS 'SELECT COALESCE(a, b)'",
    "CREATE OR REPLACE FUNCTION ifnull(a citext, b citext) RETURNS citext LANGUAGE sql IMMUTABLE "
    "AS 'SELECT COALESCE(a, b)'",
    "CREATE OR REPLACE FUNCTION ifnull(a double precision, b double precision) RETURNS double precision "
    "LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE(a, b)'",
    "CREATE OR REPLACE FUNCTION brevoro_concat(acc text, v anyelement, sep text) RETURNS text LANGUAGE sql "
    "IMMUTABLE AS 'SELECT CASE WHEN v IS NULL THEN acc WHEN acc IS NULL THEN v::text ELSE acc || sep || v::text "
    "END'",
    "CREATE OR REPLACE FUNCTION brevoro_concat(acc text, v anyelement) RETURNS text LANGUAGE sql IMMUTABLE "
    "AS 'SELECT brevoro_concat(acc, v, '','')'",
    "CREATE OR REPLACE AGGREGATE group_concat(anyelement) (SFUNC = brevoro_concat, STYPE = text)",
    "CREATE OR REPLACE AGGREGATE group_concat(anyelement, text) (SFUNC = brevoro_concat, STYPE = text)",
};

// Sends a statement past the dialect translation that exec applies. The call to beginStatement
// keeps the handling of a lost connection in force; when it returns false there is nothing left to
// send.
void runAsWritten(DbConnection& connection, const QString& statement) {
    if (!connection.beginStatement(statement))
        return;
    QSqlQuery query(connection.database());
    if (!query.exec(statement))
        throw connection.failure(query.lastError(), QStringLiteral("install.runAsWritten"));
}

// The order matters: the prelude supplies the type and functions the scripts may use, `first` can
// clear old relations away before the scripts create theirs, and the sequences are moved once all
// rows are in.
void runScripts(DbConnection& connection, const QStringList& scripts, const QStringList& first) {
    // The prelude too: a failed run leaves an administrator's empty database as empty as it was.
    DbConnection::Transaction transaction(connection);
    if (connection.isServer())
        for (const char* statement : kServerPrelude)
            connection.exec(QString::fromLatin1(statement));
    for (const QString& statement : first)
        runAsWritten(connection, statement);
    for (const QString& script : scripts)
        for (const QString& statement : splitSqlScript(script)) {
            try {
                // The failing statement is appended to the error, which is caught by reference and
                // passed on as the same object. Leaving this way destroys the uncommitted
                // transaction, which rolls everything back.
                connection.exec(statement);
            } catch (BrevoroError& error) {
                error.setDescription(error.description() + kCrLf + statement);
                throw;
            }
        }
    if (connection.isServer())
        moveEveryIdentity(connection);
    transaction.commit();
}

// Puts another database name into a server address and keeps the login, host and options: with the
// name a/b, host/old?x=1 becomes host/a%2Fb?x=1. Encoding the name keeps a '/' or '?' in it from
// being read as part of the address.
QString sameServerUri(const QString& uri, const QString& name) {
    const qsizetype start = uri.indexOf(QStringLiteral("://")) + 3;
    qsizetype slash = uri.indexOf(u'/', start);
    const qsizetype query = uri.indexOf(u'?', start);
    // A '/' after the '?' belongs to an option's value, so host?x=/tmp has no path and the name
    // goes in before the '?'. With neither, it goes at the end.
    if (slash < 0 || (query >= 0 && query < slash))
        slash = query >= 0 ? query : uri.size();
    return uri.left(slash) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
           (query >= 0 ? uri.mid(query) : QString());
}

// Returns the address of the new database. An existing database of that name is a failure, not a
// success. Both names are checked before the server is contacted.
QString createServerDatabase(const QString& maintenanceUri, const QString& name, const QString& templateName) {
    const QString database = checkedName(name);
    const QString from = checkedName(templateName);
    // Qt keeps connections by name, and a second one under the same name would replace the first,
    // hence a fresh name each time.
    DbConnection maintenance(QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    maintenance.open(maintenanceUri);
    // A copy of a small database of our own (which has the collation below) is quicker file by file.
    // Text sorts and folds case as in a database file, by character code and ASCII letters alone, whatever
    // the server's own locale (one in a national locale passes over spaces and punctuation when sorting).
    const QString strategy = templateName == QStringLiteral("template0")
                                 ? QStringLiteral(" LC_COLLATE 'C' LC_CTYPE 'C'")
                                 : QStringLiteral(" STRATEGY FILE_COPY");
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so it runs alone. The three
    // values are filled in by one arg call, so a "%2" within a database name is not taken for a
    // placeholder.
    runAsWritten(
        maintenance,
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8'%3").arg(database, from, strategy));
    maintenance.close();
    return sameServerUri(maintenanceUri, name);
}

// A missing database is no error, and FORCE ends other sessions still using it. The server cannot
// drop the database a connection is in, so maintenanceUri must name a different one.
void dropServerDatabase(const QString& maintenanceUri, const QString& name) {
    const QString database = checkedName(name);
    DbConnection maintenance(QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    maintenance.open(maintenanceUri);
    runAsWritten(maintenance, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

bool existsOnServer(const QString& maintenanceUri, const QString& name) {
    DbConnection maintenance(QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    maintenance.open(maintenanceUri);
    // Here the name is compared as a bound value, so it needs no quoting as an identifier.
    QSqlQuery found =
        maintenance.exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name});
    return found.next() && found.value(0).toLongLong() > 0;
}

// Builds the statement without running it. COMMENT takes neither bound values nor an expression
// for the name, so the current name is asked for first and both are written into the text, with
// quotes doubled.
QStringList markedAs(DbConnection& connection, const QString& comment) {
    QSqlQuery current = connection.exec(QStringLiteral("SELECT current_database()"));
    if (!current.next())
        throw connection.failure(errnum::kProviderUnspecified,
                                 QStringLiteral("The server names no database."),
                                 QStringLiteral("install.markedAs"));
    QString literal = comment;
    literal.replace(u'\'', QStringLiteral("''"));
    return {QStringLiteral("COMMENT ON DATABASE %1 IS '%2'")
                .arg(address::quotedIdentifier(current.value(0).toString()), literal)};
}

// A database without a comment gives an empty string, because the null description reads as one.
QString commentOf(DbConnection& connection) {
    QSqlQuery comment = connection.exec(QStringLiteral(
        "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = current_database()"));
    return comment.next() ? comment.value(0).toString() : QString();
}

// Lists drops for the current schema's relations alone; its functions and types stay. The position
// in 'vmrpfS' sets the order, views (1) before tables (3) and sequences (6) last. CASCADE may take
// later entries along, which IF EXISTS then passes over.
QStringList droppingOwnTables(DbConnection& connection) {
    QSqlQuery relations = connection.exec(QStringLiteral(
        "SELECT c.relkind, c.relname FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('v', 'm', 'r', 'p', 'f', 'S') "
        "ORDER BY position(c.relkind IN 'vmrpfS'), c.relname"));
    QStringList statements;
    while (relations.next()) {
        const QString kind = relations.value(0).toString();
        const QString what = kind == u'v'   ? QStringLiteral("VIEW")
                             : kind == u'm' ? QStringLiteral("MATERIALIZED VIEW")
                             : kind == u'f' ? QStringLiteral("FOREIGN TABLE")
                             : kind == u'S' ? QStringLiteral("SEQUENCE")
                                            : QStringLiteral("TABLE");
        // IF EXISTS: a table's own sequence goes with its table.
        statements.append(QStringLiteral("DROP %1 IF EXISTS %2 CASCADE")
                              .arg(what, address::quotedIdentifier(relations.value(1).toString())));
    }
    return statements;
}

} // namespace brevoro::install
