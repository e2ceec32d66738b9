#pragma once

#include <QString>
#include <QStringList>

namespace brevoro {
class DbConnection;
}

// Making a database as an installation ships it, on either engine: the scripts under data/ are written
// once, in SQLite's dialect, and run through the data layer, which translates them for a server.
namespace brevoro::install {

// Splits an SQL script into statements, respecting quotes and comments.
QStringList splitSqlScript(const QString& script);

// Runs one statement written in the server's own words as it stands, never translated: a name in double
// quotes keeps its case there. Throws BrevoroError.
void runAsWritten(DbConnection& connection, const QString& statement);

// Runs the scripts' statements in one transaction: all of them or none. On a server the case-insensitive
// text type is made available first, and afterwards every key's sequence is moved past the keys the
// scripts wrote themselves. `first` are statements of the caller's own run before the scripts, in the
// same transaction, run as written (runAsWritten). Throws BrevoroError naming the failing statement.
void runScripts(DbConnection& connection, const QStringList& scripts, const QStringList& first = {});

// Reads a script file; throws BrevoroError when it cannot be read.
QString readScript(const QString& path);

// On the server the maintenance URI names (a database of the server one may connect to), creates the
// database `name` (any name of up to 63 bytes, kept as written), owned by the URI's user, and returns its
// URI. Throws BrevoroError when the server refuses.
// A copy of the database templateName (which nobody may be connected to) when one is given.
QString createServerDatabase(const QString& maintenanceUri, const QString& name,
                             const QString& templateName = QStringLiteral("template0"));
// Removes it again, closing whatever connections are still open on it.
void dropServerDatabase(const QString& maintenanceUri, const QString& name);
// Whether the server the maintenance URI names has a database `name`.
bool existsOnServer(const QString& maintenanceUri, const QString& name);
// The URI of database `name` on the same server as `uri`.
QString sameServerUri(const QString& uri, const QString& name);

// Statements on the connection's own database, for runScripts to run first: marking the database (the
// one the connection is on, whatever its name's case or characters) with a comment, and dropping the
// tables, views and sequences of its schema so that the scripts make them anew.
QStringList markedAs(DbConnection& connection, const QString& comment);
QStringList droppingOwnTables(DbConnection& connection);
// The comment the connection's own database is marked with; empty when none.
QString commentOf(DbConnection& connection);

} // namespace brevoro::install
