/*
 * Converts a favourite to and from handheld bytes, with CPT_Num before CPT_Desc in both
 * directions. Both conversions run inside runRecordOperation, whose optional error decides whether
 * the result is complete.
 */
#include "handheld/clsCPTFavorites.h"

#include "handheld/RecordReader.h"
#include "handheld/RecordWriter.h"

namespace brevoro::conduit {

namespace {
const QString kModule = QStringLiteral("clsCPTFavorites");
}

qint32 clsCPTFavorites::GetCPTFavRecordLength() const {
    // recordTextSize already counts each text's zero byte, so kTextCount is taken off the fixed
    // length: texts of 5 and 10 characters give 2 - 2 + 6 + 11 = 17 bytes.
    return kFixedLength - kTextCount + recordTextSize(CPT_Num) + recordTextSize(CPT_Desc);
}

Parsed<clsCPTFavorites> clsCPTFavorites::ParseCPTFav(const QByteArray& vData) {
    Parsed<clsCPTFavorites> result;
    clsCPTFavorites& f = result.record;
    const auto failure = runRecordOperation(kModule, QStringLiteral("ParseCPTFav"), [&] {
        RecordReader reader(vData);
        f.CPT_Num = reader.getText();
        f.CPT_Desc = reader.getText();
    });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

BuiltRecord clsCPTFavorites::CreateCPTFavDBRecord() const {
    BuiltRecord built;
    built.error = runRecordOperation(kModule, QStringLiteral("CreateCPTFavDBRecord"), [&] {
        RecordWriter writer(GetCPTFavRecordLength());
        writer.putText(CPT_Num);
        writer.putText(CPT_Desc);
        built.bytes = writer.finish();
    });
    if (built.error)
        built.bytes.clear();
    return built;
}

} // namespace brevoro::conduit
