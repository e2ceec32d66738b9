/*
 * Checks how charge records from the handheld become rows of Charge_T, in which one row holds up
 * to four diagnosis codes of the same procedure. It starts with the choice of a slot alone, goes
 * on to SyncCharge with records merged one after another, then to filing a record under its
 * patient's link, and ends with whole HotSyncs. The step tests stage records in a MergeFixture and
 * pass its context to the merge; the fixture's state collects what earlier records left, so the
 * order of the calls matters. The tests of claims and deletes also need a write batch, because a
 * visit is claimed for one transaction at a time.
 */
#include "MergeFixture_support.h"
#include "ScenarioHarness_support.h"

#include "conduit/merge/ChargeMerge.h"
#include "conduit/merge/ChargeMergeRules.h"
#include "conduit/merge/WriteBatch.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

namespace brevoro::test::merge {
namespace {

using conduit::ChargeIcdSlots;
using conduit::MergeOutcome;
using conduit::PtCharge;

// ---------------------------------------------------------------------------------------------------
// ICD slot grouping

TEST(IcdSlotChoice, TheFirstRowWithAFreeSlotTakesTheCodeInItsFirstFreeSlot) {
    // Stands for a database Null in a slot, which differs from the key 1 of the blank code.
    const QVariant null;
    // A row lists the keys in its four slots, and 1, the blank code, marks a free one. The
    // expected pair is the row's position counted from 0 and the slot counted from 1: {10, 1, 6,
    // 7} as the only row gives {0, 2}.
    struct Case {
        const char* name;
        QList<ChargeIcdSlots> rows;
        std::optional<std::pair<qsizetype, int>> expected;
    } const cases[] = {
        {"no charge of the procedure yet", {}, std::nullopt},
        {"second code", {{10, 1, 1, 1}}, std::pair<qsizetype, int>{0, 2}},
        {"third code", {{10, 5, 1, 1}}, std::pair<qsizetype, int>{0, 3}},
        {"fourth code", {{10, 5, 6, 1}}, std::pair<qsizetype, int>{0, 4}},
        {"fifth code: every slot taken", {{10, 5, 6, 7}}, std::nullopt},
        {"a full row is passed over", {{10, 5, 6, 7}, {11, 1, 1, 1}}, std::pair<qsizetype, int>{1, 2}},
        {"a gap is filled", {{10, 1, 6, 7}}, std::pair<qsizetype, int>{0, 2}},
        {"a Null slot is not free", {{10, null, null, null}}, std::nullopt},
        {"a blank code already in a later slot", {{10, 5, null, 1}}, std::pair<qsizetype, int>{0, 4}},
    };
    for (const auto& c : cases) {
        const auto choice = conduit::chooseFreeIcdSlot(c.rows);
        // Presence is asserted first, so the comparisons below run only where both sides hold a
        // value.
        ASSERT_EQ(choice.has_value(), c.expected.has_value()) << c.name;
        if (choice) {
            EXPECT_EQ(choice->row, c.expected->first) << c.name;
            EXPECT_EQ(choice->slot, c.expected->second) << c.name;
            // The name of the update command comes from the slot: slot 3 gives UpdateICD3ChargeT.
            // Slot 1 does not occur in these cases, since each row already has its first slot
            // taken.
            EXPECT_EQ(choice->updateCommand(), QStringLiteral("UpdateICD%1ChargeT").arg(c.expected->second));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// SyncCharge, records of one sync in a row

// A patient and a visit in the database; the charges under test belong to that visit.
struct ChargeSetup {
    explicit ChargeSetup(MergeFixture& f)
        : patient(insertPatient(f.db, QStringLiteral("C1"), QStringLiteral("Charge"), QStringLiteral("Cat"))),
          visit(insertVisit(f.db, patient, QStringLiteral("2005-03-14"))) {}
    // Must stay declared before the visit. Members are initialized in the order of their
    // declaration, and the visit's insert uses this key.
    qint64 patient;
    qint64 visit;
};

// One word builds both column names: "CPT" gives CPT_ID and CPT_Number_NV. The key comes back as
// text, ready to be put into another statement.
QString codeId(MergeFixture& f, const QString& table, const QString& column, const QString& number) {
    return f.scalar(
        QStringLiteral("SELECT %1_ID FROM %2 WHERE %1_Number_NV = '%3'").arg(column, table, number));
}

// Shows codes instead of keys, so expected rows can be written down without knowing the keys. A
// blank slot joins to the blank code and appears as nothing between two bars; a Null slot would
// match no code and drop the whole row. The order by Charge_ID is what the positions in the cases
// refer to.
const QString ChargeRowsSql = QStringLiteral(
    "SELECT c.Visit_ID, p.CPT_Number_NV, m.Modifier_Number_NV, i1.ICD_Number_NV, i2.ICD_Number_NV, "
    "i3.ICD_Number_NV, "
    "i4.ICD_Number_NV, c.Procedure_Date_SD, c.Charging_Physician_NV, c.Responsibility_NV, "
    "c.Last_Update_Date_DT "
    "FROM Charge_T c JOIN lkCPT_T p ON p.CPT_ID = c.CPT_ID JOIN lkModifier_T m ON m.Modifier_ID = "
    "c.Modifier_ID "
    "JOIN lkICD_T i1 ON i1.ICD_ID = c.ICD1_ID JOIN lkICD_T i2 ON i2.ICD_ID = c.ICD2_ID "
    "JOIN lkICD_T i3 ON i3.ICD_ID = c.ICD3_ID JOIN lkICD_T i4 ON i4.ICD_ID = c.ICD4_ID ORDER BY c.Charge_ID");

// Sets the responsibility to "Self", so that a row written from a handheld record can be told from
// the desktop row that says "Desk".
PtCharge charge(qint64 id, qint64 visit, const QString& cpt, const QString& icd,
                const QDate& date = QDate(2005, 3, 14)) {
    PtCharge c = ScenarioHarness::charge(id, visit, cpt, icd, date);
    c.Responsibility = QStringLiteral("Self");
    return c;
}

struct ChargeCase {
    const char* name;
    // May first add rows or change the merge state, then returns the handheld records in the order
    // in which they are merged.
    std::function<QList<PtCharge>(MergeFixture&, const ChargeSetup&)> prepare;
    // One outcome for each record, in the same order.
    QList<MergeOutcome> outcomes;
    // A function and not a list, because the visit's key is known only once the case has its own
    // database.
    std::function<QStringList(const ChargeSetup&)> chargeRows;
    // Which Charge_T row (by position, 0 first) each record carries afterwards; -1: the record is gone.
    QList<int> recordRows;
    // The size of the state's ChargesSeen after the last record. A record of a charge already
    // stored counts here, a removed or skipped one does not.
    int chargesSeen;
    // Patients who got a charge from these records. A record that only repeats a stored charge
    // adds none, so this can be 0 while a charge was seen.
    size_t chargedPatients;
};

TEST(SyncCharge, ScenarioTable) {
    const QString day = QStringLiteral("2005-03-14");
    const ChargeCase cases[] = {
        {"three codes of one procedure make one charge",
         [](MergeFixture&, const ChargeSetup& s) {
             // The codes take the slots in the order of the records: 038.9 the first, 042 the
             // second and 250.00 the third.
             return QList{charge(-1, s.visit, "99218", "038.9"), charge(-2, s.visit, "99218", "042"),
                          charge(-3, s.visit, "99218", "250.00")};
         },
         {MergeOutcome::Merged, MergeOutcome::Merged, MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral("%1|99218||038.9|042|250.00||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0, 0, 0},
         3,
         1},
        {"a fifth code starts a second charge and the record takes that charge's key",
         [](MergeFixture&, const ChargeSetup& s) {
             // The first four codes fill all slots of one row, so 244.9 finds none free and opens
             // a second row. Its record must then carry the second row's key, while the other four
             // share the first.
             return QList{charge(-1, s.visit, "99218", "038.9"), charge(-2, s.visit, "99218", "042"),
                          charge(-3, s.visit, "99218", "250.00"), charge(-4, s.visit, "99218", "272.0"),
                          charge(-5, s.visit, "99218", "244.9")};
         },
         {MergeOutcome::Merged, MergeOutcome::Merged, MergeOutcome::Merged, MergeOutcome::Merged,
          MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral(
                     "%1|99218||038.9|042|250.00|272.0|2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit),
                 QStringLiteral("%1|99218||244.9||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0, 0, 0, 0, 1},
         5,
         1},
        {"other dates, codes or modifiers are other procedures",
         [](MergeFixture&, const ChargeSetup& s) {
             // Each of the later records differs from the first in one point of the procedure: the
             // date, the modifier or the CPT code. Code 042 would fit into the first row's second
             // slot, so four separate rows show that all three points are compared.
             PtCharge modified = charge(-3, s.visit, "99218", "042");
             modified.Modifier = QStringLiteral("25");
             return QList{charge(-1, s.visit, "99218", "038.9"),
                          charge(-2, s.visit, "99218", "042", QDate(2005, 3, 15)), modified,
                          charge(-4, s.visit, "99219", "042")};
         },
         {MergeOutcome::Merged, MergeOutcome::Merged, MergeOutcome::Merged, MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral("%1|99218||038.9||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit),
                 QStringLiteral("%1|99218||042||||2005-03-15|Dr Merge|Self|2005-03-20 00:00:00").arg(s.visit),
                 QStringLiteral("%1|99218|25|042||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit),
                 QStringLiteral("%1|99219||042||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0, 1, 2, 3},
         4,
         1},
        {"a record without CPT code leaves the handheld and never reaches the database",
         [](MergeFixture&, const ChargeSetup& s) { return QList{charge(-1, s.visit, "", "042")}; },
         {MergeOutcome::Removed},
         [](const ChargeSetup&) { return QStringList{}; },
         {-1},
         0,
         0},
        {"an empty diagnosis code is the blank code",
         [](MergeFixture&, const ChargeSetup& s) { return QList{charge(-1, s.visit, "99218", "")}; },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             // All four slots show as empty here, and the charge is stored all the same: a missing
             // diagnosis does not hold it back as a missing CPT code does.
             return QStringList{
                 QStringLiteral("%1|99218||||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00").arg(s.visit)};
         },
         {0},
         1,
         1},
        {"a new code joins a desktop charge of the same procedure by the HotSync user",
         [](MergeFixture& f, const ChargeSetup& s) {
             // The row has to agree in visit, codes, date and charging physician, and "Dr Merge"
             // is the name the merge writes into its own rows. It names only the first diagnosis,
             // which leaves the second slot for 042.
             f.db.exec(QStringLiteral(
                           "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, "
                           "Procedure_Date_SD, Charging_Physician_NV, Responsibility_NV) VALUES (%1, %2, 1, "
                           "%3, '2005-03-14', 'Dr Merge', 'Desk')")
                           .arg(s.visit)
                           .arg(codeId(f, "lkCPT_T", "CPT", "99218"), codeId(f, "lkICD_T", "ICD", "038.9")));
             return QList{charge(-1, s.visit, "99218", "042")};
         },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             // Only the slot changes. The responsibility stays "Desk" and the update date stays
             // Null, although the record said "Self".
             return QStringList{
                 QStringLiteral("%1|99218||038.9|042|||2005-03-14|Dr Merge|Desk|NULL").arg(s.visit)};
         },
         {0},
         1,
         1},
        {"a record of a charge the database holds changes nothing there",
         [](MergeFixture& f, const ChargeSetup& s) {
             // The row gets other codes than the record that carries its key. The record says
             // 99219 and 042, the row 99218 and 038.9, so any overwriting would show.
             const qint64 id = insertCharge(f.db, s.visit, codeId(f, "lkCPT_T", "CPT", "99218").toLongLong(),
                                            codeId(f, "lkICD_T", "ICD", "038.9").toLongLong());
             return QList{charge(id, s.visit, "99219", "042")};
         },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral("%1|99218||038.9||||2005-03-14|Dr Harness||2005-03-14 00:00:00")
                     .arg(s.visit)};
         },
         {0},
         1,
         0},
        {"a record of a charge the database no longer holds is merged again and renumbered",
         [](MergeFixture&, const ChargeSetup& s) { return QList{charge(9999, s.visit, "99218", "038.9")}; },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             // No row has the key 9999, so the record is treated like a new one. It gets the key
             // of the row made for it; otherwise it would go on naming a charge that does not
             // exist.
             return QStringList{
                 QStringLiteral("%1|99218||038.9||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0},
         1,
         1},
        {"a charge of a visit made on the handheld follows the visit's new key",
         [](MergeFixture& f, const ChargeSetup& s) {
             // Tells the merge that the handheld's visit -7 is now stored under this key. Both the
             // new row and the record itself must name the key and no longer -7.
             f.state.VisitIDPairs.push_back({-7, s.visit});
             return QList{charge(-1, -7, "99218", "038.9")};
         },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral("%1|99218||038.9||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0},
         1,
         1},
        {"a charge whose visit has no database key yet is skipped",
         [](MergeFixture&, const ChargeSetup&) { return QList{charge(-1, -7, "99218", "038.9")}; },
         {MergeOutcome::Skipped},
         [](const ChargeSetup&) { return QStringList{}; },
         {-2},
         0,
         0},
        {"a procedure date that is no date is stored as 1 January 1904",
         [](MergeFixture&, const ChargeSetup& s) {
             // An invalid date does not stop the charge. It becomes the first day of the Palm OS
             // calendar, so the row still has a date.
             return QList{charge(-1, s.visit, "99218", "038.9", QDate())};
         },
         {MergeOutcome::Merged},
         [](const ChargeSetup& s) {
             return QStringList{
                 QStringLiteral("%1|99218||038.9||||1904-01-01|Dr Merge|Self|2005-03-20 00:00:00")
                     .arg(s.visit)};
         },
         {0},
         1,
         1},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        const ChargeSetup setup(f);
        QList<palm::PalmRecord> records;
        // All records are staged before the first is merged, so the handheld database already
        // holds the later ones while the earlier are processed.
        for (const PtCharge& handheld : c.prepare(f, setup))
            records << f.stageCharge(handheld);
        // One context serves all records of a case. A later record has to find what an earlier one
        // left, such as the row whose second slot it takes.
        conduit::MergeContext ctx = f.context();
        QList<MergeOutcome> outcomes;
        // Passed by reference because the merge changes the record: new keys are written into its
        // bytes.
        for (palm::PalmRecord& record : records)
            outcomes << conduit::SyncCharge(ctx, record);
        EXPECT_EQ(outcomes, c.outcomes);

        EXPECT_EQ(f.rows(ChargeRowsSql), c.chargeRows(setup));
        // Sorted like the charge rows above, so position 1 here is the key of the second expected
        // row.
        const QStringList chargeIds =
            f.rows(QStringLiteral("SELECT Charge_ID FROM Charge_T ORDER BY Charge_ID"));
        for (qsizetype i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            // -2 is a third value beside positions and -1: the record is still on the handheld,
            // but its keys are not compared. The skipped charge uses it, because it has no row.
            const int expected = c.recordRows[i];
            if (expected == -1) {
                EXPECT_FALSE(f.isLive(*f.charges, records[i].uniqueId));
                continue;
            }
            const PtCharge stored = f.chargeRecord(records[i].uniqueId);
            // The caller's copy and the handheld's record must hold the same bytes, or later steps
            // that work with the copy would use old keys.
            EXPECT_EQ(records[i].data, f.charges->readRecordById(records[i].uniqueId).data);
            if (expected >= 0) {
                EXPECT_EQ(QString::number(stored.ChargeID), chargeIds.value(expected));
                // This also holds for the record staged with visit -7, which must now name the
                // database key.
                EXPECT_EQ(stored.VisitID, setup.visit);
            }
        }
        EXPECT_EQ(int(f.state.ChargesSeen.size()), c.chargesSeen);
        EXPECT_EQ(f.state.ChargedPatientIDs.size(), c.chargedPatients);
        // None of these cases is an error, not even the removed or the skipped record, so no flag
        // may be set and nothing may be logged.
        EXPECT_TRUE(f.globals.noSyncError);
        EXPECT_FALSE(f.state.mergeStepFailed);
        EXPECT_TRUE(f.sync->log().isEmpty()) << f.logTexts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(SyncCharge, UnknownCodesAreAddedWithTheHandheldsDescriptions) {
    MergeFixture f;
    const ChargeSetup s(f);
    // Procedure, modifier and diagnosis are all unknown here, so one record must add a row to each
    // of the three code tables before its charge can refer to them.
    PtCharge handheld = charge(-1, s.visit, "99999", "999.99");
    handheld.CPTDesc = QStringLiteral("New procedure");
    handheld.Modifier = QStringLiteral("ZZ");
    handheld.ModDesc = QStringLiteral("New modifier");
    handheld.IDC9Desc = QStringLiteral("New diagnosis");
    palm::PalmRecord record = f.stageCharge(handheld);
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncCharge(ctx, record), MergeOutcome::Merged);
    // The year stays Null: the procedure is added with the number and the description from the
    // handheld.
    EXPECT_EQ(
        f.rows(QStringLiteral(
            "SELECT CPT_Desc_NV, IFNULL(CPT_Year_IN, 'NULL') FROM lkCPT_T WHERE CPT_Number_NV = '99999'")),
        QStringList{QStringLiteral("New procedure|NULL")});
    EXPECT_EQ(
        f.rows(QStringLiteral("SELECT Modifier_Desc_NV FROM lkModifier_T WHERE Modifier_Number_NV = 'ZZ'")),
        QStringList{QStringLiteral("New modifier")});
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_Number_NV = '999.99'")),
              QStringList{QStringLiteral("New diagnosis")});
    EXPECT_EQ(f.rows(ChargeRowsSql),
              QStringList{QStringLiteral("%1|99999|ZZ|999.99||||2005-03-14|Dr Merge|Self|2005-03-20 00:00:00")
                              .arg(s.visit)});

    // Known now: a second record with the same codes adds nothing to the code tables.
    palm::PalmRecord again = f.stageCharge(charge(-2, s.visit, "99999", "999.99"));
    // This record has no modifier, so it is a procedure of its own and needs a new charge row. Its
    // codes are therefore looked up again.
    ASSERT_EQ(conduit::SyncCharge(ctx, again), MergeOutcome::Merged);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM lkCPT_T WHERE CPT_Number_NV = '99999'")),
              QStringLiteral("1"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T WHERE ICD_Number_NV = '999.99'")),
              QStringLiteral("1"));
}

TEST(SyncCharge, RecordsEachChargedPatientOnce) {
    MergeFixture f;
    const ChargeSetup s(f);
    const qint64 otherVisit = insertVisit(f.db, s.patient, QStringLiteral("2005-03-16"));
    const qint64 otherPatient =
        insertPatient(f.db, QStringLiteral("C2"), QStringLiteral("Two"), QStringLiteral("Tom"));
    const qint64 thirdVisit = insertVisit(f.db, otherPatient, QStringLiteral("2005-03-16"));
    conduit::MergeContext ctx = f.context();
    // Two visits of one patient, then a visit of another: three charges, but two patients.
    for (const PtCharge& c : {charge(-1, s.visit, "99218", "042"), charge(-2, otherVisit, "99218", "042"),
                              charge(-3, thirdVisit, "99218", "042")}) {
        palm::PalmRecord record = f.stageCharge(c);
        ASSERT_EQ(conduit::SyncCharge(ctx, record), MergeOutcome::Merged);
    }
    // The first patient is listed once, and the order is that of each patient's first charge.
    EXPECT_EQ(f.state.ChargedPatientIDs, (std::vector<qint64>{s.patient, otherPatient}));
}

TEST(SyncCharge, AChargeOfAVisitTheDatabaseLacksIsReported) {
    MergeFixture f;
    // 4242 is a positive key without a row. A negative visit id that has no key yet is merely
    // skipped, while a key that should exist and does not is a failure.
    palm::PalmRecord record = f.stageCharge(charge(-1, 4242, "99218", "042"));
    conduit::MergeContext ctx = f.context();
    EXPECT_EQ(conduit::SyncCharge(ctx, record), MergeOutcome::Failed);
    EXPECT_TRUE(f.state.mergeStepFailed);
    EXPECT_TRUE(f.logContains(QStringLiteral("Module: Brevoro_Charge_Fncts\r\nSub: AddChargeToPC")));
    // The patient is recorded only for a stored charge; this failure must leave the list empty.
    EXPECT_TRUE(f.state.ChargedPatientIDs.empty());
}

// Another PC's Delete Record of a visit (the visit, then its charges, in one transaction) and a HotSync's
// merge of a handheld charge of that visit, at once: whichever comes second waits for the first. A merge
// that comes second finds the visit gone, stores nothing and keeps the record on the handheld, reported; a
// delete that comes second takes the stored charge with its visit. Never a charge without its visit.
struct DeleteRecordRace {
    const char* name;
    // Chooses which side opens its transaction first, and with it the expected outcome: Failed
    // when the delete leads, Merged when the HotSync does.
    bool deleteFirst;
};

class HotSyncRacingADeleteRecord : public ::testing::TestWithParam<DeleteRecordRace> {};

TEST_P(HotSyncRacingADeleteRecord, LeavesNoChargeWithoutItsVisit) {
    MergeFixture f;
    const ChargeSetup s(f);
    palm::PalmRecord record = f.stageCharge(charge(-1, s.visit, "99218", "042"));
    conduit::MergeContext ctx = f.context();
    // Set by the deleting thread and polled by the test's own thread, hence atomic.
    std::atomic<bool> started = false;
    QString otherFailure;
    const auto otherPc = [&] {
        try {
            // The other PC has its own connection to the same database file, opened in the thread
            // that uses it. The new identifier keeps its name different from other connections.
            DbConnection other(QStringLiteral("delete-record-") + QUuid::createUuid().toString());
            other.open(f.db.path());
            DbConnection::Transaction transaction(other);
            // Set only once the transaction is open, so a merge that waits for it cannot get in
            // ahead of the delete.
            started = true;
            other.exec(QStringLiteral("DELETE FROM Visit_T WHERE Visit_ID = ?"), {s.visit});
            other.exec(QStringLiteral("DELETE FROM Charge_T WHERE Visit_ID = ?"), {s.visit});
            // Keeps the transaction open for half a second after both deletes, long enough for the
            // merge to run into it.
            if (GetParam().deleteFirst)
                QThread::msleep(500); // the merge starts meanwhile
            transaction.commit();
        } catch (const BrevoroError& e) {
            // An exception that left a thread's function would end the whole test program. The
            // text is kept instead and compared after the join.
            otherFailure = e.description();
        }
        // Set once more for the case that opening the connection or the transaction failed;
        // otherwise the loop that waits for it would never end.
        started = true;
    };
    MergeOutcome outcome = MergeOutcome::Failed;
    if (GetParam().deleteFirst) {
        std::thread deleting(otherPc);
        while (!started)
            QThread::msleep(5);
        // Gives the two delete statements time to run. The merge thus starts about 100
        // milliseconds into a transaction that stays open for about 500.
        QThread::msleep(100);
        // No batch is open here, so the merge has to wait by itself until the delete has
        // committed, and then look at the visit.
        outcome = conduit::SyncCharge(ctx, record);
        deleting.join();
        EXPECT_EQ(outcome, MergeOutcome::Failed);
        EXPECT_TRUE(f.isLive(*f.charges, record.uniqueId)) << "the record left the handheld";
        EXPECT_TRUE(f.logContains(QStringLiteral("Sub: AddChargeToPC")));
    } else {
        // The batch is opened before the merge, so that the claim on the visit lasts until the
        // commit below and not just for the call.
        conduit::WriteBatch batch(f.de);
        batch.begin();
        outcome = conduit::SyncCharge(ctx, record);
        std::thread deleting(otherPc);
        // The delete starts while the merged charge is not yet committed, and has to wait for the
        // batch.
        QThread::msleep(500); // the delete starts meanwhile
        // Must come before the join. The deleting thread waits for this batch, so joining first
        // would leave each side waiting for the other.
        batch.commit();
        deleting.join();
        EXPECT_EQ(outcome, MergeOutcome::Merged);
    }
    // Read only after the join in both branches, when the other thread can no longer write to it.
    // An empty text means that the delete itself went through.
    EXPECT_EQ(otherFailure, QString());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM Visit_T WHERE Visit_ID = %1").arg(s.visit)), "0");
    // Looks through the whole table for charges without a visit, so a charge left behind by either
    // order would show.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT Charge_ID FROM Charge_T WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    WhoComesFirst, HotSyncRacingADeleteRecord,
    ::testing::Values(DeleteRecordRace{"TheDeleteRecord", true}, DeleteRecordRace{"TheHotSync", false}),
    [](const ::testing::TestParamInfo<DeleteRecordRace>& info) { return std::string(info.param.name); });

// The charges of one visit claim it once per transaction: a transaction that follows a commit claims it
// again, and finds it gone when another PC deleted it in between.
TEST(SyncCharge, EachTransactionClaimsTheVisitAgain) {
    // The two charges have different CPT codes, so the second needs a row of its own and cannot
    // simply fill a slot of the first.
    MergeFixture f;
    const ChargeSetup s(f);
    palm::PalmRecord first = f.stageCharge(charge(-1, s.visit, "99218", "042"));
    palm::PalmRecord second = f.stageCharge(charge(-2, s.visit, "99219", "042"));
    conduit::MergeContext ctx = f.context();
    conduit::WriteBatch batch(f.de);
    batch.begin();
    EXPECT_EQ(conduit::SyncCharge(ctx, first), MergeOutcome::Merged);
    batch.commit();
    // Runs between the two batches, as another PC could once the first commit has released the
    // visit. The first charge goes with it, so any row found at the end would come from the
    // second.
    f.db.exec(QStringLiteral("DELETE FROM Visit_T WHERE Visit_ID = %1").arg(s.visit));
    f.db.exec(QStringLiteral("DELETE FROM Charge_T WHERE Visit_ID = %1").arg(s.visit));
    batch.begin();
    // If the claim of the first batch still counted, this would store a charge for a visit that is
    // gone.
    EXPECT_EQ(conduit::SyncCharge(ctx, second), MergeOutcome::Failed);
    // The failed record has written no charge, so committing leaves the table empty.
    batch.commit();
    EXPECT_TRUE(f.isLive(*f.charges, second.uniqueId)) << "the record left the handheld";
    EXPECT_TRUE(f.logContains(QStringLiteral("Visit %1 is not in the database").arg(s.visit)));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT Charge_ID FROM Charge_T")), QStringList());
}

// Where a group's writes are sent without waiting (a server), a charge's claim goes with them: a visit found
// gone fails the group in the claim's words, and undoing the group leaves nothing of the charge.
TEST(SyncCharge, AClaimSentWithAGroupsWritesFailsTheGroupWhenTheVisitIsGone) {
    MergeFixture f;
    const ChargeSetup s(f);
    palm::PalmRecord record = f.stageCharge(charge(-1, s.visit, "99218", "042"));
    conduit::MergeContext ctx = f.context();
    // The visit is known to belong to its patient, as a visit merged in this HotSync is: the merge reads
    // nothing of it after its claim.
    ctx.state.PatientOfVisit.insert(s.visit, s.patient);
    // Deleted before the merge but after the visit's patient was noted, so the noted patient says
    // nothing about whether the visit still exists. Only the claim can find that out.
    f.db.exec(QStringLiteral("DELETE FROM Visit_T WHERE Visit_ID = %1").arg(s.visit));
    conduit::WriteBatch batch(f.de);
    batch.beginGroup();
    // Kept because the merge may write new keys into the record before the group turns out to have
    // failed. The second attempt must start from the bytes as they were read.
    const palm::PalmRecord asRead = record;
    MergeOutcome outcome = conduit::SyncCharge(ctx, record);
    // Both ways are allowed. Where the claim is answered at once, the call itself fails; where it
    // is only sent, the call seems to succeed and the failure shows when the group is checked.
    if (outcome != MergeOutcome::Failed) {
        // Sent: the group fails as a whole, and its records are merged again alone, as the pass does.
        EXPECT_FALSE(batch.groupWritesHold(true));
        // The group's writes are undone before the record is merged again, so that the second
        // attempt does not meet the charge written by the first.
        batch.dropGroup();
        record = asRead;
        outcome = conduit::SyncCharge(ctx, record);
    }
    // Either way the test ends with the same outcome and the same log text.
    EXPECT_EQ(outcome, MergeOutcome::Failed);
    EXPECT_TRUE(f.logContains(QStringLiteral("Visit %1 is not in the database").arg(s.visit)));
    batch.rollback();
    EXPECT_EQ(f.rows(QStringLiteral("SELECT Charge_ID FROM Charge_T")), QStringList());
}

TEST(SyncCharge, ACodeTooLongForItsTableIsAFailureOfTheStepAndTheRecordStays) {
    MergeFixture f;
    const ChargeSetup s(f);
    // 21 characters are too many for the CPT number, so the code cannot be added and the charge
    // has nothing to refer to.
    palm::PalmRecord record = f.stageCharge(charge(-1, s.visit, QString(21, QLatin1Char('9')), "042"));
    const QByteArray before = record.data;
    conduit::MergeContext ctx = f.context();
    EXPECT_EQ(conduit::SyncCharge(ctx, record), MergeOutcome::Failed);
    EXPECT_TRUE(f.state.mergeStepFailed);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringLiteral("0"));
    // Called as the step that follows a merge. No link was set up for this visit, which for a
    // merged or skipped record would mean removal; a failed one must stay so that it can be merged
    // later.
    conduit::AddChargeToPatientLink(ctx, MergeOutcome::Failed);
    EXPECT_TRUE(f.isLive(*f.charges, record.uniqueId));
    // Unchanged bytes matter as well: the record must not have taken a key from the failed
    // attempt.
    EXPECT_EQ(f.charges->readRecordById(record.uniqueId).data, before);
}

TEST(AddChargeToPatientLink, FilesTheChargeUnderItsVisitsLinkOrTakesItOffTheHandheld) {
    struct Case {
        const char* name;
        qint64 visit;
        MergeOutcome outcome;
        // 1 or 0: how many ids are added to the five that are already there.
        int filed; // record ids filed under the second link of visit 40
        bool live;
    } const cases[] = {
        {"filed under the last link of its visit", 40, MergeOutcome::Merged, 1, true},
        {"a removed record is filed all the same", 40, MergeOutcome::Removed, 1, false},
        {"merged, visit of no link: removed", 41, MergeOutcome::Merged, 0, false},
        {"skipped, visit of no link: removed", -41, MergeOutcome::Skipped, 0, false},
        {"failed, visit of no link: kept", 41, MergeOutcome::Failed, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        // Two links share visit 40, so the test can tell whether the first or the last of them
        // receives the record.
        f.state.PatientLinks.resize(2);
        f.state.PatientLinks[0].VisitID = 40;
        f.state.PatientLinks[1].VisitID = 40;
        f.state.PatientLinks[1].ChargeRecIDs = {1, 2, 3, 4, 5};
        palm::PalmRecord record = f.stageCharge(charge(7, c.visit, "99218", "042"));
        // A removed outcome means that the record has already left the handheld, so the test
        // deletes it before the call.
        if (c.outcome == MergeOutcome::Removed)
            f.charges->deleteRecordById(record.uniqueId);
        // The function is given only the context and the outcome. It takes the charge from the
        // state, which has to be filled by hand here because SyncCharge is not run.
        f.state.Charge = charge(7, c.visit, "99218", "042");
        // Ties the charge to its staged record; the id filed below is this record's.
        f.state.Charge.SetRecordInfo(record);
        conduit::MergeContext ctx = f.context();
        conduit::AddChargeToPatientLink(ctx, c.outcome);
        // A filed record makes six ids, any other leaves five.
        EXPECT_EQ(f.state.PatientLinks[1].ChargeRecIDs.size(), 5 + c.filed);
        EXPECT_TRUE(f.state.PatientLinks[0].ChargeRecIDs.isEmpty());
        if (c.filed) {
            EXPECT_EQ(f.state.PatientLinks[1].ChargeRecIDs.last(), record.uniqueId);
        }
        EXPECT_EQ(f.isLive(*f.charges, record.uniqueId), c.live);
        // Taking a record without a link off the handheld is ordinary work and must not count as a
        // failed step.
        EXPECT_FALSE(f.state.mergeStepFailed);
    }
}

// ---------------------------------------------------------------------------------------------------
// Whole HotSyncs

// The handheld's patients, visits and charges as the application sees them. A rewrite gives every record
// a new record id, so ids are left out, and a patient's link to its visit record is shown as that
// record's position.
QStringList handheldContent(const ScenarioHarness& h) {
    QStringList out;
    const auto visits = h.visits();
    // A copy, not a reference, because the visit's record id in it is overwritten below.
    for (auto patient : h.patients()) {
        // Stays -1 when no visit record has the id the patient points to; the second visit in the
        // list gives 1.
        qsizetype position = -1;
        for (qsizetype i = 0; i < visits.size(); ++i)
            if (visits[i].uniqueId == patient.record.VisitUniqueID)
                position = i;
        // The id is part of the record's bytes. Unless it is cleared first, two rewrites of the
        // same patient would give different texts.
        patient.record.VisitUniqueID = 0;
        out << QStringLiteral("patient %1 visit #%2 c%3 a%4")
                   .arg(QString::fromLatin1(patient.record.CreatePatientDBRecord().bytes.toHex()))
                   .arg(position)
                   .arg(patient.category)
                   .arg(patient.attributes);
    }
    // Visits and charges are compared byte for byte, so a change in any stored field shows, not
    // only in the ones a test names.
    for (const QString& database : {QStringLiteral("Visits"), QStringLiteral("Charge")})
        for (const palm::PalmRecord& r : h.records(database))
            out << QStringLiteral("%1 %2 c%3 a%4")
                       .arg(database, QString::fromLatin1(r.data.toHex()))
                       .arg(r.category)
                       .arg(r.attributes);
    return out;
}

// A new patient made on the handheld, checked, with a new visit and three charges of one procedure.
void stageNewPatientWithCharges(ScenarioHarness& h) {
    conduit::PtPatient patient =
        ScenarioHarness::patient(-1, QStringLiteral("N1"), QStringLiteral("New"), QStringLiteral("Ned"));
    patient.SetIsChecked(true);
    h.addPatient(patient);
    h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
    // All three charges carry the id -1. They differ only in the diagnosis code and must still
    // arrive as three codes of one charge.
    for (const QString& icd : {QStringLiteral("038.9"), QStringLiteral("042"), QStringLiteral("250.00")})
        h.addCharge(ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), icd, QDate(2005, 3, 14)));
}

TEST(ChargeHotSync, ANewPatientWithAVisitAndThreeChargesOfOneProcedure) {
    ScenarioHarness h;
    stageNewPatientWithCharges(h);
    h.runHotSync();
    // An error stops the test here and prints the log, since the checks that follow would only
    // report its consequences.
    ASSERT_FALSE(h.logContains(QStringLiteral("Sync Error")))
        << h.logTexts().join(QLatin1Char('\n')).toStdString();

    // The database started without patients, so the single row's key can be read without a
    // condition.
    const QString patientId = h.db().scalar(QStringLiteral("SELECT Patient_ID FROM Patient_T"));
    const QString visitId = h.db().scalar(QStringLiteral("SELECT Visit_ID FROM Visit_T"));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV, Patient_Type_ID, Charging_Physician_Name_NV, "
                                    "Add_To_Palm_BT FROM Patient_T")),
              QStringList{QStringLiteral("N1|0|Dr Harness|0")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_ID, Room_NV, DOA_SD, Add_To_Palm_BT FROM Visit_T")),
              QStringList{patientId + QStringLiteral("|12|2005-03-14|0")});
    // The codes were staged as 038.9, 042, 250.00 and appear in the row the other way round. The
    // fourth slot is read as a key, and 1 is the blank code.
    EXPECT_EQ(h.rows(QStringLiteral(
                  "SELECT c.Visit_ID, i1.ICD_Number_NV, i2.ICD_Number_NV, i3.ICD_Number_NV, c.ICD4_ID, "
                  "c.Charging_Physician_NV FROM Charge_T c JOIN lkICD_T i1 ON i1.ICD_ID = c.ICD1_ID "
                  "JOIN lkICD_T i2 ON i2.ICD_ID = c.ICD2_ID JOIN lkICD_T i3 ON i3.ICD_ID = c.ICD3_ID")),
              QStringList{visitId + QStringLiteral("|250.00|042|038.9|1|Dr Harness")})
        << "the records are merged last first";

    // Back on the handheld: the patient, checked, its visit, and one record per diagnosis code.
    ASSERT_EQ(h.patients().size(), 1);
    EXPECT_EQ(QString::number(h.patients().first().record.PatientID), patientId);
    EXPECT_TRUE(h.patients().first().record.IsPatientChecked());
    ASSERT_EQ(h.visits().size(), 1);
    EXPECT_EQ(QString::number(h.visits().first().record.VisitID), visitId);
    // The link uses the handheld's record id, while the two checks before it compare database
    // keys.
    EXPECT_EQ(h.patients().first().record.VisitUniqueID, h.visits().first().uniqueId);
    EXPECT_EQ(h.visits().first().record.VisitNumCharges, 3);
    QStringList codes;
    for (const auto& record : h.charges())
        codes << record.record.ICD9;
    // Sorted, because the order of the records on the handheld is not under test.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("038.9"), QStringLiteral("042"), QStringLiteral("250.00")}));
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << h.summaryLine().toStdString();

    // A second HotSync with nothing changed leaves both sides as they were.
    const QString database = h.databaseSnapshot();
    const QStringList handheld = handheldContent(h);
    h.runHotSync();
    EXPECT_EQ(h.databaseSnapshot(), database);
    EXPECT_EQ(handheldContent(h), handheld);
}

TEST(ChargeHotSync, AnEmptyCptAFifthCodeAndUnknownCodes) {
    ScenarioHarness h;
    const qint64 p =
        insertPatient(h.db(), QStringLiteral("F1"), QStringLiteral("Five"), QStringLiteral("Fay"));
    const qint64 v = insertVisit(h.db(), p, QStringLiteral("2005-03-14"));
    conduit::PtPatient patient =
        ScenarioHarness::patient(p, QStringLiteral("F1"), QStringLiteral("Five"), QStringLiteral("Fay"));
    patient.SetIsChecked(true);
    // Attributes of 0 mean unchanged: the patient and the visit agree with their rows, and only
    // the charges are new.
    h.addPatient(patient, 0, 0);
    h.addVisit(ScenarioHarness::visit(v, p, QDate(2005, 3, 14)), 0, 0);
    // Five codes of one procedure, one more than a row can hold. The last, 999.99, is not in the
    // code table.
    for (const QString& icd : {QStringLiteral("038.9"), QStringLiteral("042"), QStringLiteral("250.00"),
                               QStringLiteral("272.0"), QStringLiteral("999.99")})
        h.addCharge(ScenarioHarness::charge(-1, v, QStringLiteral("99218"), icd, QDate(2005, 3, 14)));
    // A sixth record without a CPT code, staged last. It has to vanish without taking a slot.
    h.addCharge(ScenarioHarness::charge(-1, v, QString(), QStringLiteral("042"), QDate(2005, 3, 14)));
    h.runHotSync();
    ASSERT_FALSE(h.logContains(QStringLiteral("Sync Error")))
        << h.logTexts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(h.db().scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T WHERE ICD_Number_NV = '999.99'")),
              QStringLiteral("1"));
    // The records are merged last first: the fifth code met is the first one staged.
    EXPECT_EQ(h.rows(QStringLiteral(
                  "SELECT i1.ICD_Number_NV, i2.ICD_Number_NV, i3.ICD_Number_NV, i4.ICD_Number_NV "
                  "FROM Charge_T c JOIN lkICD_T i1 ON i1.ICD_ID = c.ICD1_ID JOIN lkICD_T i2 ON "
                  "i2.ICD_ID = c.ICD2_ID JOIN lkICD_T i3 ON i3.ICD_ID = c.ICD3_ID JOIN lkICD_T i4 ON "
                  "i4.ICD_ID = c.ICD4_ID ORDER BY c.Charge_ID")),
              (QStringList{QStringLiteral("999.99|272.0|250.00|042"), QStringLiteral("038.9|||")}));
    QStringList codes;
    for (const auto& record : h.charges())
        codes << record.record.ICD9;
    codes.sort();
    // The two rows come back as five records, four from the first and one from the second.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("038.9"), QStringLiteral("042"), QStringLiteral("250.00"),
                                  QStringLiteral("272.0"), QStringLiteral("999.99")}))
        << "the record without CPT code is gone";
}

TEST(ChargeHotSync, HandheldChargesDecideWhichPatientsStayOnTheHandheld) {
    struct Case {
        const char* name;
        // The mark decides only together with the charge: a patient leaves when unchecked and
        // charged, and stays in the other three combinations.
        bool checked;
        bool charge;
        int patientsBack;
        int chargesBack;
    } const cases[] = {
        {"checked, with a charge: back with its visit and charge", true, true, 1, 1},
        {"checked, without charges: back with its visit", true, false, 1, 0},
        {"unchecked, without charges: back, unchecked", false, false, 1, 0},
        {"unchecked, with a charge: the charge is taken off and the patient leaves", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioHarness h;
        const qint64 p =
            insertPatient(h.db(), QStringLiteral("K1"), QStringLiteral("Keep"), QStringLiteral("Kit"));
        const qint64 v = insertVisit(h.db(), p, QStringLiteral("2005-03-14"));
        // Later than the rows' last update of 1 January 2005, so the desktop data counts as
        // unchanged since the last HotSync.
        h.setLastHotSync(QDateTime(QDate(2005, 2, 1), QTime(8, 0)));
        conduit::PtPatient patient =
            ScenarioHarness::patient(p, QStringLiteral("K1"), QStringLiteral("Keep"), QStringLiteral("Kit"));
        patient.SetIsChecked(c.checked);
        // Staged as unchanged, so that the check mark and the charge are all that differs between
        // the cases.
        h.addPatient(patient, 0, 0);
        h.addVisit(ScenarioHarness::visit(v, p, QDate(2005, 3, 14)), 0, 0);
        if (c.charge)
            h.addCharge(ScenarioHarness::charge(-1, v, QStringLiteral("99218"), QStringLiteral("042"),
                                                QDate(2005, 3, 14)));
        h.runHotSync();
        ASSERT_FALSE(h.logContains(QStringLiteral("Sync Error")))
            << h.logTexts().join(QLatin1Char('\n')).toStdString();

        // The charge is stored in both cases that have one, also where the handheld gives up the
        // patient.
        EXPECT_EQ(h.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Charge_T")),
                  QString::number(c.charge ? 1 : 0));
        // Asserted before the first patient is read below, since an empty list has no first
        // element.
        ASSERT_EQ(h.patients().size(), c.patientsBack);
        if (c.patientsBack) {
            // The mark must come back as it was staged: the rewrite neither sets nor clears it.
            EXPECT_EQ(h.patients().first().record.IsPatientChecked(), c.checked);
            ASSERT_EQ(h.visits().size(), 1);
            EXPECT_EQ(h.visits().first().record.VisitID, v);
        }
        EXPECT_EQ(h.charges().size(), c.chargesBack);
    }
}

} // namespace
} // namespace brevoro::test::merge
