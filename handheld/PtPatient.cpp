/*
 * Converts a patient between its members and the bytes of a handheld record, and keeps the checked
 * mark in the TAG byte. Parsing and building follow one field order, with Gender translated
 * between text and byte on the way. A date of birth that is no calendar date is noted without
 * ending the parse.
 */
#include "handheld/PtPatient.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("PtPatient");
// The TAG bits that unchecking keeps.
constexpr quint8 kKeptWhenUnchecked = 0x01 | 0x04 | 0x08;
} // namespace

qint32 PtPatient::GetPatientRecordLength() const {
    // 23 - 7 leaves 16 fixed bytes: three 4-byte numbers, the 2-byte date of birth, and one byte
    // each for Gender and TAG.
    return kFixedLength - kTextCount + recordTextSize(PatientAccount) + recordTextSize(LastName) +
           recordTextSize(FirstName) + recordTextSize(PMSH) + recordTextSize(Phone) +
           recordTextSize(Allergies) + recordTextSize(PCPName);
}

void PtPatient::SetIsChecked(bool value) {
    // Checking only adds a bit, but unchecking also drops the bits outside 0x0D: 0x15 checked is
    // 0x17, and unchecked again it is 0x05. The casts bring the int result of the bit operators
    // back to one byte.
    TAG = value ? quint8(TAG | kCheckedBit) : quint8(TAG & kKeptWhenUnchecked);
}

Parsed<PtPatient> PtPatient::ParsePatient(const QByteArray& vData) {
    Parsed<PtPatient> result;
    PtPatient& p = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParsePatient"), [&] {
        RecordReader reader(vData);
        p.PatientID = reader.getLong();
        p.PatientAccount = reader.getText();
        p.LastName = reader.getText();
        p.FirstName = reader.getText();
        if (auto error = p.DOB.SetWithPalmOSDate(reader.getWord()))
            result.errors.append(*error);
        // A byte other than 0 or 1 becomes empty text here, and empty text is written as 2, so a 5
        // goes back as 2.
        p.Gender = genderText(reader.getByte());
        p.PMSH = reader.getText();
        p.Phone = reader.getText();
        p.Allergies = reader.getText();
        p.PCPName = reader.getText();
        // Read into the field rather than skipped, so that a record built again from this one keeps
        // the handheld's physician identifier instead of 0.
        p.PCPID = reader.getLong();
        p.TAG = reader.getByte();
        p.VisitUniqueID = reader.getLong();
    });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

BuiltRecord PtPatient::CreatePatientDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreatePatientDBRecord"), [&] {
        RecordWriter writer(GetPatientRecordLength());
        writer.putLong(PatientID, "PatientID");
        writer.putText(PatientAccount);
        writer.putText(LastName);
        writer.putText(FirstName);
        writer.putWord(DOB.GetPalmOSDateType());
        writer.putByte(genderByte(Gender), "Gender");
        writer.putText(PMSH);
        writer.putText(Phone);
        writer.putText(Allergies);
        writer.putText(PCPName);
        writer.putLong(PCPID, "PCPID");
        writer.putByte(TAG, "TAG");
        writer.putLong(VisitUniqueID, "VisitUniqueID");
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

// Takes the letters in either case and the digits 0 and 1; other text, including an empty one,
// gives 2.
quint8 PtPatient::genderByte(const QString& gender) {
    if (gender == QLatin1String("0") || gender.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return 0;
    if (gender == QLatin1String("1") || gender.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

QString PtPatient::genderText(quint8 byte) {
    switch (byte) {
    case 0:
        return QStringLiteral("F");
    case 1:
        return QStringLiteral("M");
    default:
        return {};
    }
}

} // namespace brevoro::conduit
