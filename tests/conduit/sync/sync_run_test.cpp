/*
 * Runs whole HotSyncs against real fixture databases and checks the log, the desktop tables and
 * the handheld's records afterwards. A test prepares a HandheldSyncFixture, plants or removes what
 * its case needs, calls runHotSync with an action and reads the outcome back through the fixture.
 * Together the cases fix the order of a run: the main handheld databases are checked first, then
 * the desktop connection is opened, then come the check of the last PC and the sync time. The
 * refresh status tells how far a run got: "0|0" means it ended before the desktop was signalled.
 */
#include "handheld_sync_support.h"

#include "common/Database.h"
#include "conduit/data/DE1.h"
#include "conduit/sync/ConduitSyncSteps.h"
#include "handheld/PreferenceRecords.h"
#include "platform/palm/ClientNotify.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/UserManager.h"

#include <gtest/gtest.h>

namespace brevoro::test::sync {
namespace {

using palm::activity::Information;
using palm::activity::Warning;

const QString DoNothingLine = QStringLiteral("brevoro_conduit - Sync configured to Do Nothing");
const QString OkSummary =
    QStringLiteral("OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device");

// Text and activity must match on the same entry, so a right text logged at the wrong level does
// not count.
bool hasLine(const QList<palm::LogEntry>& log, const QString& text, qint32 activity) {
    for (const auto& e : log)
        if (e.text == text && e.activity == activity)
            return true;
    return false;
}

// For messages that end in an error description the test does not want to pin.
bool hasLineStarting(const QList<palm::LogEntry>& log, const QString& start, qint32 activity) {
    for (const auto& e : log)
        if (e.text.startsWith(start) && e.activity == activity)
            return true;
    return false;
}

// The identifier is worked out from this fixture's Palm folder, and the result has the name=value
// form that preferences() returns, so the two can be compared directly.
QString thisPc(const HandheldSyncFixture& f) {
    return QStringLiteral("Last Sync PC ID=") +
           conduit::prefs::pcIdentifierText(palm::pcIdentifier(f.palmRoot()));
}

// Each of the three main databases is removed in turn, with a new fixture for each so that one
// case cannot affect the next.
TEST(SyncRun, MissingMainDatabaseEndsTheRunBeforeTheDesktopDatabaseIsTouched) {
    for (const QString& database :
         {QStringLiteral("Charge"), QStringLiteral("Visits"), QStringLiteral("Patients")}) {
        SCOPED_TRACE(database.toStdString());
        HandheldSyncFixture f;
        f.removeDatabase(database);
        // Taken beforehand because the fixture database may already list physicians; the test
        // needs the count to stay the same, not to be zero.
        const QString physiciansBefore =
            f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM lkCharging_Physician_T"));

        const auto log = f.runHotSync(palm::syncaction::Synchronize);

        ASSERT_EQ(log.size(), 1) << texts(log).join('\n').toStdString();
        EXPECT_EQ(log[0].activity, Warning);
        EXPECT_TRUE(log[0].text.startsWith(QStringLiteral(
            "brevoro_conduit - Sync Error, Error retrieving Brevoro database.  Run Brevoro on the PalmOS "
            "device and "
            "try synchronizing again.\r\nModule: Brevoro_Other_Fncts\r\nSub: MainDatabasesExist\r\n"
            "Error number: -2147213296\r\n Error description: ")));
        // The message uses the singular, so removing Visits has to give "Visit DB does not exist."
        const QString piece =
            database == QLatin1String("Charge")   ? QStringLiteral("\r\nCharge DB does not exist.")
            : database == QLatin1String("Visits") ? QStringLiteral("\r\nVisit DB does not exist.")
                                                  : QStringLiteral("\r\nPatient DB does not exist.");
        EXPECT_TRUE(log[0].text.endsWith(piece));
        // Unlike the refusals further down, this end comes before the desktop is signalled, so
        // neither the flag nor the count moves.
        EXPECT_EQ(f.refreshStatus(), QStringLiteral("0|0"));
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM lkCharging_Physician_T")),
                  physiciansBefore);
        // Not even this PC's identifier was stored on the handheld.
        EXPECT_TRUE(f.preferences().isEmpty());
    }
}

// The action skips the exchange of patients but not the bookkeeping around it. The action line
// must come before the summary.
TEST(SyncRun, DoNothingStillRecordsThePhysicianTheTimeAndTheRefreshFlag) {
    HandheldSyncFixture f;
    const auto log = f.runHotSync(palm::syncaction::DoNothing);

    ASSERT_EQ(log.size(), 2) << texts(log).join('\n').toStdString();
    EXPECT_EQ(log[0].text, DoNothingLine);
    EXPECT_EQ(log[0].activity, Information);
    EXPECT_EQ(log[1].text, OkSummary);
    EXPECT_EQ(log[1].activity, Information);
    EXPECT_EQ(f.chargingPhysicianRows(HandheldSyncFixture::UserName), 1);
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
    const QStringList prefs = f.preferences();
    // The order follows the run: the check of the last PC stores its identifier first, and the
    // time of the HotSync is added near the end.
    ASSERT_EQ(prefs.size(), 2);
    EXPECT_EQ(prefs[0], thisPc(f));
    EXPECT_TRUE(prefs[1].startsWith(QStringLiteral("LastHotSyncDate=")));
    // The time depends on the clock, so the test asks just for some text after the equals sign.
    EXPECT_GT(prefs[1].size(), QStringLiteral("LastHotSyncDate=").size());
}

// Every PC's desktop program compares the count with the one it last noticed; the flag alone reaches
// only the first program that clears it.
struct CountCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool countMissing; // a database whose programs have not added the count yet
};

class SyncRunCount : public ::testing::TestWithParam<CountCase> {};

// Two runs are needed to tell the flag from the count: the flag is either 0 or 1, while the count
// must go from 1 to 2.
TEST_P(SyncRunCount, EveryHotSyncSetsTheFlagAndRaisesTheCountOnce) {
    HandheldSyncFixture f;
    // Dropped before the first run. refreshStatus reads this very column, so getting "1|1"
    // afterwards proves that the run added it again and counted itself.
    if (GetParam().countMissing)
        f.db().exec(QStringLiteral("ALTER TABLE Prefs_T DROP COLUMN Refresh_Count_IN"));
    f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));

    // Clears the flag but leaves the count at 1, so the second run has to set the one and raise
    // the other.
    f.db().exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Status_BT = 0")); // one desktop program noticed
    // Gives the second run a patient to exchange, which shows that a run with real work still
    // raises the count by one.
    f.addPatient(QStringLiteral("HH-7"));
    f.runHotSync(palm::syncaction::Synchronize);
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|2"));
    // The preferences the desktop program keeps are as they were.
    EXPECT_EQ(f.db().rows(QStringLiteral("SELECT Synch_Suppress_BT, Archive_Records_BT, Archive_Rec_Color_IN, "
                                         "To_HH_Color_IN FROM Prefs_T")),
              QStringList({"0|0|12632256|12648447"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, SyncRunCount,
                         ::testing::Values(CountCase{"WithTheCount", false},
                                           CountCase{"WithoutTheCountYet", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SyncRun, ADatabaseThatCannotTakeTheCountStillGetsTheFlag) {
    // As a login that may not alter tables leaves it: the conduit's upgrade could not add the count.
    FixtureDb db;
    db.exec(QStringLiteral("ALTER TABLE Prefs_T DROP COLUMN Refresh_Count_IN"));
    // The steps are used directly on an opened connection. A full run would go through the
    // upgrade, which would add the column back and spoil the case.
    conduit::ConduitSyncSteps steps;
    steps.dataEnvironment().dbconnBrevoro().open(db.path());
    steps.setSyncNotifyBitForPC();
    // Closed before the result is read through the fixture's own access to the database.
    steps.closeConnection();
    // Read with its own query because refreshStatus names the dropped column.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT Refresh_Status_BT, Synch_Suppress_BT FROM Prefs_T")),
              QStringList({"1|0"}));
}

// Actions 4 and 7 announce an install, while 5, 8 and -1 are passed over without an action line.
// In each case the run still ends with the summary and signals the desktop.
TEST(SyncRun, ActionsWithoutTheExchangeSayWhatTheyDid) {
    struct Case {
        qint32 action;
        QString actionLine; // empty: no action line
    };
    const Case cases[] = {
        {4, QStringLiteral("brevoro_conduit - Sync configured to Install")},
        {7, QStringLiteral("brevoro_conduit - Sync configured to Install")},
        {5, QString()},
        {8, QString()},
        {-1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        HandheldSyncFixture f;
        const auto log = f.runHotSync(c.action);
        QStringList expected;
        if (!c.actionLine.isEmpty())
            expected << QStringLiteral("[-1] ") + c.actionLine;
        // The -1 in brackets is the Information activity as texts() prints it, and has nothing to
        // do with the action -1 among the cases.
        expected << QStringLiteral("[-1] ") + OkSummary;
        EXPECT_EQ(texts(log), expected);
        EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
    }
}

// The four actions must give the same result: the handheld's patient arrives on the desktop, and
// no action line is logged.
TEST(SyncRun, EveryExchangeActionRunsTheTwoWayPass) {
    for (qint32 action : {0, 1, 2, 3}) {
        SCOPED_TRACE(action);
        HandheldSyncFixture f;
        f.addPatient(QStringLiteral("HH-1"));

        const auto log = f.runHotSync(action);

        EXPECT_EQ(texts(log),
                  QStringList{QStringLiteral("[-1] OK brevoro_conduit 1 patients synchronized and 0 patients "
                                             "added to PalmOS device")});
        EXPECT_EQ(
            f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV = 'HH-1'")),
            QStringLiteral("1"));
        // The patient is still on the handheld, and the pass has not sent it back as a second
        // record.
        EXPECT_EQ(f.countRecords(QStringLiteral("Patients")), 1);
        EXPECT_EQ(f.preferences().size(), 2); // this PC, and the LastHotSyncDate written
        EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
    }
}

// The second run has to find the row that the first one inserted; a lookup that missed it would
// leave two.
TEST(SyncRun, TheHotSyncUserBecomesAChargingPhysicianOnce) {
    HandheldSyncFixture f;
    f.runHotSync(palm::syncaction::DoNothing);
    f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_EQ(f.chargingPhysicianRows(HandheldSyncFixture::UserName), 1);
}

TEST(SyncRun, AUserAlreadyListedIsNotAddedAgain) {
    HandheldSyncFixture f;
    // The name in the SQL must stay equal to HandheldSyncFixture::UserName, or the run would add
    // the user and the count below would still be 1.
    f.db().exec(
        QStringLiteral("INSERT INTO lkCharging_Physician_T (Charging_Physician_NV) VALUES ('Dr Sync')"));
    f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_EQ(f.chargingPhysicianRows(HandheldSyncFixture::UserName), 1);
}

// Both conditions are needed for the refusal: a stored identifier of another PC and at least one
// patient on the handheld. The next test takes them away one at a time.
TEST(SyncRun, AnotherPcWithPatientsOnTheHandheldIsRefused) {
    HandheldSyncFixture f;
    f.addPreference(QStringLiteral("Last Sync PC ID"), QStringLiteral(" 12345"));
    f.addPatient(QStringLiteral("HH-1"));

    const auto log = f.runHotSync(palm::syncaction::DoNothing);

    // One entry means that the run stopped before the Do Nothing line and the summary.
    ASSERT_EQ(log.size(), 1) << texts(log).join('\n').toStdString();
    EXPECT_EQ(log[0].activity, Warning);
    EXPECT_TRUE(log[0].text.startsWith(QStringLiteral(
        "brevoro_conduit - Sync Error, Please delete all patients before attempting to synchronize "
        "to a different PC.  Error number: -1 Error description: ")));
    // The other PC's identifier stays, leading space included, so the handheld is refused again
    // until its patients are gone. No sync time was added either.
    EXPECT_EQ(f.preferences(), QStringList{QStringLiteral("Last Sync PC ID= 12345")});
    // The physician is entered after this gate, so a refused user leaves no row.
    EXPECT_EQ(f.chargingPhysicianRows(HandheldSyncFixture::UserName), 0);
    // The connection was open when the gate refused: the desktop is told all the same.
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
}

TEST(SyncRun, AnotherPcMayTakeOverAnEmptyHandheldOrANetworkDatabase) {
    struct Case {
        bool patients;
        QStringList registryExtras;
    };
    // The first case has another PC's identifier but no patients; the second has a patient, but
    // the registry says the database is on a network, which lifts the refusal.
    const Case cases[] = {
        {false, {}},
        {true, {QStringLiteral("\"NetworkDB\"=dword:00000001")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patients);
        HandheldSyncFixture f(c.registryExtras);
        f.addPreference(QStringLiteral("Last Sync PC ID"), QStringLiteral(" 12345"));
        if (c.patients)
            f.addPatient(QStringLiteral("HH-1"));

        const auto log = f.runHotSync(palm::syncaction::DoNothing);

        EXPECT_TRUE(hasLine(log, OkSummary, Information)) << texts(log).join('\n').toStdString();
        const QStringList prefs = f.preferences();
        ASSERT_EQ(prefs.size(), 2); // the same record took the new identifier, and LastHotSyncDate came
        // The identifier replaces the planted value in the record at index 0. Had it been added as
        // a new record, the size above would be 3.
        EXPECT_EQ(prefs[0], thisPc(f));
    }
}

// Preference is not among the main databases checked at the start, so its absence is noticed
// later, with the desktop connection already open. That is why the refresh status is "1|1" here
// and "0|0" when Charge, Visits or Patients is missing.
TEST(SyncRun, AHandheldWithoutItsPreferenceDatabaseIsRefused) {
    HandheldSyncFixture f;
    f.removeDatabase(QStringLiteral("Preference"));
    const auto log = f.runHotSync(palm::syncaction::DoNothing);
    ASSERT_EQ(log.size(), 1) << texts(log).join('\n').toStdString();
    EXPECT_TRUE(log[0].text.startsWith(QStringLiteral(
        "brevoro_conduit - Sync Error, Brevoro database's do not exist on the PalmOS device.  Run "
        "Brevoro on the PalmOS device to correct this problem.  Error number: -2147213296")));
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
}

// A value that cannot be read as a time must end the run with a warning and no summary. It also
// has to survive: overwriting it with the current time would hide the failure from the next run.
TEST(SyncRun, AnUnreadableLastHotSyncTimeStopsTheRunAndStaysAsItWas) {
    HandheldSyncFixture f;
    f.addPreference(QStringLiteral("LastHotSyncDate"), QStringLiteral("not a date"));
    const auto log = f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_TRUE(
        hasLineStarting(log, QStringLiteral("brevoro_conduit - Error retrieving Brevoro database."), Warning))
        << texts(log).join('\n').toStdString();
    EXPECT_FALSE(hasLine(log, OkSummary, Information));
    EXPECT_TRUE(f.preferences().contains(QStringLiteral("LastHotSyncDate=not a date")));
}

// The error number is left out of the comparison, which stops after "Number: ".
TEST(SyncRun, AMissingApplicationPreferenceBlockEndsTheExchangeInTheErrorBlock) {
    HandheldSyncFixture f;
    f.removePalmPreferences();
    const auto log = f.runHotSync(palm::syncaction::Synchronize);
    ASSERT_EQ(log.size(), 1) << texts(log).join('\n').toStdString();
    EXPECT_TRUE(
        log[0].text.startsWith(QStringLiteral("********************\r\nbrevoro_conduit - Sync Error -\r\n"
                                              "Module: CSync\r\nSub: Synchornize\r\nNumber: ")));
    // The identifier was stored before the failure and the time would have come after it, so the
    // handheld already belongs to this PC although the exchange did not finish.
    EXPECT_EQ(f.preferences(), QStringList{thisPc(f)}); // no LastHotSyncDate written
    EXPECT_EQ(f.refreshStatus(), QStringLiteral("1|1"));
}

// The clean-up happens even with an action that exchanges no patients.
TEST(SyncRun, PreparingTheHandheldDropsDeletedRecordsAndKeepsLiveOnes) {
    HandheldSyncFixture f;
    f.addPatient(QStringLiteral("LIVE"));
    // One deleted record is also dirty and the one in Visits is not; both must go, so the dirty
    // flag does not save a deleted record.
    f.addRecord(QStringLiteral("Patients"), QByteArray(23, '\0'),
                palm::recattr::Delete | palm::recattr::Dirty);
    f.addRecord(QStringLiteral("Visits"), QByteArray(23, '\0'), palm::recattr::Delete);
    f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_EQ(f.countRecords(QStringLiteral("Patients")), 1);
    EXPECT_EQ(f.countRecords(QStringLiteral("Visits")), 0);
}

// The first run ends in an error. Once the database is back, the same fixture must log exactly the
// two lines of a normal run, which fails if an error flag or message is carried over within the
// process.
TEST(SyncRun, NothingOfOneRunLeaksIntoTheNext) {
    HandheldSyncFixture f;
    f.removeDatabase(QStringLiteral("Visits"));
    f.runHotSync(palm::syncaction::DoNothing);
    palm::RecordAdapter::create(f.deviceDir(), QStringLiteral("Visits"), QStringLiteral("Zvek"));
    const auto log = f.runHotSync(palm::syncaction::DoNothing);
    EXPECT_EQ(texts(log),
              (QStringList{QStringLiteral("[-1] ") + DoNothingLine, QStringLiteral("[-1] ") + OkSummary}));
}

} // namespace
} // namespace brevoro::test::sync
