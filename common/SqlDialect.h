#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The two engines behind the one data layer, and what differs between them. Every statement of the
// system is written once, in SQLite's dialect (the embedded default); on PostgreSQL the layer runs it as
// translated here. Callers never see which engine runs.
namespace brevoro::dialect {

enum class Engine { SQLite, PostgreSQL };

// Where the registry value `Database` points: a database file, or a server database named by a URI
// "postgresql://host[:port]/name?user=..." (host may be the folder of the server's Unix socket, written
// percent-encoded, or given as the parameter host=). The password is never part of it.
struct Location {
    Engine engine = Engine::SQLite;
    QString path; // SQLite: the file
    QString host; // PostgreSQL: a host name or a socket folder; empty: the client library's default
    int port = -1;
    QString databaseName;
    QString user;
    // Further options of the client library (sslmode=require), checked: none holds a password, and each
    // goes to the library as one quoted value (common/DatabaseAddress.h).
    QList<QPair<QString, QString>> options;
    // The location as a user may read it (never a password).
    QString display() const;
};

// The longest database or login name a server keeps, in bytes (its encoding's).
constexpr qsizetype kServerNameBytes = 63;

// Null when `text` starts with postgresql:// or postgres:// but cannot be read (the reason in `error`).
std::optional<Location> parseLocation(const QString& text, QString* error = nullptr);
bool isServerUri(const QString& text);

// One statement as PostgreSQL runs it.
struct ServerStatement {
    QString sql;
    // False for what the server cannot prepare (transaction control, schema changes): run as it is.
    bool preparable = true;
    // An insert into a table with a key of its own returns that key (the last inserted id).
    bool returnsKey = false;
    // An insert that names a table's own key itself: the key's sequence is moved past it afterwards,
    // so that the next insert without a key gets a free one. Empty otherwise.
    QString identityTable;
    QString identityKey;
    // Why the statement has no exact form on the server; empty when it has one. Such a statement is
    // refused where it is prepared (refusal()), never run in a form that means less.
    QString untranslatable;
};

// The failure a statement without an exact form on the server meets when it is prepared: one line that
// names the statement and why.
QString refusal(const QString& sqliteSql, const QString& why);

// Translates one statement of the SQLite dialect. Texts in quotes are left alone. Translations:
// INTEGER PRIMARY KEY AUTOINCREMENT -> an identity column; INTEGER -> BIGINT (SQLite's integers are 64
// bits) in schema statements; TEXT COLLATE NOCASE -> citext (equality, LIKE and ORDER BY ignore case, also
// with bound values); other COLLATE NOCASE dropped (the column already ignores case); a table without a
// key of its own gains the hidden `rowid` identity that SQLite gives every table; BEGIN IMMEDIATE/DEFERRED
// -> BEGIN; IFNULL -> COALESCE; last_insert_rowid() -> lastval(); sqlite_master -> the server's catalogue
// of tables and indexes; every ORDER BY term and index column
// that may hold Null -> NULLS FIRST ascending, NULLS LAST descending (SQLite sorts Null before every value).
// INSERT OR REPLACE/IGNORE and REPLACE INTO have no exact form (they act on every constraint, the server's
// ON CONFLICT on one key and on uniqueness alone): they are untranslatable; an upsert is written as
// INSERT ... ON CONFLICT (key) DO UPDATE SET ..., which both engines read alike.
ServerStatement toServer(const QString& sqliteSql);

// A field name as the statement wrote it: the server folds unquoted names to lower case, SQLite keeps
// them as written. Names not found in the statement or in the schema description stay as they are.
QString fieldNameAsWritten(const QString& serverFieldName, const QString& sql);

} // namespace brevoro::dialect
