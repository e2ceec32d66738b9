/*
 * Converts one charge between its members and the bytes of a handheld record. ParseCharge and
 * CreateChargeDBRecord go through the members in the same sequence, and GetChargeRecordLength
 * gives the writer the size of the result. A new field therefore means a change to all three and
 * to the constants in the header.
 */
#include "handheld/PtCharge.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("PtCharge");
}

qint32 PtCharge::GetChargeRecordLength() const {
    // 18 - 8 leaves 10 fixed bytes: 4 for each of the two identifiers and 2 for the date word.
    return kFixedLength - kTextCount + recordTextSize(CPT) + recordTextSize(CPTDesc) +
           recordTextSize(Modifier) + recordTextSize(ModDesc) + recordTextSize(ICD9) +
           recordTextSize(IDC9Desc) + recordTextSize(Responsibility) + recordTextSize(Attending);
}

Parsed<PtCharge> PtCharge::ParseCharge(const QByteArray& vData) {
    Parsed<PtCharge> result;
    PtCharge& c = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParseCharge"), [&] {
        RecordReader reader(vData);
        c.ChargeID = reader.getLong();
        c.VisitID = reader.getLong();
        c.CPT = reader.getText();
        c.CPTDesc = reader.getText();
        c.Modifier = reader.getText();
        c.ModDesc = reader.getText();
        c.ICD9 = reader.getText();
        c.IDC9Desc = reader.getText();
        // The date word is read whether or not it forms a date, so the reader stands at
        // Responsibility either way and the parse goes on with the error noted.
        if (auto error = c.ProcedureDate.SetWithPalmOSDate(reader.getWord()))
            result.errors.append(*error);
        c.Responsibility = reader.getText();
        c.Attending = reader.getText();
    });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

BuiltRecord PtCharge::CreateChargeDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreateChargeDBRecord"), [&] {
        RecordWriter writer(GetChargeRecordLength());
        writer.putLong(ChargeID, "ChargeID");
        writer.putLong(VisitID, "VisitID");
        writer.putText(CPT);
        writer.putText(CPTDesc);
        writer.putText(Modifier);
        writer.putText(ModDesc);
        writer.putText(ICD9);
        writer.putText(IDC9Desc);
        // A charge without a valid date writes 1, so a word 0 read from the handheld goes back as
        // 1.
        writer.putWord(ProcedureDate.GetPalmOSDateType());
        writer.putText(Responsibility);
        writer.putText(Attending);
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

} // namespace brevoro::conduit
