// brevoro_hotsync as the sync manager: what the install tool queued goes onto the handheld at the start
// of the HotSync, before the conduit reads it; and a command line it cannot run ends with its own status.
#include "ProgramRun_support.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brevoro::test {
namespace {

const QString User = QStringLiteral("Dr Install");

class HotSyncInstallQueue : public ::testing::Test {
protected:
    HotSyncInstallQueue() : m_db(FixtureDb::WithCodes), m_registry(m_db.writeRegistry()) {
        palm::UserManager(m_palm.path()).addUser(User);
        EXPECT_EQ(palmdb({QStringLiteral("--user"), User, QStringLiteral("init")}).exitCode, 0);
    }

    ProgramRun palmdb(const QStringList& args) const {
        return runProgram(QStringLiteral(PALMDB_PROGRAM), args, m_registry, m_palm.path());
    }
    ProgramRun hotsync() const {
        return runProgram(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), User}, m_registry,
                          m_palm.path());
    }
    // Queues a file of the installation folder for the user, as the install tool does.
    void queue(const QString& file) const {
        const palm::UserManager users(m_palm.path());
        users.addInstallFile(users.requireUser(User), file);
    }
    QString installation(const QString& name) const { return QDir(m_installation.path()).filePath(name); }
    QString userFile(const QString& name) const {
        return QDir(m_palm.path()).filePath(User + QLatin1Char('/') + name);
    }

    FixtureDb m_db;
    QString m_registry;
    QTemporaryDir m_palm;
    QTemporaryDir m_installation;
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The application and a specialty's ICD-9 favourites are installed and leave the queue; the favourite the
// specialty brings reaches the database in the same HotSync, so the conduit read the installed database.
// A damaged file queued beside them stays queued, is named in the log, and the HotSync runs all the same.
TEST_F(HotSyncInstallQueue, TheQueueGoesOntoTheHandheldBeforeTheConduitReadsIt) {
    const QString app = installation(QStringLiteral("Brevoro.prc"));
    ASSERT_EQ(palmdb({QStringLiteral("make-app"), app, QStringLiteral("--version"), QStringLiteral("2.0")})
                  .exitCode,
              0);
    const QString specialty = installation(QStringLiteral("specialty"));
    ASSERT_TRUE(QDir().mkpath(specialty));
    ASSERT_EQ(palmdb({QStringLiteral("--device"), specialty, QStringLiteral("init")}).exitCode, 0);
    ASSERT_EQ(palmdb({QStringLiteral("--device"), specialty, QStringLiteral("add"), QStringLiteral("icd9fav"),
                      QStringLiteral("EM_ICD9=999.91"), QStringLiteral("EM_ICD9_Desc=Specialty favourite")})
                  .exitCode,
              0);
    const QString favourites = installation(QStringLiteral("Cardiology Favorites.pdb"));
    ASSERT_TRUE(QFile::copy(QDir(specialty).filePath(QStringLiteral("EMIcd9_Zvek.pdb")), favourites));
    const QString damaged = installation(QStringLiteral("Notes.pdb"));
    QFile notes(damaged);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a Palm database at all");
    notes.close();
    for (const QString& file : {app, favourites, damaged})
        queue(file);

    const ProgramRun r = hotsync();

    // The damaged file is a warning; the HotSync itself went well.
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("Install - Brevoro.prc installed on the PalmOS device as \"Brevoro\".")))
        << r.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(
        "Install - Cardiology Favorites.pdb installed on the PalmOS device as \"EMIcd9_Zvek\".")))
        << r.out.toStdString();
    EXPECT_TRUE(
        lines[2].startsWith(QStringLiteral("Install - Notes.pdb was not installed and stays in the install "
                                           "queue: The Palm database file \"Notes.pdb\" is damaged")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nOK brevoro_conduit 0 patients synchronized")))
        << r.out.toStdString();
    const QString log = QString::fromUtf8(readFile(userFile(QStringLiteral("hotsync.log"))));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(log.contains(lines[i])) << lines[i].toStdString() << " is not in hotsync.log";
    EXPECT_TRUE(log.contains(QStringLiteral("HotSync completed with warnings")));

    EXPECT_EQ(QDir(userFile(QStringLiteral("install"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Notes.pdb")});
    EXPECT_EQ(readFile(userFile(QStringLiteral("device/Brevoro.prc"))), readFile(app));
    for (const char* installed : {"device/Brevoro.prc", "device/EMIcd9_Zvek.pdb"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(userFile(QString::fromLatin1(installed))).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << installed << " is open to other users of the PC";
    }
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT EM_Desc_NV FROM lkPalmEM_T WHERE EM_Number_NV = '999.91'")),
              QStringLiteral("Specialty favourite"));

    // The next HotSync finds the queue as this one left it: the damaged file alone, named again.
    const ProgramRun again = hotsync();
    EXPECT_FALSE(again.out.contains(QStringLiteral("Brevoro.prc"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("Install - Notes.pdb was not installed")))
        << again.out.toStdString();
}

// A command line brevoro_hotsync cannot run, or a user it does not know: the status, and the first words it
// says on its standard error (or output, for --help).
struct CommandLine {
    const char* name;
    QStringList args;
    int status;
    QString says;
};

class HotSyncCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(HotSyncCommandLine, EndsWithItsStatusAndSaysWhy) {
    const CommandLine& line = GetParam();
    QTemporaryDir palm;
    palm::UserManager(palm.path()).addUser(QStringLiteral("Dr Install"));
    palm::UserManager(palm.path()).addUser(QStringLiteral("Dr Other"));
    const ProgramRun r = runProgram(QStringLiteral(HOTSYNC_PROGRAM), line.args,
                                    QStringLiteral("/nonexistent.reg"), palm.path());
    EXPECT_EQ(r.exitCode, line.status) << r.err.toStdString();
    const QString said = QString(line.says).replace(QStringLiteral("<root>"), palm.path());
    const QString words = line.status == 0 ? r.out : r.err;
    EXPECT_TRUE(words.startsWith(said)) << words.toStdString();
    if (line.status == 64) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("\n\nUsage: "))) << "no usage after a wrong command line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Status, HotSyncCommandLine,
    ::testing::Values(
        CommandLine{"UserWithoutName",
                    {QStringLiteral("--user")},
                    64,
                    QStringLiteral("brevoro_hotsync: Missing value after '--user'.")},
        CommandLine{"UnknownOption",
                    {QStringLiteral("--usr"), QStringLiteral("Dr Install")},
                    64,
                    QStringLiteral("brevoro_hotsync: Unknown option 'usr'.")},
        CommandLine{"NoUser", {}, 64, QStringLiteral("brevoro_hotsync: --user NAME is required.")},
        CommandLine{"NameWithBlankUnquoted",
                    {QStringLiteral("--user"), QStringLiteral("Dr"), QStringLiteral("Install")},
                    64,
                    QStringLiteral("brevoro_hotsync: unexpected argument \"Install\"")},
        CommandLine{
            "UnknownUser",
            {QStringLiteral("--user"), QStringLiteral("Dr Nobody")},
            2,
            QStringLiteral("brevoro_hotsync: there is no HotSync user \"Dr Nobody\" in <root>; its HotSync "
                           "users are \"Dr Install\", \"Dr Other\".\n")},
        CommandLine{"Help", {QStringLiteral("--help")}, 0, QStringLiteral("Usage: ")}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro::test
