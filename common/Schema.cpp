/*
 * Holds a fixed description of the database's tables and answers questions about it: a table's
 * columns, its row key, a text column's length, and the form a value takes when stored. Lookups by
 * name go through table(), which reads a case-insensitive index built from describeTables() on
 * first use. storedValue() and checkLength() turn a column's description into a ValueSpec and
 * leave the conversion to data::toStored(). A name that is not described gives null, 0 or the
 * rowid rather than an error.
 */
#include "common/Schema.h"

#include "common/ValueConverter.h"

#include <QHash>

namespace brevoro::schema {

namespace {

using T = ColumnType;

// Of these builders only text() sets a length; elsewhere the 0 is a filler that specOf() and
// maxLength() do not read.
Column key(const char* name) {
    return {QString::fromLatin1(name), T::Key, 0};
}
Column longCol(const char* name) {
    return {QString::fromLatin1(name), T::Long, 0};
}
Column intCol(const char* name) {
    return {QString::fromLatin1(name), T::Integer, 0};
}
Column text(const char* name, int length) {
    return {QString::fromLatin1(name), T::Text, length};
}
Column memo(const char* name) {
    return {QString::fromLatin1(name), T::Memo, 0};
}
Column yesNo(const char* name) {
    return {QString::fromLatin1(name), T::YesNo, 0};
}
Column date(const char* name) {
    return {QString::fromLatin1(name), T::Date, 0};
}
Column dateTime(const char* name) {
    return {QString::fromLatin1(name), T::DateTime, 0};
}

// The lists' text columns have no size of their own in the installed file's description; 50 characters
// is what every list editor and pick list is laid out for.
constexpr int kListText = 50;

// Each entry is a name, its columns and the name of its key column. The key is one of the listed
// columns, or empty where the table has none, as for Prefs_T; rowKey() then falls back to the
// rowid. A length changed here also changes what maxLength() and checkLength() go by.
QList<Table> describeTables() {
    QList<Table> tables = {
        {"Patient_T",
         {key("Patient_ID"), text("Patient_Account_NV", 50), text("Last_Name_NV", 30),
          text("First_Name_NV", 20), date("DOB_SD"), text("Gender_CH", 1), text("Phone_NV", 50),
          memo("Allergies_NV"), text("Physician_Name_NV", 50), longCol("Physician_ID"),
          text("Charging_Physician_Name_NV", 50), dateTime("Last_Update_Date_DT"), yesNo("Add_To_Palm_BT"),
          yesNo("Inactive_BT"), longCol("Patient_Type_ID")},
         "Patient_ID"},
        {"Visit_T",
         {key("Visit_ID"), longCol("Patient_ID"), yesNo("Is_History_BT"), text("Referring_NV", 50),
          text("Location_NV", 50), text("Room_NV", 50), memo("Notes_NV"), date("DOA_SD"),
          date("Discharge_SD"), memo("Medication_NV"), text("Visit_Type_Desc_NV", 50), memo("Complaint_NV"),
          text("File_Path_NV", 200), dateTime("Last_Update_Date_DT"), yesNo("Add_To_Palm_BT"),
          yesNo("Inactive_BT"), text("Assisting_NV", 50)},
         "Visit_ID"},
        {"Charge_T",
         {key("Charge_ID"), longCol("Visit_ID"), longCol("CPT_ID"), longCol("Modifier_ID"),
          longCol("ICD1_ID"), longCol("ICD2_ID"), longCol("ICD3_ID"), longCol("ICD4_ID"),
          date("Procedure_Date_SD"), text("Charging_Physician_NV", 50), text("Responsibility_NV", 50),
          text("Attending_NV", 50), longCol("Record_Status_IN"), dateTime("Last_Update_Date_DT"),
          yesNo("Inactive_BT")},
         "Charge_ID"},
        {"lkCPT_T",
         {key("CPT_ID"), text("CPT_Number_NV", 20), text("CPT_Desc_NV", 255), longCol("CPT_Year_IN"),
          yesNo("CPT_Inactive_BT")},
         "CPT_ID"},
        {"lkICD_T",
         {key("ICD_ID"), text("ICD_Number_NV", 20), text("ICD_Desc_NV", 255), intCol("ICD_Year_IN"),
          yesNo("ICD_Inactive_BT")},
         "ICD_ID"},
        {"lkModifier_T",
         {key("Modifier_ID"), text("Modifier_Number_NV", 20), text("Modifier_Desc_NV", 255),
          intCol("Modifier_Year_IN"), yesNo("Modifier_Inactive_BT")},
         "Modifier_ID"},
        {"lkEMICD_T", {key("EMICD_ID"), text("EMICD_Desc_NV", 255)}, "EMICD_ID"},
        {"lkPalmEM_T",
         {key("EM_ID"), text("EM_Number_NV", 20), text("EM_Desc_NV", 255), yesNo("EM_Sync_BT"),
          longCol("EM_Year_IN"), yesNo("EM_Inactive_BT")},
         "EM_ID"},
        {"lkPalmCPT_T",
         {key("CPT_ID"), text("CPT_Number_NV", 20), text("CPT_Desc_NV", 255), yesNo("CPT_Sync_BT"),
          longCol("CPT_Year_IN"), yesNo("CPT_Inactive_BT")},
         "CPT_ID"},
        {"DEVICESYNCINFO", {yesNo("UpdateFavorites")}, ""},
        {"lkPhysician_T",
         {key("Physician_ID"), text("Physician_Last_Name_NV", kListText),
          text("Physician_First_Name_NV", kListText)},
         "Physician_ID"},
        {"lkAllergy_T", {key("Allergy_ID"), text("Allergy_Desc_NV", kListText)}, "Allergy_ID"},
        {"lkMedication_T", {key("Medication_ID"), text("Medication_Desc_NV", kListText)}, "Medication_ID"},
        {"lkLocation_T", {key("Location_ID"), text("Location_Desc_NV", kListText)}, "Location_ID"},
        {"lkVisit_Type_T", {key("Visit_Type_ID"), text("Visit_Type_Desc_NV", kListText)}, "Visit_Type_ID"},
        {"lkCharging_Physician_T",
         {key("Charging_Physician_ID"), text("Charging_Physician_NV", 50),
          text("Charging_Physician_FirstName_NV", kListText),
          text("Charging_Physician_LastName_NV", kListText), yesNo("Hidden_BT")},
         "Charging_Physician_ID"},
        {"Prefs_T",
         {yesNo("Refresh_Status_BT"), yesNo("Synch_Suppress_BT"), yesNo("Archive_Records_BT"),
          longCol("Archive_Rec_Color_IN"), longCol("To_HH_Color_IN"), text("CPT_Speciality_DB_NV", 255),
          text("ICD_Speciality_DB_NV", 255), longCol("Refresh_Count_IN")},
         ""},
        {"Preferences_T", {text("Preference_Name_NV", 50), text("Preference_Value_NV", 255)}, ""},
        {"States_T", {text("State_Long_NV", 50), text("State_Short_NV", 2)}, ""},
        {"lkMasterTables_T",
         {key("Master_Table_ID"), text("CPT_DB_Name_NV", 255), text("CPT_DB_Display_Name_NV", 255),
          text("ICD_DB_Name_NV", 255), text("ICD_DB_Display_Name_NV", 255)},
         "Master_Table_ID"},
    };
    return tables;
}

// Built once, at the first call, and not changed afterwards, so pointers into it stay valid until
// the program's statics are destroyed. Keys are upper case; two entries whose names differ only in
// case would collapse into the later one.
const QHash<QString, Table>& tables() {
    static const QHash<QString, Table> byName = [] {
        QHash<QString, Table> h;
        for (const Table& t : describeTables())
            h.insert(t.name.toUpper(), t);
        return h;
    }();
    return byName;
}

// Key, Long and Integer share one kind of value; a text carries its own length, a memo
// data::kMemoSize. Last_Name_NV of Patient_T, for example, becomes a Text spec of length 30.
data::ValueSpec specOf(const Column& column) {
    switch (column.type) {
    case ColumnType::Key:
    case ColumnType::Long:
    case ColumnType::Integer:
        return {column.name, data::ValueKind::Integer};
    case ColumnType::Text:
        return {column.name, data::ValueKind::Text, column.length};
    case ColumnType::Memo:
        return {column.name, data::ValueKind::Memo, data::kMemoSize};
    case ColumnType::YesNo:
        return {column.name, data::ValueKind::YesNo};
    case ColumnType::Date:
        // The 0 fills the length's place so that the date form can follow it.
        return {column.name, data::ValueKind::Day, 0, data::DateForm::Date};
    case ColumnType::DateTime:
        return {column.name, data::ValueKind::DateTime, 0, data::DateForm::DateTime};
    }
    return {column.name};
}

} // namespace

// Both patient_t and Patient_T are looked up as PATIENT_T. The pointer leads into the shared
// index, so the caller does not own it.
const Table* table(const QString& tableName) {
    const auto it = tables().constFind(tableName.toUpper());
    return it == tables().constEnd() ? nullptr : &*it;
}

// Null stands for an unknown table as well as for an unknown column, so a caller cannot tell the
// two apart.
const Column* column(const QString& tableName, const QString& columnName) {
    const Table* t = table(tableName);
    if (!t)
        return nullptr;
    for (const Column& c : t->columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Gives the names as the list spells them, not the upper-case keys, and in the hash's order, which
// can differ from run to run: sort them where order matters.
QStringList tableNames() {
    QStringList names;
    for (const Table& t : tables())
        names.append(t.name);
    return names;
}

// lkCPT_T gives CPT_ID; States_T, which has no key, and a table not described here both give
// rowid.
QString rowKey(const QString& tableName) {
    const Table* t = table(tableName);
    return t && !t->key.isEmpty() ? t->key : QStringLiteral("rowid");
}

// For lkCPT_T and the alias k this gives SELECT *, CPT_ID AS k FROM lkCPT_T: the key comes back
// under its own name and again as k, so a reader can find it without knowing which column it is.
QString selectWithRowKey(const QString& tableName, const QString& keyAlias) {
    return QStringLiteral("SELECT *, %1 AS %2 FROM %3").arg(rowKey(tableName), keyAlias, tableName);
}

// 0 means that no limit is known. In Patient_T, Gender_CH gives 1, while the memo Allergies_NV
// gives 0.
int maxLength(const QString& tableName, const QString& columnName) {
    const Column* c = column(tableName, columnName);
    return c && c->type == ColumnType::Text ? c->length : 0;
}

QVariant storedValue(const QString& tableName, const Column& column, const QVariant& value) {
    return data::toStored(tableName, specOf(column), value);
}

QVariant storedValue(const Column& column, const QVariant& value) {
    return data::toStored(column.name, specOf(column), value);
}

// The converted value is dropped, so the only outcome a caller can notice is what toStored()
// throws. Columns without a limit, memos among them, are passed over.
void checkLength(const QString& tableName, const QString& columnName, const QVariant& value) {
    const int limit = maxLength(tableName, columnName);
    if (limit > 0)
        data::toStored(tableName, {columnName, data::ValueKind::Text, limit}, value);
}

} // namespace brevoro::schema
