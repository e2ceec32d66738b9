#include "desktop/core/deBrevoroPC.h"

namespace brevoro {

namespace {

// A whole table, updatable unless told otherwise; its rows are addressed by the table's own key.
NamedCommand table(const QString& name, const QString& tableName, bool updatable = true) {
    return {name, CommandKind::Table, tableName, {}, true, updatable, updatable ? tableName : QString()};
}
NamedCommand query(const QString& name, const QString& sql, QList<CommandParam> params = {}) {
    return {name, CommandKind::Text, sql, std::move(params), true, false};
}
// A query whose rows can be changed, added and deleted through its result set, written to updateTable.
NamedCommand editableQuery(const QString& name, const QString& updateTable, const QString& sql,
                           QList<CommandParam> params = {}) {
    return {name, CommandKind::Text, sql, std::move(params), true, true, updateTable};
}
NamedCommand statement(const QString& name, const QString& sql, QList<CommandParam> params = {}) {
    return {name, CommandKind::Text, sql, std::move(params), false, false};
}
NamedCommand shape(const QString& name, const QString& childName) {
    return {name, CommandKind::Shape, childName, {}, true, true, QStringLiteral("Patient_T")};
}

CommandParam integer(const char* name) {
    return {QString::fromLatin1(name), ParamType::Integer};
}
CommandParam numeric(const char* name) {
    return {QString::fromLatin1(name), ParamType::Numeric};
}
CommandParam text(const char* name, int length = 0) {
    return {QString::fromLatin1(name), ParamType::Text, length};
}
CommandParam date(const char* name) {
    return {QString::fromLatin1(name), ParamType::Date};
}
CommandParam dateTime(const char* name) {
    return {QString::fromLatin1(name), ParamType::DateTime};
}
CommandParam yesNo(const char* name) {
    return {QString::fromLatin1(name), ParamType::YesNo};
}

// Some callers hand identifiers, years and dates over as text; these parameters are typed by the column
// they are compared with or written to, so that the text is converted as the column stores it.
CommandParam idAsText(const char* name) {
    return integer(name);
}

// The values the details window's insert and update of a patient or visit write, in their statements'
// order (the update adds the row's key).
QList<CommandParam> detailsPatientValues() {
    return {
        text("Account", 50),    text("LastName", 30),   text("FirstName", 20), text("Gender", 1),
        text("Phone", 50),      text("Allergies"),      text("Physician", 50), text("ChargingPhysician", 50),
        integer("PhysicianID"), dateTime("LastUpdate"), yesNo("Inactive"),     date("DOB")};
}
QList<CommandParam> detailsVisitValues() {
    return {date("DOA"),           date("Discharge"),     integer("PTID"),    text("Location", 50),
            text("Room", 50),      text("Notes"),         text("Medication"), text("VisitType", 50),
            text("Referring", 50), text("Assisting", 50), text("Complaint"),  dateTime("LastUpdate"),
            yesNo("Inactive"),     text("FilePath", 200)};
}

QList<NamedCommand> patientCommands() {
    return {
        shape("PatientList", "VisitList"),
        shape("DetailsPatientList", "DetailsVisitList"),
        editableQuery("RetrievePatientIDs", "Patient_T",
                      "SELECT Patient_ID, Patient_Account_NV FROM Patient_T WHERE Patient_Account_NV = ?",
                      {text("Param1", 50)}),
        query("IsPatientInactive",
              "SELECT Patient_ID FROM Patient_T WHERE Patient_ID = ? AND Inactive_BT = 0", {integer("PTID")}),
        statement("DeletePatient", "DELETE FROM Patient_T WHERE Patient_ID = ?", {integer("PT_ID")}),
        statement("SetPatientInactiveBit", "UPDATE Patient_T SET Inactive_BT = ? WHERE Patient_ID = ?",
                  {yesNo("InactiveBit"), integer("PT_ID")}),
        query("CheckForPatientTypeField",
              "SELECT Patient_Type_ID FROM Patient_T WHERE Patient_Type_ID = 100"),
        statement("AddPatientType", "ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER"),
        statement("InitilizePatientType", "UPDATE Patient_T SET Patient_Type_ID = ?", {integer("Value")}),
        // The details window's save of a patient. An update leaves a stored date of birth when none is
        // given, as the window writes one only when its field holds a date.
        statement("InsertPatient",
                  "INSERT INTO Patient_T (Patient_Type_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                  "Gender_CH, Phone_NV, Allergies_NV, Physician_Name_NV, Charging_Physician_Name_NV, "
                  "Physician_ID, Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, DOB_SD) "
                  "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
                  detailsPatientValues()),
        statement("UpdatePatient",
                  "UPDATE Patient_T SET Patient_Account_NV = ?, Last_Name_NV = ?, First_Name_NV = ?, "
                  "Gender_CH = ?, Phone_NV = ?, Allergies_NV = ?, Physician_Name_NV = ?, "
                  "Charging_Physician_Name_NV = ?, Physician_ID = ?, Last_Update_Date_DT = ?, "
                  "Add_To_Palm_BT = 0, Inactive_BT = ?, DOB_SD = COALESCE(?, DOB_SD) WHERE Patient_ID = ?",
                  detailsPatientValues() << integer("PT_ID")),
    };
}

QList<NamedCommand> visitCommands() {
    return {
        query("RetrieveVisits",
              "SELECT Visit_ID, Discharge_SD FROM Visit_T WHERE Patient_ID = ? ORDER BY "
              "Discharge_SD DESC",
              {integer("Param1")}),
        query("NumVisits", "SELECT Visit_ID FROM Visit_T WHERE Patient_ID = ?", {integer("Param1")}),
        statement("DeleteVisits", "DELETE FROM Visit_T WHERE (Patient_ID = ?)", {integer("Param1")}),
        statement("DeleteVisit", "DELETE FROM Visit_T WHERE Visit_ID = ?", {integer("VisitID")}),
        // Discharge_SD holds a date alone, so the day is compared in the same form.
        query("RetrieveOpenVisits",
              "SELECT Visit_T.* FROM Visit_T WHERE (Patient_ID = ?) AND (Discharge_SD >= ? AND Inactive_BT = "
              "0 OR "
              "Discharge_SD IS NULL) ORDER BY Discharge_SD",
              {integer("PTID"), date("TodayDate")}),
        // The details window's save of a visit. An update leaves a stored attachment when none is given,
        // as the window writes the path of a file attached before the visit had a row only.
        statement(
            "InsertVisit",
            "INSERT INTO Visit_T (DOA_SD, Discharge_SD, Patient_ID, Is_History_BT, Location_NV, Room_NV, "
            "Notes_NV, Medication_NV, Visit_Type_Desc_NV, Referring_NV, Assisting_NV, Complaint_NV, "
            "Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, File_Path_NV) "
            "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
            detailsVisitValues()),
        statement("UpdateVisit",
                  "UPDATE Visit_T SET DOA_SD = ?, Discharge_SD = ?, Patient_ID = ?, Is_History_BT = 0, "
                  "Location_NV = ?, Room_NV = ?, Notes_NV = ?, Medication_NV = ?, Visit_Type_Desc_NV = ?, "
                  "Referring_NV = ?, Assisting_NV = ?, Complaint_NV = ?, Last_Update_Date_DT = ?, "
                  "Add_To_Palm_BT = 0, Inactive_BT = ?, File_Path_NV = COALESCE(?, File_Path_NV) "
                  "WHERE Visit_ID = ?",
                  detailsVisitValues() << integer("VisitID")),
        statement("UpdateVisitToPalm", "UPDATE Visit_T SET Add_To_Palm_BT = ? WHERE Visit_ID = ?",
                  {yesNo("Param1"), integer("Param2")}),
        statement("SetAllVisitsInactiveBit", "UPDATE Visit_T SET Inactive_BT = ? WHERE Patient_ID = ?",
                  {yesNo("InactiveBit"), integer("PTID")}),
        statement("SetVisitInactiveBit", "UPDATE Visit_T SET Inactive_BT = ? WHERE Visit_ID = ?",
                  {yesNo("InactiveBit"), integer("VisitID")}),
        query("CheckForAssistingField", "SELECT Assisting_NV FROM Visit_T WHERE Assisting_NV = 'XXXX'"),
        statement("AddAssistingPhyField", "ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE"),
    };
}

QList<NamedCommand> chargeCommands() {
    return {
        // The four ICD look-ups repeat their column names; they are named with their alias so that a
        // caller can tell them apart.
        editableQuery(
            "QueryChargeList", "Charge_T",
            "SELECT c.*, t1.ICD_Number_NV AS \"t1.ICD_Number_NV\", t1.ICD_Desc_NV AS \"t1.ICD_Desc_NV\", "
            "t2.ICD_Number_NV AS \"t2.ICD_Number_NV\", t2.ICD_Desc_NV AS \"t2.ICD_Desc_NV\", "
            "t3.ICD_Number_NV AS \"t3.ICD_Number_NV\", t3.ICD_Desc_NV AS \"t3.ICD_Desc_NV\", "
            "t4.ICD_Number_NV AS \"t4.ICD_Number_NV\", t4.ICD_Desc_NV AS \"t4.ICD_Desc_NV\", "
            "t5.CPT_Number_NV, t5.CPT_Desc_NV, t6.Modifier_Number_NV, t6.Modifier_Desc_NV "
            "FROM Charge_T AS c, lkICD_T AS t1, lkICD_T AS t2, lkICD_T AS t3, lkICD_T AS t4, "
            "lkCPT_T AS t5, lkModifier_T AS t6 WHERE c.Visit_ID = ? AND c.ICD1_ID = t1.ICD_ID AND "
            "c.ICD2_ID = t2.ICD_ID AND c.ICD3_ID = t3.ICD_ID AND c.ICD4_ID = t4.ICD_ID AND "
            "c.CPT_ID = t5.CPT_ID AND c.Modifier_ID = t6.Modifier_ID ORDER BY c.Procedure_Date_SD DESC",
            {idAsText("?")}),
        statement(
            "InsertCharge",
            "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
            "Charging_Physician_NV, Procedure_Date_SD, Last_Update_Date_DT, Record_Status_IN, Attending_NV, "
            "Responsibility_NV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {integer("VisitID"), numeric("CPT_ID"), numeric("Modifier_ID"), numeric("ICD1"), numeric("ICD2"),
             numeric("ICD3"), numeric("ICD4"), text("ChargingPhy"), date("ProcDate"), dateTime("LastUpdate"),
             integer("RecStatus"), text("Attending_Phy"), text("Responsibility")}),
        // Its callers pass every value as text; each is typed by its column so that "MM/DD/YYYY" and
        // decimal texts are stored as the column keeps them.
        statement(
            "UpdateCharge",
            "UPDATE Charge_T SET VISIT_ID=?, CPT_ID=?, MODIFIER_ID=?, ICD1_ID=?, ICD2_ID=?, ICD3_ID=?, "
            "ICD4_ID=?, PROCEDURE_DATE_SD=?, CHARGING_PHYSICIAN_NV=?, RESPONSIBILITY_NV=?, ATTENDING_NV=?, "
            "LAST_UPDATE_DATE_DT=? WHERE CHARGE_ID = ?",
            {idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"),
             idAsText("?"), date("?"), text("?"), text("?"), text("?"), dateTime("?"), idAsText("?")}),
        statement("DeleteCharge", "DELETE FROM Charge_T WHERE (Charge_ID= ?)", {integer("Param1")}),
        statement("DeleteCharges", "DELETE FROM Charge_T WHERE (Visit_ID= ?)", {integer("Param1")}),
        query("NumCharges", "SELECT Charge_ID From Charge_T WHERE Visit_ID = ?", {integer("Param1")}),
        query(
            "RetrieveChargePhy",
            "SELECT Charging_Physician_NV FROM Charge_T WHERE (Visit_ID = ?) ORDER BY Procedure_Date_SD DESC",
            {idAsText("?")}),
        table("ChargeList", "Charge_T"),
        statement("SetChargeInactiveBit", "UPDATE Charge_T SET Inactive_BT = ? WHERE Visit_ID = ?",
                  {yesNo("InactiveBit"), integer("VisitID")}),
    };
}

QList<NamedCommand> codeTableCommands() {
    return {
        editableQuery("CPTList", "lkCPT_T",
                      "SELECT lkCPT_T.* FROM lkCPT_T WHERE CPT_ID <> 1 AND CPT_Year_IN = 2005 ORDER BY "
                      "CPT_Number_NV ASC"),
        editableQuery("ICD9List", "lkICD_T",
                      "SELECT lkICD_T.* FROM lkICD_T WHERE ICD_ID <> 1 AND ICD_Year_IN = 2005 ORDER BY "
                      "ICD_Number_NV ASC"),
        editableQuery(
            "ModifierList", "lkModifier_T",
            "SELECT lkModifier_T.* FROM lkModifier_T WHERE Modifier_ID <> 1 AND MODIFIER_YEAR_IN=2005 "
            "ORDER BY Modifier_Number_NV ASC"),
        query("GetCPTDesc", "SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?", {integer("Param1")}),
        query("GetICD9Desc", "SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?", {integer("Param1")}),
        query("GetModDesc", "SELECT Modifier_Desc_NV FROM lkModifier_T WHERE Modifier_ID = ?",
              {integer("Param1")}),
        query("FindCPTCode", "SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ?", {text("CPT_Number", 50)}),
        query("FindICDCode", "SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ?", {text("ICD_Number", 50)}),
        query("FindModCode", "SELECT Modifier_ID FROM lkModifier_T WHERE Modifier_Number_NV = ?",
              {text("ModCode", 50)}),
        editableQuery(
            "SearchCPT", "lkCPT_T",
            "SELECT lkCPT_T.* FROM lkCPT_T WHERE (CPT_Number_NV LIKE ? OR CPT_Desc_NV LIKE ?) AND NOT "
            "CPT_ID=1 ",
            {text("CPT_Num"), text("CPT_Desc")}),
        editableQuery(
            "SearchICD", "lkICD_T",
            "SELECT lkICD_T.* FROM lkICD_T WHERE (ICD_Number_NV LIKE ? OR ICD_Desc_NV LIKE ?) AND NOT "
            "ICD_ID = 1",
            {text("ICD_Num"), text("ICD_Desc")}),
        editableQuery(
            "SearchMod", "lkModifier_T",
            "SELECT lkModifier_T.* FROM lkModifier_T WHERE (Modifier_Number_NV LIKE ? OR Modifier_Desc_NV "
            "LIKE ?) AND NOT Modifier_ID = 1",
            {text("Mod_Num"), text("Mod_Desc")}),
        query("IsCPT_InUse", "SELECT CPT_ID FROM Charge_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        query("IsICD_InUse",
              "SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE ICD1_ID = ? OR ICD2_ID = ? OR "
              "ICD3_ID = ? "
              "OR ICD4_ID = ?",
              {integer("ICD1"), integer("ICD2"), integer("ICD3"), integer("ICD4")}),
        query("IsMod_InUse", "SELECT Modifier_ID FROM Charge_T WHERE Modifier_ID = ?", {integer("Mod_ID")}),
        statement("DeleteCPTCodes", "DELETE FROM lkCPT_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        statement("DeleteICDCodes", "DELETE FROM lkICD_T WHERE ICD_ID = ?", {integer("ICD_ID")}),
        statement("DeleteModCodes", "DELETE FROM lkModifier_T WHERE Modifier_ID = ?", {integer("Mod_ID")}),
        // The code windows delete a code only while no charge uses it, in one statement, so that a
        // charge a HotSync stores between a separate test and the delete cannot lose its code.
        statement(
            "DeleteCPTCodeIfUnused",
            "DELETE FROM lkCPT_T WHERE CPT_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE CPT_ID = "
            "lkCPT_T.CPT_ID)",
            {integer("CPT_ID")}),
        statement(
            "DeleteICDCodeIfUnused",
            "DELETE FROM lkICD_T WHERE ICD_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE ICD1_ID = "
            "lkICD_T.ICD_ID OR ICD2_ID = lkICD_T.ICD_ID OR ICD3_ID = lkICD_T.ICD_ID OR ICD4_ID = "
            "lkICD_T.ICD_ID)",
            {integer("ICD_ID")}),
        statement(
            "DeleteModCodeIfUnused",
            "DELETE FROM lkModifier_T WHERE Modifier_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE "
            "Modifier_ID = lkModifier_T.Modifier_ID)",
            {integer("Mod_ID")}),
        statement("InsertCPTCode",
                  "INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES (?, ?, ?)",
                  {text("Num"), text("Desc"), integer("Year")}),
        query("ICDCodeExist", "SELECT ICD_Number_NV FROM lkICD_T WHERE (ICD_Number_NV = ?)", {text("?")}),
        statement("InsertICDCode",
                  "INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES (?, ?, ?)",
                  {text("Num"), text("Desc"), integer("Year")}),
        table("ICDTable", "lkICD_T"),
        table("CPTTable", "lkCPT_T"),
        statement("AddCPTAddToPalm",
                  "ALTER TABLE lkCPT_T ADD COLUMN Add_To_Palm_BT INTEGER NOT NULL DEFAULT 0 "
                  "CHECK (Add_To_Palm_BT IN (0, 1))"),
        query("CPTAddToPalm", "SELECT Add_To_Palm_BT FROM lkCPT_T WHERE CPT_ID = 1"),
        query("GetEMDesc", "SELECT EMICD_Desc_NV FROM lkEMICD_T WHERE EMICD_ID = ?", {integer("Param1")}),
    };
}

QList<NamedCommand> favouriteCommands() {
    return {
        editableQuery("EMICD9List", "lkPalmEM_T",
                      "SELECT lkPalmEM_T.* FROM lkPalmEM_T WHERE EM_ID <> 1 AND EM_Year_IN = 2005"),
        editableQuery("SearchEM", "lkPalmEM_T",
                      "SELECT lkPalmEM_T.* FROM lkPalmEM_T WHERE (EM_Number_NV LIKE ? OR EM_Desc_NV LIKE ?)",
                      {text("EM_Num"), text("EM_Desc")}),
        query("FindEMCode", "SELECT EM_Number_NV FROM lkPalmEM_T WHERE EM_Number_NV = ? AND EM_Year_IN = ?",
              {text("Number"), integer("Year")}),
        statement(
            "InsertEMCode",
            "INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES (?, ?, 0, ?)",
            {text("Num"), text("Desc"), integer("Year")}),
        statement("DeleteICDFavCode", "DELETE FROM lkPalmEM_T WHERE EM_ID = ? ", {integer("ID")}),
        statement("SetEMSyncBitTrue", "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE EM_ID = ?",
                  {integer("ID")}),
        statement("SetEMSyncBitFalse", "UPDATE lkPalmEM_T SET EM_Sync_BT = 0 WHERE EM_ID = ?",
                  {integer("ID")}),
        statement("SyncAllEMCodes", "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE NOT EM_ID = 1"),
        statement("UnSyncAllEMCodes", "UPDATE lkPalmEM_T SET EM_Sync_BT = 0"),
        editableQuery("GetCPTFavorites", "lkPalmCPT_T",
                      "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE CPT_Year_IN = 2005"),
        editableQuery(
            "SearchCPTFavorites", "lkPalmCPT_T",
            "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_Number_NV LIKE ? OR CPT_Desc_NV LIKE ?)",
            {text("Num"), text("Desc")}),
        query("EMSyncBit", "SELECT EM_Sync_BT FROM lkPalmEM_T WHERE EM_ID = ?", {integer("ID")}),
        query("CPTFavSyncBit", "SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_ID = ?", {integer("ID")}),
        // A click in a "Synch" cell flips the stored flag, not the value the window last read.
        statement("ToggleEMSyncBit", "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 - EM_Sync_BT WHERE EM_ID = ?",
                  {integer("ID")}),
        statement("ToggleCPTFavSyncBit",
                  "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 - CPT_Sync_BT WHERE CPT_ID = ?", {integer("ID")}),
        query("FindCPTFavCode",
              "SELECT CPT_Number_NV FROM lkPalmCPT_T WHERE CPT_Number_NV = ? AND CPT_Year_IN = ?",
              {text("Number"), integer("Year")}),
        statement("InsertCPTFavCode",
                  "INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN )VALUES (?, ?, ?)",
                  {text("?"), text("?"), idAsText("?")}),
        statement("DeleteCPTFavCode", "DELETE FROM lkPalmCPT_T WHERE CPT_ID = ? ", {idAsText("?")}),
        statement("SetCPTFavSyncBitTrue", "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 WHERE CPT_ID = ?",
                  {integer("ID")}),
        statement("SetCPTFavSyncBitFalse", "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 0 WHERE CPT_ID = ?",
                  {integer("ID")}),
        statement("SyncAllCPTFavorites", "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1"),
        statement("UnSyncAllCPTFavorites", "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 0"),
        query("CPTFavoritesExist", "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_ID = 1)"),
        statement(
            "CreateCPTFavoritesTable",
            "CREATE TABLE lkPalmCPT_T ( CPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
            "CPT_Number_NV TEXT COLLATE NOCASE, CPT_Desc_NV TEXT COLLATE NOCASE, "
            "CPT_Sync_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Sync_BT IN (0, 1)), CPT_Year_IN INTEGER, "
            "CPT_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Inactive_BT IN (0, 1)) )"),
        statement("SetFavoritesAsDirty", "UPDATE DEVICESYNCINFO SET UpdateFavorites = 1"),
    };
}

QList<NamedCommand> listCommands() {
    return {
        table("AllergyList", "lkAllergy_T"),
        table("LocationList", "lkLocation_T"),
        table("MedicationList", "lkMedication_T"),
        table("PhysicianList", "lkPhysician_T"),
        table("VisitTypeList", "lkVisit_Type_T"),
        table("ChargingPhysician", "lkCharging_Physician_T"),
        query("SelectChargingPhysician",
              "SELECT lkCharging_Physician_T.Charging_Physician_NV FROM lkCharging_Physician_T ORDER BY "
              "lkCharging_Physician_T.Charging_Physician_NV"),
        query("Usernames", "SELECT lkCharging_Physician_T.* FROM lkCharging_Physician_T WHERE Hidden_BT = 0"),
    };
}

// "RetrieveMasterCodeList" ("SELECT * FROM ?") is not defined: a table name cannot be a bound value, and
// nothing runs it.
QList<NamedCommand> preferenceCommands() {
    return {
        table("Prefs", "Prefs_T"),
        query("GetStates", "SELECT States_T.* FROM States_T ORDER BY State_Long_NV ASC"),
        query("GetPreference", "SELECT Preferences_T.* FROM Preferences_T WHERE (Preference_Name_NV = ?)",
              {text("PreferenceName")}),
        statement("UpdatePreferenceValue",
                  "UPDATE Preferences_T SET Preference_Value_NV = ? WHERE Preference_Name_NV = ?",
                  {text("PreferenceValue"), text("PreferenceName")}),
        statement("InsertPreference",
                  "INSERT INTO Preferences_T (Preference_Name_NV,Preference_Value_NV) VALUES (?,?)",
                  {text("Preference_Name"), text("Preference_Value")}),
        table("MasterTableList", "lkMasterTables_T", false),
    };
}

} // namespace

QList<NamedCommand> desktopCommands() {
    QList<NamedCommand> all;
    for (const auto& family : {patientCommands(), visitCommands(), chargeCommands(), codeTableCommands(),
                               favouriteCommands(), listCommands(), preferenceCommands()})
        all.append(family);
    return all;
}

} // namespace brevoro
