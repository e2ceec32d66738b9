/*
 * Converts one visit between its members and the bytes of a handheld record. Texts of variable
 * length lie between the fixed fields, so a field's position depends on those before it, and one
 * read too many or too few shifts what follows. ParseVisit and CreateVisitDBRecord therefore keep
 * to one order, and GetVisitRecordLength adds up the same fields.
 */
#include "handheld/PtVisit.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("PtVisit");
}

qint32 PtVisit::GetVisitRecordLength() const {
    // 23 - 8 leaves 15 fixed bytes: two 4-byte identifiers, two 2-byte dates, and one byte each
    // for the two booleans and the charge count.
    return kFixedLength - kTextCount + recordTextSize(HospitalAccountID) + recordTextSize(ReferringMD) +
           recordTextSize(Location) + recordTextSize(Room) + recordTextSize(Notes) +
           recordTextSize(Medication) + recordTextSize(VisitType) + recordTextSize(Complaint);
}

Parsed<PtVisit> PtVisit::ParseVisit(const QByteArray& vData) {
    Parsed<PtVisit> result;
    PtVisit& v = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParseVisit"), [&] {
        RecordReader reader(vData);
        v.VisitID = reader.getLong();
        v.PatientID = reader.getLong();
        v.IsHistory = reader.getBoolean();
        v.HospitalAccountID = reader.getText();
        v.ReferringMD = reader.getText();
        v.Location = reader.getText();
        v.Room = reader.getText();
        v.Notes = reader.getText();
        // The two dates are checked one by one, so a record can add an error for each and still
        // count as complete.
        if (auto error = v.DOA.SetWithPalmOSDate(reader.getWord()))
            result.errors.append(*error);
        if (auto error = v.Discharge.SetWithPalmOSDate(reader.getWord()))
            result.errors.append(*error);
        v.Medication = reader.getText();
        v.VisitType = reader.getText();
        v.Complaint = reader.getText();
        v.isPatientDeleted = reader.getBoolean();
        v.VisitNumCharges = reader.getByte();
    });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

BuiltRecord PtVisit::CreateVisitDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreateVisitDBRecord"), [&] {
        RecordWriter writer(GetVisitRecordLength());
        writer.putLong(VisitID, "VisitID");
        writer.putLong(PatientID, "PatientID");
        writer.putBoolean(IsHistory);
        writer.putText(HospitalAccountID);
        writer.putText(ReferringMD);
        writer.putText(Location);
        writer.putText(Room);
        writer.putText(Notes);
        writer.putWord(DOA.GetPalmOSDateType());
        writer.putWord(Discharge.GetPalmOSDateType());
        writer.putText(Medication);
        writer.putText(VisitType);
        writer.putText(Complaint);
        writer.putBoolean(isPatientDeleted);
        // This is a single byte in the record, though the member has 32 bits, so a count above 255
        // has no form there.
        writer.putByte(VisitNumCharges, "VisitNumCharges");
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

} // namespace brevoro::conduit
