// The charge list as the window shows it, the charge writes against a fixture database, and an empty
// ICD slot read alike by the installed data, the conduit and the charge window.
#include "common/ColumnNames.h"
#include "common/Database.h"
#include "common/Error.h"
#include "conduit/data/CodeLookups.h"
#include "conduit/data/DE1.h"
#include "conduit/data/RecordSet.h"
#include "conduit/merge/ChargeMergeRules.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWrites.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace brevoro;
using namespace brevoro::charges;
using brevoro::test::FixtureDb;

namespace {

// Visit 7 with three charges: 70 (CPT 2, ICD 2 alone), 71 (ICD 2, blank, 3: a gap left by older data),
// 72 whose modifier and second ICD rows are missing.
struct ChargeDb {
    ChargeDb() : db(FixtureDb::WithCodes) {
        db.exec("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV) VALUES (1, 'A1');"
                "INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (7, 1), (8, 1);"
                "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, "
                "Procedure_Date_SD, Charging_Physician_NV) VALUES "
                "(70, 7, 2, 1, 2, 1, 1, '2005-03-01', 'Dr Early'), (71, 7, 3, 1, 2, 1, 3, '2005-03-05', 'Dr "
                "Late'), "
                "(72, 7, 2, 9999, 2, 8888, 1, '2005-03-09', 'Dr Orphan')");
        de.BrevoroConnPC().open(db.path());
    }
    std::unique_ptr<ChargeListModel> listOf(qint64 visit) {
        auto model = std::make_unique<ChargeListModel>();
        ResultSet& set = de.run(cmd::QueryChargeList, {QString::number(visit)});
        model->load(set);
        set.close();
        return model;
    }
    QString code(const char* column, int id) {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                             .arg(QString::fromLatin1(column),
                                  QString::fromLatin1(column).startsWith("CPT") ? "lkCPT_T" : "lkICD_T",
                                  QString::fromLatin1(column).startsWith("CPT") ? "CPT_ID" : "ICD_ID")
                             .arg(id));
    }
    FixtureDb db;
    deBrevoroPC de;
};

TEST(ChargeListModel, ShowsEveryChargeNewestFirstWithItsComputedIcdCells) {
    ChargeDb f;
    ChargeListModel model;
    ResultSet& set = f.de.run(cmd::QueryChargeList, {QStringLiteral("7")});
    model.load(set);
    set.close(); // what the window shows does not depend on the shared set staying open
    ASSERT_EQ(model.chargeCount(), 3);
    EXPECT_EQ(model.chargeId(0), 72);
    EXPECT_EQ(model.rowOfCharge(70), 2);
    EXPECT_EQ(model.keys().mid(model.keys().size() - 2), QStringList({"ICD_Codes_Number", "ICD_Codes_Desc"}));
    const QString icd2 = f.code("ICD_Number_NV", 2);
    const QString icd3 = f.code("ICD_Number_NV", 3);
    EXPECT_EQ(model.value(2, chargefield::IcdCodesNumber).toString(), icd2);
    // A code after an empty slot is shown, not dropped.
    EXPECT_EQ(model.value(1, chargefield::IcdCodesNumber).toString(), icd2 + "\r" + icd3);
    EXPECT_EQ(model.value(1, chargefield::IcdCodesDesc).toString(),
              f.code("ICD_Desc_NV", 2).left(25) + "\r" + f.code("ICD_Desc_NV", 3).left(25));
    // The grid shows the lines one under another.
    EXPECT_EQ(model.index(1, model.columnOf(chargefield::IcdCodesNumber)).data().toString(),
              icd2 + "\n" + icd3);
    EXPECT_EQ(model.text(2, col::Procedure_Date_SD), "03/01/2005");
}

TEST(ChargeListModel, AChargeWhoseCodeRowsAreMissingShowsThemAsUnknown) {
    ChargeDb f;
    const auto list = f.listOf(7);
    const ChargeListModel& model = *list;
    EXPECT_EQ(model.text(0, col::Modifier_Number_NV), kUnknownCode);
    EXPECT_EQ(model.text(0, chargefield::icdNumber(2)), kUnknownCode);
    EXPECT_EQ(model.value(0, chargefield::IcdCodesNumber).toString(),
              f.code("ICD_Number_NV", 2) + "\r" + kUnknownCode);
    // The blank modifier of another charge stays empty.
    EXPECT_EQ(model.text(1, col::Modifier_Number_NV), QString());
}

TEST(ChargeListModel, AWiderDescriptionColumnRecutsTheDescriptions) {
    ChargeDb f;
    f.db.exec("UPDATE lkICD_T SET ICD_Desc_NV = 'Acute myocardial infarction ab' WHERE ICD_ID = 2");
    const auto list = f.listOf(7);
    ChargeListModel& model = *list;
    EXPECT_EQ(model.value(2, chargefield::IcdCodesDesc).toString(), "Acute myocardial infarcti");
    model.setIcdDescWidth(3300);
    EXPECT_EQ(model.value(2, chargefield::IcdCodesDesc).toString(), "Acute myocardial infarction ab");
}

TEST(ChargeWrites, InsertStoresEveryColumnAndReturnsTheNewCharge) {
    ChargeDb f;
    ChargeValues values;
    values.procedureDate = QDate(2005, 4, 2);
    values.chargingPhysician = QStringLiteral("Park, Helen");
    values.cptId = 3;
    values.icdIds = {2, 3, 1, 1};
    const qint64 id = insertCharge(f.de, 8, values, QDateTime(QDate(2005, 4, 2), QTime(14, 5, 9))).value();
    EXPECT_EQ(
        f.db.rows(QStringLiteral(
            "SELECT Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
            "Charging_Physician_NV, Procedure_Date_SD, Last_Update_Date_DT, Record_Status_IN, Attending_NV, "
            "Responsibility_NV, Inactive_BT FROM Charge_T WHERE Visit_ID = 8")),
        QStringList(
            {QString::number(id) + "|8|3|1|2|3|1|1|Park, Helen|2005-04-02|2005-04-02 14:05:09|1|||0"}));
    EXPECT_GT(id, 72);
}

TEST(ChargeWrites, UpdateRewritesTheEntryColumnsAndDeleteRemovesOneCharge) {
    ChargeDb f;
    ChargeValues values;
    values.procedureDate = QDate(2005, 3, 7);
    values.chargingPhysician = QStringLiteral("hpark");
    values.cptId = 3;
    values.modifierId = 2;
    values.icdIds = {3, 1, 1, 1};
    EXPECT_EQ(updateCharge(f.de, 70, 7, values, QDateTime(QDate(2005, 3, 8), QTime(9, 0))),
              UpdateOutcome::Written);
    EXPECT_EQ(
        f.db.rows("SELECT CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, Procedure_Date_SD, Charging_Physician_NV, "
                  "Last_Update_Date_DT FROM Charge_T WHERE Charge_ID = 70"),
        QStringList({"3|2|3|1|2005-03-07|hpark|2005-03-08 09:00:00"}));
    deleteCharge(f.de, 71);
    EXPECT_EQ(f.db.execScalarColumn("SELECT Charge_ID FROM Charge_T ORDER BY Charge_ID"),
              QStringList({"70", "72"}));
}

// Another PC deletes while a charge of visit 7 is edited or entered here: charge 71 alone, or visit 7
// with its charges (Delete Record). The update of charge 71 writes no row and says what is gone; an
// insert into visit 7 is written only while the visit exists. No charge is ever left under a missing
// visit, and the charges nobody wrote stay as they were.
struct DeletedMeanwhile {
    const char* name;
    const char* deletion;
    UpdateOutcome update;
    bool insertWritten;
};

class ChargeWritesAfterADelete : public ::testing::TestWithParam<DeletedMeanwhile> {};

TEST_P(ChargeWritesAfterADelete, WriteNothingUnderAMissingVisit) {
    const DeletedMeanwhile& c = GetParam();
    ChargeDb f;
    f.db.exec(QString::fromLatin1(c.deletion));
    const QString every = QStringLiteral("SELECT * FROM Charge_T ORDER BY Charge_ID");
    const QStringList before = f.db.rows(every);
    ChargeValues values;
    values.procedureDate = QDate(2005, 3, 7);
    values.chargingPhysician = QStringLiteral("hpark");
    values.cptId = 3;
    const QDateTime now(QDate(2005, 3, 8), QTime(9, 0));
    EXPECT_EQ(updateCharge(f.de, 71, 7, values, now), c.update) << "the update of charge 71 said another outcome";
    EXPECT_EQ(f.db.rows(every), before);

    const std::optional<qint64> added = insertCharge(f.de, 7, values, now);
    EXPECT_EQ(added.has_value(), c.insertWritten);
    EXPECT_EQ(f.db.rows(every).size(), before.size() + (c.insertWritten ? 1 : 0));
    EXPECT_EQ(f.db.rows("SELECT Charge_ID FROM Charge_T WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)"),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Deleted, ChargeWritesAfterADelete,
    ::testing::Values(DeletedMeanwhile{"TheCharge", "DELETE FROM Charge_T WHERE Charge_ID = 71",
                                     UpdateOutcome::ChargeGone, true},
                    DeletedMeanwhile{"TheVisitWithItsCharges",
                                     "DELETE FROM Visit_T WHERE Visit_ID = 7; DELETE FROM Charge_T WHERE Visit_ID = 7",
                                     UpdateOutcome::VisitGone, false}),
    [](const ::testing::TestParamInfo<DeletedMeanwhile>& info) { return std::string(info.param.name); });

// Another PC's Delete Record of visit 7 is under way (the visit and its charges deleted, not yet
// committed) when a new charge of the visit is saved here. The save waits for it, finds the visit gone
// and writes nothing: no charge is left under the missing visit, on a file as on a server.
TEST(ChargeWrites, ASaveWaitsForADeleteRecordUnderWayAndWritesNothing) {
    ChargeDb f;
    std::atomic<bool> deleting = false;
    QString otherFailure;
    std::thread otherPc([&] {
        DbConnection other(QStringLiteral("other-pc"));
        try {
            other.open(f.db.path());
            DbConnection::Transaction transaction(other);
            other.exec(QStringLiteral("DELETE FROM Visit_T WHERE Visit_ID = 7"));
            other.exec(QStringLiteral("DELETE FROM Charge_T WHERE Visit_ID = 7"));
            deleting = true;
            QThread::msleep(500); // the save here starts meanwhile
            transaction.commit();
        } catch (const BrevoroError& e) {
            otherFailure = e.description();
            deleting = true;
        }
    });
    while (!deleting)
        QThread::msleep(5);
    ChargeValues values;
    values.procedureDate = QDate(2005, 3, 7);
    values.chargingPhysician = QStringLiteral("hpark");
    values.cptId = 3;
    const std::optional<qint64> added = insertCharge(f.de, 7, values, QDateTime(QDate(2005, 3, 8), QTime(9, 0)));
    otherPc.join();
    EXPECT_EQ(otherFailure, QString());
    EXPECT_EQ(added, std::nullopt) << "the save stored a charge while the visit was being deleted";
    EXPECT_EQ(f.db.rows("SELECT Charge_ID FROM Charge_T WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)"),
              QStringList());
}

// The installed data holds the blank row's number as an empty text; the conduit resolves an empty
// handheld code to that row and that row to an empty code; the charge window reads a slot holding it
// as empty and stores an empty slot as it.
TEST(EmptyIcdSlot, ReadsAlikeInTheInstalledDataTheConduitAndTheChargeWindow) {
    ChargeDb f;
    // Installed data.
    const QVariant blankNumber = f.db.rows("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID = 1").value(0);
    EXPECT_EQ(blankNumber.toString(), "");
    EXPECT_FALSE(holdsCode(f.db.rows("SELECT ICD_ID FROM lkICD_T WHERE ICD_ID = 1").value(0)));

    // Conduit: an empty code from the handheld is the blank row, the blank row is an empty code, and a
    // slot holding it is free.
    conduit::DE1 de1(QStringLiteral("empty-slot-test"));
    de1.dbconnBrevoro().open(f.db.path());
    conduit::RecordSet& lookup = de1.open(QStringLiteral("LookupICD9"), {QString()});
    ASSERT_FALSE(lookup.eof());
    EXPECT_EQ(lookup.field(col::ICD_ID).toLongLong(), kBlankCodeId);
    lookup.close();
    int reported = 0;
    conduit::CodeLookups codes(de1, [&](const QString&, const QString&, const BrevoroError&) { ++reported; });
    EXPECT_EQ(codes.GetICDNumber(kBlankCodeId), QString());
    EXPECT_EQ(reported, 0);
    const auto freeSlot = conduit::chooseFreeIcdSlot({{70, kBlankCodeId, kBlankCodeId, kBlankCodeId}});
    ASSERT_TRUE(freeSlot);
    EXPECT_EQ(freeSlot->slot, 2);

    // Charge window: the charge with one code shows one line; a save with empty slots stores the blank row.
    const auto list = f.listOf(7);
    const ChargeListModel& model = *list;
    EXPECT_EQ(model.value(2, chargefield::IcdCodesNumber).toString(), f.code("ICD_Number_NV", 2));
    EXPECT_EQ(model.text(2, chargefield::icdNumber(2)), QString());
    ChargeValues values;
    values.procedureDate = QDate(2005, 4, 2);
    values.chargingPhysician = QStringLiteral("hpark");
    values.cptId = 2;
    values.icdIds = packIcdSlots({std::nullopt, 2, std::nullopt, std::nullopt});
    const qint64 id = insertCharge(f.de, 7, values, QDateTime::currentDateTime()).value();
    EXPECT_EQ(f.db.rows(QStringLiteral(
                            "SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Charge_ID = %1")
                            .arg(id)),
              QStringList({"2|1|1|1"}));
}

// A handheld sends codes numbered "0" and " ": the conduit adds each as a code row of its own and fills
// slots with them. The grid shows them as those codes, and a save keeps them, as the HotSync does.
TEST(HandheldCodeNumbers, ZeroAndBlankAreCodesInTheGridAsInTheSaveAndTheHotSync) {
    ChargeDb f;
    f.db.exec("INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV) VALUES (9060, '0', 'Typed zero'), "
              "(9061, ' ', 'Typed blank');"
              "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, "
              "ICD4_ID, Procedure_Date_SD, Charging_Physician_NV) VALUES "
              "(80, 8, 2, 1, 9060, 9061, 1, 1, '2005-03-01', 'Dr Palm')");
    const auto list = f.listOf(8);
    EXPECT_EQ(list->value(0, chargefield::IcdCodesNumber).toString(), "0\r ");
    EXPECT_EQ(list->value(0, chargefield::IcdCodesDesc).toString(), "Typed zero\rTyped blank");
    // The HotSync writes a further code only into the blank slots; the save keeps both codes.
    const auto freeSlot =
        conduit::chooseFreeIcdSlot({{80, QVariant(qint64(9061)), kBlankCodeId, kBlankCodeId}});
    ASSERT_TRUE(freeSlot);
    EXPECT_EQ(freeSlot->slot, 3);
    EXPECT_EQ(packIcdSlots({9060, 9061, std::nullopt, std::nullopt}),
              (std::array<qint64, kIcdSlots>{9060, 9061, 1, 1}));
}

} // namespace
