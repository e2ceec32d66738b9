// HotSyncs run the way a person runs them: palmdb stages the handheld, brevoro_hotsync loads the
// built conduit, on a temporary Palm folder and a fixture database.
#include "ProgramRun_support.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::test {
namespace {

class HotSyncEndToEnd : public ::testing::Test {
protected:
    static inline const QString User = QStringLiteral("Dr End");

    HotSyncEndToEnd() : m_db(FixtureDb::WithCodes), m_registry(m_db.writeRegistry()) {
        palm::UserManager(m_palm.path()).addUser(User);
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
    QString hotsyncLog() const {
        QFile f(userFile(QStringLiteral("hotsync.log")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    int physicianRows() const {
        return m_db
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM lkCharging_Physician_T WHERE Charging_Physician_NV = "
                               "'Dr End'"))
            .toInt();
    }
    QString refresh() const { return m_db.scalar(QStringLiteral("SELECT Refresh_Status_BT FROM Prefs_T")); }
    void setNextAction(int action) const {
        QFile f(userFile(QStringLiteral("conduits.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[Zvek]\nNextAction=%1\n").arg(action).toUtf8());
    }

    FixtureDb m_db;
    QString m_registry;
    QTemporaryDir m_palm;
};

TEST_F(HotSyncEndToEnd, AHandheldWithoutVisitsIsRefusedAndTheDatabaseStaysUnchanged) {
    ASSERT_TRUE(QFile::remove(userFile(QStringLiteral("device/Visits.pdb"))));
    const ProgramRun r = hotsync();
    // A refused HotSync failed: the sync host says so in its status.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sub: MainDatabasesExist"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nVisit DB does not exist."))) << r.out.toStdString();
    EXPECT_EQ(physicianRows(), 0);
    EXPECT_EQ(refresh(), QStringLiteral("0"));
    EXPECT_TRUE(hotsyncLog().contains(QStringLiteral("Visit DB does not exist.")));
}

TEST_F(HotSyncEndToEnd, ACompleteHandheldAddsTheUserOnceAndSignalsTheDesktop) {
    for (int i = 0; i < 2; ++i) {
        const ProgramRun r = hotsync();
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral(
            "OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")))
            << r.out.toStdString();
    }
    EXPECT_EQ(physicianRows(), 1);
    EXPECT_EQ(refresh(), QStringLiteral("1"));
    EXPECT_EQ(hotsyncLog().count(QStringLiteral("HotSync started")), 2);
    EXPECT_TRUE(palmdb({QStringLiteral("dump"), QStringLiteral("Preference")})
                    .out.contains(QStringLiteral("FieldValue= 4242")));
}

TEST_F(HotSyncEndToEnd, DoNothingForTheNextHotSyncOnly) {
    setNextAction(6);
    const ProgramRun first = hotsync();
    EXPECT_EQ(first.exitCode, 0) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("brevoro_conduit - Sync configured to Do Nothing")));
    EXPECT_TRUE(first.out.contains(
        QStringLiteral("OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")));
    EXPECT_EQ(refresh(), QStringLiteral("1"));

    const ProgramRun second = hotsync();
    EXPECT_FALSE(second.out.contains(QStringLiteral("Do Nothing"))) << second.out.toStdString();
}

TEST_F(HotSyncEndToEnd, AHandheldWithAnotherPcsPatientsIsRefused) {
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
    EXPECT_EQ(physicianRows(), 0);
    const QString prefs = palmdb({QStringLiteral("dump"), QStringLiteral("Preference")}).out;
    EXPECT_TRUE(prefs.contains(QStringLiteral("FieldValue= 17"))) << prefs.toStdString();
}

TEST_F(HotSyncEndToEnd, TheHostNamesTheConduitAndRefusesUnknownUsers) {
    const ProgramRun info = run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--info")});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith(QStringLiteral("0: Brevoro Conduit\n"))) << info.out.toStdString();

    const ProgramRun unknown =
        run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Nobody")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Nobody")));

    const ProgramRun missing =
        run(QStringLiteral(HOTSYNC_PROGRAM),
            {QStringLiteral("--user"), User, QStringLiteral("--conduit"), QStringLiteral("/nonexistent.so")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("/nonexistent.so")));
}

} // namespace
} // namespace brevoro::test
