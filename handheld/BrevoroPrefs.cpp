/*
 * Converts one name and value pair to the bytes of a handheld record and back, with the name first
 * both ways.
 */
#include "handheld/BrevoroPrefs.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("BrevoroPrefs");
}

qint32 BrevoroPrefs::GetPrefRecordLength() const {
    // kFixedLength includes the zero byte of each text and recordTextSize counts it again, so
    // kTextCount comes off; here 2 - 2 leaves just the sizes of the two texts.
    return kFixedLength - kTextCount + recordTextSize(FieldName) + recordTextSize(FieldValue);
}

Parsed<BrevoroPrefs> BrevoroPrefs::ParsePref(const QByteArray& vData) {
    Parsed<BrevoroPrefs> result;
    BrevoroPrefs& p = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParsePref"), [&] {
        RecordReader reader(vData);
        // Goes straight into the result, so the name stays usable when reading the value fails;
        // findPreference relies on that.
        p.FieldName = reader.getText();
        p.FieldValue = reader.getText();
    });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

BuiltRecord BrevoroPrefs::CreatePrefDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreatePrefDBRecord"), [&] {
        RecordWriter writer(GetPrefRecordLength());
        writer.putText(FieldName);
        writer.putText(FieldValue);
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

} // namespace brevoro::conduit
