#include "desktop/patient_list/ChargingPhysicians.h"
#include "desktop/patient_list/RecordCommands.h"
#include "list_env_support.h"
#include "support/InjectedFault.h"

#include "common/Database.h"
#include "common/WriteDiscipline.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>

#include <atomic>
#include <thread>

using namespace brevoro;
namespace rc = brevoro::recordcommands;
using test::ListEnv;

namespace {

QString count(ListEnv& env, const QString& sql) {
    return env.scalar(sql);
}

TEST(DeleteRecord, APatientTakesItsChargesAndVisitsWithIt) {
    ListEnv env;
    rc::deletePatient(env.de, 1);
    EXPECT_EQ(count(env, "SELECT count(*) FROM Patient_T WHERE Patient_ID = 1"), "0");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T WHERE Patient_ID = 1"), "0");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Charge_T WHERE Visit_ID IN (10, 11, 12)"), "0");
    // Nobody else's rows go.
    EXPECT_EQ(count(env, "SELECT count(*) FROM Charge_T"), "1");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T"), "3");
    EXPECT_FALSE(env.de.isOpen("RetrieveVisits"));
}

TEST(DeleteRecord, AVisitTakesOnlyItsOwnCharges) {
    ListEnv env;
    rc::deleteVisit(env.de, 10);
    EXPECT_EQ(count(env, "SELECT group_concat(Visit_ID) FROM (SELECT Visit_ID FROM Visit_T WHERE Patient_ID "
                         "= 1 ORDER BY 1)"),
              "11,12");
    EXPECT_EQ(count(env, "SELECT group_concat(Charge_ID) FROM (SELECT Charge_ID FROM Charge_T ORDER BY 1)"),
              "110,120,200");
}

TEST(DeleteRecord, APatientWithoutVisitsGoesAlone) {
    ListEnv env;
    rc::deletePatient(env.de, 4);
    EXPECT_EQ(count(env, "SELECT count(*) FROM Patient_T"), "3");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T"), "6");
}

TEST(DeleteRecord, AFailurePartWayLeavesEverythingInPlace) {
    ListEnv env;
    // The last step (the patient row) fails: the charges and visits deleted before it come back.
    test::failWrites(env.de.BrevoroConnPC().path(), QStringLiteral("Patient_T"), QStringLiteral("DELETE"));
    EXPECT_THROW(rc::deletePatient(env.de, 1), BrevoroError);
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T WHERE Patient_ID = 1"), "3");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Charge_T WHERE Visit_ID IN (10, 11, 12)"), "4");
    EXPECT_FALSE(env.de.isOpen("RetrieveVisits"));
    // The connection is usable again afterwards.
    rc::deleteVisit(env.de, 11);
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T WHERE Visit_ID = 11"), "0");
}

// Another PC saves a new visit of patient 1 with a charge while this PC deletes the patient: each save
// claims what it writes under (the visit's save its patient, the charge's save its visit). The delete
// waits for the saves, and takes the new visit and its charge with the patient: no visit is left
// without its patient, no charge without its visit.
TEST(DeleteRecord, AVisitWithAChargeSavedMeanwhileGoesWithThePatient) {
    ListEnv env;
    const QString path = env.de.BrevoroConnPC().path();
    std::atomic<bool> saving = false;
    QString otherFailure;
    std::thread otherPc([&] {
        try {
            DbConnection other(QStringLiteral("other-pc-") + QUuid::createUuid().toString());
            other.open(path);
            DbConnection::Transaction transaction(other);
            other.exec(writes::kClaimPatientSql, {1});
            other.exec(QStringLiteral("INSERT INTO Visit_T (Patient_ID, Room_NV) VALUES (1, 'meanwhile')"));
            const qint64 visit = other.lastInsertId();
            other.exec(writes::kClaimVisitSql, {visit});
            other.exec(QStringLiteral("INSERT INTO Charge_T (Visit_ID, CPT_ID, Charging_Physician_NV) VALUES (?, 2, "
                                      "'meanwhile')"),
                       {visit});
            saving = true;
            QThread::msleep(500); // the delete starts meanwhile
            transaction.commit();
        } catch (const BrevoroError& e) {
            otherFailure = e.description();
        }
        saving = true;
    });
    while (!saving)
        QThread::msleep(5);
    rc::deletePatient(env.de, 1);
    otherPc.join();
    EXPECT_EQ(otherFailure, QString());
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T WHERE Patient_ID NOT IN (SELECT Patient_ID FROM Patient_T)"), "0");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Charge_T WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)"), "0");
    // Nobody else's rows go.
    EXPECT_EQ(count(env, "SELECT count(*) FROM Visit_T"), "3");
    EXPECT_EQ(count(env, "SELECT count(*) FROM Charge_T"), "1");
}

TEST(AddVisitCheck, OnlyAnExistingActivePatientCounts) {
    ListEnv env;
    EXPECT_TRUE(rc::isPatientActive(env.de, 1));
    EXPECT_FALSE(rc::isPatientActive(env.de, 2));  // inactive
    EXPECT_FALSE(rc::isPatientActive(env.de, 99)); // gone
    EXPECT_FALSE(env.de.isOpen("IsPatientInactive"));
}

TEST(ActivateInactivate, InactivatingAPatientInactivatesAndUnflagsEveryVisit) {
    ListEnv env;
    env.db->exec("UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = 1;"
                 "UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = 11");
    env.tree().requery();
    EXPECT_TRUE(rc::toggleActive(env.de, env.tree(), 1, std::nullopt));
    EXPECT_EQ(env.flags("Patient_T", "Patient_ID", "Inactive_BT || Add_To_Palm_BT", "Patient_ID = 1"),
              "1:10");
    EXPECT_EQ(env.flags("Visit_T", "Visit_ID", "Inactive_BT || Add_To_Palm_BT", "Patient_ID = 1"),
              "10:10 11:10 12:10");
    EXPECT_EQ(env.tree().visitValueById(11, "Add_To_Palm_BT").toInt(), 0);

    // Reactivating brings the patient back alone; twice in a row leaves it active but unflagged.
    EXPECT_FALSE(rc::toggleActive(env.de, env.tree(), 1, std::nullopt));
    EXPECT_EQ(env.flags("Patient_T", "Patient_ID", "Inactive_BT || Add_To_Palm_BT", "Patient_ID = 1"),
              "1:00");
    EXPECT_EQ(env.flags("Visit_T", "Visit_ID", "Inactive_BT", "Patient_ID = 1"), "10:1 11:1 12:1");
}

TEST(ActivateInactivate, AVisitChangesAlone) {
    ListEnv env;
    env.db->exec("UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = 10");
    env.tree().requery();
    EXPECT_TRUE(rc::toggleActive(env.de, env.tree(), 1, 10));
    EXPECT_EQ(env.flags("Visit_T", "Visit_ID", "Inactive_BT || Add_To_Palm_BT", "Patient_ID = 1"),
              "10:10 11:00 12:10");
    EXPECT_EQ(env.scalar("SELECT Inactive_BT FROM Patient_T WHERE Patient_ID = 1"), "0");
    EXPECT_FALSE(rc::toggleActive(env.de, env.tree(), 1, 12));
    EXPECT_EQ(env.flags("Visit_T", "Visit_ID", "Inactive_BT", "Visit_ID = 12"), "12:0");
}

TEST(ChargingPhysicianCells, TheLatestChargeOfEachVisitAsTheCommandReturnsIt) {
    ListEnv env;
    // Visit 20 also has an undated charge and a second charge on its latest day: the first entered of that
    // day is the latest, and an undated charge never is.
    env.de.BrevoroConnPC().exec(QStringLiteral(
        "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
        "Charging_Physician_NV) VALUES (201, 20, 2, 1, 2, NULL, 'Dr Undated'), "
        "(202, 20, 2, 1, 2, '2005-05-01', 'Dr Second')"));
    const VisitPhysicians cells = latestChargingPhysicians(env.de.BrevoroConnPC());
    EXPECT_EQ(cells.value(20), "Dr Other");
    EXPECT_EQ(cells.value(10), "Dr Late");
    EXPECT_EQ(cells.value(11), "Dr Solo");
    EXPECT_FALSE(cells.contains(30)); // a visit without charges
    for (qint64 visit : {10, 11, 12, 20}) {
        ResultSet& set = env.de.run("RetrieveChargePhy", {QString::number(visit)});
        EXPECT_EQ(cells.value(visit), set.value(0, 0).toString()) << visit;
        env.de.close("RetrieveChargePhy");
    }
}

} // namespace
