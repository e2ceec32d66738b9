/*
 * Makes a throwaway database for a test from the installation scripts and runs statements on it.
 * The constructor composes one script text and either runs it on a new file or, on the test
 * server, copies a template that the first fixture with the same script had built. What the later
 * calls share is the location left in m_path: they open a short-lived connection from it, and
 * whether it is a server URI picks the data layer or plain SQLite. A statement that fails reaches
 * the test as std::runtime_error.
 */
#include "support/FixtureDb.h"

#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "common/SchemaUpgrade.h"
#include "common/SqlDialect.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

namespace brevoro::test {

QStringList splitSqlScript(const QString& script) {
    return install::splitSqlScript(script);
}

QString testServerUri() {
    return qEnvironmentVariable("BREVORO_TEST_SERVER");
}

bool onTestServer() {
    return !testServerUri().isEmpty();
}

namespace {

// Runs body with a query of a short-lived connection of its own: a plain one on a file, one of the data
// layer on a server (the statements are SQLite's; the layer translates them).
template <typename Body> void withQuery(const QString& location, const QString& sql, const QVariantList& values,
                                        Body&& body) {
    // Qt keeps connections in one registry by name, and adding a name again replaces the
    // connection that had it; a fresh UUID keeps nested uses apart.
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    if (dialect::isServerUri(location)) {
        DbConnection connection(name);
        try {
            connection.open(location);
            QSqlQuery q = connection.exec(sql, values);
            body(q);
        } catch (const BrevoroError& e) {
            throw std::runtime_error(("fixture statement failed: " + e.description() + "\n" + sql).toStdString());
        }
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        if (!db.open())
            throw std::runtime_error("cannot open fixture database " + location.toStdString());
        {
            QSqlQuery q(db);
            // A failed prepare must not be followed by exec(), or the error reported below might
            // no longer be the one from preparing.
            bool ok = q.prepare(sql);
            for (const QVariant& value : values)
                q.addBindValue(value);
            ok = ok && q.exec();
            if (!ok)
                throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
            body(q);
        }
        db.close();
    }
    // Qt wants the QSqlDatabase and QSqlQuery objects gone before a connection is removed, which
    // is what the inner blocks are for.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void runScript(const QString& databasePath, const QString& script) {
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    if (dialect::isServerUri(databasePath)) {
        DbConnection connection(name);
        try {
            connection.open(databasePath);
            install::runScripts(connection, {script});
        } catch (const BrevoroError& e) {
            throw std::runtime_error(("fixture statement failed: " + e.description()).toStdString());
        }
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open())
            throw std::runtime_error("cannot open fixture database " + databasePath.toStdString());
        // One transaction around the script spares SQLite a commit to disk after each statement,
        // and the commit is not reached when a statement throws.
        db.transaction();
        // Qt's SQLite driver refuses text with more than one statement in it, so the script goes
        // in piece by piece.
        for (const QString& statement : splitSqlScript(script)) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                throw std::runtime_error(
                    ("fixture statement failed: " + q.lastError().text() + "\n" + statement).toStdString());
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void runScriptFile(const QString& databasePath, const QString& scriptPath) {
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + scriptPath.toStdString());
    runScript(databasePath, QString::fromUtf8(f.readAll()));
}

namespace {

// The install scripts a fixture of this content is made from.
QString fixtureScript(FixtureDb::Content content, bool upgraded) {
    const QString data = QStringLiteral(BREVORO_DATA_DIR);
    QString script = install::readScript(data + QStringLiteral("/schema.sql"));
    if (content != FixtureDb::SchemaOnly)
        script += u'\n' + install::readScript(data + QStringLiteral("/codes_2005.sql"));
    if (content == FixtureDb::WithDemo)
        script += u'\n' + install::readScript(data + QStringLiteral("/demo.sql"));
    if (upgraded) {
        // The leading ';' closes a last statement that a script file left open. The new
        // Patient_Type_ID has no default, so the UPDATE gives 0 to the patients already inserted;
        // one inserted later without a type gets Null.
        script += QStringLiteral(";ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER;"
                                 "UPDATE Patient_T SET Patient_Type_ID = 0;"
                                 "ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE;"
                                 "CREATE TABLE lkPalmCPT_T ( CPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "CPT_Number_NV TEXT COLLATE NOCASE, CPT_Desc_NV TEXT COLLATE NOCASE, "
                                 "CPT_Sync_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Sync_BT IN (0, 1)), "
                                 "CPT_Year_IN INTEGER, CPT_Inactive_BT INTEGER NOT NULL DEFAULT 0 "
                                 "CHECK (CPT_Inactive_BT IN (0, 1)) );") +
                  schema::kAddRefreshCountSql + u';';
        for (const schema::UniqueKey& key : schema::uniqueKeys())
            script += schema::createUniqueKeySql(key) + u';';
    }
    return script;
}

// The database made by the installation tool, a process of its own, as a practice's database is: nothing
// the test's own process learnt while making it (a table's key, say) can stand in for what the server holds.
void installInAnotherProcess(const QString& uri, const QString& script) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixture.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        throw std::runtime_error("cannot write the fixture script " + path.toStdString());
    file.close();
    QProcess install;
    install.start(QStringLiteral(DBINSTALL_PROGRAM), {QStringLiteral("--create"), uri, path});
    // The wait of 120000 ms, two minutes, also fails when the program cannot be started. It has to
    // end before this function does, as the temporary folder with the script goes with it.
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        throw std::runtime_error("the installation tool could not make the fixture database: " +
                                 install.readAllStandardError().toStdString());
}

// Running the install scripts takes the server about a second; copying a database made from them once
// takes a fraction of that. The first fixture of a script on the test server builds its template under a
// lock that every test process takes, so parallel tests build it once; a build that dies half-way is
// never taken for a template, as a database gets its template's name only when it is complete.
QString serverTemplateFor(const QString& script) {
    // The name follows from the script's text, so a changed script gets a template of its own.
    // With 20 hex digits the longer name has 12 + 20 + 9 = 41 characters, within PostgreSQL's
    // usual limit of 63 bytes for a name.
    const QByteArray digest = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1);
    const QString name = QStringLiteral("brevoro_tpl_") + QString::fromLatin1(digest.toHex().left(20));
    const QString building = name + QStringLiteral("_building");
    DbConnection maintenance(QStringLiteral("fixture-") + QUuid::createUuid().toString());
    maintenance.open(testServerUri());
    // The lock takes a 64-bit number: the first 8 bytes of the digest, which also give the first
    // 16 hex digits of the name. It belongs to the session, so the same connection must take and
    // release it, and a process that dies gives it up.
    const qint64 lockKey = qFromBigEndian<qint64>(digest.constData());
    maintenance.exec(QStringLiteral("SELECT pg_advisory_lock(?)"), {lockKey});
    // This is asked under the lock, so a process that waited for another's build finds the name
    // here and skips its own.
    if (!maintenance.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).next()) {
        // A build that died earlier may have left this database, perhaps with a session still on
        // it, which FORCE ends.
        maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        installInAnotherProcess(install::sameServerUri(testServerUri(), building), script);
        // PostgreSQL refuses to rename a database that has sessions; the tool's process has ended
        // by now, and this connection is on the maintenance database.
        maintenance.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    maintenance.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {lockKey});
    return name;
}

} // namespace

FixtureDb::FixtureDb(Content content, bool upgraded, Where where) {
    m_path = m_dir.filePath(QStringLiteral("brevoro.db"));
    const QString script = fixtureScript(content, upgraded);
    if (onTestServer() && where == Where::TestDefault) {
        m_serverName = QStringLiteral("brevoro_t_") + QUuid::createUuid().toString(QUuid::Id128);
        try {
            m_path = install::createServerDatabase(testServerUri(), m_serverName, serverTemplateFor(script));
        } catch (const BrevoroError& e) {
            throw std::runtime_error(("cannot make the fixture database: " + e.description()).toStdString());
        }
        return;
    }
    runScript(m_path, script);
}

// An exception that left a destructor would end the test program, so a failed drop is swallowed. A
// file needs nothing here, as m_dir removes its folder.
FixtureDb::~FixtureDb() {
    if (m_serverName.isEmpty())
        return;
    try {
        install::dropServerDatabase(testServerUri(), m_serverName);
    } catch (const BrevoroError&) {
        // The server goes away with its cluster at the end of the run; a database left behind costs nothing.
    }
}

void FixtureDb::exec(const QString& sql) const {
    runScript(m_path, sql);
}

QStringList FixtureDb::execScalarColumn(const QString& sql) const {
    QStringList out;
    withQuery(m_path, sql, {}, [&](QSqlQuery& q) {
        while (q.next())
            out.append(q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    });
    return out;
}

qint64 FixtureDb::insert(const QString& sql, const QVariantList& values) const {
    qint64 id = 0;
    withQuery(m_path, sql, values, [&](QSqlQuery& q) {
        // A server returns the new key with the insert itself.
        id = dialect::isServerUri(m_path) ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    });
    return id;
}

QStringList FixtureDb::rows(const QString& sql) const {
    QStringList out;
    withQuery(m_path, sql, {}, [&](QSqlQuery& q) {
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    });
    return out;
}

// No row at all gives a null string, whereas a Null in the first row gives "<null>", so a test can
// tell them apart. In rows() the same Null would read "NULL".
QString FixtureDb::scalar(const QString& sql) const {
    const QStringList column = execScalarColumn(sql);
    return column.isEmpty() ? QString() : column.first();
}

QString FixtureDb::writeRegistry(const QString& platform) const {
    const QString path = m_dir.filePath(QStringLiteral("registry.reg"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString escaped = m_path;
    // Backslashes are doubled first; the other way round, the backslash put before a quote would
    // be doubled as well and the quote would end the value early.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    // Both values go in with one arg() call, so a "%2" inside the platform or a percent escape in
    // a server URI is not taken for a place marker.
    f.write(QStringLiteral(
                "Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]\r\n\"MobilePlatform\"=\"%1\"\r\n\r\n"
                "[HKEY_CLASSES_ROOT\\Brevoro]\r\n\"Database\"=\"%2\"\r\n")
                .arg(platform, escaped)
                .toUtf8());
    return path;
}

} // namespace brevoro::test
