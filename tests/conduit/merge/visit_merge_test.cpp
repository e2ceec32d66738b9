/*
 * Checks the merge of handheld visits with Visit_T from its smallest parts up to a whole HotSync.
 * The first tests cover the choice of command, the values bound to it and the building of a visit
 * from a desktop row. The next stage a record in a MergeFixture, run SyncVisit on it and compare
 * the row, the stored record and the shared state. SyncVisit leaves its visit in state.Visit, and
 * AddVisitToPatientLink then files that visit or takes it off the handheld, so the two run in that
 * order for a record. The last test runs a full HotSync through ScenarioHarness.
 */
#include "MergeFixture_support.h"
#include "ScenarioHarness_support.h"

#include "conduit/data/RecordSet.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/VisitMerge.h"
#include "conduit/merge/VisitMergeRules.h"
#include "conduit/merge/VisitRecord.h"

#include <gtest/gtest.h>

#include <functional>

namespace brevoro::test::merge {
namespace {

using conduit::MergeOutcome;
using conduit::PtVisit;

// ---------------------------------------------------------------------------------------------------
// Command variants

TEST(VisitCommandVariant, CarriesExactlyTheDatesTheRecordHolds) {
    // The two flags say which dates the visit holds; dateParams lists the date parameters that
    // both commands must then have, in command order. A date the visit lacks must have no
    // parameter at all, or an update would overwrite the row's date with nothing.
    struct Case {
        bool doa;
        bool discharge;
        const char* update;
        const char* insert;
        QStringList dateParams;
    } const cases[] = {
        {true, true, "UpdateVisitWDOAWDischarge", "InsertVisitWDOAWDischarge", {"DOA_SD", "Discharge_SD"}},
        {false, false, "UpdateVisitWNoDates", "InsertVisitWNoDates", {}},
        {true, false, "UpdateVisitWDOA", "InsertVisitWDOA", {"DOA_SD"}},
        {false, true, "UpdateVisitWDischarge", "InsertVisitWDischarge", {"Discharge_SD"}},
    };
    for (const Case& c : cases) {
        const conduit::VisitCommandVariant variant = conduit::visitCommandVariant(c.doa, c.discharge);
        EXPECT_EQ(variant.update, QLatin1String(c.update));
        EXPECT_EQ(variant.insert, QLatin1String(c.insert));
        for (const QString& command : {variant.update, variant.insert}) {
            QStringList dates;
            // Date parameters are known by their _SD ending. Last_Update_Date_DT ends otherwise
            // and is left out, so {true, false} must give exactly DOA_SD.
            for (const conduit::CommandParam& param : conduit::DE1::command(command)->params)
                if (param.name.endsWith(QStringLiteral("_SD")))
                    dates << param.name;
            EXPECT_EQ(dates, c.dateParams) << command.toStdString();
        }
    }
}

// The values are worked out once by column, and commandValues then puts them in the parameter
// order of the named command. A value in the wrong place would be bound to another column without
// any error from the list itself.
TEST(VisitColumnValues, FillEveryVariantInItsOwnOrder) {
    PtVisit v = ScenarioHarness::visit(5, 3, QDate(2005, 3, 14));
    v.HospitalAccountID = QStringLiteral("Dr Assist");
    v.Notes = QStringLiteral("notes");
    const QDateTime sync(QDate(2005, 3, 20), QTime(10, 0));
    const auto values = conduit::visitColumnValues(v, sync);
    // The update ends with the visit's own key, 5, after the sync time, the admission date and the
    // assisting name; the room "12" comes from the harness.
    EXPECT_EQ(conduit::commandValues(QStringLiteral("UpdateVisitWDOA"), values),
              (QVariantList{QString(), QString(), QStringLiteral("12"), QStringLiteral("notes"), QString(),
                            QString(), QString(), sync, v.DOA.GetPCDate(), QStringLiteral("Dr Assist"),
                            qint64(5)}));
    // The insert begins with the patient's key, 3, although both commands draw on the same values.
    EXPECT_EQ(conduit::commandValues(QStringLiteral("InsertVisitWDOA"), values).first(), QVariant(qint64(3)));
    // This visit has no discharge date, so a command that asks for one must throw rather than bind
    // an empty value.
    EXPECT_THROW(conduit::commandValues(QStringLiteral("UpdateVisitWDischarge"), values), BrevoroError);
}

// ---------------------------------------------------------------------------------------------------
// A visit record from a desktop row

conduit::RecordSet visitRow(const QVariantList& values) {
    // Values are matched to these names by position, so each caller must give fourteen of them in
    // this order, with Discharge_SD before DOA_SD.
    conduit::RecordSet rs(QStringLiteral("rsLookupVisitWID"));
    rs.open({"Visit_ID", "Patient_ID", "Complaint_NV", "Discharge_SD", "DOA_SD", "Is_History_BT",
             "Location_NV", "Medication_NV", "Notes_NV", "Referring_NV", "Room_NV", "Visit_Type_Desc_NV",
             "Last_Update_Date_DT", "Assisting_NV"},
            {values});
    return rs;
}

TEST(VisitRecord, TakesEveryFieldFromTheRow) {
    MergeFixture f;
    // Pairs of visit and charge. Visit 7 stands in three of them, {7, 70} twice, and the repeat
    // counts too: VisitNumCharges must be 3, with the pair of visit 8 left out.
    f.state.ChargesSeen = {{7, 70}, {8, 80}, {7, 70}, {7, 71}};
    const conduit::RecordSet rs = visitRow(
        {qint64(7), qint64(3), QStringLiteral("cough"), QDate(2005, 3, 18), QDate(2005, 3, 14), true,
         QStringLiteral("Ward"), QStringLiteral("med"), QStringLiteral("notes"), QStringLiteral("Dr Ref"),
         QStringLiteral("4"), QStringLiteral("Consult"), QDateTime(), QStringLiteral("Dr Assist")});
    PtVisit v;
    // Both fields are set beforehand to tell apart what the call resets from what it leaves: the
    // deleted flag must be cleared, the record id 55 must survive.
    v.isPatientDeleted = true;
    v.RecUniqueID = 55;
    ASSERT_TRUE(conduit::SetCurVisitWithRS(rs, f.state, v, *f.system));
    EXPECT_EQ(v.VisitID, 7);
    EXPECT_EQ(v.PatientID, 3);
    EXPECT_TRUE(v.IsHistory);
    EXPECT_EQ(v.HospitalAccountID, QStringLiteral("Dr Assist"));
    EXPECT_EQ(v.Complaint, QStringLiteral("cough"));
    EXPECT_EQ(v.DOA.validDate(), QDate(2005, 3, 14));
    EXPECT_EQ(v.Discharge.validDate(), QDate(2005, 3, 18));
    EXPECT_FALSE(v.isPatientDeleted);
    EXPECT_EQ(v.VisitNumCharges, 3);
    EXPECT_EQ(v.RecUniqueID, 55) << "the record info is the caller's";
}

// The visit is filled before the call, so that an empty field afterwards proves it was cleared and
// not just never set. Handheld records are read into a shared visit, where leftovers would pass
// from one record to the next.
TEST(VisitRecord, NullsGiveEmptyTextsAndNoDates) {
    MergeFixture f;
    const QVariant null;
    // The row gives Null in two forms, an invalid QVariant for the room and a null QString for the
    // notes; both must end as empty text. The admission date is a real QDate, 1899-12-31, that
    // must still count as no date.
    const conduit::RecordSet rs = visitRow({qint64(7), qint64(3), null, null, QDate(1899, 12, 31), null, null,
                                            null, QString(), null, null, null, null, null});
    PtVisit v = ScenarioHarness::visit(1, 1, QDate(2005, 1, 1));
    v.Notes = QStringLiteral("left over");
    v.Discharge.SetWithPCDate(QDate(2005, 1, 2));
    v.IsHistory = true;
    ASSERT_TRUE(conduit::SetCurVisitWithRS(rs, f.state, v, *f.system));
    EXPECT_TRUE(v.Notes.isEmpty());
    EXPECT_TRUE(v.Room.isEmpty());
    EXPECT_FALSE(v.DOA.IsValidDate());
    EXPECT_FALSE(v.Discharge.IsValidDate());
    // The raw handheld value is 1 here, not 0, so code that tests for a missing date must ask
    // IsValidDate and not compare with zero.
    EXPECT_EQ(v.DOA.GetPalmOSDateType(), 1);
    EXPECT_TRUE(v.IsHistory) << "a Null history flag keeps the field";
    EXPECT_EQ(v.VisitNumCharges, 0);
}

TEST(VisitRecord, ARowWithoutPatientIsReportedAndRefused) {
    MergeFixture f;
    const QVariant null;
    // Only the visit's key is present. Without a patient the visit cannot be filed, so the call
    // returns false and logs the place, and the caller must not go on with the visit.
    const conduit::RecordSet rs =
        visitRow({qint64(7), null, null, null, null, null, null, null, null, null, null, null, null, null});
    PtVisit v;
    EXPECT_FALSE(conduit::SetCurVisitWithRS(rs, f.state, v, *f.system));
    EXPECT_TRUE(f.logContains(QStringLiteral("Module: Brevoro_Visit_Fncts\r\nSub: SetCurVisitWithRS")));
}

// ---------------------------------------------------------------------------------------------------
// SyncVisit, one record at a time

const QString VisitRowsSql =
    QStringLiteral("SELECT Patient_ID, Room_NV, IFNULL(DOA_SD, 'NULL'), IFNULL(Discharge_SD, 'NULL'), "
                   "IFNULL(Assisting_NV, ''), Last_Update_Date_DT FROM Visit_T ORDER BY Visit_ID");

// One row of the scenario table: how to set the scene, the attributes of the staged record, and
// what database and handheld must hold afterwards. The expected rows are a function because the
// patient's key is known only once the case runs.
struct VisitCase {
    const char* name;
    // Prepares the database and the state; returns the record to stage. `p` is a desktop patient.
    std::function<PtVisit(MergeFixture&, qint64 p)> prepare;
    // Dirty marks a record changed on the handheld; 0 leaves the desktop row's own stamp to decide
    // whether anything is to be merged.
    qint32 attributes;
    MergeOutcome outcome;
    std::function<QStringList(qint64 p)> visitRows;
    // The handheld record afterwards: room and whether it carries the last Visit_T key.
    QString recordRoom;
    // True for a row just added and also for an existing one, since a case that updates has a
    // single visit, whose key is then the highest.
    bool recordCarriesNewestVisit;
    // One pair is recorded when a row is added, so that later records can follow the new key; an
    // existing row or a skipped visit gives none.
    int visitPairs;
};

TEST(SyncVisit, ScenarioTable) {
    const VisitCase cases[] = {
        {"a visit made on the handheld is added with its room and takes the new row's key",
         [](MergeFixture&, qint64 p) {
             PtVisit v = ScenarioHarness::visit(-1, p, QDate(2005, 3, 14));
             v.HospitalAccountID = QStringLiteral("Dr Assist");
             return v;
         },
         palm::recattr::Dirty, MergeOutcome::Merged,
         [](qint64 p) {
             return QStringList{QStringLiteral("%1|12|2005-03-14|NULL|Dr Assist|2005-03-20 00:00:00").arg(p)};
         },
         QStringLiteral("12"), true, 1},
        {"a visit of a patient made on the handheld follows the patient's new key",
         [](MergeFixture& f, qint64 p) {
             // The pair says that handheld patient -5 became row p. The visit still names -5, and
             // both the new row and the stored record must end up with p.
             f.state.PatientIDPairs.push_back({-5, p});
             return ScenarioHarness::visit(-1, -5, QDate(2005, 3, 14));
         },
         palm::recattr::Dirty, MergeOutcome::Merged,
         [](qint64 p) {
             return QStringList{QStringLiteral("%1|12|2005-03-14|NULL||2005-03-20 00:00:00").arg(p)};
         },
         QStringLiteral("12"), true, 1},
        {"a visit Visit_T no longer holds is added again and renumbered",
         [](MergeFixture&, qint64 p) { return ScenarioHarness::visit(9999, p, QDate(2005, 3, 14)); }, 0,
         MergeOutcome::Merged,
         [](qint64 p) {
             // Key 9999 finds no row, so the visit is inserted even though its attributes are 0.
             return QStringList{QStringLiteral("%1|12|2005-03-14|NULL||2005-03-20 00:00:00").arg(p)};
         },
         QStringLiteral("12"), true, 1},
        {"a room equal to the HotSync user's name does not confuse the new row with an old one",
         [](MergeFixture& f, qint64 p) {
             // The older row has the user's name as its room, so a search for that name could pick
             // the wrong row as the new one. The record must take the key of the second row, and
             // the older row must stay as it was.
             f.db.exec(
                 QStringLiteral("INSERT INTO Visit_T (Patient_ID, Room_NV) VALUES (%1, 'Dr Merge')").arg(p));
             return ScenarioHarness::visit(-1, p, QDate(2005, 3, 14));
         },
         palm::recattr::Dirty, MergeOutcome::Merged,
         [](qint64 p) {
             return QStringList{QStringLiteral("%1|Dr Merge|NULL|NULL||NULL").arg(p),
                                QStringLiteral("%1|12|2005-03-14|NULL||2005-03-20 00:00:00").arg(p)};
         },
         QStringLiteral("12"), true, 1},
        {"changed on both sides: the handheld wins; a date it lacks stays in the row",
         [](MergeFixture& f, qint64 p) {
             // The row's stamp, 2005-03-10, is later than the last HotSync of 2005-03-01 09:00, so
             // the desktop side counts as changed; Dirty makes the handheld side changed as well.
             const qint64 v = insertVisit(f.db, p, QStringLiteral("2005-03-01"), false,
                                          QStringLiteral("2005-03-10 00:00:00"));
             f.db.exec(
                 QStringLiteral("UPDATE Visit_T SET Discharge_SD = '2005-03-05' WHERE Visit_ID = %1").arg(v));
             PtVisit record = ScenarioHarness::visit(v, p, QDate(2005, 3, 2));
             record.Room = QStringLiteral("99");
             return record;
         },
         palm::recattr::Dirty, MergeOutcome::Merged,
         [](qint64 p) {
             // Room 7 becomes 99 and the admission moves from 1 to 2 March, but the discharge of 5
             // March remains because the record holds none. The stamp moves to this HotSync.
             return QStringList{QStringLiteral("%1|99|2005-03-02|2005-03-05||2005-03-20 00:00:00").arg(p)};
         },
         QStringLiteral("99"), true, 0},
        {"changed on the desktop only: the handheld record is rebuilt from the row",
         [](MergeFixture& f, qint64 p) {
             // The same late stamp, now with a record that is not dirty: the desktop's room 7
             // replaces the handheld's 99, and the row keeps its stamp of 10 March.
             const qint64 v = insertVisit(f.db, p, QStringLiteral("2005-03-01"), false,
                                          QStringLiteral("2005-03-10 00:00:00"));
             PtVisit record = ScenarioHarness::visit(v, p, QDate(2005, 3, 2));
             record.Room = QStringLiteral("99");
             return record;
         },
         0, MergeOutcome::Merged,
         [](qint64 p) {
             return QStringList{QStringLiteral("%1|7|2005-03-01|NULL||2005-03-10 00:00:00").arg(p)};
         },
         QStringLiteral("7"), true, 0},
        {"a row stamped at the last HotSync is left alone on both sides",
         [](MergeFixture& f, qint64 p) {
             // The stamp equals the time of the last HotSync, and equal does not count as changed.
             // Room 7 in the row and 99 on the handheld therefore both stay, different as they
             // are.
             const qint64 v = insertVisit(f.db, p, QStringLiteral("2005-03-01"), false,
                                          QStringLiteral("2005-03-01 09:00:00"));
             PtVisit record = ScenarioHarness::visit(v, p, QDate(2005, 3, 2));
             record.Room = QStringLiteral("99");
             return record;
         },
         0, MergeOutcome::Merged,
         [](qint64 p) {
             return QStringList{QStringLiteral("%1|7|2005-03-01|NULL||2005-03-01 09:00:00").arg(p)};
         },
         QStringLiteral("99"), true, 0},
        {"a visit whose patient has no database key yet is skipped without a word",
         [](MergeFixture&, qint64 p) { return ScenarioHarness::visit(-1, -p, QDate(2005, 3, 14)); },
         palm::recattr::Dirty, MergeOutcome::Skipped, [](qint64) { return QStringList{}; },
         QStringLiteral("12"), false, 0},
    };
    // Each case gets its own fixture, so the key pairs, the log and the highest Visit_ID come from
    // that case alone.
    for (const VisitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        const qint64 p =
            insertPatient(f.db, QStringLiteral("V1"), QStringLiteral("Visit"), QStringLiteral("Val"));
        palm::PalmRecord record = f.stageVisit(c.prepare(f, p), c.attributes);
        conduit::MergeContext ctx = f.context();

        EXPECT_EQ(conduit::SyncVisit(ctx, record), c.outcome);

        EXPECT_EQ(f.rows(VisitRowsSql), c.visitRows(p));
        const PtVisit stored = f.visitRecord(record.uniqueId);
        EXPECT_EQ(stored.Room, c.recordRoom);
        // SyncVisit must keep the caller's copy in step with the stored record; otherwise a later
        // write of that copy would bring the old keys back.
        EXPECT_EQ(record.data, f.visits->readRecordById(record.uniqueId).data);
        if (c.recordCarriesNewestVisit) {
            EXPECT_EQ(QString::number(stored.VisitID),
                      f.scalar(QStringLiteral("SELECT MAX(Visit_ID) FROM Visit_T")));
            EXPECT_EQ(stored.PatientID, p);
        }
        // AddVisitToPatientLink works from this shared visit, so it must carry the final key and
        // not the handheld's negative one once a row was added.
        EXPECT_EQ(f.state.Visit.VisitID, stored.VisitID);
        // Asserted rather than expected, because the next check reads the first pair.
        ASSERT_EQ(int(f.state.VisitIDPairs.size()), c.visitPairs);
        if (c.visitPairs == 1) {
            EXPECT_EQ(f.state.VisitIDPairs[0].DesktopID, stored.VisitID);
        }
        // These hold for the skipped visit too: waiting for a patient's key is no error and leaves
        // no log line.
        EXPECT_TRUE(f.globals.noSyncError);
        EXPECT_FALSE(f.state.mergeStepFailed);
        EXPECT_TRUE(f.sync->log().isEmpty()) << f.logTexts().join(QLatin1Char('\n')).toStdString();
    }
}

// Patient and room are the same in both visits, so those columns cannot tell the new rows apart.
// Each record must get the key of its own insert, the lower one going to the visit merged first.
TEST(SyncVisit, TwoNewVisitsOfOnePatientInOneRoomAreBothAdded) {
    MergeFixture f;
    const qint64 p =
        insertPatient(f.db, QStringLiteral("V2"), QStringLiteral("Visit"), QStringLiteral("Vic"));
    palm::PalmRecord first = f.stageVisit(ScenarioHarness::visit(-1, p, QDate(2005, 3, 14)));
    palm::PalmRecord second = f.stageVisit(ScenarioHarness::visit(-2, p, QDate(2005, 3, 15)));
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncVisit(ctx, first), MergeOutcome::Merged);
    ASSERT_EQ(conduit::SyncVisit(ctx, second), MergeOutcome::Merged);
    const QStringList ids =
        f.rows(QStringLiteral("SELECT Visit_ID FROM Visit_T WHERE Room_NV = '12' ORDER BY Visit_ID"));
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(QString::number(f.visitRecord(first.uniqueId).VisitID), ids[0]);
    EXPECT_EQ(QString::number(f.visitRecord(second.uniqueId).VisitID), ids[1]);
}

TEST(SyncVisit, AVisitOfAMissingPatientIsAnErrorOfTheRecord) {
    MergeFixture f;
    // Key 777 is positive, so it passes for a database key and the insert is tried; a negative key
    // without a pair would only be skipped.
    palm::PalmRecord record = f.stageVisit(ScenarioHarness::visit(-1, 777, QDate(2005, 3, 14)));
    const QByteArray before = record.data;
    conduit::MergeContext ctx = f.context();
    EXPECT_EQ(conduit::SyncVisit(ctx, record), MergeOutcome::Failed);
    EXPECT_FALSE(f.globals.noSyncError);
    EXPECT_TRUE(f.logContains(QStringLiteral("Module: Brevoro_Visit_Fncts\r\nSub: SyncVisit")));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("0"));

    // Its record has no patient record of this HotSync, yet it stays: it reached the database nowhere.
    conduit::AddVisitToPatientLink(ctx, MergeOutcome::Failed);
    EXPECT_TRUE(f.isLive(*f.visits, record.uniqueId));
    // Compared byte for byte: a failed merge must leave no partly updated keys in the record.
    EXPECT_EQ(f.visits->readRecordById(record.uniqueId).data, before);
}

TEST(AddVisitToPatientLink, FilesTheVisitUnderItsPatientOrTakesItOffTheHandheld) {
    struct Case {
        const char* name;
        qint64 visitPatient;
        MergeOutcome outcome;
        bool linked; // filed under the second link of patient 3
        bool live;
    } const cases[] = {
        {"linked to the last link of its patient", 3, MergeOutcome::Merged, true, true},
        {"merged but no patient record of this HotSync: removed", 4, MergeOutcome::Merged, false, false},
        {"skipped and no patient record: removed", -4, MergeOutcome::Skipped, false, false},
        {"failed and no patient record: kept", 4, MergeOutcome::Failed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        // Patient 3 has two links, and the visit must go to the second, index 1, leaving index 0
        // at zero. Patient 4 has none, which is what the removal cases need.
        f.state.PatientLinks.resize(3);
        f.state.PatientLinks[0].PatientID = 3;
        f.state.PatientLinks[1].PatientID = 3;
        f.state.PatientLinks[2].PatientID = 5;
        palm::PalmRecord record =
            f.stageVisit(ScenarioHarness::visit(40, c.visitPatient, QDate(2005, 3, 14)));
        // The link step is called without SyncVisit, so the test fills the shared visit itself.
        // SetRecordInfo adds the record's unique id, which the link stores and which identifies
        // the record to remove.
        f.state.Visit = ScenarioHarness::visit(40, c.visitPatient, QDate(2005, 3, 14));
        f.state.Visit.SetRecordInfo(record);
        conduit::MergeContext ctx = f.context();
        conduit::AddVisitToPatientLink(ctx, c.outcome);
        // A link that took no visit keeps 0 in both fields.
        EXPECT_EQ(f.state.PatientLinks[1].VisitID, c.linked ? 40 : 0);
        EXPECT_EQ(f.state.PatientLinks[1].VisitRecID, c.linked ? record.uniqueId : 0);
        EXPECT_EQ(f.state.PatientLinks[0].VisitID, 0);
        EXPECT_EQ(f.isLive(*f.visits, record.uniqueId), c.live);
    }
}

// ---------------------------------------------------------------------------------------------------
// Whole HotSyncs

TEST(VisitHotSync, AVisitOfAMissingPatientBlocksTheRewrite) {
    ScenarioHarness h;
    const qint64 p =
        insertPatient(h.db(), QStringLiteral("M1"), QStringLiteral("Here"), QStringLiteral("Hal"));
    h.addPatient(
        ScenarioHarness::patient(p, QStringLiteral("M1"), QStringLiteral("Here"), QStringLiteral("Hal")), 0,
        0);
    // No patient 4711 exists in the database or on the handheld, while patient M1 is sound: one
    // failing visit must be enough to hold back the rewrite of the handheld.
    const qint64 orphan = h.addVisit(ScenarioHarness::visit(-1, 4711, QDate(2005, 3, 14)));
    const QString before = h.handheldSnapshot();
    h.runHotSync();

    EXPECT_TRUE(h.logContains(QStringLiteral("Module: Brevoro_Visit_Fncts\r\nSub: SyncVisit")))
        << h.logTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << h.summaryLine().toStdString();
    EXPECT_EQ(h.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("0"));
    // Not rewritten: the handheld keeps both records, the visit unmerged.
    ASSERT_EQ(h.visits().size(), 1);
    // The same record id and the unmapped patient key show that this is the record as staged,
    // ready for another HotSync.
    EXPECT_EQ(h.visits().first().uniqueId, orphan);
    EXPECT_EQ(h.visits().first().record.PatientID, 4711);
    EXPECT_EQ(h.patients().size(), 1);
    EXPECT_NE(before, QString()) << "staged";
}

} // namespace
} // namespace brevoro::test::merge
