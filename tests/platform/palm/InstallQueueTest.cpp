// The install queue worked off at the start of a HotSync: files queued the way the install tool queues
// them go onto the handheld under their databases' names, and a file that cannot go stays queued.
#include "PalmTestSupport.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/InstallQueue.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/UserManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>

namespace brevoro::palm {
namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray recordDatabase(const QString& name, const QByteArray& record) {
    PdbFile file = PdbFile::newDatabase(name, fourCC(QStringLiteral("Zvek")), fourCC(QStringLiteral("Data")));
    file.addRecord(record);
    return file.serialize();
}

QByteArray application(const QString& name, const QByteArray& code) {
    PdbFile file =
        PdbFile::newDatabase(name, fourCC(QStringLiteral("Zvek")), fourCC(QStringLiteral("appl")), true);
    file.setResource(fourCC(QStringLiteral("code")), 1, code);
    return file.serialize();
}

class InstallQueueTest : public ::testing::Test {
public:
    InstallQueueTest() : user(UserManager(dir.path()).addUser(QStringLiteral("Dr Queue"))) {}
    ~InstallQueueTest() override {
        fileio::setWriteFault({});
        installqueue::setStepObserver({});
    }

    // Queues a file the way the install tool does: a copy from the installation folder.
    void queue(const QString& fileName, const QByteArray& bytes) {
        const QString source = QDir(dir.path()).filePath(QStringLiteral("source-") + fileName);
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QString queued = UserManager(dir.path()).addInstallFile(user, source);
        ASSERT_TRUE(QFile::rename(queued, QDir(user.installDir()).filePath(fileName)));
    }
    void putOnDevice(const QString& fileName, const QByteArray& bytes) {
        QFile f(device(fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString device(const QString& fileName) const { return QDir(user.deviceDir()).filePath(fileName); }
    QString queued(const QString& fileName) const { return QDir(user.installDir()).filePath(fileName); }
    QStringList queueFiles() const {
        return QDir(user.installDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // What a HotSync has claimed from the queue and not yet installed.
    QStringList claimedFiles() const {
        return QDir(QDir(user.installDir()).filePath(QStringLiteral("claimed")))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static unsigned modeOf(const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    }

    QTemporaryDir dir;
    HotSyncUser user;
};

TEST_F(InstallQueueTest, AnApplicationAndASpecialtysDatabaseGoOntoTheHandheldAndLeaveTheQueue) {
    const QByteArray app = application(QStringLiteral("Brevoro"), "new code");
    const QByteArray favourites = recordDatabase(QStringLiteral("EMIcd9_Zvek"), "410.71");
    const QByteArray patients = recordDatabase(QStringLiteral("Patients"), "a patient");
    putOnDevice(QStringLiteral("Brevoro.prc"), application(QStringLiteral("Brevoro"), "old code"));
    putOnDevice(QStringLiteral("EMIcd9_Zvek.pdb"), recordDatabase(QStringLiteral("EMIcd9_Zvek"), "old"));
    putOnDevice(QStringLiteral("Patients.pdb"), patients);
    // The file's name is the installation's; the database's own name decides where it goes.
    queue(QStringLiteral("Brevoro.prc"), app);
    queue(QStringLiteral("Cardiology Favorites.PDB"), favourites);
    // A copy the install tool is writing this moment is not queued yet: left alone, said nothing of.
    const QString beingWritten = QStringLiteral("Later.prc.hotsync-a1B2c3");
    queue(beingWritten, "half");

    const QList<installqueue::Outcome> outcomes = installqueue::install(user);

    ASSERT_EQ(outcomes.size(), 2);
    QStringList lines;
    for (const installqueue::Outcome& outcome : outcomes) {
        EXPECT_FALSE(installqueue::isWarning(outcome)) << outcome.cause.toStdString();
        lines << installqueue::logLine(outcome);
    }
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("Install - Brevoro.prc installed on the PalmOS device as \"Brevoro\"."),
                  QStringLiteral("Install - Cardiology Favorites.PDB installed on the PalmOS device as "
                                 "\"EMIcd9_Zvek\"."),
              }));
    EXPECT_EQ(readFile(device(QStringLiteral("Brevoro.prc"))), app);
    EXPECT_EQ(readFile(device(QStringLiteral("EMIcd9_Zvek.pdb"))), favourites);
    EXPECT_EQ(readFile(device(QStringLiteral("Patients.pdb"))), patients)
        << "a database nobody queued changed";
    EXPECT_FALSE(QFile::exists(device(QStringLiteral("Cardiology Favorites.PDB"))));
    EXPECT_EQ(modeOf(device(QStringLiteral("Brevoro.prc"))), 0600u);
    EXPECT_EQ(modeOf(device(QStringLiteral("EMIcd9_Zvek.pdb"))), 0600u);
    EXPECT_EQ(queueFiles(), QStringList{beingWritten});
}

// A file that cannot go onto the handheld: it stays queued as it was and is named with its cause; the
// handheld's database of that name is untouched, and the application queued beside it goes all the same.
struct Unfit {
    const char* name;
    const char* fileName;
    std::function<void(InstallQueueTest&)> arrange;
    const char* cause;
    // The queued file's bytes, when not a whole database named "EMIcd9_Zvek".
    std::function<QByteArray()> bytes = {};
};

class UnfitFile : public InstallQueueTest, public ::testing::WithParamInterface<Unfit> {};

const Unfit unfitFiles[] = {
    {"NotAPalmDatabase", "ReadMe.txt", [](InstallQueueTest&) {},
     "it is not a Palm database (.pdb) or application (.prc)."},
    {"Damaged", "Favorites.pdb", [](InstallQueueTest&) {},
     "The Palm database file \"Favorites.pdb\" is damaged: ",
     [] { return recordDatabase(QStringLiteral("EMIcd9_Zvek"), "new").first(60); }},
    // Installed, it would be a file ".pdb" that no application opens.
    {"NamesNoDatabase", "Favorites.pdb", [](InstallQueueTest&) {},
     "the Palm database file \"Favorites.pdb\" names no database.",
     [] {
         QByteArray bytes = recordDatabase(QStringLiteral("EMIcd9_Zvek"), "new");
         bytes.replace(0, 32, QByteArray(32, '\0'));
         return bytes;
     }},
    {"TwoFilesForOneDatabase", "Favorites.pdb",
     [](InstallQueueTest& t) {
         t.queue(QStringLiteral("Favorites 2.pdb"), recordDatabase(QStringLiteral("EMIcd9_Zvek"), "2"));
     },
     "the queue holds another file of the database \"EMIcd9_Zvek\" (Favorites 2.pdb)"},
    {"DiskFull", "Favorites.pdb",
     [](InstallQueueTest& t) {
         const QString favourites = t.device(QStringLiteral("EMIcd9_Zvek.pdb"));
         fileio::setWriteFault(
             [favourites](const QString& path, qint64) { return path == favourites ? ENOSPC : 0; });
     },
     "cannot be written: No space left on device"},
};

TEST_P(UnfitFile, StaysQueuedAndIsNamedWithItsCause) {
    const Unfit& unfit = GetParam();
    const QByteArray old = recordDatabase(QStringLiteral("EMIcd9_Zvek"), "old");
    putOnDevice(QStringLiteral("EMIcd9_Zvek.pdb"), old);
    const QByteArray bytes = unfit.bytes ? unfit.bytes() : recordDatabase(QStringLiteral("EMIcd9_Zvek"), "new");
    queue(QString::fromLatin1(unfit.fileName), bytes);
    queue(QStringLiteral("Brevoro.prc"), application(QStringLiteral("Brevoro"), "code"));
    unfit.arrange(*this);

    const QList<installqueue::Outcome> outcomes = installqueue::install(user);

    bool named = false;
    for (const installqueue::Outcome& outcome : outcomes) {
        if (outcome.fileName != QString::fromLatin1(unfit.fileName))
            continue;
        named = true;
        EXPECT_TRUE(installqueue::isWarning(outcome));
        const QString line = installqueue::logLine(outcome);
        EXPECT_TRUE(
            line.startsWith(QStringLiteral("Install - %1 was not installed and stays in the install queue: ")
                                .arg(QString::fromLatin1(unfit.fileName))))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(unfit.cause))) << line.toStdString();
    }
    EXPECT_TRUE(named) << "the unfit file has no line";
    EXPECT_EQ(readFile(queued(QString::fromLatin1(unfit.fileName))), bytes);
    EXPECT_EQ(readFile(device(QStringLiteral("EMIcd9_Zvek.pdb"))), old);
    EXPECT_FALSE(queueFiles().contains(QStringLiteral("Brevoro.prc")));
    EXPECT_TRUE(QFile::exists(device(QStringLiteral("Brevoro.prc"))));
    const QStringList leftInDevice =
        QDir(user.deviceDir()).entryList({QStringLiteral("*.hotsync-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftInDevice, QStringList()) << "a temporary file of the failed write stayed";
    EXPECT_EQ(QDir(user.deviceDir()).entryList({QStringLiteral(".pdb")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(claimedFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(InstallQueue, UnfitFile, ::testing::ValuesIn(unfitFiles),
                         [](const ::testing::TestParamInfo<Unfit>& info) {
                             return std::string(info.param.name);
                         });

// A database replaces the one of its name of the other kind. A crash after any step leaves the file queued,
// claimed or the database in place, and the next HotSync ends where an uninterrupted one would have; a
// newer copy queued after the crash is what the handheld ends with, the claimed older one never over it.
TEST_F(InstallQueueTest, ACrashAtEachStepLosesNothingAndTheNextHotSyncFinishes) {
    const QByteArray tools = recordDatabase(QStringLiteral("Tools"), "records now");
    const QByteArray newer = recordDatabase(QStringLiteral("Tools"), "records queued after the crash");
    for (const char* step :
         {"Tools.pdb claimed", "Tools.pdb written", "Tools.pdb other kind removed", "Tools.pdb unqueued"})
        for (const bool queuedAgain : {false, true}) {
            SCOPED_TRACE(std::string(step) + (queuedAgain ? ", a newer copy queued after it" : ""));
            const bool claimedOnly = QByteArray(step) == "Tools.pdb claimed";
            const bool unqueued = QByteArray(step) == "Tools.pdb unqueued";
            putOnDevice(QStringLiteral("Tools.prc"), application(QStringLiteral("Tools"), "resources before"));
            QFile::remove(device(QStringLiteral("Tools.pdb")));
            queue(QStringLiteral("Tools.pdb"), tools);
            installqueue::setStepObserver([step](const QString& reached) {
                if (reached == QLatin1String(step))
                    throw std::runtime_error("the process ended here");
            });
            EXPECT_THROW(installqueue::install(user), std::runtime_error);
            installqueue::setStepObserver({});
            EXPECT_EQ(QFile::exists(device(QStringLiteral("Tools.pdb"))), !claimedOnly);
            EXPECT_EQ(queueFiles(), QStringList());
            EXPECT_EQ(claimedFiles().isEmpty(), unqueued);
            if (queuedAgain)
                queue(QStringLiteral("Tools.pdb"), newer);

            const QList<installqueue::Outcome> again = installqueue::install(user);
            EXPECT_EQ(again.size(), unqueued && !queuedAgain ? 0 : 1);
            for (const installqueue::Outcome& outcome : again)
                EXPECT_FALSE(installqueue::isWarning(outcome)) << outcome.cause.toStdString();
            EXPECT_EQ(readFile(device(QStringLiteral("Tools.pdb"))), queuedAgain ? newer : tools);
            EXPECT_FALSE(QFile::exists(device(QStringLiteral("Tools.prc"))));
            EXPECT_EQ(queueFiles(), QStringList());
            EXPECT_EQ(claimedFiles(), QStringList());
        }
}

// The install tool copies a newer version into the queue while the HotSync installs the older one: the
// HotSync says it installed the older (it did), and the newer stays queued for the next HotSync, which
// installs it. Queued again at any step of the install, the newer copy is never taken for the older.
TEST_F(InstallQueueTest, AFileQueuedAgainDuringItsInstallStaysQueuedForTheNextHotSync) {
    const QByteArray older = application(QStringLiteral("Brevoro"), "version 1");
    const QByteArray newer = application(QStringLiteral("Brevoro"), "version 2");
    for (const char* step : {"Brevoro.prc claimed", "Brevoro.prc written", "Brevoro.prc unqueued"}) {
        SCOPED_TRACE(step);
        putOnDevice(QStringLiteral("Brevoro.prc"), application(QStringLiteral("Brevoro"), "version 0"));
        queue(QStringLiteral("Brevoro.prc"), older);
        installqueue::setStepObserver([&, step](const QString& reached) {
            if (reached == QLatin1String(step))
                queue(QStringLiteral("Brevoro.prc"), newer);
        });
        const QList<installqueue::Outcome> first = installqueue::install(user);
        installqueue::setStepObserver({});

        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(installqueue::logLine(first[0]),
                  QStringLiteral("Install - Brevoro.prc installed on the PalmOS device as \"Brevoro\"."));
        EXPECT_EQ(readFile(device(QStringLiteral("Brevoro.prc"))), older);
        EXPECT_EQ(queueFiles(), QStringList{QStringLiteral("Brevoro.prc")});
        EXPECT_EQ(readFile(queued(QStringLiteral("Brevoro.prc"))), newer);
        EXPECT_EQ(claimedFiles(), QStringList());

        const QList<installqueue::Outcome> next = installqueue::install(user);
        ASSERT_EQ(next.size(), 1);
        EXPECT_TRUE(next[0].installed && !next[0].stillQueued) << next[0].cause.toStdString();
        EXPECT_EQ(readFile(device(QStringLiteral("Brevoro.prc"))), newer);
        EXPECT_EQ(queueFiles(), QStringList());
    }
}

} // namespace
} // namespace brevoro::palm
