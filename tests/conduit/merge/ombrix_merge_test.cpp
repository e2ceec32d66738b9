/*
 * Merges handheld patient and visit records into a fixture database and compares the desktop row,
 * the handheld record, the id pairs, the counters and the log with what is expected. Tests of
 * single merges go through OmbrixEnv, which stages a record, reads it back through the merge
 * context and passes it to OMBRIX_SyncPatient or OMBRIX_SyncVisit. Merges in one OmbrixEnv share
 * its globals and state, so a later record meets what earlier ones left there. Expected rows are
 * strings of cells joined by '|', in the column order of patientRow and visitRow. The last test
 * runs a whole HotSync through the harness instead.
 */
#include "conduit/merge/OmbrixPatientMerge.h"
#include "conduit/merge/OmbrixVisitMerge.h"

#include "ScenarioHarness_support.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace brevoro::conduit {
namespace {

using test::merge::insertPatient;
using test::merge::insertVisit;
using test::merge::ScenarioHarness;

const QDateTime SyncTime(QDate(2005, 3, 14), QTime(9, 5));
// The stamp a merge at SyncTime writes to Last_Update_Date_DT: the day at midnight, so 09:05 is
// expected to become 00:00:00.
const QString SyncDay = QStringLiteral("2005-03-14 00:00:00");

// The handheld pass in the middle of a HotSync: a staged handheld, a fixture database and the merge
// context the pass hands each merge.
class OmbrixEnv {
public:
    // Initialisation follows the order in which the members are declared, not the order written
    // here: context needs the finished harness, and userInfo is asked of system.
    OmbrixEnv()
        : context(harness.user(), 0, harness.palmRoot()), scope(context), system(context), dbQuery(context),
          de(QUuid::createUuid().toString()), userInfo(system.getUserInfoObject()) {
        // The merges work on the harness's own database, which is why the tests can read the
        // results back with harness.rows. It must be open before the origin table is ensured on
        // it.
        de.dbconnBrevoro().open(harness.db().path());
        origin::ensureTable(de.dbconnBrevoro());
        // A fixed time instead of the clock keeps the stamps in the expected rows constant.
        globals.reset(SyncTime);
    }

    // Opens the three record databases and builds the context on the first call; later calls
    // return the same one. Merges in one test therefore work through the same adapters and add to
    // the same globals and state, which the tests then read directly from the members.
    MergeContext& ctx() {
        if (!m_patients) {
            m_patients = dbQuery.openRecordDb(QStringLiteral("Patients"));
            m_visits = dbQuery.openRecordDb(QStringLiteral("Visits"));
            m_charges = dbQuery.openRecordDb(QStringLiteral("Charge"));
            m_ctx.emplace(MergeContext{de, system, dbQuery, *m_patients, *m_visits, *m_charges, userInfo,
                                       globals, state});
        }
        return *m_ctx;
    }

    // Stages a patient record of category 1 and merges it as the pass does; returns the record as read.
    palm::PalmRecord syncPatient(const PtPatient& patient, qint32 attributes = palm::recattr::Dirty) {
        // The record is staged before ctx() is called, so for the first record of a test the
        // databases are opened with it already in place. Later records are added while the
        // adapters are open and are still found by their id.
        const qint64 id = harness.addPatient(patient, 1, attributes);
        palm::PalmRecord record = ctx().patients.readRecordById(id);
        OMBRIX_SyncPatient(ctx(), record);
        // The merge works on this local record, so the caller gets its bytes as the merge left
        // them: after an insert they already carry the new desktop id.
        return record;
    }
    // Returns the outcome rather than the record; the record's id is kept in lastVisitRecord, so
    // that a test can read the handheld's copy afterwards, also when the merge failed.
    MergeOutcome syncVisit(const PtVisit& visit, qint32 attributes = palm::recattr::Dirty) {
        const qint64 id = harness.addVisit(visit, 0, attributes);
        palm::PalmRecord record = ctx().visits.readRecordById(id);
        lastVisitRecord = id;
        return OMBRIX_SyncVisit(ctx(), record);
    }

    // Parses the bytes read anew from the handheld database, so it shows what the merge stored
    // there and not just what it changed in memory.
    PtPatient handheldPatient(qint64 recordId) {
        return PtPatient::ParsePatient(readRecord(m_patients, recordId)).record;
    }
    PtVisit handheldVisit(qint64 recordId) {
        return PtVisit::ParseVisit(readRecord(m_visits, recordId)).record;
    }

    QStringList log() const {
        QStringList out;
        for (const palm::LogEntry& e : context.log().entries())
            out << e.text;
        return out;
    }
    // The column order is the one the expected strings are written in; the last three cells are
    // Patient_Type_ID, Inactive_BT and Add_To_Palm_BT. A column added or moved here must be added
    // or moved in Before, in MatchScenarios and in the row expected for a new patient.
    QString patientRow(qint64 id) const {
        return harness
            .rows(QStringLiteral(
                      "SELECT Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, "
                      "Phone_NV, Allergies_NV, Physician_Name_NV, Physician_ID, Last_Update_Date_DT, "
                      "Patient_Type_ID, Inactive_BT, Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = %1")
                      .arg(id))
            .join(QLatin1Char('\n'));
    }
    // Written as handheld id, '>', desktop id, in the order the merges recorded them: a record
    // that came with id 0 and was stored as patient 12 reads "0>12". Duplicates are kept.
    QStringList pairs(const std::vector<IDPair>& table) const {
        QStringList out;
        for (const IDPair& p : table)
            out << QStringLiteral("%1>%2").arg(p.HandheldID).arg(p.DesktopID);
        return out;
    }

    // The order of these members matters: context is built from harness, the scope, system and
    // dbQuery from context, and userInfo from system. They are destroyed in reverse, so the
    // private adapters and the context go before what they were built from.
    ScenarioHarness harness;
    palm::SyncContext context;
    palm::SyncContext::Scope scope;
    palm::SystemAdapter system;
    palm::DbQuery dbQuery;
    DE1 de;
    palm::UserInfo userInfo;
    SyncGlobals globals;
    SyncState state;
    // The unique id of the record syncVisit staged last, not the Visit_ID of its desktop row; 0
    // until the first call.
    qint64 lastVisitRecord = 0;

private:
    // Takes the unique_ptr by reference because it may still be null when the caller passes it:
    // ctx() fills it in, and the dereference below then sees the opened adapter.
    QByteArray readRecord(std::unique_ptr<palm::RecordAdapter>& adapter, qint64 id) {
        ctx();
        return adapter->readRecordById(id).data;
    }

    std::unique_ptr<palm::RecordAdapter> m_patients;
    std::unique_ptr<palm::RecordAdapter> m_visits;
    std::unique_ptr<palm::RecordAdapter> m_charges;
    std::optional<MergeContext> m_ctx;
};

// The values differ from those of the desktop patient in the match scenarios (phone 555-0101
// against 555-9999, Latex against Penicillin), so the row after a merge shows for each of these
// cells which side won. PCPName is expected in Physician_Name_NV.
PtPatient ombrixPatient(qint64 id, const QString& account) {
    PtPatient p = ScenarioHarness::patient(id, account, QStringLiteral("Handheld"), QStringLiteral("Hanna"));
    p.DOB.SetWithPCDate(QDate(1950, 6, 1));
    p.Phone = QStringLiteral("555-0101");
    p.Allergies = QStringLiteral("Latex");
    p.PCPName = QStringLiteral("Dr Palm");
    return p;
}

// ---- patients ------------------------------------------------------------------------------------

TEST(OmbrixPatientMerge, NewPatientIsAddedAsOmbrixPatientAndTheHandheldLearnsItsId) {
    OmbrixEnv env;
    const palm::PalmRecord record = env.syncPatient(ombrixPatient(0, "OMB-1"));

    // state.Patient is the patient merged last, which is how a test learns the id of a row the
    // merge inserted.
    const qint64 newId = env.state.Patient.PatientID;
    ASSERT_GT(newId, 0);
    EXPECT_EQ(env.patientRow(newId),
              "OMB-1|Handheld|Hanna|1950-06-01|F|555-0101|Latex|Dr Palm|0|" + SyncDay + "|1|0|0");
    // The charging physician is the HotSync user, unlike Physician_Name_NV, which comes from the
    // record.
    EXPECT_EQ(env.harness.rows(QStringLiteral("SELECT Charging_Physician_Name_NV FROM Patient_T WHERE "
                                              "Patient_ID = %1")
                                   .arg(newId)),
              QStringList{ScenarioHarness::UserName});
    // The new id must reach both copies: the record stored on the handheld and the one in memory
    // that was passed to the merge.
    EXPECT_EQ(env.handheldPatient(record.uniqueId).PatientID, newId);
    EXPECT_EQ(PtPatient::ParsePatient(record.data).record.PatientID, newId);
    // The left side is the id the record came with, 0, although the record itself now carries the
    // new one.
    EXPECT_EQ(env.pairs(env.state.PatientIDPairs), QStringList{QStringLiteral("0>%1").arg(newId)});
    EXPECT_EQ(env.globals.numPatientsSynced, 1);
    EXPECT_TRUE(env.globals.noSyncError);
    EXPECT_TRUE(env.log().isEmpty()) << env.log().join('\n').toStdString();
}

// Each row inserted is known by its own identifier: two patients without account added in one HotSync
// (same account, same stamp) are two patients, each on its own handheld record.
TEST(OmbrixPatientMerge, PatientsWithoutAccountAreAddedNeverMatched) {
    OmbrixEnv env;
    // This patient has an empty account as well, so a match on equal accounts would wrongly pick
    // it.
    const qint64 existing = insertPatient(env.harness.db(), "", "Other", "Olga");
    const palm::PalmRecord first = env.syncPatient(ombrixPatient(0, ""));
    const qint64 firstId = env.state.Patient.PatientID;
    PtPatient second = ombrixPatient(0, "");
    second.LastName = QStringLiteral("Second");
    const palm::PalmRecord secondRecord = env.syncPatient(second);
    const qint64 secondId = env.state.Patient.PatientID;

    EXPECT_NE(firstId, existing);
    EXPECT_NE(secondId, existing);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(env.handheldPatient(first.uniqueId).PatientID, firstId);
    EXPECT_EQ(env.handheldPatient(secondRecord.uniqueId).PatientID, secondId);
    EXPECT_EQ(env.harness.rows(
                  QStringLiteral("SELECT Last_Name_NV FROM Patient_T WHERE Patient_ID = %1").arg(secondId)),
              QStringList{"Second"});
    // The row starts with '|' because its first cell, the account, is empty.
    EXPECT_TRUE(env.patientRow(existing).startsWith("|Other|Olga|"));
}

// One way for a handheld record to meet the desktop patient with account OMB-2. An attributes
// value of 0 means the record is unchanged on the handheld, Dirty that it was changed there.
struct MatchScenario {
    const char* name;
    qint64 recordId; // -1: the desktop patient's own id
    qint32 attributes;
    bool validDob;
    // Patient_Type_ID of the desktop row before the merge; the expected rows show that a match
    // leaves it as it is.
    int desktopType;
    QString expectedRow; // of the desktop patient afterwards, "%S" for the sync day
    bool expectPair;
    bool expectHandheldId; // the handheld record now carries the desktop id
};

// The desktop row exactly as the test inserts it, for a scenario that must change nothing; "%T"
// stands for the scenario's desktopType. It has to agree with the INSERT in the test.
const QString Before = QStringLiteral("OMB-2|Desk|Dora|1940-01-01|M|555-9999|Penicillin|Dr Desk|7|"
                                      "2005-01-01 00:00:00|%T|0|0");

// Matched by account, an unchanged record overwrites the phone, allergies and physician too
// (555-9999 becomes 555-0101, physician id 7 becomes 0) and takes over the desktop id. A changed
// one writes names, gender and birth date only, and keeps its own id 0 on the handheld. A record
// that already knows the desktop id adds no pair, and writes nothing unless it was changed.
const MatchScenario MatchScenarios[] = {
    {"NewRecordCleanMatchedByAccountTakesEveryField", 0, 0, true, 1,
     "OMB-2|Handheld|Hanna|1950-06-01|F|555-0101|Latex|Dr Palm|0|%S|1|0|0", true, true},
    {"NewRecordChangedOnHandheldWritesNamesGenderDobOnly", 0, palm::recattr::Dirty, true, 0,
     "OMB-2|Handheld|Hanna|1950-06-01|F|555-9999|Penicillin|Dr Desk|7|%S|0|0|0", true, false},
    {"ChangedRecordWithoutDobKeepsTheDesktopsDob", 0, palm::recattr::Dirty, false, 0,
     "OMB-2|Handheld|Hanna|1940-01-01|F|555-9999|Penicillin|Dr Desk|7|%S|0|0|0", true, false},
    {"KnownIdUnchangedOnHandheldChangesNothing", -1, 0, true, 1, Before, false, true},
    {"KnownIdChangedOnHandheld", -1, palm::recattr::Dirty, true, 1,
     "OMB-2|Handheld|Hanna|1950-06-01|F|555-9999|Penicillin|Dr Desk|7|%S|1|0|0", false, true},
    {"MatchedPatientOfTypeZeroKeepsItsType", 0, 0, true, 0,
     "OMB-2|Handheld|Hanna|1950-06-01|F|555-0101|Latex|Dr Palm|0|%S|0|0|0", true, true},
    // The record's own id names no patient: it stands for the patient holding its account, so that
    // its changes and its visits reach that patient.
    {"UnknownIdFollowsTheAccount", 999, 0, true, 0,
     "OMB-2|Handheld|Hanna|1950-06-01|F|555-0101|Latex|Dr Palm|0|%S|0|0|0", true, true},
};

class OmbrixPatientMatch : public ::testing::TestWithParam<MatchScenario> {};

TEST_P(OmbrixPatientMatch, DesktopRowHandheldRecordAndPairs) {
    const MatchScenario& s = GetParam();
    OmbrixEnv env;
    env.harness.db().exec(
        QStringLiteral(
            "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
            "Gender_CH, Phone_NV, Allergies_NV, Physician_Name_NV, Physician_ID, Last_Update_Date_DT, "
            "Patient_Type_ID) VALUES ('OMB-2', 'Desk', 'Dora', '1940-01-01', 'M', '555-9999', "
            "'Penicillin', 'Dr Desk', 7, '2005-01-01 00:00:00', %1)")
            .arg(s.desktopType));
    // The row just inserted has the highest id, so max() finds it.
    const qint64 desktopId = env.harness.rows("SELECT max(Patient_ID) FROM Patient_T").join("").toLongLong();
    PtPatient p = ombrixPatient(s.recordId == -1 ? desktopId : s.recordId, "OMB-2");
    // A default-constructed date counts as not valid, and the merge must then leave the desktop's
    // 1940-01-01 alone.
    if (!s.validDob)
        p.DOB = PalmOSDateType();

    const palm::PalmRecord record = env.syncPatient(p, s.attributes);

    QString expected = s.expectedRow;
    expected.replace("%S", SyncDay).replace("%T", QString::number(s.desktopType));
    EXPECT_EQ(env.patientRow(desktopId), expected);
    EXPECT_EQ(env.state.Patient.PatientID, desktopId);
    // p still holds the id the record was staged with, since the merge worked on a record read
    // back from the database: the unknown id gives "999>" followed by the desktop id.
    EXPECT_EQ(env.pairs(env.state.PatientIDPairs),
              s.expectPair ? QStringList{QStringLiteral("%1>%2").arg(p.PatientID).arg(desktopId)}
                           : QStringList{});
    // Where no new id is expected on the handheld, the record must still carry the one it was
    // staged with.
    EXPECT_EQ(env.handheldPatient(record.uniqueId).PatientID, s.expectHandheldId ? desktopId : p.PatientID);
    EXPECT_EQ(env.harness.rows("SELECT count(*) FROM Patient_T WHERE Patient_Account_NV = 'OMB-2'"),
              QStringList{"1"});
    // A record counts as synchronised even when it changed nothing on the desktop.
    EXPECT_EQ(env.globals.numPatientsSynced, 1);
    EXPECT_TRUE(env.globals.noSyncError);
}

// The scenario's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Ombrix, OmbrixPatientMatch, ::testing::ValuesIn(MatchScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop patient waits to be sent to the handheld, but the handheld already has a record with
// its account. The merge clears the flag on the patient and on its visit, and logs one warning for
// both.
TEST(OmbrixPatientMerge, PendingSendOfAMatchedPatientIsWithdrawn) {
    OmbrixEnv env;
    const qint64 id =
        insertPatient(env.harness.db(), "OMB-3", "Desk", "Dora", "2005-01-01 00:00:00", true, 1);
    const qint64 visit = insertVisit(env.harness.db(), id, "2005-03-01", true);
    env.syncPatient(ombrixPatient(0, "OMB-3"), 0);

    EXPECT_EQ(env.harness.rows(
                  QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = %1").arg(id)),
              QStringList{"0"});
    EXPECT_EQ(
        env.harness.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1").arg(visit)),
        QStringList{"0"});
    ASSERT_EQ(env.log().size(), 1);
    // The message names the patient as the handheld does, Hanna Handheld, not Dora Desk as the row
    // was inserted.
    EXPECT_EQ(env.log()[0],
              "brevoro_conduit Patient Hanna Handheld and associated visits could not be added to "
              "the PalmOS device because they already exists. The patient on the PalmOS device must "
              "be deleted first.");
    EXPECT_EQ(env.context.log().entries()[0].activity, palm::activity::Warning);
}

// Both records come with id 0. The first inserts the row, and the second finds it by account
// within the same HotSync; being changed on the handheld, it writes its first name over Hanna. The
// counter counts records, so it reaches 2 for one row.
TEST(OmbrixPatientMerge, SecondNewRecordWithTheSameAccountUpdatesTheFirst) {
    OmbrixEnv env;
    env.syncPatient(ombrixPatient(0, "OMB-4"));
    PtPatient again = ombrixPatient(0, "OMB-4");
    again.FirstName = QStringLiteral("Hannah");
    env.syncPatient(again);
    EXPECT_EQ(env.harness.rows("SELECT First_Name_NV FROM Patient_T WHERE Patient_Account_NV = 'OMB-4'"),
              QStringList{"Hannah"});
    EXPECT_EQ(env.globals.numPatientsSynced, 2);
}

TEST(OmbrixPatientMerge, GenderByteOutsideFAndMIsWrittenEmpty) {
    OmbrixEnv env;
    PtPatient p = ombrixPatient(0, "OMB-5");
    p.Gender = QStringLiteral("X");
    env.syncPatient(p);
    // Empty, not Null (a Null cell reads "NULL").
    EXPECT_EQ(env.harness.rows("SELECT Gender_CH FROM Patient_T WHERE Patient_Account_NV = 'OMB-5'"),
              QStringList{""});
}

TEST(OmbrixPatientMerge, FailedInsertIsLoggedAndKeepsTheHandheldFromBeingRewritten) {
    OmbrixEnv env;
    PtPatient p = ombrixPatient(0, "OMB-6");
    p.LastName = QString(40, QLatin1Char('L')); // longer than Last_Name_NV holds
    // Staged and read by hand instead of through syncPatient, to keep the bytes from before the
    // merge for the comparison below.
    const qint64 recordId = env.harness.addPatient(p, 1);
    palm::PalmRecord record = env.ctx().patients.readRecordById(recordId);
    const QByteArray before = record.data;

    OMBRIX_SyncPatient(env.ctx(), record);

    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].contains("Module: OMBRIX_Patient_Fncts\r\nSub: OMBRIX_AddPatientToPC"))
        << env.log()[0].toStdString();
    // A failed insert clears noSyncError, is not counted and leaves no pair, so nothing later in
    // the HotSync can take the patient for one that has a desktop id.
    EXPECT_FALSE(env.globals.noSyncError);
    EXPECT_EQ(env.globals.numPatientsSynced, 0);
    EXPECT_TRUE(env.state.PatientIDPairs.empty());
    EXPECT_EQ(env.ctx().patients.readRecordById(recordId).data, before);
    EXPECT_TRUE(
        env.harness.rows("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = 'OMB-6'").isEmpty());
}

TEST(OmbrixPatientMerge, DamagedRecordIsLoggedUnderTheRecordClass) {
    OmbrixEnv env;
    // Five bytes are too short for a patient record, so parsing fails before the merge can look
    // for a match. The failure is logged under ParsePatient, not under the merge's own functions.
    const qint64 id = env.harness.addRaw(QStringLiteral("Patients"), QByteArray(5, '\x01'), 1, 0);
    palm::PalmRecord record = env.ctx().patients.readRecordById(id);
    OMBRIX_SyncPatient(env.ctx(), record);
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].contains("Sub: ParsePatient")) << env.log()[0].toStdString();
    EXPECT_FALSE(env.globals.noSyncError);
    EXPECT_EQ(env.globals.numPatientsSynced, 0);
}

// ---- visits --------------------------------------------------------------------------------------

QString visitRow(const OmbrixEnv& env, qint64 visitId) {
    // The column order is the one the expected visit strings follow; the last two cells are
    // Inactive_BT and Add_To_Palm_BT.
    return env.harness
        .rows(QStringLiteral(
                  "SELECT Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, DOA_SD, "
                  "Discharge_SD, Medication_NV, Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, "
                  "Assisting_NV, Inactive_BT, Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1")
                  .arg(visitId))
        .join(QLatin1Char('\n'));
}

PtVisit ombrixVisit(qint64 visitId, qint64 patientId) {
    PtVisit v = ScenarioHarness::visit(visitId, patientId, QDate(2005, 3, 10));
    v.Discharge.SetWithPCDate(QDate(2005, 3, 12));
    v.ReferringMD = QStringLiteral("Dr Ref");
    v.Location = QStringLiteral("North");
    v.Room = QStringLiteral("4B");
    v.Notes = QStringLiteral("Notes");
    v.Medication = QStringLiteral("Aspirin");
    v.VisitType = QStringLiteral("Consult");
    v.Complaint = QStringLiteral("Cough");
    // HospitalAccountID is expected in Assisting_NV, hence a physician's name as its value.
    v.HospitalAccountID = QStringLiteral("Dr Assist");
    return v;
}

TEST(OmbrixVisitMerge, PatientWithoutVisitGetsOneWithItsRealRoom) {
    OmbrixEnv env;
    const qint64 patient =
        insertPatient(env.harness.db(), "OMB-7", "Desk", "Dora", "2005-01-01 00:00:00", false, 1);

    EXPECT_EQ(env.syncVisit(ombrixVisit(0, patient)), MergeOutcome::Merged);

    const qint64 visitId = env.state.Visit.VisitID;
    ASSERT_GT(visitId, 0);
    EXPECT_EQ(visitRow(env, visitId), QStringLiteral("%1|Dr Ref|North|4B|Notes|2005-03-10|2005-03-12|Aspirin|"
                                                     "Consult|Cough|%2|Dr Assist|0|0")
                                          .arg(patient)
                                          .arg(SyncDay));
    // The visit came with id 0 and is paired with the row made for it; the handheld's copy must
    // then carry the new id as well.
    EXPECT_EQ(env.pairs(env.state.VisitIDPairs), QStringList{QStringLiteral("0>%1").arg(visitId)});
    EXPECT_EQ(env.handheldVisit(env.lastVisitRecord).VisitID, visitId);
    EXPECT_TRUE(env.globals.noSyncError);
    EXPECT_TRUE(env.log().isEmpty()) << env.log().join('\n').toStdString();
}

// The second record also has id 0, yet no second visit is added: the patient's existing visit
// takes its fields, so the room goes from 4B to 9C.
TEST(OmbrixVisitMerge, EveryVisitRecordOfAPatientLandsOnItsFirstVisit) {
    OmbrixEnv env;
    const qint64 patient =
        insertPatient(env.harness.db(), "OMB-8", "Desk", "Dora", "2005-01-01 00:00:00", false, 1);
    env.syncVisit(ombrixVisit(0, patient));
    const qint64 first = env.state.Visit.VisitID;
    PtVisit second = ombrixVisit(0, patient);
    second.Room = QStringLiteral("9C");
    env.syncVisit(second);

    EXPECT_EQ(env.state.Visit.VisitID, first);
    EXPECT_EQ(env.harness.rows(
                  QStringLiteral("SELECT Visit_ID, Room_NV FROM Visit_T WHERE Patient_ID = %1").arg(patient)),
              QStringList{QStringLiteral("%1|9C").arg(first)});
    // One pair per record, not per visit: the same pair appears twice.
    EXPECT_EQ(env.pairs(env.state.VisitIDPairs),
              QStringList({QStringLiteral("0>%1").arg(first), QStringLiteral("0>%1").arg(first)}));
}

// A visit id of a patient without a visit can only name another patient's visit: that one stays as it
// was and the patient gets a visit of its own.
TEST(OmbrixVisitMerge, VisitIdOfAnotherPatientIsNotOverwritten) {
    OmbrixEnv env;
    const qint64 other = insertPatient(env.harness.db(), "OTHER", "Other", "Olga");
    const qint64 othersVisit = insertVisit(env.harness.db(), other, "2005-02-01");
    const QString othersRow = visitRow(env, othersVisit);
    const qint64 patient =
        insertPatient(env.harness.db(), "OMB-9", "Desk", "Dora", "2005-01-01 00:00:00", false, 1);

    env.syncVisit(ombrixVisit(othersVisit, patient));

    // The whole row is compared, stamp included, so even an update that wrote the same values
    // under a new stamp would show.
    EXPECT_EQ(visitRow(env, othersVisit), othersRow);
    EXPECT_NE(env.state.Visit.VisitID, othersVisit);
    EXPECT_EQ(
        env.harness.rows(QStringLiteral("SELECT count(*) FROM Visit_T WHERE Patient_ID = %1").arg(patient)),
        QStringList{"1"});
}

// Which of the record's two dates are valid. The desktop visit starts with both dates set, so a
// date kept from the desktop can be told from one taken from the record.
struct DateScenario {
    const char* name;
    bool doa;
    bool discharge;
    QString expectedDates; // DOA_SD|Discharge_SD after updating a visit that held 2005-01-01|2005-01-02
};

const DateScenario DateScenarios[] = {
    {"BothDates", true, true, "2005-03-10|2005-03-12"},
    {"NoDates", false, false, "2005-01-01|2005-01-02"},
    {"AdmissionOnly", true, false, "2005-03-10|2005-01-02"},
    {"DischargeOnly", false, true, "2005-01-01|2005-03-12"},
};

class OmbrixVisitDates : public ::testing::TestWithParam<DateScenario> {};

TEST_P(OmbrixVisitDates, InvalidDateKeepsTheDesktopsDate) {
    const DateScenario& s = GetParam();
    OmbrixEnv env;
    const qint64 patient =
        insertPatient(env.harness.db(), "OMB-10", "Desk", "Dora", "2005-01-01 00:00:00", false, 1);
    const qint64 visit = insertVisit(env.harness.db(), patient, "2005-01-01");
    // The visit is also archived here, to show that the update writes its fields without making it
    // active again.
    env.harness.db().exec(
        QStringLiteral("UPDATE Visit_T SET Discharge_SD = '2005-01-02', Inactive_BT = 1 WHERE Visit_ID = %1")
            .arg(visit));
    PtVisit v = ombrixVisit(visit, patient);
    if (!s.doa)
        v.DOA = PalmOSDateType();
    if (!s.discharge)
        v.Discharge = PalmOSDateType();

    // Staged as unchanged on the handheld, and still its fields are written: unlike a patient with
    // a known id, a known visit is updated without the Dirty attribute.
    env.syncVisit(v, 0);

    EXPECT_EQ(
        env.harness.rows(QStringLiteral("SELECT DOA_SD, Discharge_SD, Room_NV, Inactive_BT FROM Visit_T "
                                        "WHERE Visit_ID = %1")
                             .arg(visit)),
        QStringList{s.expectedDates + "|4B|1"})
        << "an archived visit stays archived";
    // A visit with a known id is paired with itself, whereas a patient with a known id gets no
    // pair. Both "%1" markers are filled by the one arg().
    EXPECT_EQ(env.pairs(env.state.VisitIDPairs), QStringList{QStringLiteral("%1>%1").arg(visit)});
}

INSTANTIATE_TEST_SUITE_P(Ombrix, OmbrixVisitDates, ::testing::ValuesIn(DateScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OmbrixVisitMerge, VisitOfAPatientWithoutDesktopIdIsSkipped) {
    OmbrixEnv env;
    const QString before = env.harness.databaseSnapshot();
    // No patient was merged here, so nothing maps -4 to a desktop id. The visit is skipped
    // silently: no row, no log entry, and noSyncError stays true, so this does not count as a
    // failure.
    EXPECT_EQ(env.syncVisit(ombrixVisit(0, -4)), MergeOutcome::Skipped);
    EXPECT_EQ(env.harness.databaseSnapshot(), before);
    EXPECT_TRUE(env.log().isEmpty());
    EXPECT_TRUE(env.globals.noSyncError);
}

TEST(OmbrixVisitMerge, FailedInsertIsLoggedAndKeepsTheHandheldFromBeingRewritten) {
    OmbrixEnv env;
    const qint64 patient =
        insertPatient(env.harness.db(), "OMB-11", "Desk", "Dora", "2005-01-01 00:00:00", false, 1);
    PtVisit v = ombrixVisit(0, patient);
    v.Room = QString(60, QLatin1Char('R')); // longer than Room_NV holds

    EXPECT_EQ(env.syncVisit(v), MergeOutcome::Failed);

    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].contains("Module: OMBRIX_Visit_Fncts\r\nSub: OMBRIX_AddVisitToPC"))
        << env.log()[0].toStdString();
    EXPECT_FALSE(env.globals.noSyncError);
    EXPECT_TRUE(env.state.VisitIDPairs.empty());
    // The handheld's visit keeps id 0, as it has no desktop row to refer to.
    EXPECT_EQ(env.handheldVisit(env.lastVisitRecord).VisitID, 0);
}

// ---- through a whole HotSync ---------------------------------------------------------------------

TEST(OmbrixHotSync, CategoryOnePatientsAndVisitsReachTheDatabaseAndComeBack) {
    ScenarioHarness h;
    const qint64 archived =
        insertPatient(h.db(), "OMB-A", "Archived", "Anna", "2005-01-01 00:00:00", false, 1, true);
    const qint64 archivedVisit = insertVisit(h.db(), archived, "2005-01-05");
    h.db().exec(QStringLiteral("UPDATE Visit_T SET Inactive_BT = 1 WHERE Visit_ID = %1").arg(archivedVisit));
    h.addPatient(ombrixPatient(archived, "OMB-A"), 1, 0);
    h.addPatient(ombrixPatient(0, "OMB-N"), 1);
    // The new patient's record came with id 0 as well, so patient id 0 in these visits leads to
    // the row added for OMB-N.
    h.addVisit(ombrixVisit(0, 0));
    PtVisit second = ombrixVisit(0, 0);
    second.Room = QStringLiteral("9C");
    h.addVisit(second);
    // Unchanged on the handheld, in contrast to the two visits above, which take the default
    // attributes.
    h.addVisit(ombrixVisit(archivedVisit, archived), 0, 0);

    h.runHotSync();

    const qint64 added =
        h.rows("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = 'OMB-N'").join("").toLongLong();
    ASSERT_GT(added, 0);
    // Both patients give "1|0", so the archived one ends up active again, while its visit below
    // keeps Inactive_BT 1.
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Type_ID, Inactive_BT FROM Patient_T WHERE Patient_ID IN "
                                    "(%1, %2) ORDER BY Patient_ID")
                         .arg(archived)
                         .arg(added)),
              QStringList({"1|0", "1|0"}));
    // Both handheld visits of the new patient land on one visit, which holds the record read last (the
    // pass reads from the last record to the first); the archived visit stays archived.
    EXPECT_EQ(
        h.rows(QStringLiteral("SELECT Patient_ID, Room_NV, Inactive_BT FROM Visit_T ORDER BY Visit_ID")),
        QStringList({QStringLiteral("%1|4B|1").arg(archived), QStringLiteral("%1|4B|0").arg(added)}));

    QStringList patients;
    // The last part is 1 when the record carries the desktop id expected for its account and 0
    // otherwise, which keeps generated ids out of the expected strings.
    for (const auto& p : h.patients())
        patients << QStringLiteral("%1:%2:%3")
                        .arg(p.record.PatientAccount)
                        .arg(p.category)
                        .arg(p.record.PatientID == (p.record.PatientAccount == "OMB-A" ? archived : added));
    EXPECT_EQ(patients, QStringList({"OMB-A:1:1", "OMB-N:1:1"})) << h.logTexts().join('\n').toStdString();
    // Three visit records were staged and two are left, as many as there are rows in Visit_T: the
    // new patient's two records became one visit.
    EXPECT_EQ(h.visits().size(), 2);
    EXPECT_EQ(h.summaryLine(),
              "OK brevoro_conduit 2 patients synchronized and 0 patients added to PalmOS device");
}

} // namespace
} // namespace brevoro::conduit
