#pragma once

#include "support/FixtureDb.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace brevoro::test {

// A small charge history whose rows tell the report criteria apart:
//   codes      CPT 2 "99221", 3 "99231"; ICD-9 2 "250.00", 3 "401.9", 4 "486"; modifier 2 "25"
//   physicians "jsmith" shown as "Smith, John"; "kdoe" without names, shown as "kdoe"
//   1 "A100" Able, Ann        visit 10 ICU (discharged 01/10/2005): charges 100 (99221, 250.00,
//                             01/05/2005, "Smith, John"), 101 (99231 mod 25, 401.9 + 250.00, 01/31/2005,
//                             "jsmith"); visit 11 Children's Ward (12/15/2005): charge 110 (99231,
//                             486 + 401.9 in slot 4, 12/01/2005, "kdoe")
//   2 "B200" O'Brien, Pat     visit 20 North ICU: charge 200 (99221, 401.9, 02/01/2005, "Smith, John");
//                             inactive visit 21 ICU: charge 210 (99221, 250.00, 03/01/2005, "kdoe")
//   3 "C300" Cole, Cy         inactive patient; visit 30 ICU East: charge 300 (99221, 250.00, 03/02/2005)
//   4 "A150" Abbot, Al        no visits
inline const QString kReportFixtureSql = QStringLiteral(
    "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES "
    "(2, '99221', 'First hospital day', 2005), (3, '99231', 'Follow-up hospital day', 2005);"
    "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES "
    "(2, '250.00', 'Diabetes', 2005), (3, '401.9', 'Hypertension', 2005), (4, '486', 'Pneumonia', 2005);"
    "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV, Modifier_Year_IN) VALUES "
    "(2, '25', 'Separate service', 2005);"
    "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Charging_Physician_FirstName_NV, "
    "Charging_Physician_LastName_NV) VALUES ('jsmith', 'John', 'Smith'), ('kdoe', NULL, NULL);"
    "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
    "Inactive_BT) "
    "VALUES (1, 'A100', 'Able', 'Ann', '1950-02-03', 0), (2, 'B200', 'O''Brien', 'Pat', NULL, 0), "
    "(3, 'C300', 'Cole', 'Cy', NULL, 1), (4, 'A150', 'Abbot', 'Al', NULL, 0);"
    "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, DOA_SD, Discharge_SD, Inactive_BT) VALUES "
    "(10, 1, 'ICU', '2005-01-03', '2005-01-10', 0), (11, 1, 'Children''s Ward', '2005-11-30', '2005-12-15', "
    "0), "
    "(20, 2, 'North ICU', '2005-01-30', NULL, 0), (21, 2, 'ICU', '2005-02-27', NULL, 1), "
    "(30, 3, 'ICU East', '2005-03-01', NULL, 0);"
    "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
    "Procedure_Date_SD, Charging_Physician_NV) VALUES "
    "(100, 10, 2, 1, 2, 1, 1, 1, '2005-01-05', 'Smith, John'), (101, 10, 3, 2, 3, 2, 1, 1, '2005-01-31', "
    "'jsmith'), "
    "(110, 11, 3, 1, 4, 1, 1, 3, '2005-12-01', 'kdoe'), (200, 20, 2, 1, 3, 1, 1, 1, '2005-02-01', 'Smith, "
    "John'), "
    "(210, 21, 2, 1, 2, 1, 1, 1, '2005-03-01', 'kdoe'), (300, 30, 2, 1, 2, 1, 1, 1, '2005-03-02', 'kdoe')");

inline std::unique_ptr<FixtureDb> makeReportFixture() {
    auto db = std::make_unique<FixtureDb>(FixtureDb::SchemaOnly);
    db->exec(kReportFixtureSql);
    return db;
}

// Six patients of two visits and fourteen charges each (168 charges, all by "Smith, John"), over two CPT
// codes, three ICD-9 codes and a modifier: every design runs over several pages, with patients, visits
// and codes that continue from one page to the next.
inline void fillManyCharges(const FixtureDb& db) {
    QStringList sql{QStringLiteral(
        "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV) VALUES (2, '99221', 'First day'), "
        "(3, '99231', 'Follow-up');"
        "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV) VALUES (2, '250.00', 'Diabetes'), "
        "(3, '401.9', 'Hypertension'), (4, '486', 'Pneumonia');"
        "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV) VALUES (2, '25', 'Separate')")};
    int charge = 1;
    for (int p = 1; p <= 6; ++p) {
        sql << QStringLiteral("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV) "
                              "VALUES (%1, 'A%1', 'Name%1', 'P')")
                   .arg(p);
        for (int v = 0; v < 2; ++v) {
            const int visit = p * 10 + v;
            sql << QStringLiteral("INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, DOA_SD) VALUES "
                                  "(%1, %2, 'Ward %3', '2005-0%4-01')")
                       .arg(visit)
                       .arg(p)
                       .arg(v)
                       .arg(v + 1);
            for (int c = 0; c < 14; ++c, ++charge)
                sql << QStringLiteral("INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, "
                                      "ICD2_ID, ICD3_ID, ICD4_ID, Procedure_Date_SD, Charging_Physician_NV) VALUES "
                                      "(%1, %2, %3, %4, %5, %6, 1, 1, '2005-0%7-%8', 'Smith, John')")
                           .arg(charge)
                           .arg(visit)
                           .arg(2 + charge % 2)
                           .arg(charge % 3 == 0 ? 2 : 1)
                           .arg(2 + charge % 3)
                           .arg(charge % 4 == 0 ? 2 + (charge + 1) % 3 : 1)
                           .arg(v + 1)
                           .arg(c + 10);
        }
    }
    db.exec(sql.join(u';'));
}

// fillManyCharges and `count` charges more, spread over its twelve visits (charges from 1001 on), in one
// statement that both engines run.
inline void fillChargesInBulk(const FixtureDb& db, int count) {
    fillManyCharges(db);
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, "
                "ICD4_ID, Procedure_Date_SD, Charging_Physician_NV) "
                "SELECT 1000 + i, 10 * (1 + i % 6) + (i / 6) % 2, 2 + i % 2, 1, 2 + i % 3, 1, 1, 1, "
                "'2005-01-20', 'Smith, John' FROM n")
                .arg(count));
}

} // namespace brevoro::test
