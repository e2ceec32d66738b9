/*
 * Gives the database's table and column names as shared QString constants, tables in brevoro::tbl
 * and columns in brevoro::col. A caller hands a constant to code that takes a name, such as
 * writeColumn or insertRow, and the name is then looked up in the schema description at run time.
 * In every constant the identifier and the text are the same, so one search finds a name both in
 * the code and in SQL. Being inline variables, they exist once in the whole program, however many
 * files include the header.
 */
#pragma once

#include <QString>

// The database's table and column names, for code that reads a row by column name or names a table:
// a misspelt name fails to compile instead of reading Null at run time.
namespace brevoro::tbl {

// The table names stand in byte order, capitals before small letters, so DEVICESYNCINFO follows
// Charge_T and the lk and sp names come last. Keeping that order makes it quick to see whether a
// name is already here.
inline const QString Charge_T = QStringLiteral("Charge_T");
// The one table name without the _T ending, so code must not tell tables from columns by that
// ending.
inline const QString DEVICESYNCINFO = QStringLiteral("DEVICESYNCINFO");
// The conduit's own: which handheld record each row that a HotSync inserted came from.
inline const QString HotSync_Origin_T = QStringLiteral("HotSync_Origin_T");
inline const QString Patient_T = QStringLiteral("Patient_T");
// Preferences_T and Prefs_T are two different names. Both are plain QStrings, so using one for the
// other compiles and shows only when the statement runs.
inline const QString Preferences_T = QStringLiteral("Preferences_T");
inline const QString Prefs_T = QStringLiteral("Prefs_T");
inline const QString States_T = QStringLiteral("States_T");
inline const QString Visit_T = QStringLiteral("Visit_T");
inline const QString lkAllergy_T = QStringLiteral("lkAllergy_T");
inline const QString lkCPT_T = QStringLiteral("lkCPT_T");
inline const QString lkCharging_Physician_T = QStringLiteral("lkCharging_Physician_T");
inline const QString lkEMICD_T = QStringLiteral("lkEMICD_T");
inline const QString lkICD_T = QStringLiteral("lkICD_T");
inline const QString lkLocation_T = QStringLiteral("lkLocation_T");
inline const QString lkMasterTables_T = QStringLiteral("lkMasterTables_T");
inline const QString lkMedication_T = QStringLiteral("lkMedication_T");
inline const QString lkModifier_T = QStringLiteral("lkModifier_T");
inline const QString lkPalmCPT_T = QStringLiteral("lkPalmCPT_T");
inline const QString lkPalmEM_T = QStringLiteral("lkPalmEM_T");
inline const QString lkPhysician_T = QStringLiteral("lkPhysician_T");
inline const QString lkVisit_Type_T = QStringLiteral("lkVisit_Type_T");
// The sp names come in pairs, a CPT and an ICD name for each middle part. A further middle part
// needs both lines to keep the pairs whole.
inline const QString spCardiology_CPT_T = QStringLiteral("spCardiology_CPT_T");
inline const QString spCardiology_ICD_T = QStringLiteral("spCardiology_ICD_T");
inline const QString spInternalMedicine_CPT_T = QStringLiteral("spInternalMedicine_CPT_T");
inline const QString spInternalMedicine_ICD_T = QStringLiteral("spInternalMedicine_ICD_T");
inline const QString spPulmonology_CPT_T = QStringLiteral("spPulmonology_CPT_T");
inline const QString spPulmonology_ICD_T = QStringLiteral("spPulmonology_ICD_T");

} // namespace brevoro::tbl

namespace brevoro::col {

// HotSync_Origin_T
inline const QString HotSync_User_NV = QStringLiteral("HotSync_User_NV");
inline const QString Handheld_DB_NV = QStringLiteral("Handheld_DB_NV");
// Record_ID and Row_ID sit side by side in the same table and have the same C++ type, so the
// compiler cannot catch one used in place of the other.
inline const QString Record_ID = QStringLiteral("Record_ID");
// An ordinary column name: the underscore keeps it apart from rowid, SQLite's built-in row number.
inline const QString Row_ID = QStringLiteral("Row_ID");

// The heading above covers the four names before this line. From here on the names are in byte
// order with no table given, and a constant does not say which table has the column:
// describedColumn finds that out at run time and throws for a column the table lacks.
inline const QString Add_To_Palm_BT = QStringLiteral("Add_To_Palm_BT");
inline const QString Allergies_NV = QStringLiteral("Allergies_NV");
inline const QString Allergy_Desc_NV = QStringLiteral("Allergy_Desc_NV");
inline const QString Allergy_ID = QStringLiteral("Allergy_ID");
inline const QString Archive_Rec_Color_IN = QStringLiteral("Archive_Rec_Color_IN");
inline const QString Archive_Records_BT = QStringLiteral("Archive_Records_BT");
inline const QString Assisting_NV = QStringLiteral("Assisting_NV");
inline const QString Attending_NV = QStringLiteral("Attending_NV");
inline const QString CPT_DB_Display_Name_NV = QStringLiteral("CPT_DB_Display_Name_NV");
inline const QString CPT_DB_Name_NV = QStringLiteral("CPT_DB_Name_NV");
inline const QString CPT_Desc_NV = QStringLiteral("CPT_Desc_NV");
inline const QString CPT_ID = QStringLiteral("CPT_ID");
inline const QString CPT_Inactive_BT = QStringLiteral("CPT_Inactive_BT");
inline const QString CPT_Number_NV = QStringLiteral("CPT_Number_NV");
// The spelling "Speciality" is part of the name, here and in ICD_Speciality_DB_NV. Correcting it
// in the text alone would make lookups by this name fail wherever the schema keeps the old
// spelling.
inline const QString CPT_Speciality_DB_NV = QStringLiteral("CPT_Speciality_DB_NV");
inline const QString CPT_Sync_BT = QStringLiteral("CPT_Sync_BT");
inline const QString CPT_Year_IN = QStringLiteral("CPT_Year_IN");
inline const QString Charge_ID = QStringLiteral("Charge_ID");
// FirstName is one word here and in its LastName partner, while Physician_First_Name_NV has an
// underscore inside. A name put together from a prefix and a common ending would therefore miss
// one of the two forms.
inline const QString Charging_Physician_FirstName_NV = QStringLiteral("Charging_Physician_FirstName_NV");
inline const QString Charging_Physician_ID = QStringLiteral("Charging_Physician_ID");
inline const QString Charging_Physician_LastName_NV = QStringLiteral("Charging_Physician_LastName_NV");
inline const QString Charging_Physician_NV = QStringLiteral("Charging_Physician_NV");
inline const QString Charging_Physician_Name_NV = QStringLiteral("Charging_Physician_Name_NV");
inline const QString Complaint_NV = QStringLiteral("Complaint_NV");
// The ending matters when a value is read: typedFieldValue passes the field name on with the
// stored value, and an _SD column is read as a QDate. Renaming such a column without its ending
// would change the type its readers get.
inline const QString DOA_SD = QStringLiteral("DOA_SD");
inline const QString DOB_SD = QStringLiteral("DOB_SD");
inline const QString Discharge_SD = QStringLiteral("Discharge_SD");
inline const QString EMICD_Desc_NV = QStringLiteral("EMICD_Desc_NV");
inline const QString EMICD_ID = QStringLiteral("EMICD_ID");
inline const QString EM_Desc_NV = QStringLiteral("EM_Desc_NV");
inline const QString EM_ID = QStringLiteral("EM_ID");
inline const QString EM_Inactive_BT = QStringLiteral("EM_Inactive_BT");
inline const QString EM_Number_NV = QStringLiteral("EM_Number_NV");
inline const QString EM_Sync_BT = QStringLiteral("EM_Sync_BT");
inline const QString EM_Year_IN = QStringLiteral("EM_Year_IN");
inline const QString File_Path_NV = QStringLiteral("File_Path_NV");
inline const QString First_Name_NV = QStringLiteral("First_Name_NV");
inline const QString Gender_CH = QStringLiteral("Gender_CH");
inline const QString Hidden_BT = QStringLiteral("Hidden_BT");
// Four numbered columns, from 1 to 4. Code that builds the name from a number must stay in that
// range, and it gives up the compile-time check that these constants provide.
inline const QString ICD1_ID = QStringLiteral("ICD1_ID");
inline const QString ICD2_ID = QStringLiteral("ICD2_ID");
inline const QString ICD3_ID = QStringLiteral("ICD3_ID");
inline const QString ICD4_ID = QStringLiteral("ICD4_ID");
inline const QString ICD_DB_Display_Name_NV = QStringLiteral("ICD_DB_Display_Name_NV");
inline const QString ICD_DB_Name_NV = QStringLiteral("ICD_DB_Name_NV");
inline const QString ICD_Desc_NV = QStringLiteral("ICD_Desc_NV");
inline const QString ICD_ID = QStringLiteral("ICD_ID");
inline const QString ICD_Inactive_BT = QStringLiteral("ICD_Inactive_BT");
inline const QString ICD_Number_NV = QStringLiteral("ICD_Number_NV");
inline const QString ICD_Speciality_DB_NV = QStringLiteral("ICD_Speciality_DB_NV");
inline const QString ICD_Year_IN = QStringLiteral("ICD_Year_IN");
inline const QString Inactive_BT = QStringLiteral("Inactive_BT");
inline const QString Is_History_BT = QStringLiteral("Is_History_BT");
inline const QString Last_Name_NV = QStringLiteral("Last_Name_NV");
// The only _DT name in the list, so its typed value is a QDateTime where the _SD columns give a
// QDate. compareFieldValues can still order the two kinds against each other.
inline const QString Last_Update_Date_DT = QStringLiteral("Last_Update_Date_DT");
inline const QString Location_Desc_NV = QStringLiteral("Location_Desc_NV");
inline const QString Location_ID = QStringLiteral("Location_ID");
inline const QString Location_NV = QStringLiteral("Location_NV");
inline const QString Master_Table_ID = QStringLiteral("Master_Table_ID");
inline const QString Medication_Desc_NV = QStringLiteral("Medication_Desc_NV");
inline const QString Medication_ID = QStringLiteral("Medication_ID");
inline const QString Medication_NV = QStringLiteral("Medication_NV");
inline const QString Modifier_Desc_NV = QStringLiteral("Modifier_Desc_NV");
inline const QString Modifier_ID = QStringLiteral("Modifier_ID");
inline const QString Modifier_Inactive_BT = QStringLiteral("Modifier_Inactive_BT");
inline const QString Modifier_Number_NV = QStringLiteral("Modifier_Number_NV");
inline const QString Modifier_Year_IN = QStringLiteral("Modifier_Year_IN");
inline const QString Notes_NV = QStringLiteral("Notes_NV");
inline const QString Patient_Account_NV = QStringLiteral("Patient_Account_NV");
inline const QString Patient_ID = QStringLiteral("Patient_ID");
inline const QString Patient_Type_ID = QStringLiteral("Patient_Type_ID");
inline const QString Phone_NV = QStringLiteral("Phone_NV");
inline const QString Physician_First_Name_NV = QStringLiteral("Physician_First_Name_NV");
inline const QString Physician_ID = QStringLiteral("Physician_ID");
inline const QString Physician_Last_Name_NV = QStringLiteral("Physician_Last_Name_NV");
inline const QString Physician_Name_NV = QStringLiteral("Physician_Name_NV");
inline const QString Preference_Name_NV = QStringLiteral("Preference_Name_NV");
inline const QString Preference_Value_NV = QStringLiteral("Preference_Value_NV");
inline const QString Procedure_Date_SD = QStringLiteral("Procedure_Date_SD");
inline const QString Record_Status_IN = QStringLiteral("Record_Status_IN");
inline const QString Referring_NV = QStringLiteral("Referring_NV");
inline const QString Refresh_Count_IN = QStringLiteral("Refresh_Count_IN");
inline const QString Refresh_Status_BT = QStringLiteral("Refresh_Status_BT");
inline const QString Responsibility_NV = QStringLiteral("Responsibility_NV");
inline const QString Room_NV = QStringLiteral("Room_NV");
inline const QString State_Long_NV = QStringLiteral("State_Long_NV");
inline const QString State_Short_NV = QStringLiteral("State_Short_NV");
// Written "Synch" with an h, unlike CPT_Sync_BT and EM_Sync_BT, so a search for "Sync_" does not
// find it.
inline const QString Synch_Suppress_BT = QStringLiteral("Synch_Suppress_BT");
inline const QString To_HH_Color_IN = QStringLiteral("To_HH_Color_IN");
// The only column name here with no underscore and no type ending, so nothing about its type can
// be read from the name.
inline const QString UpdateFavorites = QStringLiteral("UpdateFavorites");
inline const QString Visit_ID = QStringLiteral("Visit_ID");
inline const QString Visit_Type_Desc_NV = QStringLiteral("Visit_Type_Desc_NV");
inline const QString Visit_Type_ID = QStringLiteral("Visit_Type_ID");

} // namespace brevoro::col
