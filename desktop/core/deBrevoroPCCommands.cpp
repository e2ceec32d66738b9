#include "desktop/core/deBrevoroPC.h"

namespace brevoro {

namespace {
NamedCommand table(const QString& name, const QString& tableName) {
    return {name, CommandKind::Table, tableName, {}, true, true};
}
NamedCommand query(const QString& name, const QString& sql, QList<CommandParam> params = {}, bool updatable = false) {
    return {name, CommandKind::Text, sql, std::move(params), true, updatable};
}
NamedCommand statement(const QString& name, const QString& sql, QList<CommandParam> params = {}) {
    return {name, CommandKind::Text, sql, std::move(params), false, false};
}
} // namespace

QList<NamedCommand> desktopCommands() {
    using P = CommandParam;
    return {
        // Schema probes and upgrade.
        query("CheckForPatientTypeField", "SELECT Patient_Type_ID FROM Patient_T WHERE Patient_Type_ID = 100"),
        statement("AddPatientType", "ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER"),
        statement("InitilizePatientType", "UPDATE Patient_T SET Patient_Type_ID = ?", {P{"Value", ParamType::Integer}}),
        query("CheckForAssistingField", "SELECT Assisting_NV FROM Visit_T WHERE Assisting_NV = 'XXXX'"),
        statement("AddAssistingPhyField", "ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE"),
        query("CPTFavoritesExist", "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_ID = 1)"),
        statement("CreateCPTFavoritesTable",
                  "CREATE TABLE lkPalmCPT_T ( CPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "CPT_Number_NV TEXT COLLATE NOCASE, CPT_Desc_NV TEXT COLLATE NOCASE, "
                  "CPT_Sync_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Sync_BT IN (0, 1)), CPT_Year_IN INTEGER, "
                  "CPT_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Inactive_BT IN (0, 1)) )"),
        // Lists loaded at start-up.
        query("PatientList", "SELECT * FROM Patient_T", {}, true),
        table("AllergyList", "lkAllergy_T"),
        table("LocationList", "lkLocation_T"),
        table("MedicationList", "lkMedication_T"),
        table("PhysicianList", "lkPhysician_T"),
        table("VisitTypeList", "lkVisit_Type_T"),
        query("CPTList", "SELECT lkCPT_T.* FROM lkCPT_T WHERE CPT_ID <> 1 AND CPT_Year_IN = 2005 ORDER BY "
                         "CPT_Number_NV ASC", {}, true),
        query("ICD9List", "SELECT lkICD_T.* FROM lkICD_T WHERE ICD_ID <> 1 AND ICD_Year_IN = 2005 ORDER BY "
                          "ICD_Number_NV ASC", {}, true),
        query("ModifierList", "SELECT lkModifier_T.* FROM lkModifier_T WHERE Modifier_ID <> 1 AND "
                              "MODIFIER_YEAR_IN=2005 ORDER BY Modifier_Number_NV ASC", {}, true),
        table("Prefs", "Prefs_T"),
        table("ChargingPhysician", "lkCharging_Physician_T"),
    };
}

} // namespace brevoro
