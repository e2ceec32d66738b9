/*
 * Runs whole HotSyncs against a staged handheld and a fixture database, then checks the rows, the
 * handheld records and the log they leave. A table of scenarios supplies a stage step and a check
 * step, and one parameterized test runs them around a HotSync, with snapshots of both sides taken
 * between staging and running. The longer single tests stage their own data and follow the keys
 * from the database back to the handheld. Since a rewrite changes record ids, two handheld states
 * are compared through a text that replaces ids by positions. The test of the conduit's tables
 * stands apart: it uses the merge fixture and calls the table check directly.
 */
#include "MergeFixture_support.h"
#include "ScenarioHarness_support.h"

#include "common/SchemaUpgrade.h"
#include "conduit/merge/RecordOrigin.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

namespace brevoro::test::merge {
namespace {

// The conduit's own tables are changed only where the database lacks a part of them: a database missing
// any one table or column gets it at the next HotSync's look, and keeps the rows it holds.
TEST(ConduitTables, EachMissingPartIsMadeAtTheNextLook) {
    // Each case takes away exactly one part with a single statement and then names the part to
    // look for. No case removes a column that the row inserted below fills in, so the same insert
    // serves them all.
    struct Case {
        const char* name;
        const char* removal;
        QString table;
        QString column; // empty: the whole table
    } const cases[] = {
        {"first given column", "ALTER TABLE HotSync_Origin_T DROP COLUMN First_Given_NV",
         QStringLiteral("HotSync_Origin_T"), QStringLiteral("First_Given_NV")},
        {"base column", "ALTER TABLE HotSync_Origin_T DROP COLUMN Base_NV",
         QStringLiteral("HotSync_Origin_T"), QStringLiteral("Base_NV")},
        {"frozen base column", "ALTER TABLE HotSync_Origin_T DROP COLUMN Frozen_Base_NV",
         QStringLiteral("HotSync_Origin_T"), QStringLiteral("Frozen_Base_NV")},
        {"given texts column", "ALTER TABLE HotSync_Origin_T DROP COLUMN Given_Texts_NV",
         QStringLiteral("HotSync_Origin_T"), QStringLiteral("Given_Texts_NV")},
        {"set table", "DROP TABLE HotSync_Set_T", QStringLiteral("HotSync_Set_T"), {}},
        {"identity table", "DROP TABLE HotSync_Identity_T", QStringLiteral("HotSync_Identity_T"), {}},
        {"header table", "DROP TABLE HotSync_Header_T", QStringLiteral("HotSync_Header_T"), {}},
    };
    // Every case gets a new fixture, so the part under test is the one thing lacking and the table
    // holds just the one row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        // The row goes in before the part is removed. Finding Row_ID 42 afterwards shows that the
        // table was extended where it stood; dropping and remaking the whole table would also
        // bring back the missing column but lose the row.
        f.db.exec(QStringLiteral(
            "INSERT INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Identity_NV, "
            "Handheld_Created_IN, Record_ID, Record_Key_NV, Row_ID, Sent_Set_NV, Merged_Key_NV, "
            "Merged_Set_NV) VALUES ('Dr Merge', 'Patients', 'id', 1, 7, 'key', 42, '', 'key', 'id')"));
        f.db.exec(QString::fromLatin1(c.removal));
        // The check is called by itself, with no HotSync around it, so nothing else could have
        // made the missing part.
        conduit::origin::ensureTable(f.de.dbconnBrevoro());
        DbConnection& connection = f.de.dbconnBrevoro();
        if (c.column.isEmpty())
            EXPECT_TRUE(schema::hasTable(connection, c.table));
        else
            EXPECT_TRUE(schema::hasColumn(connection, c.table, c.column));
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT Row_ID FROM HotSync_Origin_T WHERE Record_ID = 7")), "42");
    }
}

// The complete line for one merged handheld patient and no desktop patient sent. It is compared
// for equality, so a wrong count or any word after the text fails the test too.
const QString OkSummary1 =
    QStringLiteral("OK brevoro_conduit 1 patients synchronized and 0 patients added to PalmOS device");

QString join(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// The handheld as the application sees it: records in index order with their fields, the record ids
// left out and a patient's visit pointer given as the index of the visit record it points to. Two
// rewrites of the same data give the same text, although the handheld hands out new record ids.
QString handheldContents(const ScenarioHarness& h) {
    QStringList out;
    // Read once and used for both the visit lines and the positions, so that position 1 in a
    // patient's line means the second V line of the same text.
    const auto visits = h.visits();
    // Turns a record id into something that survives a rewrite. With visits 501 and 502 on the
    // handheld, a pointer of 502 gives "1", a pointer of 0 gives "none", and 777 gives "dangling",
    // so a broken pointer never looks like an absent one.
    auto visitIndex = [&visits](qint64 recordId) {
        for (qsizetype i = 0; i < visits.size(); ++i)
            if (visits[i].uniqueId == recordId)
                return QString::number(i);
        return recordId == 0 ? QStringLiteral("none") : QStringLiteral("dangling");
    };
    for (const auto& p : h.patients())
        out << QStringLiteral("P c%1 a%2 id%3 %4 %5,%6 tag%7 visit:%8")
                   .arg(p.category)
                   .arg(p.attributes)
                   .arg(p.record.PatientID)
                   .arg(p.record.PatientAccount, p.record.LastName, p.record.FirstName)
                   .arg(p.record.TAG)
                   .arg(visitIndex(p.record.VisitUniqueID));
    for (const auto& v : visits)
        out << QStringLiteral("V c%1 a%2 id%3 pt%4 room%5 doa%6 charges%7")
                   .arg(v.category)
                   .arg(v.attributes)
                   .arg(v.record.VisitID)
                   .arg(v.record.PatientID)
                   .arg(v.record.Room)
                   .arg(v.record.DOA.GetPalmOSDateType())
                   .arg(v.record.VisitNumCharges);
    // A charge is described by its keys and codes; its procedure date is not part of the text.
    for (const auto& c : h.charges())
        out << QStringLiteral("C c%1 a%2 id%3 visit%4 %5 %6")
                   .arg(c.category)
                   .arg(c.attributes)
                   .arg(c.record.ChargeID)
                   .arg(c.record.VisitID)
                   .arg(c.record.CPT, c.record.ICD9);
    return join(out);
}

// A patient checked on the handheld with a visit and charges, all made on the handheld.
void stageNewPatientWithCharges(const ScenarioHarness& h, const QStringList& icds) {
    // A negative id belongs to a record that has no database row yet. The visit below names its
    // patient by this -1, and the charges name their visit by -1; the merge has to replace both
    // with the new rows' keys.
    conduit::PtPatient p = ScenarioHarness::patient(-1, QStringLiteral("A-100"), QStringLiteral("Nguyen"),
                                                    QStringLiteral("Lan"));
    // The check mark matters here: an unchecked patient whose charges have been merged leaves the
    // handheld, and the tests that use this function look for the patient afterwards.
    p.SetIsChecked(true);
    h.addPatient(p);
    h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
    // The charges count down from -1, so three codes give the ids -1, -2 and -3. They may repeat
    // the patient's and the visit's -1, since each kind of record has its own numbering.
    qint64 chargeId = -1;
    for (const QString& icd : icds)
        h.addCharge(
            ScenarioHarness::charge(chargeId--, -1, QStringLiteral("99218"), icd, QDate(2005, 3, 14)));
}

// Follows one patient all the way round: staged with negative ids, stored as rows, and read back
// with the keys of those rows.
TEST(SyncPass, ANewCheckedPatientComesBackWithItsVisitAndOneRecordPerIcdSlot) {
    ScenarioHarness h;
    stageNewPatientWithCharges(h,
                               {QStringLiteral("008.45"), QStringLiteral("038.9"), QStringLiteral("008.45")});

    h.runHotSync();

    // The log is printed on failure because it names the step that went wrong, which the summary
    // line alone does not.
    EXPECT_EQ(h.summaryLine(), OkSummary1) << join(h.logTexts()).toStdString();
    const QStringList patients = h.rows(QStringLiteral(
        "SELECT Patient_ID, Patient_Account_NV, Add_To_Palm_BT, Charging_Physician_Name_NV FROM Patient_T"));
    ASSERT_EQ(patients.size(), 1);
    // The key is cut from the front of the row and reused below, so the test does not depend on
    // which number the database hands out.
    const QString patientId = patients[0].section(QLatin1Char('|'), 0, 0);
    // The flag is 0, so the desktop will not send this patient as a new one, and the charging
    // physician is the name of the HotSync user.
    EXPECT_EQ(patients[0], patientId + QStringLiteral("|A-100|0|Dr Harness"));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*), MAX(Add_To_Palm_BT) FROM Visit_T")),
              QStringList{QStringLiteral("1|0")});
    // The same code twice fills two slots of one charge: the handheld gives one record per filled slot.
    const auto charges = h.charges();
    ASSERT_EQ(charges.size(), 3) << handheldContents(h).toStdString();
    // The charges were staged with ids below zero, so a positive id shows that a record carries
    // the key of a stored row.
    for (const auto& c : charges)
        EXPECT_GT(c.record.ChargeID, 0);
    const auto hhPatients = h.patients();
    ASSERT_EQ(hhPatients.size(), 1);
    EXPECT_EQ(hhPatients[0].record.PatientID, patientId.toLongLong());
    EXPECT_TRUE(hhPatients[0].record.IsPatientChecked());
    ASSERT_EQ(h.visits().size(), 1);
    // The patient points to its visit by the handheld's record id, not by the database key, so the
    // pointer has to be set anew after each rewrite.
    EXPECT_EQ(hhPatients[0].record.VisitUniqueID, h.visits()[0].uniqueId);
    // The visit counts charge records on the handheld, one for each filled slot, and not rows of
    // Charge_T.
    EXPECT_EQ(h.visits()[0].record.VisitNumCharges, 3);
}

// Each charge goes back as its own record with its own codes: the handheld gets every charge row of a
// checked patient's visits, although each row's codes are looked up while the rows are read.
TEST(SyncPass, EveryChargeRowOfACheckedPatientGoesBackToTheHandheld) {
    ScenarioHarness h;
    conduit::PtPatient p = ScenarioHarness::patient(-1, QStringLiteral("A-200"), QStringLiteral("Okafor"),
                                                    QStringLiteral("Ada"));
    p.SetIsChecked(true);
    h.addPatient(p);
    h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
    const QStringList cpts{QStringLiteral("99218"), QStringLiteral("99221"), QStringLiteral("99231")};
    const QStringList icds{QStringLiteral("008.45"), QStringLiteral("038.9"), QStringLiteral("008.45")};
    // The three charges differ in procedure code and in date (14, 15 and 16 March), so none can
    // share a row with another: three records must make three rows.
    for (int i = 0; i < 3; ++i)
        h.addCharge(ScenarioHarness::charge(-1 - i, -1, cpts[i], icds[i], QDate(2005, 3, 14 + i)));

    h.runHotSync();

    // Checked first, because with fewer than three rows in the database the list read from the
    // handheld would say nothing about the way back.
    ASSERT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringList{QStringLiteral("3")});
    QStringList onHandheld;
    for (const auto& c : h.charges())
        onHandheld << c.record.CPT + u' ' + c.record.ICD9;
    // Sorted because the order of the records is not under test; the pairs of procedure and
    // diagnosis code are.
    onHandheld.sort();
    EXPECT_EQ(join(onHandheld).toStdString(), "99218 008.45\n99221 038.9\n99231 008.45")
        << handheldContents(h).toStdString();
}

// Pass-level scenarios: a staged handheld and database, one HotSync, then the rows, the handheld
// records and the log.
struct Scenario {
    const char* name; // the case's name in the test run
    const char* what;
    // Handed to the harness's constructor, so the settings are in place before anything is staged.
    QStringList registry;
    // Runs before the two snapshots are taken, so what it adds belongs to the state "before".
    std::function<void(ScenarioHarness&)> stage;
    // Gets the snapshots from just before the HotSync. A check that needs only the final state
    // leaves those parameters unnamed.
    std::function<void(ScenarioHarness&, const QString& handheldBefore, const QString& databaseBefore)> check;
};

const Scenario Scenarios[] = {
    {"DesktopRowTooBigForTheHandheld",
     "a desktop row that makes no handheld record is left out, named, and keeps its flag; the rest goes",
     {},
     [](ScenarioHarness& h) {
         // This patient is the "rest" of the case: it must be merged and come back although the
         // row beside it cannot be sent.
         h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("K-1"), QStringLiteral("Kept"), {}));
         const qint64 id = insertPatient(h.db(), QStringLiteral("BIG-1"), QStringLiteral("Big"),
                                         QStringLiteral("Row"), QStringLiteral("2005-01-01 00:00:00"), true);
         // Longer than any handheld record can be.
         h.db().exec(QStringLiteral("UPDATE Patient_T SET Allergies_NV = '%2' WHERE Patient_ID = %1")
                         .arg(id)
                         .arg(QString(40000, u'x')));
     },
     [](ScenarioHarness& h, const QString&, const QString&) {
         // The handheld's own patient got its row's identifier; the big row stays flagged for the next
         // HotSync, and the log names it and why, never the value.
         const auto patients = h.patients();
         // One patient, not two: the big row must not reach the handheld in a shortened form
         // either.
         ASSERT_EQ(patients.size(), 1);
         EXPECT_EQ(patients[0].record.PatientAccount, QStringLiteral("K-1"));
         EXPECT_GT(patients[0].record.PatientID, 0);
         EXPECT_EQ(
             h.rows(QStringLiteral("SELECT Patient_Account_NV FROM Patient_T WHERE Add_To_Palm_BT = 1")),
             QStringList{QStringLiteral("BIG-1")});
         const QString log = join(h.logTexts());
         EXPECT_TRUE(log.contains(QStringLiteral("Left off the PalmOS device: patient")))
             << log.toStdString();
         // The log names the patient by last and first name, so that the user can find the row on
         // the desktop.
         EXPECT_TRUE(log.contains(QStringLiteral("(Big, Row)")));
         // The value is 40000 times the letter x, so four of them in a row would already show that
         // part of it was logged.
         EXPECT_FALSE(log.contains(QStringLiteral("xxxx")));
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         EXPECT_TRUE(h.lastRunFailed());
     }},
    {"VisitWithoutItsPatient",
     "a visit whose patient is missing stays on the handheld and the rest is rewritten",
     {},
     [](ScenarioHarness& h) {
         // Patient 987654 is neither staged nor inserted, so the visit added next has no patient
         // on either side and cannot be stored.
         h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("P-1"), QStringLiteral("Present"), {}));
         h.addVisit(ScenarioHarness::visit(-5, 987654, QDate(2005, 3, 1)));
         insertPatient(h.db(), QStringLiteral("D-1"), QStringLiteral("Desk"), QStringLiteral("Top"),
                       QStringLiteral("2005-01-01 00:00:00"), true);
     },
     [](ScenarioHarness& h, const QString& handheldBefore, const QString&) {
         // The visit that reached no database stays as it was; the desktop patient is sent all the same.
         QStringList accounts;
         for (const auto& p : h.patients())
             accounts << p.record.PatientAccount;
         EXPECT_EQ(accounts, (QStringList{QStringLiteral("D-1"), QStringLiteral("P-1")}));
         const auto visits = h.visits();
         ASSERT_EQ(visits.size(), 1);
         EXPECT_EQ(visits[0].record.PatientID, 987654);
         // The record must still be marked as changed.
         EXPECT_TRUE(visits[0].attributes & palm::recattr::Dirty);
         // A rewrite hands out new record ids. An id that was already in the earlier snapshot
         // therefore shows that the record was left in place and not written anew.
         EXPECT_TRUE(handheldBefore.contains(QString::number(visits[0].uniqueId)));
         EXPECT_TRUE(
             h.rows(QStringLiteral("SELECT Patient_Account_NV FROM Patient_T WHERE Add_To_Palm_BT = 1"))
                 .isEmpty());
         EXPECT_TRUE(
             h.logContains(QStringLiteral("Kept on the PalmOS device for the next HotSync: Visits record")));
         // One record kept back is enough to take the OK from the summary, while the counts still
         // report what did go through: one patient merged and one sent.
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_TRUE(
             h.summaryLine().contains(QStringLiteral("1 patients synchronized and 1 patients added")));
     }},
    {"OtherApplicationsCategoriesUntouched",
     "patients of categories the conduit does not merge survive the rewrite untouched",
     {},
     [](ScenarioHarness& h) {
         // This patient keeps the default "changed" attribute and the next one is staged
         // unchanged, so the case covers both: even a changed record is left alone when its
         // category, 2 or 7, is not merged.
         h.addPatient(ScenarioHarness::patient(0, QStringLiteral("OTHER-2"), QStringLiteral("Other"), {}), 2);
         h.addPatient(ScenarioHarness::patient(0, QStringLiteral("OTHER-7"), QStringLiteral("Seventh"), {}),
                      7, 0);
         h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("MINE-0"), QStringLiteral("Mine"), {}));
     },
     [](ScenarioHarness& h, const QString& handheldBefore, const QString&) {
         // Only MINE-0 is counted, although three patients are on the handheld.
         EXPECT_EQ(h.summaryLine(), OkSummary1) << join(h.logTexts()).toStdString();
         QStringList seen;
         for (const auto& p : h.patients())
             seen << QStringLiteral("%1:%2").arg(p.record.PatientAccount).arg(p.category);
         EXPECT_EQ(seen, (QStringList{QStringLiteral("OTHER-2:2"), QStringLiteral("OTHER-7:7"),
                                      QStringLiteral("MINE-0:0")}))
             << handheldBefore.toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV FROM Patient_T")),
                   QStringList{QStringLiteral("MINE-0")});
     }},
    {"SyncAllActivePatients",
     "with SyncAllActivePatients every active patient goes to the handheld and no inactive one",
     {QStringLiteral("\"SyncAllActivePatients\"=dword:00000001")},
     [](ScenarioHarness& h) {
         // Not flagged for the handheld, so without the registry setting nothing would ask for
         // this patient to be sent.
         insertPatient(h.db(), QStringLiteral("ACT-1"), QStringLiteral("Active"),
                       QStringLiteral("Unflagged"));
         insertPatient(h.db(), QStringLiteral("INA-1"), QStringLiteral("Inactive"), QStringLiteral("Flagged"),
                       QStringLiteral("2005-01-01 00:00:00"), true, 0, true);
         const qint64 second =
             insertPatient(h.db(), QStringLiteral("ACT-2"), QStringLiteral("Bactive"),
                           QStringLiteral("Second"), QStringLiteral("2005-01-01 00:00:00"), false, 1);
         // The later flagged visit is inserted first, and the earliest visit of all is not
         // flagged. Taking the first row inserted, or the earliest without regard to the flag,
         // would each give a wrong visit below.
         insertVisit(h.db(), second, QStringLiteral("2005-02-01"), true);
         insertVisit(h.db(), second, QStringLiteral("2005-01-01"), true);
         insertVisit(h.db(), second, QStringLiteral("2004-12-01"), false);
     },
     [](ScenarioHarness& h, const QString&, const QString&) {
         QStringList seen;
         for (const auto& p : h.patients())
             seen << QStringLiteral("%1:%2").arg(p.record.PatientAccount).arg(p.category);
         EXPECT_EQ(seen, (QStringList{QStringLiteral("ACT-1:0"), QStringLiteral("ACT-2:1")}));
         // Only flagged visits go; the patient points to the earlier of its two.
         const auto visits = h.visits();
         ASSERT_EQ(visits.size(), 2);
         EXPECT_EQ(visits[0].record.DOA.GetPCDate().date(), QDate(2005, 1, 1));
         EXPECT_EQ(h.patients()[1].record.VisitUniqueID, visits[0].uniqueId);
         // No flag is left at all, so the inactive patient's was cleared too, although that
         // patient was not sent.
         EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Add_To_Palm_BT = 1")),
                   QStringList{QStringLiteral("0")});
         EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE Add_To_Palm_BT = 1")),
                   QStringList{QStringLiteral("0")});
         // Both active patients are new on the handheld; the flagged inactive one is not sent.
         EXPECT_TRUE(
             h.summaryLine().startsWith(QStringLiteral("OK brevoro_conduit 0 patients synchronized and 2")));
     }},
    {"UncheckedPatientsWithAndWithoutCharges",
     "an unchecked patient whose charges left the handheld leaves it; an unchecked one without stays",
     {},
     [](ScenarioHarness& h) {
         // The two patients are set up alike except for the charge. Each visit names its patient
         // through the matching negative id, -1 or -2.
         h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("U-1"), QStringLiteral("Charged"), {}));
         h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
         h.addCharge(ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), QStringLiteral("038.9"),
                                             QDate(2005, 3, 14)));
         h.addPatient(ScenarioHarness::patient(-2, QStringLiteral("U-2"), QStringLiteral("Quiet"), {}));
         h.addVisit(ScenarioHarness::visit(-2, -2, QDate(2005, 3, 15)));
     },
     [](ScenarioHarness& h, const QString&, const QString&) {
         const auto patients = h.patients();
         ASSERT_EQ(patients.size(), 1) << handheldContents(h).toStdString();
         EXPECT_EQ(patients[0].record.PatientAccount, QStringLiteral("U-2"));
         EXPECT_FALSE(patients[0].record.IsPatientChecked());
         ASSERT_EQ(h.visits().size(), 1);
         EXPECT_EQ(patients[0].record.VisitUniqueID, h.visits()[0].uniqueId);
         EXPECT_TRUE(h.charges().isEmpty());
         // The charge has reached the database although its patient is gone from the handheld, so
         // leaving it loses nothing that was entered.
         EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringList{QStringLiteral("1")});
     }},
};

// GoogleTest finds this function by the argument's type and prints the scenario with it; otherwise
// it would show the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name << ": " << scenario.what;
}

class SyncPassScenario : public ::testing::TestWithParam<Scenario> {};

// The order is fixed: stage, take both snapshots, run, check. A snapshot taken earlier would lack
// the staged records, and one taken later would already hold the result.
TEST_P(SyncPassScenario, Holds) {
    const Scenario& scenario = GetParam();
    ScenarioHarness h(scenario.registry);
    scenario.stage(h);
    const QString handheldBefore = h.handheldSnapshot();
    const QString databaseBefore = h.databaseSnapshot();
    h.runHotSync();
    scenario.check(h, handheldBefore, databaseBefore);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
// That is why a scenario has a short name beside its sentence.
INSTANTIATE_TEST_SUITE_P(Table, SyncPassScenario, ::testing::ValuesIn(Scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

TEST(SyncPass, ASecondHotSyncWithNothingChangedChangesNothing) {
    ScenarioHarness h;
    stageNewPatientWithCharges(h, {QStringLiteral("008.45"), QStringLiteral("038.9")});
    // Neither checked nor charged, so the first HotSync leaves this patient on the handheld. With
    // the checked patient and the one from the desktop, three kinds go through the second run.
    conduit::PtPatient quiet =
        ScenarioHarness::patient(-2, QStringLiteral("Q-1"), QStringLiteral("Quiet"), {});
    h.addPatient(quiet);
    const qint64 desk = insertPatient(h.db(), QStringLiteral("D-9"), QStringLiteral("Desk"),
                                      QStringLiteral("Sent"), QStringLiteral("2005-01-01 00:00:00"), true);
    insertVisit(h.db(), desk, QStringLiteral("2005-03-01"), true);
    h.runHotSync();
    ASSERT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    // Both texts are taken after the first HotSync, which does change things: it stores rows,
    // clears flags and replaces the negative ids.
    const QString database = h.databaseSnapshot();
    const QString handheld = handheldContents(h);

    h.runHotSync();

    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.databaseSnapshot(), database);
    // The harness's own handheld snapshot would not do here, since it contains the record ids.
    EXPECT_EQ(handheldContents(h), handheld);
}

} // namespace
} // namespace brevoro::test::merge
