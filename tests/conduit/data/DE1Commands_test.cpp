/*
 * Runs DE1's commands against freshly seeded databases and compares what they read or change with
 * rows written out as text. In the family tests, runCases seeds the fixture, finds the command by
 * name and then either renders the record set of a query or executes an action and reads the table
 * afterwards. The seeds build on each other, patients first, then visits, then charges, so the ids
 * in the expected rows follow from them. The later tests use DE1 directly, for identity, quoting,
 * refused values, old files and the life of record sets.
 */
#include "de1_support.h"

#include "common/Error.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::OpenDe1;

// Given as the update stamp in many cases. The expected rows show 2005-03-14 00:00:00, because
// those parameters drop the time of day.
const QDateTime kSyncTime(QDate(2005, 3, 14), QTime(9, 5, 7));

// Turns a cell into text with a layout of its own, so that the expected rows do not depend on how
// Qt writes a date.
QString render(const QVariant& v) {
    // Tested before the type, because a Null would otherwise come out as empty text and look like
    // a stored empty string.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        // Qt's default text for a date with a time has a T in the middle; this layout matches the
        // way the seeds write it.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

// Rows as "a|b;c|d", reading the set forward from its first row; only `columns` when given.
QString renderRows(RecordSet& set, const QStringList& columns = {}) {
    // Without a column list the cells follow the order of set.fields(), so the expected text of
    // such a case depends on the order of the query's columns.
    const QStringList shown = columns.isEmpty() ? set.fields() : columns;
    QStringList rows;
    // Starting with moveFirst makes the result independent of where the set stood. An empty set is
    // at eof at once and gives an empty text, which is what the cases expecting no match compare
    // with.
    for (set.moveFirst(); !set.eof(); set.moveNext()) {
        QStringList cells;
        for (const QString& c : shown)
            cells.append(render(set.field(c)));
        rows.append(cells.join(u'|'));
    }
    return rows.join(u';');
}

// One command run against a fresh fixture holding the family's rows. An action is checked by a query
// on the database afterwards; a query by its rows.
struct CommandCase {
    const char* command;
    // Matched to the parameters by position, and the order differs between similar commands:
    // InsertVisitWDOAWDischarge takes its dates after the notes, InsertVisitWDOA takes its date
    // after the stamp.
    QVariantList values;
    // Actions: SQL whose rows are compared, their cells joined by '|' (a Null cell is "NULL"), the rows by
    // ','. Queries: the columns to show, or empty.
    QString check;
    // A Null reads NULL after an action but <null> in a query's row, since the fixture renders the
    // first and render the second. Rows are parted by a comma in the first case and by a semicolon
    // in the second.
    QString expected; // the compared rows, or the rendered rows
};

// Each case gets its own database, so cases may stand in any order, and an insert receives the
// same new id whatever ran before it.
void runCases(const QString& seed, const QList<CommandCase>& cases, bool upgraded = true) {
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        OpenDe1 f(brevoro::test::FixtureDb::SchemaOnly, upgraded);
        f.db.exec(seed);
        const ConduitCommand* command = DE1::command(QString::fromLatin1(c.command));
        // Stops the whole list on an unknown name, because the code below follows the pointer.
        ASSERT_NE(command, nullptr);
        try {
            if (command->kind == CommandKind::Query) {
                RecordSet& set = f.de.open(command->name, c.values);
                // The names are not trimmed here, so the check text is written without blanks
                // after its commas.
                const QStringList columns =
                    c.check.isEmpty() ? QStringList() : c.check.split(u',', Qt::SkipEmptyParts);
                EXPECT_EQ(renderRows(set, columns), c.expected);
                // The set belongs to DE1 and was handed out by reference, so it is closed and not
                // destroyed.
                set.close();
            } else {
                f.de.execute(command->name, c.values);
                // The check reads through the fixture and not through this connection. Closing
                // first means that it sees what the command left in the database, not something
                // still held open.
                f.de.dbconnBrevoro().close();
                EXPECT_EQ(f.db.rows(c.check).join(u','), c.expected);
            }
        } catch (const BrevoroError& e) {
            // Caught inside the loop, so one failing command is reported under its name and the
            // next case still runs.
            ADD_FAILURE() << e.what();
        }
    }
}

// The three patients differ in what the commands select by: 10 is flagged and active, 11 is
// flagged, inactive and has no birth date, and 12 is active, not flagged and has a time of day in
// its stamp. The highest id is 12, which the insert cases rely on.
const QString kPatients = QStringLiteral(
    "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, "
    "Phone_NV, Allergies_NV, Physician_Name_NV, Physician_ID, Charging_Physician_Name_NV, "
    "Last_Update_Date_DT, "
    "Add_To_Palm_BT, Inactive_BT, Patient_Type_ID) VALUES "
    "(10, 'A-10', 'Smith', 'Ann', '1950-01-02', 'F', '555', 'none', 'Dr X', 3, 'doc', '2005-03-01 00:00:00', "
    "1, 0, 0),"
    "(11, 'A-11', 'Jones', 'Bob', NULL, 'M', '556', NULL, 'Dr Y', 4, 'doc', '2005-03-02 00:00:00', 1, 1, 1),"
    "(12, 'A-12', 'Adams', 'Cy', '1960-05-06', 'M', NULL, NULL, NULL, NULL, 'doc', '2005-03-03 10:00:00', 0, "
    "0, 0);");

// The order of these columns is the order of the cells in each expected patient row, so a change
// here means changing those texts as well.
const QString kPatientRow = QStringLiteral(
    "SELECT Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, Phone_NV, Allergies_NV, "
    "Physician_Name_NV, Physician_ID, Last_Update_Date_DT, Charging_Physician_Name_NV, Add_To_Palm_BT, "
    "Inactive_BT FROM Patient_T WHERE Patient_ID = %1");

QString patientRow(int id) {
    return kPatientRow.arg(id);
}
// The seed ends at 12, so the first patient inserted into a fresh fixture gets 13.
QString newPatientRow() {
    return patientRow(13);
}
// One column of every row of a table, in the order of its key.
QString flags(const QString& table, const QString& column, const QString& key) {
    // The marks are filled by number, not by position: the table goes to %1 although %2 comes
    // first in the text. Sorting by the key lets a result such as 0,1,0 be read as patients 10, 11
    // and 12.
    return QStringLiteral("SELECT %2 FROM %1 ORDER BY %3").arg(table, column, key);
}
QString patientFlags(const QString& column) {
    return flags(QStringLiteral("Patient_T"), column, QStringLiteral("Patient_ID"));
}
// For the visit seed the values stand for visits 20, 21 and 22, in that order.
QString visitFlags(const QString& column) {
    return flags(QStringLiteral("Visit_T"), column, QStringLiteral("Visit_ID"));
}

TEST(DE1Commands, PatientFamily) {
    // Not a birth date of the seed, so the variants that write it can be told from those that
    // leave 1950-01-02 or 1960-05-06 in place.
    const QDate dob(1970, 7, 8);
    // The flag cases start from 1,1,0 for Add_To_Palm_BT, so clearing patient 10 gives 0,1,0 and
    // setting 12 gives 1,1,1. In LookupPatient just the given value loses its time: a-10 at 15:00
    // becomes midnight and meets the stored midnight stamp, while A-12 is stored at 10:00:00 and
    // is not found by its day.
    runCases(kPatients,
             {
                 {"InsertPatientWithDOB",
                  {"N-1", "Newman", "Nia", "F", "777", "pollen", "Dr Z", 0, kSyncTime, dob, "hsuser"},
                  newPatientRow(),
                  "N-1|Newman|Nia|1970-07-08|F|777|pollen|Dr Z|0|2005-03-14 00:00:00|hsuser|0|0"},
                 {"InsertPatient",
                  {"N-1", "Newman", "Nia", "F", "777", "pollen", "Dr Z", 0, kSyncTime, "hsuser"},
                  newPatientRow(),
                  "N-1|Newman|Nia|NULL|F|777|pollen|Dr Z|0|2005-03-14 00:00:00|hsuser|0|0"},
                 {"UpdatePatientWDOB",
                  {"A-10b", "Smyth", "Anne", dob, "F", "9", "dust", "Dr Q", 7, kSyncTime, 10},
                  patientRow(10),
                  "A-10b|Smyth|Anne|1970-07-08|F|9|dust|Dr Q|7|2005-03-14 00:00:00|doc|1|0"},
                 {"UpdatePatient",
                  {"A-10b", "Smyth", "Anne", "F", "9", "dust", "Dr Q", 7, kSyncTime, 10},
                  patientRow(10),
                  "A-10b|Smyth|Anne|1950-01-02|F|9|dust|Dr Q|7|2005-03-14 00:00:00|doc|1|0"},
                 {"OMBRIX_UpdatePatient",
                  {"A-12x", "Adamz", "Cyd", "F", kSyncTime, 12},
                  patientRow(12),
                  "A-12x|Adamz|Cyd|1960-05-06|F|NULL|NULL|NULL|NULL|2005-03-14 00:00:00|doc|0|0"},
                 {"OMBRIX_UpdatePatientWDOB",
                  {"A-12x", "Adamz", "Cyd", dob, "F", kSyncTime, 12},
                  patientRow(12),
                  "A-12x|Adamz|Cyd|1970-07-08|F|NULL|NULL|NULL|NULL|2005-03-14 00:00:00|doc|0|0"},
                 {"UpdateChargingPhysician",
                  {"newdoc", 12},
                  patientRow(12),
                  "A-12|Adams|Cy|1960-05-06|M|NULL|NULL|NULL|NULL|2005-03-03 10:00:00|newdoc|0|0"},
                 {"UpdatePatientAddToPalmFld", {10}, patientFlags("Add_To_Palm_BT"), "0,1,0"},
                 {"SetAddToPalm_Patient", {12}, patientFlags("Add_To_Palm_BT"), "1,1,1"},
                 {"RemovePtAddToPalmFlags", {}, patientFlags("Add_To_Palm_BT"), "0,0,0"},
                 {"ActivatePatient", {QStringLiteral("11")}, patientFlags("Inactive_BT"), "0,0,0"},
                 {"SetPatientType", {1, 10}, patientFlags("Patient_Type_ID"), "1,1,0"},
                 {"InitilizePatientType", {0}, patientFlags("Patient_Type_ID"), "0,0,0"},
                 // The stamp is compared as a day, and the account without regard to case.
                 {"LookupPatient", {"a-10", QDateTime(QDate(2005, 3, 1), QTime(15, 0))}, "", "10|1"},
                 {"LookupPatient", {"A-12", QDate(2005, 3, 3)}, "", ""},
                 {"LookupPatientWID",
                  {10},
                  "",
                  "10|A-10|2005-03-01 00:00:00|none|1950-01-02|Ann|F|Smith|555|Dr X|3|1"},
                 {"LookupPatientWAccountID",
                  {"A-11"},
                  "",
                  "11|A-11|2005-03-02 00:00:00|<null>|<null>|Bob|M|Jones|556|Dr Y|4|1"},
                 {"LookupPatientWFNLN", {"ann", "SMITH"}, "Patient_ID,Last_Name_NV", "10|Smith"},
                 {"IsOmbrixVisit", {11}, "", "1"},
                 // Flagged patients by last name then first name; all active ones in the same order.
                 {"LookupPatientsToAdd",
                  {},
                  "",
                  "11|A-11|Jones|Bob|<null>|M|556|<null>|Dr Y|4|1;10|A-10|Smith|Ann|1950-01-02|F|555|none|Dr "
                  "X|3|0"},
                 {"LookupPatientsAllActive", {}, "Patient_ID,Last_Name_NV", "12|Adams;10|Smith"},
                 {"NumPatientsToAdd", {}, "", "10;11"},
             });
}

// Visit 20 has both dates, 21 has an admission but no discharge, and 22 has neither. Joining onto
// kPatients is sound at start-up because constants defined in one file are initialised from top to
// bottom, so this one has to stay below it.
const QString kVisits =
    kPatients +
    QStringLiteral(
        "INSERT INTO Visit_T (Visit_ID, Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, DOA_SD, "
        "Discharge_SD, Medication_NV, Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, "
        "Add_To_Palm_BT, Inactive_BT, Assisting_NV) VALUES "
        "(20, 10, 'ref', 'loc', '101', 'n', '2005-03-01', '2005-03-05', 'med', 'type', 'cmp', "
        "'2005-03-01 00:00:00', 1, 1, 'asst'),"
        "(21, 10, 'ref2', 'loc2', '102', 'n2', '2005-02-01', NULL, 'm2', 't2', 'c2', "
        "'2005-02-01 00:00:00', 0, 0, NULL),"
        "(22, 11, 'ref3', 'loc3', '201', 'n3', NULL, NULL, 'm3', 't3', 'c3', "
        "'2005-02-03 00:00:00', 1, 0, NULL);");

// Leaves out Add_To_Palm_BT and Inactive_BT, which the cases using visitFlags cover.
QString visitRow(int id) {
    return QStringLiteral(
               "SELECT Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, DOA_SD, Discharge_SD, "
               "Medication_NV, Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, Assisting_NV "
               "FROM Visit_T WHERE Visit_ID = %1")
        .arg(id);
}

TEST(DE1Commands, VisitFamily) {
    // The two new days differ from each other and from the seeded ones, so dates put into the
    // wrong column would show.
    const QDate doa(2005, 3, 10);
    const QDate discharge(2005, 3, 12);
    // The seed ends at visit 22, so an inserted visit gets 23.
    const QString inserted = visitRow(23);
    // Visit 21 shows whether a date was written or left alone: UpdateVisitWDischarge must give
    // 2005-02-01|2005-03-12, and UpdateVisitWNoDates must give 2005-02-01|NULL.
    const QString updated = visitRow(21);
    // UpdateVisitAddToPalmFldWPatientID is given a patient, 10, and UpdateVisitAddToPalmFld a
    // visit, 20. Both turn 1,0,1 into 0,0,1, because visit 21 starts with its flag clear.
    // LookupVisit needs patient and room to match: room 101 is found for patient 10 but not for
    // 11.
    runCases(kVisits,
             {
                 {"InsertVisitWDOAWDischarge",
                  {12, "R", "L", "NEW", "N", doa, discharge, "M", "T", "C", kSyncTime, "A"},
                  inserted,
                  "12|R|L|NEW|N|2005-03-10|2005-03-12|M|T|C|2005-03-14 00:00:00|A"},
                 {"InsertVisitWDOA",
                  {12, "R", "L", "NEW", "N", "M", "T", "C", kSyncTime, doa, "A"},
                  inserted,
                  "12|R|L|NEW|N|2005-03-10|NULL|M|T|C|2005-03-14 00:00:00|A"},
                 {"InsertVisitWDischarge",
                  {12, "R", "L", "NEW", "N", "M", "T", "C", kSyncTime, discharge, "A"},
                  inserted,
                  "12|R|L|NEW|N|NULL|2005-03-12|M|T|C|2005-03-14 00:00:00|A"},
                 {"InsertVisitWNoDates",
                  {12, "R", "L", "NEW", "N", "M", "T", "C", kSyncTime, "A"},
                  inserted,
                  "12|R|L|NEW|N|NULL|NULL|M|T|C|2005-03-14 00:00:00|A"},
                 {"UpdateVisitWDOAWDischarge",
                  {"R", "L", "NEW", "N", doa, discharge, "M", "T", "C", kSyncTime, "A", 21},
                  updated,
                  "10|R|L|NEW|N|2005-03-10|2005-03-12|M|T|C|2005-03-14 00:00:00|A"},
                 {"UpdateVisitWDOA",
                  {"R", "L", "NEW", "N", "M", "T", "C", kSyncTime, doa, "A", 21},
                  updated,
                  "10|R|L|NEW|N|2005-03-10|NULL|M|T|C|2005-03-14 00:00:00|A"},
                 // The variants without a date leave the stored date as it was.
                 {"UpdateVisitWDischarge",
                  {"R", "L", "NEW", "N", "M", "T", "C", kSyncTime, discharge, "A", 21},
                  updated,
                  "10|R|L|NEW|N|2005-02-01|2005-03-12|M|T|C|2005-03-14 00:00:00|A"},
                 {"UpdateVisitWNoDates",
                  {"R", "L", "NEW", "N", "M", "T", "C", kSyncTime, "A", 21},
                  updated,
                  "10|R|L|NEW|N|2005-02-01|NULL|M|T|C|2005-03-14 00:00:00|A"},
                 {"UpdateVisitRoom", {"305", 21}, "SELECT Room_NV FROM Visit_T WHERE Visit_ID = 21", "305"},
                 {"ActivateVisit", {QStringLiteral("20")}, visitFlags("Inactive_BT"), "0,0,0"},
                 {"UpdateVisitAddToPalmFldWPatientID", {10}, visitFlags("Add_To_Palm_BT"), "0,0,1"},
                 {"UpdateVisitAddToPalmFld", {20}, visitFlags("Add_To_Palm_BT"), "0,0,1"},
                 {"SetAddToPalm_Visit", {21}, visitFlags("Add_To_Palm_BT"), "1,1,1"},
                 {"RemoveVisitAddToPalmFlags", {}, visitFlags("Add_To_Palm_BT"), "0,0,0"},
                 {"LookupVisitWID",
                  {20},
                  "",
                  "20|10|cmp|2005-03-05|2005-03-01|0|loc|med|n|ref|101|type|2005-03-01 00:00:00|asst"},
                 {"LookupVisit", {10, "101"}, "", "20"},
                 {"LookupVisit", {11, "101"}, "", ""},
                 {"LookupVisitWPtID", {10}, "", "20;21"},
                 // Patient descending, then admission ascending.
                 {"LookupVisitsToAdd", {}, "Visit_ID,Patient_ID", "22|11;20|10"},
             });
}

// Both charges have the same CPT_ID and Modifier_ID and differ in visit, diagnoses and day.
// ICD3_ID and ICD4_ID are not given and read back as 1 in the lookups below.
const QString kCharges =
    kVisits +
    QStringLiteral("INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
                   "Procedure_Date_SD, Charging_Physician_NV, Last_Update_Date_DT) VALUES "
                   "(30, 20, 5, 1, 7, 1, '2005-03-14', 'doc', '2005-03-14 00:00:00'),"
                   "(31, 21, 5, 1, 8, 9, '2005-03-15', 'doc', '2005-03-15 00:00:00');");

TEST(DE1Commands, ChargeFamily) {
    // InsertCharge gets kSyncTime twice and stores it in two layouts, 2005-03-14 as the procedure
    // date and 2005-03-14 00:00:00 as the stamp. Its new id is 32, one after the seed.
    // LookupCharge finds doc when asked for DOC. The UpdateICD commands take the new diagnosis
    // first and the charge second, so {4, 30} puts 4 into charge 30.
    runCases(
        kCharges,
        {
            {"InsertCharge",
             {20, 6, 2, 7, kSyncTime, "hsuser", kSyncTime, "resp", "att"},
             "SELECT Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, Procedure_Date_SD, "
             "Charging_Physician_NV, Last_Update_Date_DT, Responsibility_NV, Attending_NV FROM Charge_T "
             "WHERE Charge_ID = 32",
             "20|6|2|7|1|1|1|2005-03-14|hsuser|2005-03-14 00:00:00|resp|att"},
            {"LookupCharge", {20, 5, 1, "DOC", QDate(2005, 3, 14)}, "", "30|20|7|1|1|1"},
            // A procedure date with a time of day is not that day.
            {"LookupCharge", {20, 5, 1, "doc", QDateTime(QDate(2005, 3, 14), QTime(10, 0))}, "", ""},
            {"LookupChargeWID", {31}, "", "31|21|8|9|1|1"},
            {"UpdateICD2ChargeT", {4, 30}, "SELECT ICD2_ID FROM Charge_T WHERE Charge_ID = 30", "4"},
            {"UpdateICD3ChargeT", {4, 30}, "SELECT ICD3_ID FROM Charge_T WHERE Charge_ID = 30", "4"},
            {"UpdateICD4ChargeT", {4, 30}, "SELECT ICD4_ID FROM Charge_T WHERE Charge_ID = 30", "4"},
            {"DeleteChargesWVisitID", {20}, "SELECT Charge_ID FROM Charge_T ORDER BY Charge_ID", "31"},
        });
}

// One CPT number under two years: a database from before code numbers were kept unique.
const QString kCodes = QStringLiteral(
    "DROP INDEX IF EXISTS lkCPT_T_Number;"
    "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES "
    "(5, '99221', 'First day', 2005), (6, '99221', 'First day 2004', 2004), (8, '99238', NULL, 2005);"
    "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES (7, '428.0', 'CHF', 2005);"
    "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV, Modifier_Year_IN) VALUES "
    "(2, '25', 'Separate E/M', 2005);"
    "INSERT INTO lkCharging_Physician_T (Charging_Physician_ID, Charging_Physician_NV) VALUES (3, 'doc');"
    "UPDATE Prefs_T SET Refresh_Status_BT = 0;");

// The row of a table with the highest key: the one an insert added.
QString lastRow(const QString& table, const QString& key, const QString& columns) {
    // Spares the insert cases from knowing the new id, as long as a new key is higher than those
    // already in the table.
    return QStringLiteral("SELECT %3 FROM %1 ORDER BY %2 DESC LIMIT 1").arg(table, key, columns);
}

TEST(DE1Commands, CodeFamily) {
    // The number 99221 belongs to ids 5 and 6, so its lookup must return both rows. For
    // SetSyncNotifyBitForPC the seed first sets the status to 0, so the 1 proves a change; the bar
    // in 1|1 is added by the SQL itself, which joins both values into one cell.
    runCases(kCodes, {
                         {"LookupCPT", {"99221"}, "", "5;6"},
                         {"InsertCPT",
                          {"99999", "New code"},
                          lastRow("lkCPT_T", "CPT_ID", "CPT_Number_NV, CPT_Desc_NV"),
                          "99999|New code"},
                         {"LookupModifier", {"25"}, "", "2"},
                         {"InsertModifier",
                          {"59", "Distinct"},
                          lastRow("lkModifier_T", "Modifier_ID", "Modifier_Number_NV, Modifier_Desc_NV"),
                          "59|Distinct"},
                         {"LookupICD9", {"428.0"}, "", "7"},
                         {"InsertICD9",
                          {"786.50", "Chest pain"},
                          lastRow("lkICD_T", "ICD_ID", "ICD_Number_NV, ICD_Desc_NV"),
                          "786.50|Chest pain"},
                         {"LookupChargingPhysician", {"DOC"}, "", "3"},
                         {"InsertChargingPhysician",
                          {"hsuser"},
                          lastRow("lkCharging_Physician_T", "Charging_Physician_ID", "Charging_Physician_NV"),
                          "hsuser"},
                         {"GetCPTNumber", {5}, "", "99221"},
                         {"GetCPTDesc", {5}, "", "First day"},
                         {"GetICDNumber", {7}, "", "428.0"},
                         {"GetICDDesc", {7}, "", "CHF"},
                         {"GetModNumber", {2}, "", "25"},
                         {"GetModDesc", {2}, "", "Separate E/M"},
                         {"SetSyncNotifyBitForPC",
                          {},
                          "SELECT Refresh_Status_BT || '|' || Refresh_Count_IN FROM Prefs_T",
                          "1|1"},
                     });
}

// The numbers 428.0 and 99221 each appear under two years with their sync flag at 0, and the other
// rows have it at 1. This lets a case show both that a change reaches each year's row and that a
// lookup of flagged rows leaves the rest out.
const QString kFavourites = QStringLiteral(
    "INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES "
    "(2, '428.0', 'CHF', 0, 2005), (3, '428.0', 'CHF old', 0, 2004), (4, '250.00', 'Diabetes', 1, 2005), "
    "(5, '401.9', 'Hypertension', 1, 2005);"
    "INSERT INTO lkPalmCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN) VALUES "
    "(1, '99221', 'First day', 0, 2005), (2, '99221', 'First day 04', 0, 2004), "
    "(3, '99232', 'Subsequent day', 1, 2005), (4, '99238', 'Tidy discharge', 1, 2005);");

TEST(DE1Commands, FavouriteFamily) {
    // The EM flag results have five values for four seeded rows, since lkPalmEM_T already holds a
    // row that sorts first; lkPalmCPT_T shows just the seeded four. The SortDesc lookups run
    // downwards: 401.9|Hypertension comes before 250.00|Diabetes, the reverse of both the number
    // order and the alphabet. UpdateEMCodeTable takes the description first and the number second.
    runCases(kFavourites,
             {
                 {"LookupEMCode", {"428.0"}, "", "428.0|CHF;428.0|CHF old"},
                 {"InsertEMCode",
                  {"786.50", "Chest pain"},
                  lastRow("lkPalmEM_T", "EM_ID", "EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN"),
                  "786.50|Chest pain|0|NULL"},
                 // The flags go by number: every year's row of that number.
                 {"SetEMICDSyncBitTrue", {"428.0"}, flags("lkPalmEM_T", "EM_Sync_BT", "EM_ID"), "0,1,1,1,1"},
                 {"SetEMICDSyncBitFalse",
                  {QStringLiteral("250.00")},
                  flags("lkPalmEM_T", "EM_Sync_BT", "EM_ID"),
                  "0,0,0,0,1"},
                 {"LookupEMICDFavToAddSortNumber", {}, "", "250.00|Diabetes;401.9|Hypertension"},
                 {"LookupEMICDFavToAddSortDesc", {}, "", "401.9|Hypertension;250.00|Diabetes"},
                 {"LookupEMCodesToAdd", {}, "EM_Number_NV", "250.00;401.9"},
                 {"UpdateEMCodeTable",
                  {"Heart failure", "428.0"},
                  "SELECT EM_Desc_NV FROM lkPalmEM_T WHERE EM_Number_NV = '428.0' ORDER BY EM_ID",
                  "Heart failure,Heart failure"},
                 {"LookupCPTFav", {"99221"}, "CPT_ID,CPT_Desc_NV", "1|First day;2|First day 04"},
                 {"InsertCPTFav",
                  {"99291", "Critical care"},
                  lastRow("lkPalmCPT_T", "CPT_ID", "CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT"),
                  "99291|Critical care|0"},
                 {"SetCPTFavSyncBitTrue",
                  {QStringLiteral("99221")},
                  flags("lkPalmCPT_T", "CPT_Sync_BT", "CPT_ID"),
                  "1,1,1,1"},
                 {"SetCPTFavSyncBitFalse",
                  {QStringLiteral("99232")},
                  flags("lkPalmCPT_T", "CPT_Sync_BT", "CPT_ID"),
                  "0,0,0,1"},
                 {"LookupCPTFavToAddSortNumber", {}, "CPT_Number_NV", "99232;99238"},
                 {"LookupCPTFavToAddSortDesc", {}, "CPT_Number_NV", "99238;99232"},
             });
}

TEST(DE1Commands, APatientInsertedWithTheSyncTimeIsFoundAgainByItAndByIdentity) {
    OpenDe1 f;
    f.de.execute("InsertPatient", {"N-1", "Newman", "Nia", "F", "", "", "", 0, kSyncTime, "hsuser"});
    // Read straight after the insert, so that it stands for this patient and not for a row added
    // later.
    const qint64 identity = f.de.identity();
    // Insert and lookup both reduce kSyncTime to 2005-03-14 00:00:00, which is why the same value
    // finds the row again.
    RecordSet& found = f.de.open("LookupPatient", {"N-1", kSyncTime});
    // Reading a field without a current row throws, so the test stops here when nothing was found.
    ASSERT_FALSE(found.eof());
    EXPECT_EQ(found.field("Patient_ID").toLongLong(), identity);
    // A new patient starts with the flag off. The stored 0 equals false because variants compare
    // numbers and bools by value.
    EXPECT_EQ(found.field("Add_To_Palm_BT"), QVariant(false));
}

TEST(DE1Commands, ValuesAreStoredAsGivenAndNeverRunAsSql) {
    OpenDe1 f;
    // Pasted into an insert statement, this text would end the string and the value list, start a
    // second statement and turn the rest into a comment.
    const QString hostile = QStringLiteral("O'Brien'); DROP TABLE Patient_T; --");
    // The text has 35 characters and the last name takes 30, so it is cut to fit, and the
    // comparison below uses the same cut. The other values bring a single and a double quote into
    // the account and the first name.
    f.de.execute("InsertPatient", {"X'1", hostile.left(30), "a\"b", "M", "", "", "", 0, kSyncTime, "u"});
    RecordSet& set = f.de.open("LookupPatientWAccountID", {"X'1"});
    ASSERT_FALSE(set.eof());
    EXPECT_EQ(set.field("Last_Name_NV").toString(), hostile.left(30));
    EXPECT_EQ(set.field("First_Name_NV").toString(), QStringLiteral("a\"b"));
    // One row shows that the table still exists and that the insert ran once.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Patient_T"), "1");
}

TEST(DE1Commands, AValueLongerThanItsParameterWritesNothing) {
    OpenDe1 f;
    // The last name is 31 characters long, one more than its parameter takes.
    EXPECT_THROW(
        f.de.execute("InsertPatient", {"N-1", QString(31, u'x'), "Nia", "F", "", "", "", 0, kSyncTime, "u"}),
        BrevoroError);
    // The refusal must leave no row behind, not even one with a shortened name.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM Patient_T"), "0");
}

TEST(DE1Commands, AnOldFileReportsTheMissingTableAndColumnByTheirNumbers) {
    OpenDe1 f(brevoro::test::FixtureDb::SchemaOnly, /*upgraded*/ false);
    // In a file that was not upgraded, a missing table is reported as kTableNotFound, while a
    // missing column comes under kMissingParameterValue.
    const QList<std::pair<const char*, qint32>> cases = {
        {"LookupCPTFav", errnum::kTableNotFound},
        {"LookupCPTFavToAddSortNumber", errnum::kTableNotFound},
        {"LookupPatientsToAdd", errnum::kMissingParameterValue},
        {"CheckForAssistingField", errnum::kMissingParameterValue},
    };
    for (const auto& [command, number] : cases) {
        SCOPED_TRACE(command);
        const ConduitCommand* c = DE1::command(QString::fromLatin1(command));
        // A wrong count of values is an error in itself, so the one value is passed just to a
        // command that has parameters; the error caught below then comes from the old file.
        const QVariantList values = c->params.isEmpty() ? QVariantList() : QVariantList{"99221"};
        try {
            f.de.open(c->name, values);
            ADD_FAILURE() << "ran";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), number);
        }
    }
}

TEST(DE1ResultSets, EachQueryKeepsOneSetThatANewRunReplaces) {
    OpenDe1 f;
    f.db.exec(kCodes);
    RecordSet& first = f.de.open("LookupCPT", {"99221"});
    EXPECT_EQ(first.name(), "rsLookupCPT");
    EXPECT_EQ(first.recordCount(), 2);
    first.moveNext();
    // Left open by its caller: the next run starts afresh on the first row.
    RecordSet& second = f.de.open("LookupCPT", {"99238"});
    // Compares addresses: the second run fills the same object again, so a reference kept from an
    // earlier run shows the new rows and can no longer reach the old ones.
    EXPECT_EQ(&first, &second);
    // A set can be asked for by its own name, with rs in front, or by its command's name, as
    // LookupICD9 is below.
    EXPECT_EQ(&f.de.recordSet("rsLookupCPT"), &second);
    EXPECT_EQ(second.recordCount(), 1);
    // The lower-case name finds CPT_ID, so field names are matched without regard to case.
    EXPECT_EQ(second.field("cpt_id").toLongLong(), 8);
    // A query that has not run yet still has its set, which is closed.
    EXPECT_FALSE(f.de.recordSet("LookupICD9").isOpen());
    f.de.closeAll();
    // closeAll closes the sets but keeps the objects, so the reference can still be asked.
    EXPECT_FALSE(second.isOpen());
}

TEST(DE1ResultSets, MisuseIsAnErrorNotACrash) {
    OpenDe1 f;
    f.db.exec(kCodes);
    // No CPT number matches, so the set opens without rows; that is a normal result and not an
    // error.
    RecordSet& set = f.de.open("LookupCPT", {"none"});
    EXPECT_TRUE(set.eof());
    EXPECT_THROW(set.field("CPT_ID"), BrevoroError); // no current row
    // Moving on at the end throws, so a reading loop has to test eof before each step, as
    // renderRows does.
    EXPECT_THROW(set.moveNext(), BrevoroError);
    // Fills the set that the reference already names, so the next error is due to the unknown
    // column and not to a missing row.
    f.de.open("LookupCPT", {"99221"});
    EXPECT_THROW(set.field("No_Such_Column"), BrevoroError);
    set.close();
    // On a closed set even eof throws, so a closed set cannot be taken for an empty one.
    EXPECT_THROW(set.eof(), BrevoroError);

    EXPECT_THROW(f.de.open("NoSuchCommand"), BrevoroError);
    EXPECT_THROW(f.de.open("InsertCPT", {"1", "2"}), BrevoroError); // an action is not a query
    EXPECT_THROW(f.de.execute("LookupCPT", {"1"}), BrevoroError);   // nor the other way round
    EXPECT_THROW(f.de.open("LookupCPT"), BrevoroError);             // too few values
    // InsertCPT is an action and returns no rows, so there is no record set under its name either.
    EXPECT_THROW(f.de.recordSet("rsInsertCPT"), BrevoroError);
    // Comes last because the checks above need an open connection.
    f.de.dbconnBrevoro().close();
    try {
        f.de.open("LookupCPT", {"99221"});
        ADD_FAILURE() << "ran on a closed connection";
    } catch (const BrevoroError& e) {
        // The number is compared here, since a caller can tell a closed connection from other
        // failures just by it.
        EXPECT_EQ(e.number(), errnum::kConnectionClosed);
    }
}

} // namespace
} // namespace brevoro::conduit
