#pragma once

#include "desktop/charges/ChargeGridLayout.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace brevoro::test {

// Patient 1 with visits 10, 11 and 12 (12 inactive):
//   visit 10: charge 100 (2005-03-05, 99223, ICD 428.0 and 427.31, "Dr Demo") and
//             charge 101 (2005-03-01, 99222 with modifier 25, no ICD code, "Park, Helen")
//   visit 11: no charges
//   visit 12: charge 120 (2005-04-02, 99231, ICD 486)
// Charging physicians: "drdemo" (no names), "hpark" (Helen Park), "blank" (both names empty).
inline const QString kChargeWindowFixtureSql = QStringLiteral(
    "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV) VALUES "
    "(1, 'A1', 'Able', 'Ann');"
    "INSERT INTO Visit_T (Visit_ID, Patient_ID, Inactive_BT) VALUES (10, 1, 0), (11, 1, 0), (12, 1, 1);"
    "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, Procedure_Date_SD, "
    "Charging_Physician_NV) VALUES "
    "(100, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99223'), 1, "
    " (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '428.0'), "
    " (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '427.31'), '2005-03-05', 'Dr Demo'), "
    "(101, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99222'), "
    " (SELECT Modifier_ID FROM lkModifier_T WHERE Modifier_Number_NV = '25'), 1, 1, '2005-03-01', "
    " 'Park, Helen'), "
    "(120, 12, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99231'), 1, "
    " (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '486'), 1, '2005-04-02', 'Dr Demo');"
    "INSERT INTO lkCharging_Physician_T (Charging_Physician_ID, Charging_Physician_NV, "
    "Charging_Physician_FirstName_NV, Charging_Physician_LastName_NV, Hidden_BT) VALUES "
    "(1, 'drdemo', NULL, NULL, 0), (2, 'hpark', 'Helen', 'Park', 1), (3, 'blank', '', '', 0)");

inline std::unique_ptr<FixtureDb> makeChargeWindowFixture() {
    auto db = std::make_unique<FixtureDb>(FixtureDb::WithCodes);
    db->exec(kChargeWindowFixtureSql);
    return db;
}

// What every charge window test starts from and leaves behind: the fixture above opened as the program's
// database (the report viewer's too), scripted prompts, and no grid layout file.
struct ChargeWindowEnv {
    std::unique_ptr<FixtureDb> db;
    std::unique_ptr<ScriptedPrompts::Guard> prompts;

    void start() {
        db = makeChargeWindowFixture();
        deBrevoroPC::instance().BrevoroConnPC().open(db->path());
        g_strDatabasePath = db->path();
        prompts = std::make_unique<ScriptedPrompts::Guard>();
        QFile::remove(gridlayoutfile::pathFor(charges::kChargeGridListName));
    }
    void stop() {
        releaseAllForms();
        prompts.reset();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        db.reset();
    }
};

// The controls of names that the window shows.
inline QStringList visibleOf(QWidget& window, const QStringList& names) {
    QStringList shown;
    for (const QString& name : names) {
        QWidget* control = window.findChild<QWidget*>(name);
        if (control && control->isVisibleTo(&window))
            shown << name;
    }
    return shown;
}

} // namespace brevoro::test
