#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace brevoro::test {

// Splits an SQL script into statements, respecting quotes and comments.
QStringList splitSqlScript(const QString& script);

// A database file in a temporary folder, made from the installation scripts under data/.
class FixtureDb {
public:
    enum Content { SchemaOnly, WithCodes, WithDemo };
    // upgraded: also adds what the program's start-up adds (the current schema).
    explicit FixtureDb(Content content = WithCodes, bool upgraded = true);

    QString path() const { return m_path; }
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
};

void runScriptFile(const QString& databasePath, const QString& scriptPath);
void runScript(const QString& databasePath, const QString& script);

} // namespace brevoro::test
