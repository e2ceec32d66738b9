// A server database installed as a practice's IT person does it: an administrator makes a login without
// the right to make databases and an empty database it owns (createuser; createdb -O), and the
// installation fills that database through the login. Runs on the test server only.
#include "common/Database.h"
#include "common/DatabaseAddress.h"
#include "common/DatabaseInstall.h"
#include "common/SqlDialect.h"
#include "platform/registry/RegistryFile.h"
#include "support/FixtureDb.h"
#include "support/OwnTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace brevoro {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString err;
};

// `extra`: variables the program runs with beside the test's own (PGPASSFILE).
ProgramRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& extra = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREVORO_BUILD_DIR"), QStringLiteral(BREVORO_BINARY_DIR));
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList installScripts() {
    return {QStringLiteral(BREVORO_SOURCE_DIR "/data/schema.sql"), QStringLiteral(BREVORO_SOURCE_DIR "/data/codes_2005.sql")};
}

// The administrator's side: logins and databases on the test server, removed again at the end.
class Administrator {
public:
    // On the server whose maintenance database `serverUri` names: the shared test server unless given.
    explicit Administrator(const QString& serverUri = test::testServerUri())
        : m_server(serverUri),
          m_admin(QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::Id128)) {
        m_admin.open(m_server);
    }
    ~Administrator() {
        for (const QString& name : m_databases)
            install::runAsWritten(m_admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                               .arg(address::quotedIdentifier(name)));
        for (const QString& role : m_roles)
            m_admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    }
    // createuser ROLE (without CREATEDB unless mayCreate)
    QString login(bool mayCreate) {
        const QString role = unique(QStringLiteral("practice"));
        m_admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN %2").arg(role, mayCreate ? "CREATEDB" : "NOCREATEDB"));
        m_roles.append(role);
        return role;
    }
    // A name for a database that is dropped at the end, whoever makes it.
    QString databaseName(const QString& stem = QStringLiteral("brevoro")) {
        m_databases.append(unique(stem));
        return m_databases.last();
    }
    // createdb -O ROLE NAME
    QString emptyDatabaseOf(const QString& role, const QString& name) {
        if (!m_databases.contains(name))
            m_databases.append(name);
        install::runAsWritten(
            m_admin,
            QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(address::quotedIdentifier(name), role));
        return name;
    }
    QString emptyDatabaseOf(const QString& role) { return emptyDatabaseOf(role, databaseName()); }
    // dropdb NAME
    void drop(const QString& name) {
        install::runAsWritten(
            m_admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(address::quotedIdentifier(name)));
    }
    bool exists(const QString& name) {
        QSqlQuery q = m_admin.exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name});
        return q.next() && q.value(0).toInt() == 1;
    }
    // The tables, views and sequences of the database, and whether it has the case-insensitive text type.
    QString content(const QString& name) {
        DbConnection look(unique(QStringLiteral("look")));
        look.open(install::sameServerUri(m_server, name));
        QSqlQuery q = look.exec(QStringLiteral(
            "SELECT count(*), (SELECT count(*) FROM pg_extension WHERE extname = 'citext') FROM pg_class AS c "
            "JOIN pg_namespace AS n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
            "AND c.relkind IN ('r', 'v', 'S')"));
        q.next();
        const QString relations = q.value(0).toLongLong() > 0 ? QStringLiteral("tables") : QStringLiteral("empty");
        return relations + (q.value(1).toInt() > 0 ? QStringLiteral(", citext") : QString());
    }
    // One value of the database (its tables as the scripts made them).
    QString scalar(const QString& name, const QString& sql) {
        DbConnection look(unique(QStringLiteral("look")));
        look.open(install::sameServerUri(m_server, name));
        QSqlQuery q = look.exec(sql);
        return q.next() ? q.value(0).toString() : QString();
    }
    // The comment the database is marked with (a demo installation's), empty when none.
    QString comment(const QString& name) {
        QSqlQuery q = m_admin.exec(
            QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"),
            {name});
        return q.next() ? q.value(0).toString() : QString();
    }
    // The database's address as the login gives it.
    QString uriFor(const QString& name, const QString& role) const {
        QString uri = install::sameServerUri(m_server, name);
        uri.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + role);
        return uri;
    }

private:
    static QString unique(const QString& stem) {
        return stem + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    QString m_server;
    DbConnection m_admin;
    QStringList m_databases;
    QStringList m_roles;
};

// brevoro_dbinstall with the installation scripts, as the login.
TEST(ServerInstall, AnAdministratorsEmptyDatabaseIsFilledAndAnythingElseIsLeftAlone) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server's logins";
    struct Case {
        const char* name;
        bool mayCreate;         // the login may make databases
        bool administratorMade; // an administrator made an empty database for it
        bool brokenScript;      // the scripts fail half-way
        bool create;            // --create: make a database that does not exist
        int exitCode;
        const char* said;       // part of what the program says on failure
        const char* after;      // the database afterwards ("" = none)
    };
    const Case cases[] = {
        {"an administrator's empty database, a login without CREATEDB", false, true, false, false, 0, "",
         "tables, citext"},
        {"no database, a login without CREATEDB", false, false, false, true, 1, "createdb -O", ""},
        {"no database, a login that may make one, not asked to", true, false, false, false, 1, "createdb -O",
         ""},
        {"no database, a login that may make one, asked to", true, false, false, true, 0, "",
         "tables, citext"},
        {"a failed run in an administrator's database", false, true, true, false, 1, "Broken", "empty"},
        {"a failed run in a database it made", true, false, true, true, 1, "Broken", ""},
    };
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.sql"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE Broken (Broken_ID INTEGER PRIMARY KEY, oops);\n");
    file.close();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Administrator admin;
        const QString role = admin.login(c.mayCreate);
        const QString name = c.administratorMade ? admin.emptyDatabaseOf(role) : admin.databaseName();
        QStringList args{admin.uriFor(name, role)};
        if (c.create)
            args.prepend(QStringLiteral("--create"));
        args += installScripts();
        if (c.brokenScript)
            args += broken;
        const ProgramRun run = runProgram(QStringLiteral(DBINSTALL_PROGRAM), args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.said))) << run.err.toStdString();
        const QString after = admin.exists(name) ? admin.content(name) : QString();
        EXPECT_EQ(after.toStdString(), c.after);
        if (c.exitCode != 0 || after != QStringLiteral("tables, citext"))
            continue;
        // Installed once; a second run leaves it as it is.
        const ProgramRun again = runProgram(QStringLiteral(DBINSTALL_PROGRAM),
                                            QStringList{admin.uriFor(name, role)} << installScripts());
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_TRUE(again.err.contains(QStringLiteral("holds tables already; it is left as it is"))) << again.err.toStdString();
    }
}

// A name longer than the server keeps is refused before any connection: the server would cut it to its
// first 63 bytes and fill the administrator's database of that name, or make one under it.
TEST(ServerInstall, ANameLongerThanTheServerKeepsIsRefusedWithOrWithoutCreate) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server's logins";
    Administrator admin;
    const QString role = admin.login(true);
    const QString kept = admin.emptyDatabaseOf(role, admin.databaseName(QString(50, u'b')));
    ASSERT_EQ(kept.toUtf8().size(), dialect::kServerNameBytes);
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "--create" : "without --create");
        QStringList args{admin.uriFor(kept + u'x', role)};
        if (create)
            args.prepend(QStringLiteral("--create"));
        const ProgramRun run = runProgram(QStringLiteral(DBINSTALL_PROGRAM), args << installScripts());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("is 64 bytes long; a database server keeps names of at most 63 "
                                                    "bytes")))
            << run.err.toStdString();
        EXPECT_EQ(admin.content(kept).toStdString(), "empty");
    }
}

// scripts/demo-install --postgres into an administrator's empty database, as a login without CREATEDB;
// a failed run leaves no folder behind.
TEST(ServerInstall, TheDemoInstallationFillsAnAdministratorsDatabaseAndAFailedOneLeavesNoFolder) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server's logins";
    Administrator admin;
    const QString role = admin.login(false);
    QTemporaryDir dir;
    const QString script = QStringLiteral(BREVORO_SOURCE_DIR "/scripts/demo-install");

    const QString made = admin.emptyDatabaseOf(role);
    const QString demo = dir.filePath(QStringLiteral("demo"));
    const ProgramRun ok = runProgram(script, {QStringLiteral("--postgres"), admin.uriFor(made, role), demo});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(admin.content(made).toStdString(), "tables, citext");
    QFile registry(QDir(demo).filePath(QStringLiteral("registry.reg")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    const registry::RegistryFile settings = registry::RegistryFile::parse(
        QString::fromUtf8(registry.readAll()), registry.fileName());
    const auto database = settings.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("Database"));
    ASSERT_TRUE(database);
    EXPECT_EQ(database->text, admin.uriFor(made, role));
    // A second PC refuses the handheld of a server database without the switch.
    const auto networkDb =
        settings.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("NetworkDB"));
    ASSERT_TRUE(networkDb);
    EXPECT_EQ(networkDb->text.toStdString(), "1");

    const QString missing = admin.databaseName();
    const QString failed = dir.filePath(QStringLiteral("failed"));
    const ProgramRun refused =
        runProgram(script, {QStringLiteral("--postgres"), admin.uriFor(missing, role), failed});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("createdb -O %1 %2").arg(role, missing))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(failed)) << "a failed run left its folder behind";
    EXPECT_FALSE(admin.exists(missing));
}

// The settings file the README's server section shows is whole: the file's first line, the platform, and
// an address the data layer takes, with NetworkDB on.
TEST(ServerInstall, TheReadmesSettingsFileIsWhole) {
    QFile readme(QStringLiteral(BREVORO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## Several PCs, one database server"));
    const qsizetype begin =
        text.indexOf(QStringLiteral("```\nWindows Registry Editor Version 5.00"), section);
    ASSERT_GE(begin, section) << "the server section shows no whole settings file";
    const qsizetype end = text.indexOf(QStringLiteral("\n```"), begin + 4);
    const registry::RegistryFile settings =
        registry::RegistryFile::parse(text.mid(begin + 4, end - begin - 4), QStringLiteral("README.md"));
    const auto platform = settings.value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro"),
                                         QStringLiteral("MobilePlatform"));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->text.toStdString(), "palm");
    const auto database =
        settings.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("Database"));
    ASSERT_TRUE(database);
    const auto location = dialect::parseLocation(database->text);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->engine, dialect::Engine::PostgreSQL);
    const auto networkDb =
        settings.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("NetworkDB"));
    ASSERT_TRUE(networkDb);
    EXPECT_EQ(networkDb->text.toStdString(), "1");
}

// A demo installation marks and makes anew the database its address names and no other: a name keeps its
// letter case (BrevoroProd is not brevoroprod, which holds a practice's installation) and may hold a '-'.
TEST(ServerInstall, TheDemoMarksAndMakesAnewOnlyTheDatabaseItsAddressNames) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server's logins";
    Administrator admin;
    const QString role = admin.login(true);
    const QString practice = admin.emptyDatabaseOf(role, admin.databaseName(QStringLiteral("brevoroprod")));
    QString demo = practice;
    demo.replace(QStringLiteral("brevoroprod"), QStringLiteral("BrevoroProd"));
    admin.emptyDatabaseOf(role, demo);
    QTemporaryDir dir;
    const QString script = QStringLiteral(BREVORO_SOURCE_DIR "/scripts/demo-install");
    const QString patients = QStringLiteral("SELECT count(*) FROM Patient_T");

    ASSERT_EQ(runProgram(QStringLiteral(DBINSTALL_PROGRAM),
                         QStringList{admin.uriFor(practice, role)} << installScripts())
                  .exitCode,
              0);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "the first demo installation" : "made anew");
        const ProgramRun made = runProgram(script, {QStringLiteral("--postgres"), admin.uriFor(demo, role),
                                                    dir.filePath(QStringLiteral("demo"))});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        EXPECT_EQ(admin.comment(demo).toStdString(), "Brevoro demo installation");
        EXPECT_NE(admin.scalar(demo, patients), QStringLiteral("0"));
        EXPECT_EQ(admin.comment(practice).toStdString(), "");
    }
    const ProgramRun refused = runProgram(script, {QStringLiteral("--postgres"), admin.uriFor(practice, role),
                                                   dir.filePath(QStringLiteral("refused"))});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("holds tables already; it is left as it is")))
        << refused.err.toStdString();
    EXPECT_EQ(admin.content(practice).toStdString(), "tables, citext");
    EXPECT_EQ(admin.scalar(practice, patients).toStdString(), "0");
    EXPECT_EQ(admin.comment(practice).toStdString(), "");

    const QString dashed = admin.databaseName(QStringLiteral("brevoro-demo"));
    const ProgramRun withDash =
        runProgram(script, {QStringLiteral("--postgres"), admin.uriFor(dashed, role),
                            QStringLiteral("--create"), dir.filePath(QStringLiteral("dashed"))});
    EXPECT_EQ(withDash.exitCode, 0) << withDash.err.toStdString();
    EXPECT_EQ(admin.content(dashed).toStdString(), "tables, citext");
    EXPECT_EQ(admin.comment(dashed).toStdString(), "Brevoro demo installation");
}

// The README's server set-up, line for line, on a server of the test's own that asks the practice's login
// for its password (scram) and keeps it to its own database: the administrator makes the database, the
// password lies in a password file (PGPASSFILE, as ~/.pgpass), and the installation fills it; the demo
// installation, the README's other choice, refuses the filled database and fills an empty one.
TEST(ServerInstall, TheReadmesSetUpWorksOnAServerThatKeepsTheLoginToItsOwnDatabase) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server's logins";
    test::OwnTestServer server;
    server.authenticate({QStringLiteral("local brevoro_pw brevoro_pw scram-sha-256"),
                         QStringLiteral("local all brevoro_pw reject"),
                         QStringLiteral("local all all trust")});
    Administrator admin(server.uri());
    const QString login = QStringLiteral("brevoro_pw");
    const QString database = admin.emptyDatabaseOf(login, QStringLiteral("brevoro_pw"));
    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("pgpass"));
    QFile pgpass(passwords);
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    pgpass.write(QStringLiteral("%1:5432:%2:%3:brevoro_pw_secret\n")
                     .arg(server.socketFolder(), database, login)
                     .toUtf8());
    pgpass.close();
    ASSERT_TRUE(QFile::setPermissions(passwords, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QProcessEnvironment env;
    env.insert(QStringLiteral("PGPASSFILE"), passwords);
    const QString uri = admin.uriFor(database, login);
    const QString script = QStringLiteral(BREVORO_SOURCE_DIR "/scripts/demo-install");
    const QString patients = QStringLiteral("SELECT count(*) FROM Patient_T");

    const ProgramRun installed =
        runProgram(QStringLiteral(DBINSTALL_PROGRAM), QStringList{uri} << installScripts(), env);
    EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
    EXPECT_EQ(admin.content(database).toStdString(), "tables, citext");

    const QString refusedDir = dir.filePath(QStringLiteral("refused"));
    const ProgramRun refused = runProgram(script, {QStringLiteral("--postgres"), uri, refusedDir}, env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("holds tables already; it is left as it is")))
        << refused.err.toStdString();
    EXPECT_EQ(admin.scalar(database, patients).toStdString(), "0");
    EXPECT_FALSE(QFileInfo::exists(refusedDir));

    admin.drop(database);
    admin.emptyDatabaseOf(login, database);
    const QString demoDir = dir.filePath(QStringLiteral("demo"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "the demo installation" : "made anew");
        const ProgramRun made = runProgram(script, {QStringLiteral("--postgres"), uri, demoDir}, env);
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        EXPECT_NE(admin.scalar(database, patients), QStringLiteral("0"));
    }
}

} // namespace
} // namespace brevoro
