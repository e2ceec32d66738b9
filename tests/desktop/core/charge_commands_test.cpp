#include "CommandEnv_support.h"
#include "common/Schema.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QDate>

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;

namespace {

// One visit (7) with two charges: 70 on 2005-03-01 (ICD 2 in slot 1), 71 on 2005-03-05 with ICD 3 in
// slot 2; plus charge 72 whose modifier row does not exist. Code rows 2 and 3 come from the code set.
struct ChargeEnv : CommandEnv {
    ChargeEnv()
        : CommandEnv(
              FixtureDb::WithCodes, true,
              "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV) VALUES (1, 'A1');"
              "INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (7, 1), (8, 1);"
              "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
              "Procedure_Date_SD, Charging_Physician_NV) VALUES "
              "(70, 7, 2, 1, 2, 1, '2005-03-01', 'Dr Early'), (71, 7, 3, 1, 2, 3, '2005-03-05', 'Dr Late'), "
              "(72, 7, 2, 9999, 2, 1, '2005-03-09', 'Dr Orphan')") {}
};

TEST(ChargeList, JoinsEveryCodeAndKeepsAChargeWhoseCodeRowIsMissing) {
    ChargeEnv env;
    // The visit identifier comes as decimal text.
    brevoro::ResultSet& list = env.de.run("QueryChargeList", {"7"});
    ASSERT_EQ(list.recordCount(), 3);
    EXPECT_EQ(list.value(0, "Charge_ID").toLongLong(), 72); // latest procedure date first
    EXPECT_EQ(list.value(1, "Charge_ID").toLongLong(), 71);
    EXPECT_EQ(list.value(2, "Charge_ID").toLongLong(), 70);
    const QString icd2 = env.db.scalar("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID = 2");
    const QString icd3 = env.db.scalar("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID = 3");
    EXPECT_EQ(list.value(1, "t1.ICD_Number_NV").toString(), icd2);
    EXPECT_EQ(list.value(1, "t2.ICD_Number_NV").toString(), icd3);
    EXPECT_EQ(list.value(1, "t3.ICD_Number_NV").toString(), ""); // the blank row
    EXPECT_EQ(list.value(1, "CPT_Number_NV").toString(),
              env.db.scalar("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID = 3"));
    EXPECT_NE(list.fieldIndex("Modifier_Desc_NV"), -1);
    EXPECT_EQ(list.value(1, "Procedure_Date_SD").toDate(), QDate(2005, 3, 5));
    // The charge whose modifier row is missing shows its modifier as unknown (Null).
    EXPECT_EQ(list.value(0, "Modifier_ID").toLongLong(), 9999);
    EXPECT_TRUE(list.value(0, "Modifier_Number_NV").isNull());

    EXPECT_EQ(env.de.run("NumCharges", {7}).recordCount(), 3);
}

TEST(ChargeList, ChargingPhysiciansComeLatestFirst) {
    ChargeEnv env;
    brevoro::ResultSet& set = env.de.run("RetrieveChargePhy", {"7"});
    QStringList names;
    for (int r = 0; r < set.recordCount(); ++r)
        names.append(set.value(r, 0).toString());
    EXPECT_EQ(names, QStringList({"Dr Orphan", "Dr Late", "Dr Early"}));
}

TEST(ChargeWrites, InsertStoresDatesInTheirColumnsFormAndReportsTheNewKey) {
    ChargeEnv env;
    env.de.execute("InsertCharge", {8, 2, 1, 2, 1, 1, 1, "Dr Demo", QDate(2005, 4, 2),
                                    QDateTime(QDate(2005, 4, 2), QTime(14, 5, 9)), 1, "", ""});
    const qint64 id = env.de.BrevoroConnPC().lastInsertId();
    EXPECT_GT(id, 72);
    EXPECT_EQ(env.db.scalar(QString("SELECT Procedure_Date_SD || '|' || Last_Update_Date_DT || '|' || "
                                    "Record_Status_IN FROM Charge_T WHERE Charge_ID = %1")
                                .arg(id)),
              "2005-04-02|2005-04-02 14:05:09|1");
}

TEST(ChargeWrites, UpdateTakesEveryValueAsTextAndConvertsItForItsColumn) {
    ChargeEnv env;
    env.de.execute("UpdateCharge", {"8", "3", "1", "3", "2", "1", "1", "04/15/2005", "Dr Demo", "", "",
                                    "04/15/2005 02:30:00 PM", "70"});
    EXPECT_EQ(
        env.db.scalar("SELECT Visit_ID || '|' || CPT_ID || '|' || ICD2_ID || '|' || Procedure_Date_SD || '|' "
                      "|| Last_Update_Date_DT || '|' || CASE WHEN CPT_ID + 0 = CPT_ID THEN 'number' ELSE 'text' END "
                      "FROM Charge_T WHERE Charge_ID = 70"),
        "8|3|2|2005-04-15|2005-04-15 14:30:00|number");
    // No charge with that key: nothing changes, no error.
    EXPECT_NO_THROW(env.de.execute("UpdateCharge", {"8", "3", "1", "3", "2", "1", "1", "04/15/2005", "x", "",
                                                    "", "04/15/2005", "12345"}));
}

TEST(ChargeWrites, UpdateRefusesATextThatIsNoDateOrNumberInsteadOfStoringIt) {
    ChargeEnv env;
    const QString before =
        env.db.scalar("SELECT Procedure_Date_SD || CPT_ID FROM Charge_T WHERE Charge_ID = 70");
    for (const QVariantList& params :
         {QVariantList{"8", "3", "1", "3", "2", "1", "1", "not a date", "x", "", "", "04/15/2005", "70"},
          QVariantList{"8", "three", "1", "3", "2", "1", "1", "04/15/2005", "x", "", "", "04/15/2005",
                       "70"}}) {
        try {
            env.de.execute("UpdateCharge", params);
            ADD_FAILURE() << "accepted " << params.value(1).toString().toStdString();
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), brevoro::schema::kTypeMismatch);
        }
    }
    EXPECT_EQ(env.db.scalar("SELECT Procedure_Date_SD || CPT_ID FROM Charge_T WHERE Charge_ID = 70"), before);
}

TEST(ChargeWrites, DeletesAndTheInactiveFlag) {
    ChargeEnv env;
    env.de.execute("DeleteCharge", {70});
    EXPECT_EQ(env.db.scalar("SELECT group_concat(Charge_ID) FROM (SELECT Charge_ID FROM Charge_T ORDER BY Charge_ID)"), "71,72");
    env.de.execute("SetChargeInactiveBit", {true, 7});
    EXPECT_EQ(env.db.scalar("SELECT sum(Inactive_BT) FROM Charge_T"), "2");
    // A visit without charges: nothing to delete, and no error.
    EXPECT_NO_THROW(env.de.execute("DeleteCharges", {8}));
    env.de.execute("DeleteCharges", {7});
    EXPECT_EQ(env.db.scalar("SELECT count(*) FROM Charge_T"), "0");
}

TEST(ChargeWrites, TheWholeTableSetIsUpdatable) {
    ChargeEnv env;
    brevoro::ResultSet& all = env.de.run("ChargeList");
    EXPECT_EQ(all.recordCount(), 3);
    EXPECT_TRUE(all.isUpdatable());
}

} // namespace
