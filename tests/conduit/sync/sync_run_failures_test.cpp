// How the sync run behaves when one of its own steps fails, with the desktop side played by a fake.
#include "conduit/sync/CSync.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncSteps.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/UserManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

// Records the steps it is asked for; a step named in `failing` throws.
class ScriptedSteps : public SyncSteps {
public:
    // Holds the names in call order, including a step that went on to throw, so tests can check
    // both whether a step was reached and what came last.
    QStringList calls;
    QStringList failing;
    // Mirrors the connection: set by isDBConnectionOpen, cleared by closeConnection, and reported
    // to the run through isConnectionOpen.
    bool open = false;

    void readSyncFlags() override { step(QStringLiteral("readSyncFlags")); }
    bool isDBConnectionOpen(palm::SystemAdapter&) override {
        // The step comes before the flag is set, so a failure scripted here leaves the connection
        // closed.
        step(QStringLiteral("isDBConnectionOpen"));
        open = true;
        return true;
    }
    bool checkLastSyncPCID(palm::SystemAdapter&, palm::DbQuery&) override {
        step(QStringLiteral("checkLastSyncPCID"));
        return true;
    }
    bool readLastHotSyncDate(palm::SystemAdapter&, palm::DbQuery&) override {
        step(QStringLiteral("readLastHotSyncDate"));
        return true;
    }
    void writeLastHotSyncDate(palm::SystemAdapter&, palm::DbQuery&) override {
        step(QStringLiteral("writeLastHotSyncDate"));
    }
    void parsePalmPreferences(const QByteArray&) override { step(QStringLiteral("parsePalmPreferences")); }
    // Answering false means the physician is not listed yet, which leads the run on to
    // insertChargingPhysician. The first test below relies on that to make the insert fail.
    bool lookupChargingPhysician(const QString&) override {
        step(QStringLiteral("lookupChargingPhysician"));
        return false;
    }
    void closeLookupChargingPhysician() override { step(QStringLiteral("closeLookupChargingPhysician")); }
    void insertChargingPhysician(const QString&) override { step(QStringLiteral("insertChargingPhysician")); }
    // Not recorded in calls, since it is a question about state and not a step that can be made to
    // fail.
    bool isConnectionOpen() override { return open; }
    void setSyncNotifyBitForPC() override { step(QStringLiteral("setSyncNotifyBitForPC")); }
    void closeConnection() override {
        // A scripted failure throws before the flag is cleared, so the connection still counts as
        // open afterwards and a run that simply tried again would show up as a second call.
        step(QStringLiteral("closeConnection"));
        open = false;
    }
    void release() override { step(QStringLiteral("release")); }

private:
    void step(const QString& name) {
        // Recorded before the check, otherwise a failing step would be missing from calls and
        // could not be counted.
        calls << name;
        if (failing.contains(name))
            throw ConduitError(3021, name + QStringLiteral(" failed"));
    }
};

class SyncRunFailures : public ::testing::Test {
protected:
    // m_user is built from the path of m_root, so m_root has to stay declared before it. No
    // Preference database is created here: the fake answers the steps that take a query without
    // using it.
    SyncRunFailures() : m_user(palm::UserManager(m_root.path()).addUser(QStringLiteral("Dr Fake"))) {
        for (const char* name : {"Patients", "Visits", "Charge"})
            palm::RecordAdapter::create(m_user.deviceDir(), QString::fromLatin1(name),
                                        QStringLiteral("Zvek"));
        palm::AppPreferences(m_user.deviceDir()).store(QStringLiteral("Zvek"), 3, QByteArray(31, '\0'));
    }

    // Calls Synchornize directly instead of going through the conduit's entry point, and returns
    // the texts without their activities. The scope is declared after the context, so it ends
    // first and never outlives what it refers to.
    QStringList run(ScriptedSteps& steps, qint32 action) {
        palm::SyncContext context(m_user, action, m_root.path());
        palm::SyncContext::Scope scope(context);
        CSync sync(steps);
        sync.Synchornize();
        QStringList lines;
        for (const auto& e : context.log().entries())
            lines << e.text;
        return lines;
    }

    QTemporaryDir m_root;
    palm::HotSyncUser m_user;
};

// The insert fails after the connection was opened. The run must then leave out the last sync
// time, so that a broken run does not pass for a finished one, yet still set the notify bit and
// end with release.
TEST_F(SyncRunFailures, AnErrorAfterTheConnectionOpenedStillSignalsTheDesktop) {
    ScriptedSteps steps;
    steps.failing << QStringLiteral("insertChargingPhysician");
    const QStringList log = run(steps, 6);
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("Module: CSync\r\nSub: Synchornize\r\nNumber: 3021")));
    EXPECT_FALSE(steps.calls.contains(QStringLiteral("writeLastHotSyncDate")));
    EXPECT_TRUE(steps.calls.contains(QStringLiteral("setSyncNotifyBitForPC")));
    EXPECT_EQ(steps.calls.last(), QStringLiteral("release"));
}

// Two end steps throw in the same run. Each must be tried once and logged in an error block of its
// own, and the first failure must not keep the connection from being closed or release from being
// called.
TEST_F(SyncRunFailures, FailingEndStepsAreLoggedOnceEachAndTheRunEnds) {
    ScriptedSteps steps;
    steps.failing << QStringLiteral("setSyncNotifyBitForPC") << QStringLiteral("closeConnection");
    const QStringList log = run(steps, 6);
    EXPECT_EQ(steps.calls.count(QStringLiteral("setSyncNotifyBitForPC")), 1);
    EXPECT_EQ(steps.calls.count(QStringLiteral("closeConnection")), 1);
    EXPECT_EQ(steps.calls.count(QStringLiteral("release")), 1);
    // The hyphen after "Sync Error" belongs to the title line of the error block, so the filter
    // counts blocks and skips a summary line.
    EXPECT_EQ(log.filter(QStringLiteral("Sync Error -")).size(), 2) << log.join('\n').toStdString();
}

TEST_F(SyncRunFailures, TheRefusalAndTheMissingDatabaseHaveTextsOfTheirOwn) {
    struct Case {
        qint32 number;
        QString start;
    };
    // The error number alone chooses the text: -1 gives the refusal of a different PC, 0x80042010
    // the missing databases. Other numbers, such as 3021 above, end up in the general error block.
    const Case cases[] = {
        {-1, QStringLiteral("brevoro_conduit - Sync Error, Please delete all patients")},
        {qint32(0x80042010u),
         QStringLiteral("brevoro_conduit - Sync Error, Brevoro database's do not exist")},
    };
    for (const Case& c : cases) {
        // A steps object whose switch reading raises the number.
        class Raising : public ScriptedSteps {
        public:
            explicit Raising(qint32 n) : m_number(n) {}
            // Throws without going through step, so the number is free to choose and the call is
            // not recorded.
            void readSyncFlags() override { throw ConduitError(m_number, QStringLiteral("raised")); }

        private:
            qint32 m_number;
        } steps(c.number);
        const QStringList log = run(steps, 0);
        // A single line also proves that no summary follows the error.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(c.start)) << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(QStringLiteral("\r\nModName: CSync\r\nSub: Synchornize\r\n")));
    }
}

TEST_F(SyncRunFailures, EveryRunStartsWithTheFlagsAndCountsReset) {
    // These globals outlive a run. The values planted here stand for what an earlier run left
    // behind; without the reset the summary would count 9 patients and the error flag would still
    // be down.
    syncGlobals().noSyncError = false;
    syncGlobals().numPatientsSynced = 9;
    ScriptedSteps steps;
    const QStringList log = run(steps, 6);
    EXPECT_TRUE(syncGlobals().noSyncError);
    EXPECT_TRUE(
        log.contains(QStringLiteral("OK brevoro_conduit 0 patients synchronized and 0 patients added to "
                                    "PalmOS device")));
}

} // namespace
} // namespace brevoro::conduit
