#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

#include "common/ColumnNames.h"
#include "common/SchemaUpgrade.h"
#include "common/ValueConverter.h"
#include "common/WriteDiscipline.h"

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
    return {name, CommandKind::Shape, childName, {}, true, true, tbl::Patient_T};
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
// A LIKE pattern of a search: the text searched for and its wildcards. It is never stored, so it takes
// a long text's size rather than a column's.
CommandParam pattern(const char* name) {
    return {QString::fromLatin1(name), ParamType::Text, data::kMemoSize};
}
// A value written to a long-text (memo) column.
CommandParam memo(const char* name) {
    return {QString::fromLatin1(name), ParamType::Text, data::kMemoSize};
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
        text("Phone", 50),      memo("Allergies"),      text("Physician", 50), text("ChargingPhysician", 50),
        integer("PhysicianID"), dateTime("LastUpdate"), yesNo("Inactive"),     date("DOB")};
}
QList<CommandParam> detailsVisitValues() {
    return {date("DOA"),           date("Discharge"),     integer("PTID"),    text("Location", 50),
            text("Room", 50),      memo("Notes"),         memo("Medication"), text("VisitType", 50),
            text("Referring", 50), text("Assisting", 50), memo("Complaint"),  dateTime("LastUpdate"),
            yesNo("Inactive"),     text("FilePath", 200)};
}

QList<NamedCommand> patientCommands() {
    return {
        shape(cmd::PatientList, "VisitList"),
        shape(cmd::DetailsPatientList, "DetailsVisitList"),
        editableQuery(cmd::RetrievePatientIDs, "Patient_T",
                      "SELECT Patient_ID, Patient_Account_NV FROM Patient_T WHERE Patient_Account_NV = ?",
                      {text("Param1", 50)}),
        query(cmd::IsPatientInactive,
              "SELECT Patient_ID FROM Patient_T WHERE Patient_ID = ? AND Inactive_BT = 0", {integer("PTID")}),
        statement(cmd::DeletePatient, "DELETE FROM Patient_T WHERE Patient_ID = ?", {integer("PT_ID")}),
        // A patient's delete claims the patient and its visits first (common/WriteDiscipline.h); a visit's
        // add claims its patient in the add's transaction, as a charge's save claims its visit: no row when
        // the patient is gone, and the row held until the add ends.
        statement(cmd::ClaimPatient, writes::kClaimPatientSql, {integer("PT_ID")}),
        statement(cmd::ClaimVisitsOfPatient, writes::kClaimVisitsOfPatientSql, {integer("PT_ID")}),
        statement(cmd::SetPatientInactiveBit, "UPDATE Patient_T SET Inactive_BT = ? WHERE Patient_ID = ?",
                  {yesNo("InactiveBit"), integer("PT_ID")}),
        query(cmd::CheckForPatientTypeField, schema::kProbePatientTypeSql),
        statement(cmd::AddPatientType, schema::kAddPatientTypeSql),
        statement(cmd::InitilizePatientType, schema::kInitializePatientTypeSql, {integer("Value")}),
        // The details window's save of a patient. An update leaves a stored date of birth when none is
        // given, as the window writes one only when its field holds a date.
        statement(cmd::InsertPatient,
                  "INSERT INTO Patient_T (Patient_Type_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                  "Gender_CH, Phone_NV, Allergies_NV, Physician_Name_NV, Charging_Physician_Name_NV, "
                  "Physician_ID, Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, DOB_SD) "
                  "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
                  detailsPatientValues()),
        statement(cmd::UpdatePatient,
                  "UPDATE Patient_T SET Patient_Account_NV = ?, Last_Name_NV = ?, First_Name_NV = ?, "
                  "Gender_CH = ?, Phone_NV = ?, Allergies_NV = ?, Physician_Name_NV = ?, "
                  "Charging_Physician_Name_NV = ?, Physician_ID = ?, Last_Update_Date_DT = ?, "
                  "Add_To_Palm_BT = 0, Inactive_BT = ?, DOB_SD = COALESCE(?, DOB_SD) WHERE Patient_ID = ?",
                  detailsPatientValues() << integer("PT_ID")),
    };
}

QList<NamedCommand> visitCommands() {
    return {
        query(cmd::RetrieveVisits,
              "SELECT Visit_ID, Discharge_SD FROM Visit_T WHERE Patient_ID = ? ORDER BY "
              "Discharge_SD DESC",
              {integer("Param1")}),
        query(cmd::NumVisits, "SELECT Visit_ID FROM Visit_T WHERE Patient_ID = ?", {integer("Param1")}),
        statement(cmd::DeleteVisits, "DELETE FROM Visit_T WHERE (Patient_ID = ?)", {integer("Param1")}),
        statement(cmd::DeleteVisit, "DELETE FROM Visit_T WHERE Visit_ID = ?", {integer("VisitID")}),
        // Discharge_SD holds a date alone, so the day is compared in the same form.
        query(cmd::RetrieveOpenVisits,
              "SELECT Visit_T.* FROM Visit_T WHERE (Patient_ID = ?) AND (Discharge_SD >= ? AND Inactive_BT = "
              "0 OR "
              "Discharge_SD IS NULL) ORDER BY Discharge_SD",
              {integer("PTID"), date("TodayDate")}),
        statement(cmd::UpdateVisitToPalm, "UPDATE Visit_T SET Add_To_Palm_BT = ? WHERE Visit_ID = ?",
                  {yesNo("Param1"), integer("Param2")}),
        // The details window's save of a visit. An update leaves a stored attachment when none is given,
        // as the window writes the path of a file attached before the visit had a row only.
        statement(
            cmd::InsertVisit,
            "INSERT INTO Visit_T (DOA_SD, Discharge_SD, Patient_ID, Is_History_BT, Location_NV, Room_NV, "
            "Notes_NV, Medication_NV, Visit_Type_Desc_NV, Referring_NV, Assisting_NV, Complaint_NV, "
            "Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, File_Path_NV) "
            "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
            detailsVisitValues()),
        statement(cmd::UpdateVisit,
                  "UPDATE Visit_T SET DOA_SD = ?, Discharge_SD = ?, Patient_ID = ?, Is_History_BT = 0, "
                  "Location_NV = ?, Room_NV = ?, Notes_NV = ?, Medication_NV = ?, Visit_Type_Desc_NV = ?, "
                  "Referring_NV = ?, Assisting_NV = ?, Complaint_NV = ?, Last_Update_Date_DT = ?, "
                  "Add_To_Palm_BT = 0, Inactive_BT = ?, File_Path_NV = COALESCE(?, File_Path_NV) "
                  "WHERE Visit_ID = ?",
                  detailsVisitValues() << integer("VisitID")),
        statement(cmd::SetAllVisitsInactiveBit, "UPDATE Visit_T SET Inactive_BT = ? WHERE Patient_ID = ?",
                  {yesNo("InactiveBit"), integer("PTID")}),
        statement(cmd::SetVisitInactiveBit, "UPDATE Visit_T SET Inactive_BT = ? WHERE Visit_ID = ?",
                  {yesNo("InactiveBit"), integer("VisitID")}),
        query(cmd::CheckForAssistingField, schema::kProbeAssistingSql),
        statement(cmd::AddAssistingPhyField, schema::kAddAssistingSql),
    };
}

QList<NamedCommand> chargeCommands() {
    return {
        // The four ICD look-ups repeat their column names; they are named with their alias so that a
        // caller can tell them apart. A charge whose code row is missing stays listed, its code Null,
        // so that it can still be seen and deleted. The newest day first, a day's charges in the order
        // they were entered, charges without a date last: the order says all, so that every engine lists
        // them alike and an edited charge keeps its place.
        editableQuery(
            cmd::QueryChargeList, "Charge_T",
            "SELECT c.*, t1.ICD_Number_NV AS \"t1.ICD_Number_NV\", t1.ICD_Desc_NV AS \"t1.ICD_Desc_NV\", "
            "t2.ICD_Number_NV AS \"t2.ICD_Number_NV\", t2.ICD_Desc_NV AS \"t2.ICD_Desc_NV\", "
            "t3.ICD_Number_NV AS \"t3.ICD_Number_NV\", t3.ICD_Desc_NV AS \"t3.ICD_Desc_NV\", "
            "t4.ICD_Number_NV AS \"t4.ICD_Number_NV\", t4.ICD_Desc_NV AS \"t4.ICD_Desc_NV\", "
            "t5.CPT_Number_NV, t5.CPT_Desc_NV, t6.Modifier_Number_NV, t6.Modifier_Desc_NV "
            "FROM Charge_T AS c LEFT JOIN lkICD_T AS t1 ON c.ICD1_ID = t1.ICD_ID "
            "LEFT JOIN lkICD_T AS t2 ON c.ICD2_ID = t2.ICD_ID LEFT JOIN lkICD_T AS t3 ON c.ICD3_ID = t3.ICD_ID "
            "LEFT JOIN lkICD_T AS t4 ON c.ICD4_ID = t4.ICD_ID LEFT JOIN lkCPT_T AS t5 ON c.CPT_ID = t5.CPT_ID "
            "LEFT JOIN lkModifier_T AS t6 ON c.Modifier_ID = t6.Modifier_ID "
            "WHERE c.Visit_ID = ? ORDER BY c.Procedure_Date_SD DESC NULLS LAST, c.Charge_ID",
            {idAsText("?")}),
        statement(
            cmd::InsertCharge,
            "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
            "Charging_Physician_NV, Procedure_Date_SD, Last_Update_Date_DT, Record_Status_IN, Attending_NV, "
            "Responsibility_NV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {integer("VisitID"), numeric("CPT_ID"), numeric("Modifier_ID"), numeric("ICD1"), numeric("ICD2"),
             numeric("ICD3"), numeric("ICD4"), text("ChargingPhy", 50), date("ProcDate"),
             dateTime("LastUpdate"), integer("RecStatus"), text("Attending_Phy", 50),
             text("Responsibility", 50)}),
        // Its callers pass every value as text; each is typed by its column so that "MM/DD/YYYY" and
        // decimal texts are stored as the column keeps them.
        statement(
            cmd::UpdateCharge,
            "UPDATE Charge_T SET VISIT_ID=?, CPT_ID=?, MODIFIER_ID=?, ICD1_ID=?, ICD2_ID=?, ICD3_ID=?, "
            "ICD4_ID=?, PROCEDURE_DATE_SD=?, CHARGING_PHYSICIAN_NV=?, RESPONSIBILITY_NV=?, ATTENDING_NV=?, "
            "LAST_UPDATE_DATE_DT=? WHERE CHARGE_ID = ?",
            {idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"), idAsText("?"),
             idAsText("?"), date("?"), text("?", 50), text("?", 50), text("?", 50), dateTime("?"),
             idAsText("?")}),
        // A charge's save claims its visit first, in the save's transaction, as the HotSync's does
        // (common/WriteDiscipline.h): a Delete Record that removes the visit first waits for the save.
        statement(cmd::ClaimVisit, writes::kClaimVisitSql, {integer("VisitID")}),
        statement(cmd::DeleteCharge, "DELETE FROM Charge_T WHERE (Charge_ID= ?)", {integer("Param1")}),
        statement(cmd::DeleteCharges, "DELETE FROM Charge_T WHERE (Visit_ID= ?)", {integer("Param1")}),
        statement(cmd::DeleteChargesOfPatient, writes::kDeleteChargesOfPatientSql, {integer("PT_ID")}),
        query(cmd::NumCharges, "SELECT Charge_ID From Charge_T WHERE Visit_ID = ?", {integer("Param1")}),
        query(
            cmd::RetrieveChargePhy,
            "SELECT Charging_Physician_NV FROM Charge_T WHERE (Visit_ID = ?) ORDER BY Procedure_Date_SD DESC, "
            "Charge_ID",
            {idAsText("?")}),
        table(cmd::ChargeList, "Charge_T"),
        statement(cmd::SetChargeInactiveBit, "UPDATE Charge_T SET Inactive_BT = ? WHERE Visit_ID = ?",
                  {yesNo("InactiveBit"), integer("VisitID")}),
    };
}

QList<NamedCommand> codeTableCommands() {
    return {
        editableQuery(cmd::CPTList, "lkCPT_T",
                      "SELECT lkCPT_T.* FROM lkCPT_T WHERE CPT_ID <> 1 AND CPT_Year_IN = 2005 ORDER BY "
                      "CPT_Number_NV ASC"),
        editableQuery(cmd::ICD9List, "lkICD_T",
                      "SELECT lkICD_T.* FROM lkICD_T WHERE ICD_ID <> 1 AND ICD_Year_IN = 2005 ORDER BY "
                      "ICD_Number_NV ASC"),
        editableQuery(
            cmd::ModifierList, "lkModifier_T",
            "SELECT lkModifier_T.* FROM lkModifier_T WHERE Modifier_ID <> 1 AND MODIFIER_YEAR_IN=2005 "
            "ORDER BY Modifier_Number_NV ASC"),
        query(cmd::GetCPTDesc, "SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?", {integer("Param1")}),
        query(cmd::GetICD9Desc, "SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?", {integer("Param1")}),
        query(cmd::GetModDesc, "SELECT Modifier_Desc_NV FROM lkModifier_T WHERE Modifier_ID = ?",
              {integer("Param1")}),
        query(cmd::FindCPTCode, "SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ?",
              {text("CPT_Number", 50)}),
        query(cmd::FindICDCode, "SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ?",
              {text("ICD_Number", 50)}),
        query(cmd::FindModCode, "SELECT Modifier_ID FROM lkModifier_T WHERE Modifier_Number_NV = ?",
              {text("ModCode", 50)}),
        editableQuery(
            cmd::SearchCPT, "lkCPT_T",
            "SELECT lkCPT_T.* FROM lkCPT_T WHERE (CPT_Number_NV LIKE ? OR CPT_Desc_NV LIKE ?) AND NOT "
            "CPT_ID=1 ",
            {pattern("CPT_Num"), pattern("CPT_Desc")}),
        editableQuery(
            cmd::SearchICD, "lkICD_T",
            "SELECT lkICD_T.* FROM lkICD_T WHERE (ICD_Number_NV LIKE ? OR ICD_Desc_NV LIKE ?) AND NOT "
            "ICD_ID = 1",
            {pattern("ICD_Num"), pattern("ICD_Desc")}),
        editableQuery(
            cmd::SearchMod, "lkModifier_T",
            "SELECT lkModifier_T.* FROM lkModifier_T WHERE (Modifier_Number_NV LIKE ? OR Modifier_Desc_NV "
            "LIKE ?) AND NOT Modifier_ID = 1",
            {pattern("Mod_Num"), pattern("Mod_Desc")}),
        query(cmd::IsCPT_InUse, "SELECT CPT_ID FROM Charge_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        query(cmd::IsICD_InUse,
              "SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE ICD1_ID = ? OR ICD2_ID = ? OR "
              "ICD3_ID = ? "
              "OR ICD4_ID = ?",
              {integer("ICD1"), integer("ICD2"), integer("ICD3"), integer("ICD4")}),
        query(cmd::IsMod_InUse, "SELECT Modifier_ID FROM Charge_T WHERE Modifier_ID = ?",
              {integer("Mod_ID")}),
        statement(cmd::DeleteCPTCodes, "DELETE FROM lkCPT_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        statement(cmd::DeleteICDCodes, "DELETE FROM lkICD_T WHERE ICD_ID = ?", {integer("ICD_ID")}),
        statement(cmd::DeleteModCodes, "DELETE FROM lkModifier_T WHERE Modifier_ID = ?", {integer("Mod_ID")}),
        // The code windows delete a code only while no charge uses it, in one statement, so that a
        // charge a HotSync stores between a separate test and the delete cannot lose its code.
        statement(
            cmd::DeleteCPTCodeIfUnused,
            "DELETE FROM lkCPT_T WHERE CPT_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE CPT_ID = "
            "lkCPT_T.CPT_ID)",
            {integer("CPT_ID")}),
        statement(
            cmd::DeleteICDCodeIfUnused,
            "DELETE FROM lkICD_T WHERE ICD_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE ICD1_ID = "
            "lkICD_T.ICD_ID OR ICD2_ID = lkICD_T.ICD_ID OR ICD3_ID = lkICD_T.ICD_ID OR ICD4_ID = "
            "lkICD_T.ICD_ID)",
            {integer("ICD_ID")}),
        statement(
            cmd::DeleteModCodeIfUnused,
            "DELETE FROM lkModifier_T WHERE Modifier_ID = ? AND NOT EXISTS (SELECT 1 FROM Charge_T WHERE "
            "Modifier_ID = lkModifier_T.Modifier_ID)",
            {integer("Mod_ID")}),
        statement(cmd::InsertCPTCode,
                  "INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES (?, ?, ?)",
                  {text("Num", 20), text("Desc", 255), integer("Year")}),
        query(cmd::ICDCodeExist, "SELECT ICD_Number_NV FROM lkICD_T WHERE (ICD_Number_NV = ?)",
              {text("?", 20)}),
        statement(cmd::InsertICDCode,
                  "INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES (?, ?, ?)",
                  {text("Num", 20), text("Desc", 255), integer("Year")}),
        table(cmd::ICDTable, "lkICD_T"),
        table(cmd::CPTTable, "lkCPT_T"),
        statement(cmd::AddCPTAddToPalm,
                  "ALTER TABLE lkCPT_T ADD COLUMN Add_To_Palm_BT INTEGER NOT NULL DEFAULT 0 "
                  "CHECK (Add_To_Palm_BT IN (0, 1))"),
        query(cmd::CPTAddToPalm, "SELECT Add_To_Palm_BT FROM lkCPT_T WHERE CPT_ID = 1"),
        query(cmd::GetEMDesc, "SELECT EMICD_Desc_NV FROM lkEMICD_T WHERE EMICD_ID = ?", {integer("Param1")}),
    };
}

QList<NamedCommand> favouriteCommands() {
    return {
        editableQuery(cmd::EMICD9List, "lkPalmEM_T",
                      "SELECT lkPalmEM_T.* FROM lkPalmEM_T WHERE EM_ID <> 1 AND EM_Year_IN = 2005"),
        editableQuery(cmd::SearchEM, "lkPalmEM_T",
                      "SELECT lkPalmEM_T.* FROM lkPalmEM_T WHERE (EM_Number_NV LIKE ? OR EM_Desc_NV LIKE ?)",
                      {pattern("EM_Num"), pattern("EM_Desc")}),
        query(cmd::FindEMCode,
              "SELECT EM_Number_NV FROM lkPalmEM_T WHERE EM_Number_NV = ? AND EM_Year_IN = ?",
              {text("Number", 20), integer("Year")}),
        statement(
            cmd::InsertEMCode,
            "INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES (?, ?, 0, ?)",
            {text("Num", 20), text("Desc", 255), integer("Year")}),
        statement(cmd::DeleteICDFavCode, "DELETE FROM lkPalmEM_T WHERE EM_ID = ? ", {integer("ID")}),
        statement(cmd::SetEMSyncBitTrue, "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE EM_ID = ?",
                  {integer("ID")}),
        statement(cmd::SetEMSyncBitFalse, "UPDATE lkPalmEM_T SET EM_Sync_BT = 0 WHERE EM_ID = ?",
                  {integer("ID")}),
        statement(cmd::SyncAllEMCodes, "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE NOT EM_ID = 1"),
        statement(cmd::UnSyncAllEMCodes, "UPDATE lkPalmEM_T SET EM_Sync_BT = 0"),
        editableQuery(cmd::GetCPTFavorites, "lkPalmCPT_T",
                      "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE CPT_Year_IN = 2005"),
        editableQuery(
            cmd::SearchCPTFavorites, "lkPalmCPT_T",
            "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_Number_NV LIKE ? OR CPT_Desc_NV LIKE ?)",
            {pattern("Num"), pattern("Desc")}),
        query(cmd::EMSyncBit, "SELECT EM_Sync_BT FROM lkPalmEM_T WHERE EM_ID = ?", {integer("ID")}),
        query(cmd::CPTFavSyncBit, "SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_ID = ?", {integer("ID")}),
        // A click in a "Synch" cell flips the stored flag, not the value the window last read.
        statement(cmd::ToggleEMSyncBit, "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 - EM_Sync_BT WHERE EM_ID = ?",
                  {integer("ID")}),
        statement(cmd::ToggleCPTFavSyncBit,
                  "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 - CPT_Sync_BT WHERE CPT_ID = ?", {integer("ID")}),
        query(cmd::FindCPTFavCode,
              "SELECT CPT_Number_NV FROM lkPalmCPT_T WHERE CPT_Number_NV = ? AND CPT_Year_IN = ?",
              {text("Number", 20), integer("Year")}),
        statement(cmd::InsertCPTFavCode,
                  "INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN )VALUES (?, ?, ?)",
                  {text("?", 20), text("?", 255), idAsText("?")}),
        statement(cmd::DeleteCPTFavCode, "DELETE FROM lkPalmCPT_T WHERE CPT_ID = ? ", {idAsText("?")}),
        statement(cmd::SetCPTFavSyncBitTrue, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 WHERE CPT_ID = ?",
                  {integer("ID")}),
        statement(cmd::SetCPTFavSyncBitFalse, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 0 WHERE CPT_ID = ?",
                  {integer("ID")}),
        statement(cmd::SyncAllCPTFavorites, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1"),
        statement(cmd::UnSyncAllCPTFavorites, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 0"),
        query(cmd::CPTFavoritesExist, schema::kProbeCptFavoritesSql),
        statement(cmd::CreateCPTFavoritesTable, schema::kCreateCptFavoritesSql),
        statement(cmd::SetFavoritesAsDirty, "UPDATE DEVICESYNCINFO SET UpdateFavorites = 1"),
    };
}

QList<NamedCommand> listCommands() {
    return {
        table(cmd::AllergyList, "lkAllergy_T"),
        table(cmd::LocationList, "lkLocation_T"),
        table(cmd::MedicationList, "lkMedication_T"),
        table(cmd::PhysicianList, "lkPhysician_T"),
        table(cmd::VisitTypeList, "lkVisit_Type_T"),
        table(cmd::ChargingPhysician, "lkCharging_Physician_T"),
        query(cmd::SelectChargingPhysician,
              "SELECT lkCharging_Physician_T.Charging_Physician_NV FROM lkCharging_Physician_T ORDER BY "
              "lkCharging_Physician_T.Charging_Physician_NV"),
        query(cmd::Usernames,
              "SELECT lkCharging_Physician_T.* FROM lkCharging_Physician_T WHERE Hidden_BT = 0"),
    };
}

// "RetrieveMasterCodeList" ("SELECT * FROM ?") is not defined: a table name cannot be a bound value, and
// nothing runs it.
QList<NamedCommand> preferenceCommands() {
    return {
        table(cmd::Prefs, "Prefs_T"),
        query(cmd::GetStates, "SELECT States_T.* FROM States_T ORDER BY State_Long_NV ASC"),
        query(cmd::GetPreference, "SELECT Preferences_T.* FROM Preferences_T WHERE (Preference_Name_NV = ?)",
              {text("PreferenceName", 50)}),
        statement(cmd::UpdatePreferenceValue,
                  "UPDATE Preferences_T SET Preference_Value_NV = ? WHERE Preference_Name_NV = ?",
                  {text("PreferenceValue", 255), text("PreferenceName", 50)}),
        statement(cmd::InsertPreference,
                  "INSERT INTO Preferences_T (Preference_Name_NV,Preference_Value_NV) VALUES (?,?)",
                  {text("Preference_Name", 50), text("Preference_Value", 255)}),
        table(cmd::MasterTableList, "lkMasterTables_T", false),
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
