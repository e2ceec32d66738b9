// HotSyncs run the way a person runs them: palmdb stages the handheld, brevoro_hotsync loads the
// built conduit, on a temporary Palm folder and a fixture database.
#include "ProgramRun_support.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <sys/stat.h>

namespace brevoro::test {
namespace {

// Each test gets a fresh fixture object, so a Palm folder, a database and a registry file of its
// own, and nothing one test leaves behind reaches the next.
class HotSyncEndToEnd : public ::testing::Test {
protected:
    static inline const QString User = QStringLiteral("Dr End");

    // Ends with a known user, a known PC identifier and an initialised handheld, the state every
    // test here starts from. The check is an EXPECT because a fatal assertion cannot be used in a
    // constructor.
    HotSyncEndToEnd() : m_db(FixtureDb::WithCodes), m_registry(m_db.writeRegistry()) {
        palm::UserManager(m_palm.path()).addUser(User);
        // The identifier lies at the root of the Palm folder, beside the users' folders. It is
        // fixed at 4242 so that tests can tell this PC from another one, and closed so that the
        // text is on disk before a program starts.
        QFile pcid(QDir(m_palm.path()).filePath(QStringLiteral("pcid")));
        pcid.open(QIODevice::WriteOnly);
        pcid.write("4242\n");
        pcid.close();
        const ProgramRun init = palmdb({QStringLiteral("init")});
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    ProgramRun run(const QString& program, const QStringList& args) const {
        return runProgram(program, args, m_registry, m_palm.path());
    }
    // Prepending runs backwards: the name goes in first and the option before it, so {"init"}
    // becomes {"--user", "Dr End", "init"}. The list is taken by value, which leaves the caller's
    // own untouched.
    ProgramRun palmdb(QStringList args) const {
        args.prepend(User);
        args.prepend(QStringLiteral("--user"));
        return run(QStringLiteral(PALMDB_PROGRAM), args);
    }
    ProgramRun hotsync(const QStringList& extra = {}) const {
        return run(QStringLiteral(HOTSYNC_PROGRAM), QStringList{QStringLiteral("--user"), User} + extra);
    }

    QString userFile(const QString& name) const {
        return QDir(m_palm.path()).filePath(User + QLatin1Char('/') + name);
    }
    // A log that cannot be opened reads as empty text, so a test looking for a message in it fails
    // rather than stops.
    QString hotsyncLog() const {
        QFile f(userFile(QStringLiteral("hotsync.log")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Counts rows instead of asking whether one exists, so a user added twice shows as 2.
    int physicianRows() const {
        return m_db
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM lkCharging_Physician_T WHERE Charging_Physician_NV = "
                               "'Dr End'"))
            .toInt();
    }
    QString refresh() const { return m_db.scalar(QStringLiteral("SELECT Refresh_Status_BT FROM Prefs_T")); }
    // Opening for writing truncates the file, so this section replaces whatever conduits.ini held.
    // The file is closed when f goes out of scope, before the caller can start a HotSync.
    void setNextAction(int action) const {
        QFile f(userFile(QStringLiteral("conduits.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[Zvek]\nNextAction=%1\n").arg(action).toUtf8());
    }

    // The order of these members matters: m_registry is initialised from m_db, and m_palm must
    // exist before the constructor body adds the user to it.
    FixtureDb m_db;
    QString m_registry;
    QTemporaryDir m_palm;
};

TEST_F(HotSyncEndToEnd, AHandheldWithoutVisitsIsRefusedAndTheDatabaseStaysUnchanged) {
    // The removal also proves that init had created the Visits database; without it the refusal
    // below would have no known cause.
    ASSERT_TRUE(QFile::remove(userFile(QStringLiteral("device/Visits.pdb"))));
    const ProgramRun r = hotsync();
    // A refused HotSync failed: the sync host says so in its status.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sub: MainDatabasesExist"))) << r.out.toStdString();
    // The leading line break makes the message start a line of the output, not merely appear
    // inside one.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nVisit DB does not exist."))) << r.out.toStdString();
    // No physician row and a refresh flag still at 0 show that the refusal came before the conduit
    // added the user or signalled the desktop.
    EXPECT_EQ(physicianRows(), 0);
    EXPECT_EQ(refresh(), QStringLiteral("0"));
    EXPECT_TRUE(hotsyncLog().contains(QStringLiteral("Visit DB does not exist.")));
}

TEST_F(HotSyncEndToEnd, ACompleteHandheldAddsTheUserOnceAndSignalsTheDesktop) {
    // The second pass meets a database that already holds the user, which is what puts "once" to
    // the test: a blind insert would leave two rows.
    for (int i = 0; i < 2; ++i) {
        const ProgramRun r = hotsync();
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral(
            "OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")))
            << r.out.toStdString();
    }
    EXPECT_EQ(physicianRows(), 1);
    EXPECT_EQ(refresh(), QStringLiteral("1"));
    // Two start lines after two runs mean that the log is appended to, not rewritten by each
    // HotSync.
    EXPECT_EQ(hotsyncLog().count(QStringLiteral("HotSync started")), 2);
    // 4242 is the content of the pcid file, now found on the handheld. The blank after the equals
    // sign belongs to the stored value.
    EXPECT_TRUE(palmdb({QStringLiteral("dump"), QStringLiteral("Preference")})
                    .out.contains(QStringLiteral("FieldValue= 4242")));
}

TEST_F(HotSyncEndToEnd, DoNothingForTheNextHotSyncOnly) {
    // Action 6 is the one that the conduit reports as "Do Nothing" in the first run.
    setNextAction(6);
    const ProgramRun first = hotsync();
    EXPECT_EQ(first.exitCode, 0) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("brevoro_conduit - Sync configured to Do Nothing")));
    EXPECT_TRUE(first.out.contains(
        QStringLiteral("OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")));
    // Even a HotSync that does nothing ends with the OK line and raises the refresh flag.
    EXPECT_EQ(refresh(), QStringLiteral("1"));

    // conduits.ini is not written again between the runs, so the second HotSync shows that the
    // action was used up by the first.
    const ProgramRun second = hotsync();
    EXPECT_FALSE(second.out.contains(QStringLiteral("Do Nothing"))) << second.out.toStdString();
}

TEST_F(HotSyncEndToEnd, AHandheldWithAnotherPcsPatientsIsRefused) {
    // The handheld says it last synchronized with PC 17 while this PC is 4242; the patient added
    // next gives it data that belongs to the other PC.
    ASSERT_EQ(palmdb({QStringLiteral("add"), QStringLiteral("preference"),
                      QStringLiteral("FieldName=Last Sync PC ID"), QStringLiteral("FieldValue= 17")})
                  .exitCode,
              0);
    ASSERT_EQ(palmdb({QStringLiteral("add"), QStringLiteral("patient"), QStringLiteral("PatientAccount=HH-9"),
                      QStringLiteral("LastName=Moss")})
                  .exitCode,
              0);
    const ProgramRun r = hotsync();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.contains(QStringLiteral("brevoro_conduit - Sync Error, Please delete all patients "
                                              "before attempting to synchronize to a different PC.")))
        << r.out.toStdString();
    // The refusal leaves both sides alone: no physician is added here, and the handheld still
    // names PC 17 below, so a repeated HotSync does not find it taken over by this PC.
    EXPECT_EQ(physicianRows(), 0);
    const QString prefs = palmdb({QStringLiteral("dump"), QStringLiteral("Preference")}).out;
    EXPECT_TRUE(prefs.contains(QStringLiteral("FieldValue= 17"))) << prefs.toStdString();
}

TEST_F(HotSyncEndToEnd, TheHostNamesTheConduitAndRefusesUnknownUsers) {
    // Listing the conduits needs no user, so the program is run directly and not through
    // hotsync(), which would add one.
    const ProgramRun info = run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--info")});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith(QStringLiteral("0: Brevoro Conduit\n"))) << info.out.toStdString();

    const ProgramRun unknown =
        run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Nobody")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Nobody")));

    // The user is a known one this time, so the failure can only come from the conduit library,
    // and the message has to name its path.
    const ProgramRun missing =
        run(QStringLiteral(HOTSYNC_PROGRAM),
            {QStringLiteral("--user"), User, QStringLiteral("--conduit"), QStringLiteral("/nonexistent.so")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("/nonexistent.so")));
}

// What others on the PC may do with a file or folder: nothing, for anything that holds patients.
QString openToOthers(const QFileInfo& info) {
    // The group counts as others too: a file with mode 0640 is reported for its group read bit,
    // one with 0600 is not.
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // An empty string stands for a private file, so the caller can collect every result and drop
    // the empty ones at the end.
    return (info.permissions() & others) ? info.absoluteFilePath() : QString();
}

// A HotSync from a Palm folder it makes itself: the folders, the handheld's databases (those palmdb
// first made and those the HotSync rewrote), the preferences, this PC's identifier and the log are the
// owner's alone under the usual umask, and the writers force nothing wider under a strict one. The
// database file's log and shared-memory files follow the file's own permissions.
TEST(HotSyncFiles, EveryFileOfThePalmFolderIsTheOwnersAloneWhateverTheUmask) {
    const QString user = QStringLiteral("Dr Private");
    // Under 022 a file created with the customary 0666 ends as 0644, readable by all, so the
    // writers must narrow it themselves. Under 077 the mask alone would do, and only a writer that
    // widens permissions afterwards would fail.
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(mask, 3, 8, QLatin1Char('0')).toStdString());
        // Programs started from here inherit the mask. The old one is put back after the last run
        // so that later tests in this process do not run under it.
        const mode_t before = ::umask(mask);
        FixtureDb db(FixtureDb::WithCodes);
        // A database on a server has no local file. For a local one the permissions are narrowed
        // before the programs open it, because the side files checked below take theirs from it.
        if (!db.onServer())
            QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString registry = db.writeRegistry();
        QTemporaryDir top;
        // The root is a folder that does not exist yet. QTemporaryDir makes its own folder
        // private, so testing that one would say nothing about the code that creates a Palm
        // folder.
        const QString palmRoot = QDir(top.path()).filePath(QStringLiteral("palm"));
        palm::UserManager(palmRoot).addUser(user);
        // A failing program is recorded without leaving the test, so the umask is restored in any
        // case.
        auto run = [&](const QString& program, QStringList args) {
            args.prepend(user);
            args.prepend(QStringLiteral("--user"));
            const ProgramRun r = runProgram(program, args, registry, palmRoot);
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        };
        run(QStringLiteral(PALMDB_PROGRAM), {QStringLiteral("init")});
        // A checked patient gives the HotSync a record to work on, so the files examined are not
        // just those of an empty handheld.
        run(QStringLiteral(PALMDB_PROGRAM), {QStringLiteral("add"), QStringLiteral("patient"),
                                             QStringLiteral("PatientID=-1"), QStringLiteral("PatientAccount=P-1"),
                                             QStringLiteral("LastName=Quill"), QStringLiteral("Checked=1")});
        run(QStringLiteral(HOTSYNC_PROGRAM), {});
        ::umask(before);

        QStringList seen;
        QStringList open;
        // Hidden and system entries are included so that no leftover dot file escapes the check.
        QDirIterator walk(palmRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        // The walk yields what lies below the root but not the root itself, so that is checked on
        // its own.
        open << openToOthers(QFileInfo(palmRoot));
        while (walk.hasNext()) {
            const QFileInfo entry(walk.next());
            seen << entry.fileName();
            open << openToOthers(entry);
        }
        if (!db.onServer())
            for (const char* side : {"-wal", "-shm"})
                if (const QFileInfo file(db.path() + QLatin1String(side)); file.exists())
                    open << openToOthers(file);
        open.removeAll(QString());
        // Comparing the joined list with an empty text makes a failure print the path of each open
        // file.
        EXPECT_EQ(open.join(u'\n').toStdString(), "") << "open to other users of the PC";
        // Guards against a pass on an empty folder: the files must have been written for their
        // permissions to mean anything.
        for (const char* expected : {"device", "install", "hotsync.log", "pcid", "Patients.pdb", "Preference.pdb",
                                     "EMIcd9_Zvek.pdb", "Saved Preferences.prc"})
            EXPECT_TRUE(seen.contains(QString::fromLatin1(expected))) << expected << " was not written";
    }
}

// Two PCs whose first HotSyncs start together on a database that lacks what start-up adds: each adds
// what it still finds missing, the indexes of the other count as made, and neither says a word of it.
TEST(HotSyncFiles, TwoPcsStartingTogetherOnAFreshDatabaseBothBringItUpToDateSilently) {
    // How far the two HotSyncs overlap varies from run to run, so the race is tried three times,
    // each on a new database.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        FixtureDb db(FixtureDb::WithCodes, /*upgraded*/ false);
        const QString registry = db.writeRegistry();
        // The process is held by pointer because a QProcess can be neither copied nor moved. Being
        // the last member it is destroyed first, which ends a program still running after a failed
        // assertion before its Palm folder is deleted.
        struct Pc {
            QTemporaryDir palm;
            QString user;
            std::unique_ptr<QProcess> hotsync;
        };
        std::array<Pc, 2> pcs;
        for (int i = 0; i < 2; ++i) {
            Pc& pc = pcs[size_t(i)];
            pc.user = QStringLiteral("Dr Pc%1").arg(i + 1);
            palm::UserManager(pc.palm.path()).addUser(pc.user);
            // The handhelds are prepared one after the other, before any HotSync starts, so only
            // the HotSyncs themselves compete for the database.
            const ProgramRun init = runProgram(QStringLiteral(PALMDB_PROGRAM),
                                               {QStringLiteral("--user"), pc.user, QStringLiteral("init")}, registry,
                                               pc.palm.path());
            ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
            pc.hotsync = std::make_unique<QProcess>();
            // runProgram returns a finished result and so cannot overlap two programs; the
            // settings they need are therefore put into the environment here.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BREVORO_REGISTRY"), registry);
            env.insert(QStringLiteral("BREVORO_PALM_ROOT"), pc.palm.path());
            env.insert(QStringLiteral("BREVORO_CONDUIT"), QStringLiteral(CONDUIT_LIBRARY));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            pc.hotsync->setProcessEnvironment(env);
        }
        // Both are started before either is waited for. Starting and waiting in one loop would run
        // them in turn and remove the race.
        for (Pc& pc : pcs)
            pc.hotsync->start(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), pc.user});
        for (Pc& pc : pcs) {
            ASSERT_TRUE(pc.hotsync->waitForFinished(60000));
            const QString out = QString::fromUtf8(pc.hotsync->readAllStandardOutput());
            const QString err = QString::fromUtf8(pc.hotsync->readAllStandardError());
            EXPECT_EQ(pc.hotsync->exitCode(), 0) << pc.user.toStdString() << ": " << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("OK brevoro_conduit"))) << out.toStdString();
            // Any text here fails the test, even with exit code 0, since losing the race for an
            // index must not be reported.
            EXPECT_EQ(err.toStdString(), "") << pc.user.toStdString() << " said it on its standard error";
        }
        // Both names must be there, so neither HotSync lost or replaced the row of the other.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T WHERE "
                                           "Charging_Physician_NV IN ('Dr Pc1', 'Dr Pc2')")),
                  QStringLiteral("2"));
    }
}

} // namespace
} // namespace brevoro::test
