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

// Runs the scripts' statements in one transaction: all of them or none. On a server the case-insensitive
// text type is made available first, and afterwards every key's sequence is moved past the keys the
// scripts wrote themselves. `first` are statements of the caller's own run before the scripts, in the
// same transaction. Throws BrevoroError naming the failing statement.
void runScripts(DbConnection& connection, const QStringList& scripts, const QStringList& first = {});

// Reads a script file; throws BrevoroError when it cannot be read.
QString readScript(const QString& path);

// On the server the maintenance URI names (a database of the server one may connect to), creates the
// database `name` (letters, digits and '_' only), owned by the URI's user, and returns its URI. Throws
// BrevoroError when the server refuses.
// A copy of the database templateName (which nobody may be connected to) when one is given.
QString createServerDatabase(const QString& maintenanceUri, const QString& name,
                             const QString& templateName = QStringLiteral("template0"));
// Removes it again, closing whatever connections are still open on it.
void dropServerDatabase(const QString& maintenanceUri, const QString& name);
// The URI of database `name` on the same server as `uri`.
QString sameServerUri(const QString& uri, const QString& name);

} // namespace brevoro::install
