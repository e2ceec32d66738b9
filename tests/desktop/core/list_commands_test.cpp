/*
 * Runs the list, physician and preference commands by name against a small fixture database and
 * compares rows, fields and updatability. Each test builds its own ListEnv, so preferences changed
 * in one do not reach another. Commands that return rows go through run or the column helper,
 * those that write go through execute, and writes are checked by reading the tables with plain
 * SQL.
 */
#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;

namespace {

// The names are stored as zeta, Alpha, beta with Alpha hidden, so stored order, sorted order and
// the hidden filter each give a different list.
struct ListEnv : CommandEnv {
    ListEnv()
        : CommandEnv(FixtureDb::WithCodes, true,
                     "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Hidden_BT) VALUES "
                     "('zeta', 0), ('Alpha', 1), ('beta', 0);"
                     "INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Penicillin');"
                     "INSERT INTO Preferences_T VALUES ('Server', 'old')") {}
};

TEST(Lists, WholeTablesInStoredOrderAndUpdatable) {
    ListEnv env;
    const QList<QPair<const char*, QStringList>> lists = {
        {"AllergyList", {"Allergy_ID", "Allergy_Desc_NV"}},
        {"LocationList", {"Location_ID", "Location_Desc_NV"}},
        {"MedicationList", {"Medication_ID", "Medication_Desc_NV"}},
        {"PhysicianList", {"Physician_ID", "Physician_Last_Name_NV", "Physician_First_Name_NV"}},
        {"VisitTypeList", {"Visit_Type_ID", "Visit_Type_Desc_NV"}},
        {"ChargingPhysician",
         {"Charging_Physician_ID", "Charging_Physician_NV", "Charging_Physician_FirstName_NV",
          "Charging_Physician_LastName_NV", "Hidden_BT"}},
    };
    for (const auto& [command, fields] : lists) {
        brevoro::ResultSet& set = env.de.run(command);
        EXPECT_EQ(set.fields(), fields) << command;
        EXPECT_TRUE(set.isUpdatable()) << command;
    }
    EXPECT_EQ(env.de.rs("ChargingPhysician").recordCount(), 3); // hidden ones included
    EXPECT_FALSE(env.de.run("MasterTableList").isUpdatable());
}

TEST(Lists, UserNamesLeaveOutHiddenOnesAndTheSortedListTakesAll) {
    ListEnv env;
    EXPECT_EQ(env.column("Usernames", {}, "Charging_Physician_NV"), QStringList({"zeta", "beta"}));
    // Text sorts without regard to case.
    EXPECT_EQ(env.column("SelectChargingPhysician", {}, "Charging_Physician_NV"),
              QStringList({"Alpha", "beta", "zeta"}));
}

TEST(Prefs, OneUpdatableRowWithoutAKeyOfItsOwn) {
    ListEnv env;
    // The set can be written although it carries no row key field, and setField alone reaches
    // Prefs_T: no separate save comes before the query.
    brevoro::ResultSet& prefs = env.de.run("Prefs");
    ASSERT_EQ(prefs.recordCount(), 1);
    EXPECT_EQ(prefs.fields().first(), "Refresh_Status_BT");
    EXPECT_EQ(prefs.fieldIndex(brevoro::ResultSet::kRowKeyField), -1);
    prefs.setField("Archive_Records_BT", true);
    EXPECT_EQ(env.db.scalar("SELECT Archive_Records_BT FROM Prefs_T"), "1");
}

TEST(Prefs, NamedPreferencesAndStates) {
    ListEnv env;
    // The name matches without regard to case: server finds the row stored as Server.
    EXPECT_EQ(env.column("GetPreference", {"server"}, "Preference_Value_NV"), QStringList({"old"}));
    // The value comes before the name here, but after it in InsertPreference.
    env.de.execute("UpdatePreferenceValue", {"new", "Server"});
    env.de.execute("InsertPreference", {"Port", "8080"});
    EXPECT_EQ(env.db.scalar("SELECT group_concat(Preference_Name_NV || '=' || Preference_Value_NV) FROM "
                            "(SELECT * FROM Preferences_T ORDER BY Preference_Name_NV)"),
              "Port=8080,Server=new");
    const QStringList states = env.column("GetStates", {}, "State_Long_NV");
    // value gives an empty string for a missing index, so an empty list fails the check instead of
    // reading out of bounds.
    EXPECT_EQ(states.value(0), "Alabama");
    EXPECT_EQ(states.value(states.size() - 1), "Wyoming");
}

} // namespace
