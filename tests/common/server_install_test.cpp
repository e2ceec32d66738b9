// A server database installed as a practice's IT person does it: an administrator makes a login without
// the right to make databases and an empty database it owns (createuser; createdb -O), and the
// installation fills that database through the login. Runs on the test server only.
#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "support/FixtureDb.h"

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

ProgramRun runProgram(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREVORO_BUILD_DIR"), QStringLiteral(BREVORO_BINARY_DIR));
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
    Administrator() : m_admin(QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::Id128)) {
        m_admin.open(test::testServerUri());
    }
    ~Administrator() {
        for (const QString& name : m_databases)
            m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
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
    QString databaseName() {
        m_databases.append(unique(QStringLiteral("brevoro")));
        return m_databases.last();
    }
    // createdb -O ROLE NAME
    QString emptyDatabaseOf(const QString& role) {
        const QString name = databaseName();
        m_admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, role));
        return name;
    }
    bool exists(const QString& name) {
        QSqlQuery q = m_admin.exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name});
        return q.next() && q.value(0).toInt() == 1;
    }
    // The tables, views and sequences of the database, and how many codes it holds (-1: no code table).
    QString content(const QString& name) {
        DbConnection look(unique(QStringLiteral("look")));
        look.open(install::sameServerUri(test::testServerUri(), name));
        QSqlQuery q = look.exec(QStringLiteral(
            "SELECT count(*), (SELECT count(*) FROM pg_extension WHERE extname = 'citext') FROM pg_class AS c "
            "JOIN pg_namespace AS n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
            "AND c.relkind IN ('r', 'v', 'S')"));
        q.next();
        const QString relations = q.value(0).toLongLong() > 0 ? QStringLiteral("tables") : QStringLiteral("empty");
        return relations + (q.value(1).toInt() > 0 ? QStringLiteral(", citext") : QString());
    }
    // The database's address as the login gives it.
    static QString uriFor(const QString& name, const QString& role) {
        QString uri = install::sameServerUri(test::testServerUri(), name);
        uri.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + role);
        return uri;
    }

private:
    static QString unique(const QString& stem) {
        return stem + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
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
        int exitCode;
        const char* said;       // part of what the program says on failure
        const char* after;      // the database afterwards ("" = none)
    };
    const Case cases[] = {
        {"an administrator's empty database, a login without CREATEDB", false, true, false, 0, "", "tables, citext"},
        {"no database, a login without CREATEDB", false, false, false, 1, "createdb -O", ""},
        {"no database, a login that may make one", true, false, false, 0, "", "tables, citext"},
        {"a failed run in an administrator's database", false, true, true, 1, "Broken", "empty"},
        {"a failed run in a database it made", true, false, true, 1, "Broken", ""},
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
        QStringList args{Administrator::uriFor(name, role)};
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
        const ProgramRun again = runProgram(QStringLiteral(DBINSTALL_PROGRAM), QStringList{Administrator::uriFor(name, role)} << installScripts());
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_TRUE(again.err.contains(QStringLiteral("holds tables already; it is left as it is"))) << again.err.toStdString();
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
    const ProgramRun ok = runProgram(script, {QStringLiteral("--postgres"), Administrator::uriFor(made, role), demo});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(admin.content(made).toStdString(), "tables, citext");
    QFile registry(QDir(demo).filePath(QStringLiteral("registry.reg")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(registry.readAll()).contains(Administrator::uriFor(made, role)));

    const QString missing = admin.databaseName();
    const QString failed = dir.filePath(QStringLiteral("failed"));
    const ProgramRun refused = runProgram(script, {QStringLiteral("--postgres"), Administrator::uriFor(missing, role), failed});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("createdb -O %1 %2").arg(role, missing))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(failed)) << "a failed run left its folder behind";
    EXPECT_FALSE(admin.exists(missing));
}

} // namespace
} // namespace brevoro
