/*
 * Reads and writes the handheld record of one ICD-9 entry: a 4-byte number followed by two texts,
 * in the same order both ways.
 */
#include "handheld/EMICD9.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("EMICD9");
}

qint32 EMICD9::GetEMRecordLength() const {
    // 6 - 2 leaves the 4 bytes of MRU, because the zero byte of each text is already part of its
    // recordTextSize.
    return kFixedLength - kTextCount + recordTextSize(EM_ICD9) + recordTextSize(EM_ICD9_Desc);
}

Parsed<EMICD9> EMICD9::ParseEMICD(const QByteArray& vData) {
    Parsed<EMICD9> result;
    EMICD9& f = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParseEMICD"), [&] {
        RecordReader reader(vData);
        f.MRU = reader.getLong();
        f.EM_ICD9 = reader.getText();
        f.EM_ICD9_Desc = reader.getText();
    });
    if (failure)
        result.errors.append(*failure);
    // Complete means that no BrevoroError ended the reading; bytes left over after the second text
    // are not looked at here.
    result.complete = !failure;
    return result;
}

BuiltRecord EMICD9::CreateEMICDDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreateEMICDDBRecord"), [&] {
        RecordWriter writer(GetEMRecordLength());
        writer.putLong(MRU, "MRU");
        writer.putText(EM_ICD9);
        writer.putText(EM_ICD9_Desc);
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

} // namespace brevoro::conduit
