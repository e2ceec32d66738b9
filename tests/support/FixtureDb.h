#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace brevoro::test {

// Splits an SQL script into statements, respecting quotes and comments.
QStringList splitSqlScript(const QString& script);

// The test server: when the environment variable BREVORO_TEST_SERVER holds the URI of a PostgreSQL
// server's maintenance database (ctest sets it for the tests labelled "postgres"), every FixtureDb is a
// database of its own on that server instead of a file. A test that needs a file as such skips there.
QString testServerUri();
bool onTestServer();

// A database made from the installation scripts under data/: a file in a temporary folder, or a fresh
// database on the test server (removed again at the end). path() is what the registry value `Database`
// holds for it: the file's path or the server database's URI.
class FixtureDb {
public:
    enum Content { SchemaOnly, WithCodes, WithDemo };
    // Where the database lies: on the test server when the test runs against one, or a file always.
    enum class Where { TestDefault, File };
    // upgraded: also adds what the program's start-up adds (the current schema).
    explicit FixtureDb(Content content = WithCodes, bool upgraded = true, Where where = Where::TestDefault);
    ~FixtureDb();
    FixtureDb(const FixtureDb&) = delete;
    FixtureDb& operator=(const FixtureDb&) = delete;

    QString path() const { return m_path; }
    bool onServer() const { return !m_serverName.isEmpty(); }
    QString dir() const { return m_dir.path(); }
    // Runs statements on the file through a short-lived connection of its own.
    void exec(const QString& sql) const;
    QStringList execScalarColumn(const QString& sql) const; // first column of every row, as text
    QString scalar(const QString& sql) const;
    // Runs one statement with bound values; the key of the row it inserted.
    qint64 insert(const QString& sql, const QVariantList& values) const;
    // Every row of a query, its cells joined by '|', a Null cell written "NULL".
    QStringList rows(const QString& sql) const;

    // Writes a registry file pointing at this database (platform as given); returns its path.
    QString writeRegistry(const QString& platform = QStringLiteral("palm")) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_serverName;
};

void runScriptFile(const QString& databasePath, const QString& scriptPath);
void runScript(const QString& databasePath, const QString& script);

} // namespace brevoro::test
