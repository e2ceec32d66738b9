/*
 * Builds the set of named SQL commands that the conduit runs against the shared database, each
 * with its kind, its SQL text and its parameters in the order of the ? marks. Small makers
 * describe single parameters, and shared lists group them by patient and visit. The insert and
 * update builders derive both the SQL and the parameters from one such list, while the other
 * statements are written out by hand. The whole set is built once, on the first call of
 * DE1::commands. Statements that name Patient_Type_ID, Assisting_NV or lkPalmCPT_T need a database
 * that DesktopDatabase::isDBConnectionOpen has already brought up to date.
 */
#include "conduit/data/DE1.h"
#include "conduit/data/DE1CommandNames.h"

#include "common/SchemaUpgrade.h"

// The conduit's command set, in its order of definition. Yes/no columns hold 0 or 1; text columns
// compare without regard to case (the schema declares them so), as the lookups expect.

namespace brevoro::conduit {

namespace {

// In a list given to insertAction or updateAction the name is also the column name in the SQL, so
// renaming it there changes the statement. In a hand-written statement the name is free, as with
// "VisitID" in LookupCharge.
CommandParam integer(const QString& name) {
    return {name, ParamType::Integer};
}
// The size belongs to the parameter and may differ between commands for one column: First_Name_NV
// has 20 in patientHead and 50 in LookupPatientWFNLN.
CommandParam text(const QString& name, int size = 0) {
    return {name, ParamType::Text, size};
}
CommandParam memo(const QString& name) {
    return {name, ParamType::Memo, kMemoSize};
}
// A day meets a `_DT` column as that day at midnight and a `_SD` column as the day.
CommandParam day(const QString& name) {
    // The choice rests on the ending of the name, with case counted: Last_Update_Date_DT gives
    // DateTime, DOB_SD gives Date, and a name with neither ending also gives Date. A _DT column
    // passed under another name would therefore be treated as a plain day.
    return {name, ParamType::Day, 0,
            name.endsWith(QStringLiteral("_DT")) ? DateColumn::DateTime : DateColumn::Date};
}
// The value is declared with a time although the column it meets holds a day. The column kind is
// fixed here and not read from the name; LookupCharge uses it to match Procedure_Date_SD, which
// InsertCharge writes through day().
CommandParam dateTimeOnDay(const QString& name) {
    return {name, ParamType::DateTime, 0, DateColumn::Date};
}

// A query is run through DE1::open and yields rows, as DesktopDatabase does with its probes. The
// parameters must stand in the order of the ? marks, since the marks carry no names.
ConduitCommand query(const QString& name, const QString& sql, QList<CommandParam> params = {}) {
    return {name, CommandKind::Query, sql, std::move(params)};
}
// An action is run through DE1::execute, as DesktopDatabase does with InitilizePatientType. An
// empty parameter list suits a statement without ? marks.
ConduitCommand action(const QString& name, const QString& sql, QList<CommandParam> params = {}) {
    return {name, CommandKind::Action, sql, std::move(params)};
}

// Shared by the three look-ups of one patient by key, by account and by name, so their rows have
// the same shape. A column added or moved here changes all three results.
const QString kPatientColumns = QStringLiteral(
    "Patient_ID, Patient_Account_NV, Last_Update_Date_DT, Allergies_NV, DOB_SD, First_Name_NV, Gender_CH, "
    "Last_Name_NV, Phone_NV, Physician_Name_NV, Physician_ID, Add_To_Palm_BT");
// The row shape of the two patient lists, those flagged for sending and those active. Unlike
// kPatientColumns it carries Patient_Type_ID, which an older database lacks until the upgrade adds
// it.
const QString kPatientsToSendColumns = QStringLiteral(
    "Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, Phone_NV, Allergies_NV, "
    "Physician_Name_NV, Physician_ID, Patient_Type_ID");
// Shared by LookupVisitWID and LookupVisitsToAdd. Assisting_NV is a column that the upgrade may
// have to add first; without it both queries fail.
const QString kVisitColumns = QStringLiteral(
    "Visit_ID, Patient_ID, Complaint_NV, Discharge_SD, DOA_SD, Is_History_BT, Location_NV, Medication_NV, "
    "Notes_NV, Referring_NV, Room_NV, Visit_Type_Desc_NV, Last_Update_Date_DT, Assisting_NV");
// InsertCharge fills ICD1_ID alone. The other three are set one at a time by the
// UpdateICD2ChargeT, UpdateICD3ChargeT and UpdateICD4ChargeT actions, which need the Charge_ID
// returned here.
const QString kChargeColumns = QStringLiteral("Charge_ID, Visit_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID");

// The patient's own columns that the handheld carries, shared by the insert and update variants.
QList<CommandParam> patientHead() {
    // The head ends after the first name because some variants put DOB_SD at that point, between
    // head and tail.
    return {text("Patient_Account_NV", 50), text("Last_Name_NV", 30), text("First_Name_NV", 20)};
}
// Six parameters, ending with the stamp. InsertPatientWithDOB and InsertPatient append further
// columns after it, and the updates append the key.
QList<CommandParam> patientTail() {
    return {text("Gender_CH", 1),          text("Phone_NV", 50),    memo("Allergies_NV"),
            text("Physician_Name_NV", 50), integer("Physician_ID"), day("Last_Update_Date_DT")};
}

// The visit columns before and after the dates, shared by the insert and update variants.
QList<CommandParam> visitHead() {
    // Patient_ID is left out because the inserts put it in front of this list and the updates do
    // not set it.
    return {text("Referring_NV", 50), text("Location_NV", 50), text("Room_NV", 50), memo("Notes_NV")};
}
// Follows the two dates in the variant with both, but comes directly after visitHead in the
// variants with one date or none.
QList<CommandParam> visitMiddle() {
    return {memo("Medication_NV"), text("Visit_Type_Desc_NV", 50), memo("Complaint_NV")};
}

// Joining puts the comma between names only, so one name gives no comma and an empty list gives an
// empty text.
QString columnList(const QList<CommandParam>& params) {
    QStringList names;
    for (const CommandParam& p : params)
        names.append(p.name);
    return names.join(QStringLiteral(", "));
}

// Column names and marks come from the same list, so their number and order agree. Two parameters
// for lkCPT_T give "INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Desc_NV) VALUES (?, ?)".
QString insertInto(const QString& table, const QList<CommandParam>& params) {
    QStringList marks;
    for (qsizetype i = 0; i < params.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The one call of arg with three texts fills all places in a single pass, so a percent sign
    // inside an inserted text is not taken for a place.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columnList(params), marks.join(QStringLiteral(", ")));
}

// UPDATE table SET <every parameter but the last> = ? WHERE <the last parameter> = ?
QString updateWhereLast(const QString& table, const QList<CommandParam>& params) {
    // The list needs at least two parameters: last() requires one to exist, and with a single one
    // the SET part would be empty and the SQL invalid.
    QStringList sets;
    // Stops one short of the end, because the last parameter is the key.
    // {Charging_Physician_Name_NV, Patient_ID} gives "SET Charging_Physician_Name_NV = ? WHERE
    // Patient_ID = ?".
    for (qsizetype i = 0; i + 1 < params.size(); ++i)
        sets.append(params[i].name + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(table, sets.join(QStringLiteral(", ")), params.last().name);
}

// The list is used twice, for the text and for the binding order, so reordering it changes both
// together. Callers must still supply values in the new order.
ConduitCommand insertAction(const QString& name, const QString& table, const QList<CommandParam>& params) {
    return action(name, insertInto(table, params), params);
}
// An insert of a row that may be there already: another PC may add the same one at the same moment,
// and the database keeps the first (common/SchemaUpgrade.h); the caller then reads the row's key.
ConduitCommand insertIfMissingAction(const QString& name, const QString& table, const QList<CommandParam>& params) {
    // The clause is joined directly to the closing bracket of VALUES; no space is added here.
    return action(name, insertInto(table, params) + schema::kInsertIfMissing, params);
}
ConduitCommand updateAction(const QString& name, const QString& table, const QList<CommandParam>& params) {
    // Whatever stands last becomes the WHERE column. A column appended after the key would turn
    // the key into a value to set and select rows by the wrong column.
    return action(name, updateWhereLast(table, params), params);
}

// The parameters and lists defined first are building blocks, and the returned list combines them.
// Changing a block alters every command that includes it, so check both the insert and the update
// variants.
QList<ConduitCommand> buildCommands() {
    // Both patient inserts set this column, but UpdatePatient and UpdatePatientWDOB leave it as
    // stored. UpdateChargingPhysician is the command that changes it on an existing patient.
    const CommandParam chargingPhysicianName = text("Charging_Physician_Name_NV", 50);
    const CommandParam assisting = text("Assisting_NV", 50);
    // A day in a _DT column counts as midnight, so LookupPatient, which tests this column for
    // equality, finds a row whose stamp was written through day() for the same date.
    const CommandParam lastUpdate = day("Last_Update_Date_DT");
    // Plays two parts: an ordinary column at the front of the visit inserts, and the key at the
    // end of the patient updates.
    const CommandParam patientId = integer("Patient_ID");
    const CommandParam visitId = integer("Visit_ID");
    // The identifiers come as text: an identifier is at most 20 digits long.
    const CommandParam idText = text("Param1", 20);
    // Has the same name and size as idText but is compared with the text columns CPT_Number_NV and
    // EM_Number_NV, so no conversion to a number is involved.
    const CommandParam codeNumber = text("Param1", 20);

    // Ten parameters: three from the head, the date of birth, six from the tail. UpdatePatientWDOB
    // appends Patient_ID, which makes ten columns to set and one key.
    const QList<CommandParam> patientWithDob = patientHead() + QList{day("DOB_SD")} + patientTail();
    // Leaves DOB_SD out of the statement altogether, so UpdatePatient keeps a stored date of birth
    // instead of clearing it.
    const QList<CommandParam> patientNoDob = patientHead() + patientTail();
    // Twelve parameters, with Patient_ID first and both dates in the middle. The update drops
    // Patient_ID and appends Visit_ID, so it also takes twelve values: eleven to set and the key.
    const QList<CommandParam> visitBothDates = QList{patientId} + visitHead() +
                                               QList{day("DOA_SD"), day("Discharge_SD")} + visitMiddle() +
                                               QList{lastUpdate, assisting};
    // Serves the variants with one date or none. It captures the shared parameters by reference,
    // which holds because it is called only while buildCommands runs.
    auto visitOneDate = [&](const std::optional<CommandParam>& date) {
        QList<CommandParam> p = QList{patientId} + visitHead() + visitMiddle() + QList{lastUpdate};
        // The date comes after the stamp here, not between head and middle as in visitBothDates,
        // so callers must supply values in a different order. With a date the list has eleven
        // parameters, without one ten.
        if (date)
            p.append(*date);
        p.append(assisting);
        return p;
    };
    // Takes its list by value, so visitBothDates stays whole for the insert. Used on visit lists
    // to drop Patient_ID, so that an update does not move a visit to another patient; the list
    // must not be empty.
    auto withoutFirst = [](QList<CommandParam> p) {
        p.removeFirst();
        return p;
    };
    // Puts the key where updateWhereLast looks for it, so it has to be the outermost step when a
    // list is assembled for an update.
    auto withLast = [](QList<CommandParam> p, const CommandParam& last) {
        p.append(last);
        return p;
    };
    const QList<CommandParam> ombrixHead = patientHead();
    // Ends with the key, so the joined list goes to updateAction as it is. Phone, allergies and
    // physician are absent, and these updates leave them as stored.
    const QList<CommandParam> ombrixTail = {text("Gender_CH", 1), lastUpdate, patientId};

    // A pattern whose %1 is filled with a condition, once for Add_To_Palm_BT = 1 and once for
    // Inactive_BT = 0. A row with NULL in the tested column meets neither condition.
    const QString patientsToSend =
        QStringLiteral("SELECT ") + kPatientsToSendColumns +
        QStringLiteral(" FROM Patient_T WHERE %1 ORDER BY Last_Name_NV, First_Name_NV");

    // In the statements written by hand, nothing ties the list to the marks, so compare them from
    // left to right: SetPatientType takes the type first and the patient second.
    // CheckForPatientTypeField and CheckForAssistingField are probes, and their failure tells
    // DesktopDatabase that a column is absent.
    return {
        // The insert names the date of birth after the stamp; the update names it after the first name.
        insertAction(cmd::InsertPatientWithDOB, "Patient_T",
                     patientNoDob + QList{day("DOB_SD"), chargingPhysicianName}),
        query(cmd::LookupPatient,
              "SELECT Patient_ID, Add_To_Palm_BT FROM Patient_T WHERE (Patient_Account_NV = ?) AND "
              "(Last_Update_Date_DT = ?)",
              {text("Patient_Account_NV", 50), lastUpdate}),
        updateAction(cmd::UpdatePatientWDOB, "Patient_T", withLast(patientWithDob, patientId)),
        insertAction(cmd::InsertVisitWDOAWDischarge, "Visit_T", visitBothDates),
        query(cmd::LookupVisitWID,
              QStringLiteral("SELECT ") + kVisitColumns + " FROM Visit_T WHERE Visit_ID = ?", {visitId}),
        updateAction(cmd::UpdateVisitWDOAWDischarge, "Visit_T",
                     withLast(withoutFirst(visitBothDates), visitId)),
        insertAction(cmd::InsertCharge, "Charge_T",
                     {integer("Visit_ID"), integer("CPT_ID"), integer("Modifier_ID"), integer("ICD1_ID"),
                      day("Procedure_Date_SD"), text("Charging_Physician_NV", 50), lastUpdate,
                      text("Responsibility_NV", 50), text("Attending_NV", 50)}),
        // Without statistics the planner may take the Modifier_ID or CPT_ID index, which hold the same
        // few values for most charges; the unary + leaves them aside so the visit's index finds the few
        // charges of the visit. The bound values are whole numbers, so the comparison is unchanged.
        query(cmd::LookupCharge,
              QStringLiteral("SELECT ") + kChargeColumns +
                  " FROM Charge_T WHERE (Visit_ID = ?) AND (+CPT_ID = ?) AND (+Modifier_ID = ?) AND "
                  "(Charging_Physician_NV = ?) AND (Procedure_Date_SD = ?)",
              {integer("VisitID"), integer("CPTID"), integer("ModifierID"), text("ChargingPhysicianNV", 50),
               dateTimeOnDay("ProcedureDateSD")}),
        // A look-up answers with its first row. A database from before names were kept unique may hold one
        // twice; its oldest row answers then, on either engine.
        query(cmd::LookupCPT, "SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ? ORDER BY CPT_ID",
              {text("CPT_Number_NV", 20)}),
        insertIfMissingAction(cmd::InsertCPT, "lkCPT_T", {text("CPT_Number_NV", 20), text("CPT_Desc_NV", 255)}),
        query(cmd::LookupModifier, "SELECT Modifier_ID FROM lkModifier_T WHERE Modifier_Number_NV = ? ORDER BY Modifier_ID",
              {text("Modifier_Number_NV", 20)}),
        insertIfMissingAction(cmd::InsertModifier, "lkModifier_T",
                     {text("Modifier_Number_NV", 20), text("Modifier_Desc_NV", 255)}),
        query(cmd::LookupICD9, "SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ? ORDER BY ICD_ID",
              {text("ICD_Number_NV", 20)}),
        insertIfMissingAction(cmd::InsertICD9, "lkICD_T", {text("ICD_Number_NV", 20), text("ICD_Desc_NV", 255)}),
        query(cmd::LookupChargingPhysician,
              "SELECT Charging_Physician_ID FROM lkCharging_Physician_T WHERE Charging_Physician_NV = ? "
              "ORDER BY Charging_Physician_ID",
              {text("Charging_Physician_NV", 50)}),
        insertIfMissingAction(cmd::InsertChargingPhysician, "lkCharging_Physician_T",
                     {text("Charging_Physician_NV", 50)}),
        query(cmd::LookupPatientWID,
              QStringLiteral("SELECT ") + kPatientColumns + " FROM Patient_T WHERE Patient_ID = ?",
              {patientId}),
        query(cmd::LookupVisit, "SELECT Visit_ID FROM Visit_T WHERE (Patient_ID = ?) AND (Room_NV = ?)",
              {patientId, text("Room_NV", 50)}),
        action(cmd::UpdatePatientAddToPalmFld, "UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Patient_ID = ?",
               {patientId}),
        action(cmd::UpdateVisitAddToPalmFldWPatientID,
               "UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Patient_ID = ?", {patientId}),
        query(cmd::LookupPatientWAccountID,
              QStringLiteral("SELECT ") + kPatientColumns + " FROM Patient_T WHERE Patient_Account_NV = ?",
              {text("Patient_Account_NV", 50)}),
        // Nothing runs this one, nor UpdateEMCodeTable, UpdateVisitAddToPalmFld and DeleteChargesWVisitID;
        // they stay in the set so that the set is complete.
        query(cmd::LookupEMCodesToAdd,
              "SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE EM_Sync_BT = 1"),
        query(cmd::LookupEMCode, "SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE (EM_Number_NV = ?) ORDER BY EM_ID",
              {text("EM_Number_NV", 20)}),
        insertIfMissingAction(cmd::InsertEMCode, "lkPalmEM_T", {text("EM_Number_NV", 20), text("EM_Desc_NV", 255)}),
        action(cmd::UpdateEMCodeTable, "UPDATE lkPalmEM_T SET EM_Desc_NV = ? WHERE EM_Number_NV = ?",
               {text("EM_Desc_NV", 255), text("EM_Number_NV", 20)}),
        action(cmd::UpdateVisitAddToPalmFld, "UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Visit_ID = ?",
               {visitId}),
        query(cmd::LookupPatientsToAdd, patientsToSend.arg(QStringLiteral("Add_To_Palm_BT = 1"))),
        query(cmd::LookupVisitsToAdd,
              QStringLiteral("SELECT ") + kVisitColumns +
                  " FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY Patient_ID DESC, DOA_SD ASC"),
        action(cmd::RemovePtAddToPalmFlags, "UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"),
        action(cmd::RemoveVisitAddToPalmFlags, "UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"),
        insertAction(cmd::InsertPatient, "Patient_T", patientNoDob + QList{chargingPhysicianName}),
        insertAction(cmd::InsertVisitWDOA, "Visit_T", visitOneDate(day("DOA_SD"))),
        insertAction(cmd::InsertVisitWDischarge, "Visit_T", visitOneDate(day("Discharge_SD"))),
        insertAction(cmd::InsertVisitWNoDates, "Visit_T", visitOneDate(std::nullopt)),
        action(cmd::UpdateVisitRoom, "UPDATE Visit_T SET Room_NV = ? WHERE Visit_ID = ?",
               {text("Room_NV", 50), visitId}),
        updateAction(cmd::UpdatePatient, "Patient_T", withLast(patientNoDob, patientId)),
        updateAction(cmd::UpdateVisitWDOA, "Visit_T",
                     withLast(withoutFirst(visitOneDate(day("DOA_SD"))), visitId)),
        updateAction(cmd::UpdateVisitWDischarge, "Visit_T",
                     withLast(withoutFirst(visitOneDate(day("Discharge_SD"))), visitId)),
        updateAction(cmd::UpdateVisitWNoDates, "Visit_T",
                     withLast(withoutFirst(visitOneDate(std::nullopt)), visitId)),
        action(cmd::SetSyncNotifyBitForPC,
               "UPDATE Prefs_T SET Refresh_Status_BT = 1, Refresh_Count_IN = Refresh_Count_IN + 1"),
        action(cmd::UpdateICD2ChargeT, "UPDATE Charge_T SET ICD2_ID = ? WHERE Charge_ID = ?",
               {integer("ICD2_ID"), integer("Charge_ID")}),
        action(cmd::UpdateICD3ChargeT, "UPDATE Charge_T SET ICD3_ID = ? WHERE Charge_ID = ?",
               {integer("ICD3_ID"), integer("Charge_ID")}),
        action(cmd::UpdateICD4ChargeT, "UPDATE Charge_T SET ICD4_ID = ? WHERE Charge_ID = ?",
               {integer("ICD4_ID"), integer("Charge_ID")}),
        query(cmd::LookupChargeWID,
              QStringLiteral("SELECT ") + kChargeColumns + " FROM Charge_T WHERE Charge_ID = ?",
              {integer("ChargeID")}),
        updateAction(cmd::UpdateChargingPhysician, "Patient_T", {chargingPhysicianName, patientId}),
        query(cmd::LookupPatientWFNLN,
              QStringLiteral("SELECT ") + kPatientColumns +
                  " FROM Patient_T WHERE (First_Name_NV = ?) AND (Last_Name_NV = ?)",
              {text("First_Name_NV", 50), text("Last_Name_NV", 50)}),
        // The identifier comes as text; the key column's numeric affinity makes '12' equal 12.
        action(cmd::ActivatePatient, "UPDATE Patient_T SET Inactive_BT = 0 WHERE Patient_ID = ?", {idText}),
        action(cmd::ActivateVisit, "UPDATE Visit_T SET Inactive_BT = 0 WHERE Visit_ID = ?", {idText}),
        action(cmd::AddPatientType, schema::kAddPatientTypeSql),
        query(cmd::CheckForPatientTypeField, schema::kProbePatientTypeSql),
        action(cmd::AddAssistingPhyField, schema::kAddAssistingSql),
        query(cmd::CheckForAssistingField, schema::kProbeAssistingSql),
        action(cmd::InitilizePatientType, schema::kInitializePatientTypeSql, {integer("Param1")}),
        query(cmd::IsOmbrixVisit, "SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = ?",
              {integer("PatientID")}),
        action(cmd::SetPatientType, "UPDATE Patient_T SET Patient_Type_ID = ? WHERE Patient_ID = ?",
               {integer("PatientType"), integer("PatientID")}),
        query(cmd::LookupVisitWPtID, "SELECT Visit_ID FROM Visit_T WHERE Patient_ID = ? ORDER BY Visit_ID", {patientId}),
        action(cmd::DeleteChargesWVisitID, "DELETE FROM Charge_T WHERE Visit_ID = ?", {visitId}),
        updateAction(cmd::OMBRIX_UpdatePatient, "Patient_T", ombrixHead + ombrixTail),
        updateAction(cmd::OMBRIX_UpdatePatientWDOB, "Patient_T",
                     ombrixHead + QList{day("DOB_SD")} + ombrixTail),
        action(cmd::SetAddToPalm_Patient, "UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ?",
               {patientId}),
        action(cmd::SetAddToPalm_Visit, "UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ?",
               {visitId}),
        query(cmd::NumPatientsToAdd, "SELECT Patient_ID FROM Patient_T WHERE Add_To_Palm_BT = 1"),
        query(cmd::GetCPTDesc, "SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        query(cmd::GetICDDesc, "SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?", {integer("ICD_ID")}),
        query(cmd::GetModDesc, "SELECT Modifier_Desc_NV FROM lkModifier_T WHERE Modifier_ID = ?",
              {integer("Modifier_ID")}),
        query(cmd::GetCPTNumber, "SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID = ?", {integer("CPT_ID")}),
        query(cmd::GetICDNumber, "SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID = ?", {integer("ICD_ID")}),
        query(cmd::GetModNumber, "SELECT Modifier_Number_NV FROM lkModifier_T WHERE Modifier_ID = ?",
              {integer("Modifier_ID")}),
        query(cmd::LookupCPTFav, "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE CPT_Number_NV = ? ORDER BY CPT_ID",
              {text("CPT_Number_NV", 20)}),
        insertIfMissingAction(cmd::InsertCPTFav, "lkPalmCPT_T", {text("CPT_Number_NV", 20), text("CPT_Desc_NV", 255)}),
        // The favourites' flags go by number: every row with that number, whatever its year.
        action(cmd::SetCPTFavSyncBitFalse, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 0 WHERE CPT_Number_NV = ?",
               {codeNumber}),
        query(cmd::LookupCPTFavToAddSortNumber,
              "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE CPT_Sync_BT = 1 ORDER BY CPT_Number_NV ASC"),
        query(cmd::LookupCPTFavToAddSortDesc,
              "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE CPT_Sync_BT = 1 ORDER BY CPT_Desc_NV DESC"),
        action(cmd::SetEMICDSyncBitTrue, "UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE EM_Number_NV = ?",
               {text("EM_Number_NV", 20)}),
        query(cmd::LookupEMICDFavToAddSortNumber, "SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE "
                                                  "(EM_Sync_BT = 1) ORDER BY EM_Number_NV ASC"),
        query(cmd::LookupEMICDFavToAddSortDesc, "SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE "
                                                "(EM_Sync_BT = 1) ORDER BY EM_Desc_NV DESC"),
        action(cmd::SetEMICDSyncBitFalse, "UPDATE lkPalmEM_T SET EM_Sync_BT = 0 WHERE EM_Number_NV = ?",
               {codeNumber}),
        action(cmd::SetCPTFavSyncBitTrue, "UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 WHERE CPT_Number_NV = ?",
               {codeNumber}),
        query(cmd::LookupPatientsAllActive, patientsToSend.arg(QStringLiteral("Inactive_BT = 0"))),
    };
}

} // namespace

// Returns a reference to one constant list that lives until the program ends, so callers may hold
// on to references into it and no copy is made.
const QList<ConduitCommand>& DE1::commands() {
    // The language guarantees that a local static is initialised once, on the first call, even
    // when threads call at the same time.
    static const QList<ConduitCommand> all = buildCommands();
    return all;
}

} // namespace brevoro::conduit
