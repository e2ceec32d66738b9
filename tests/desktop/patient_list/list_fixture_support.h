#pragma once

#include "support/FixtureDb.h"

#include <QString>

namespace brevoro::test {

// A small patient list whose rows cover the cases the main window treats differently:
//   1 "A1" Able, Ann      gender "F", active, type 0; visits 10 and 11 active, 12 inactive
//                          charges: visit 10 on 03/01 by "Dr Early" and 03/05 by "Dr Late"; visit 11 one
//   2 "A2" Baker, Bob     gender "m", inactive, type 0; visit 20 active, visit 21 inactive
//   3 "A3" Cole, Cy       type 1 (another application's patient); visit 30
//   4 "A4" Dunn, Di       no gender, active, type 0, no visits
inline const QString kListFixtureSql = QStringLiteral(
    "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, "
    "Inactive_BT, Add_To_Palm_BT, Patient_Type_ID) VALUES "
    "(1, 'A1', 'Able', 'Ann', 'F', 0, 0, 0), (2, 'A2', 'Baker', 'Bob', 'm', 1, 0, 0), "
    "(3, 'A3', 'Cole', 'Cy', 'M', 0, 0, 1), (4, 'A4', 'Dunn', 'Di', NULL, 0, 0, 0);"
    "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, Inactive_BT, Add_To_Palm_BT) VALUES "
    "(10, 1, 'North', 0, 0), (11, 1, 'South', 0, 0), (12, 1, 'East', 1, 0), "
    "(20, 2, 'North', 0, 0), (21, 2, 'West', 1, 0), (30, 3, 'North', 0, 0);"
    "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
    "Charging_Physician_NV) VALUES "
    "(100, 10, 2, 1, 2, '2005-03-01', 'Dr Early'), (101, 10, 2, 1, 2, '2005-03-05', 'Dr Late'), "
    "(110, 11, 2, 1, 2, '2005-04-01', 'Dr Solo'), (120, 12, 2, 1, 2, '2005-04-02', 'Dr Gone'), "
    "(200, 20, 2, 1, 2, '2005-05-01', 'Dr Other')");

// A fixture database holding the list above.
inline std::unique_ptr<FixtureDb> makeListFixture() {
    auto db = std::make_unique<FixtureDb>(FixtureDb::WithCodes);
    db->exec(kListFixtureSql);
    return db;
}

} // namespace brevoro::test
