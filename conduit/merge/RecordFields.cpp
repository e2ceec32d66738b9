/*
 * Describes the fields of patients, visits and charges as tables, and moves values between records
 * and database rows by walking those tables. Each table is built on first use and then shared,
 * unchanged, for the rest of the run. columnValuesOf goes from record to row and skips fields that
 * flow only to the handheld; fillFromRow goes the other way and takes them all. Both switch on a
 * field's kind to pick the accessor, so kind and member type must agree.
 */
#include "conduit/merge/RecordFields.h"

#include "conduit/data/RecordSet.h"
#include "conduit/sync/SyncError.h"

namespace brevoro::conduit {

namespace {

// This and the builders below pair a kind with its matching member type. The accessors use
// std::get on the member, which throws std::bad_variant_access for a wrong pair, so add fields
// through a builder rather than by hand.
template <class Record>
RecordField<Record> number(const char* column, qint64 Record::*member, FieldFlow flow = FieldFlow::BothWays) {
    return {.kind = FieldKind::Number, .member = member, .column = QString::fromLatin1(column), .flow = flow};
}
// With no table given, fromLatin1 turns the null pointer into an empty string, which marks the
// column as the record's own.
template <class Record>
RecordField<Record> text(const char* column, QString Record::*member, const char* logName,
                         const char* storedName, const char* table = nullptr) {
    return {.kind = FieldKind::Text,
            .member = member,
            .column = QString::fromLatin1(column),
            .logName = QString::fromLatin1(logName),
            .storedName = QString::fromLatin1(storedName),
            .table = QString::fromLatin1(table)};
}
// No log name is set, so the field stays out of the texts the log names, but its first-given value
// is still kept under storedName.
template <class Record>
RecordField<Record> character(const char* column, QString Record::*member, const char* storedName) {
    return {.kind = FieldKind::Character,
            .member = member,
            .column = QString::fromLatin1(column),
            .storedName = QString::fromLatin1(storedName)};
}
// Without a storedName the date's first-given value is not kept, as with a charge's procedure
// date.
template <class Record>
RecordField<Record> date(const char* column, PalmOSDateType Record::*member,
                         const char* storedName = nullptr) {
    return {.kind = FieldKind::Date,
            .member = member,
            .column = QString::fromLatin1(column),
            .storedName = QString::fromLatin1(storedName)};
}
template <class Record> RecordField<Record> yesNo(const char* column, bool Record::*member, FieldFlow flow) {
    return {.kind = FieldKind::YesNo, .member = member, .column = QString::fromLatin1(column), .flow = flow};
}

// The old desktop's zero date: it means no date, like Null.
const QDate NoDate(1899, 12, 31);

// A row's date, or none: Null and the zero date both give none.
QDate dayOf(const QVariant& value) {
    // A date-time column loses its time of day before the comparison below, so 31 December 1899 at
    // any hour still counts as no date.
    const QDate day = value.isNull()                           ? QDate()
                      : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                               : value.toDate();
    return day == NoDate ? QDate() : day;
}

template <class Record> QHash<QString, QVariant> columnValuesOf(const Record& record) {
    QHash<QString, QVariant> values;
    for (const RecordField<Record>& field : recordFields<Record>().fields) {
        // This is what keeps Physician_ID and Is_History_BT out of the result; a caller that needs
        // such a column must insert it itself.
        if (field.flow != FieldFlow::BothWays)
            continue;
        switch (field.kind) {
        case FieldKind::Number:
            values.insert(field.column, field.number(record));
            break;
        case FieldKind::Text:
        case FieldKind::Character:
            values.insert(field.column, field.text(record));
            break;
        case FieldKind::Date:
            // A missing date gives no entry at all, not a Null one. The caller therefore needs a
            // command that does not ask for the column, as patientUpdateCommand chooses for a
            // patient without a birth date.
            if (field.date(record).IsValidDate())
                values.insert(field.column, field.date(record).GetPCDate());
            break;
        case FieldKind::YesNo:
            values.insert(field.column, field.yesNo(record));
            break;
        }
    }
    return values;
}

// Writes straight into the record, field by field, with no rollback. A caller that must keep the
// old values on failure has to fill a copy.
template <class Record>
void fillFromRow(const RecordSet& row, Record& record, QList<RecordError>& dateErrors) {
    for (const RecordField<Record>& field : recordFields<Record>().fields) {
        const QVariant value = row.field(field.column);
        switch (field.kind) {
        case FieldKind::Number:
            // How much has changed by then depends on the table's order. A patient row with a Null
            // Patient_ID throws before anything is written, while a Null Physician_ID, last in its
            // table, throws after all the other fields took the row's values.
            if (value.isNull())
                throw ConduitError(94, QStringLiteral("Invalid use of Null"));
            field.number(record) = value.toLongLong();
            break;
        case FieldKind::Text:
        case FieldKind::Character:
            field.text(record) = value.isNull() ? QString() : value.toString();
            break;
        case FieldKind::Date:
            // No date in the row clears the record's date instead of keeping the old one. A day
            // that SetWithPCDate refuses only adds an error, and the loop goes on with the next
            // field.
            if (const QDate day = dayOf(value); !day.isValid())
                field.date(record).SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
            else if (auto error = field.date(record).SetWithPCDate(day))
                dateErrors.append(*error);
            break;
        case FieldKind::YesNo:
            if (!value.isNull())
                field.yesNo(record) = value.toBool();
            break;
        }
    }
}

} // namespace

// The pointer only selects the overload by type and is never read, which is why
// recordFields<Record>() can pass null. Generic code reaches the right table this way without
// naming it.
const RecordFields<PtPatient>& recordFields(const PtPatient*) {
    using P = PtPatient;
    static const RecordFields<P> patient{
        QStringLiteral("Patient_T"),
        {number("Patient_ID", &P::PatientID),
         text("Patient_Account_NV", &P::PatientAccount, "account", "account"),
         text("Last_Name_NV", &P::LastName, "last name", "last"),
         text("First_Name_NV", &P::FirstName, "first name", "first"), date("DOB_SD", &P::DOB, "dob"),
         character("Gender_CH", &P::Gender, "gender"), text("Phone_NV", &P::Phone, "phone", "phone"),
         text("Allergies_NV", &P::Allergies, "allergies", "allergies"),
         text("Physician_Name_NV", &P::PCPName, "primary care physician", "pcp"),
         // The handheld's physician identifier means nothing to the database: the merge writes 0.
         number("Physician_ID", &P::PCPID, FieldFlow::ToHandheld)}};
    return patient;
}

const RecordFields<PtVisit>& recordFields(const PtVisit*) {
    using V = PtVisit;
    // Both identifiers come before the other fields, so a row with a Null in either one throws
    // before any text, date or the archive flag is overwritten.
    static const RecordFields<V> visit{
        QStringLiteral("Visit_T"),
        {number("Visit_ID", &V::VisitID), number("Patient_ID", &V::PatientID),
         // Archiving is the desktop's: the handheld shows it and cannot change it.
         yesNo("Is_History_BT", &V::IsHistory, FieldFlow::ToHandheld),
         text("Assisting_NV", &V::HospitalAccountID, "assisting", "assisting"),
         text("Referring_NV", &V::ReferringMD, "referring physician", "referring"),
         text("Location_NV", &V::Location, "location", "location"), text("Room_NV", &V::Room, "room", "room"),
         text("Notes_NV", &V::Notes, "notes", "notes"), date("DOA_SD", &V::DOA, "admitted"),
         date("Discharge_SD", &V::Discharge, "discharged"),
         text("Medication_NV", &V::Medication, "medication", "medication"),
         text("Visit_Type_Desc_NV", &V::VisitType, "visit type", "type"),
         text("Complaint_NV", &V::Complaint, "complaint", "complaint")}};
    return visit;
}

// A charge's code texts are those of its code rows; the charge row holds the codes' identifiers.
const RecordFields<PtCharge>& recordFields(const PtCharge*) {
    using C = PtCharge;
    // The code texts name their lookup table because their columns are not in Charge_T. Their
    // empty stored names mean no first-given value is kept for them. Charges have a description
    // only: recordColumnValues and fillRecordFromRow take patients and visits.
    static const RecordFields<C> charge{
        QStringLiteral("Charge_T"),
        {number("Charge_ID", &C::ChargeID), number("Visit_ID", &C::VisitID),
         text("CPT_Number_NV", &C::CPT, "procedure code", "", "lkCPT_T"),
         text("CPT_Desc_NV", &C::CPTDesc, "procedure description", "", "lkCPT_T"),
         text("Modifier_Number_NV", &C::Modifier, "modifier", "", "lkModifier_T"),
         text("Modifier_Desc_NV", &C::ModDesc, "modifier description", "", "lkModifier_T"),
         text("ICD_Number_NV", &C::ICD9, "diagnosis code", "", "lkICD_T"),
         text("ICD_Desc_NV", &C::IDC9Desc, "diagnosis description", "", "lkICD_T"),
         date("Procedure_Date_SD", &C::ProcedureDate),
         text("Responsibility_NV", &C::Responsibility, "responsibility", ""),
         text("Attending_NV", &C::Attending, "attending", "")}};
    return charge;
}

// These plain overloads are the only way in to the templates above, so another record type needs
// its own overload here as well as a table.
QHash<QString, QVariant> recordColumnValues(const PtPatient& patient) {
    return columnValuesOf(patient);
}

QHash<QString, QVariant> recordColumnValues(const PtVisit& visit) {
    return columnValuesOf(visit);
}

// Date errors are appended to the caller's list, which is not cleared first, so one list can
// gather those of several rows.
void fillRecordFromRow(const RecordSet& row, PtPatient& patient, QList<RecordError>& dateErrors) {
    fillFromRow(row, patient, dateErrors);
}

void fillRecordFromRow(const RecordSet& row, PtVisit& visit, QList<RecordError>& dateErrors) {
    fillFromRow(row, visit, dateErrors);
}

} // namespace brevoro::conduit
