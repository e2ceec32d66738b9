#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One name and value pair of the handheld "Preference" database.
class BrevoroPrefs : public HandheldRecordInfo {
public:
    // One zero byte for each of the 2 texts.
    static constexpr qint32 kFixedLength = 2;
    static constexpr qint32 kTextCount = 2;

    QString FieldName;
    QString FieldValue;

    qint32 GetPrefRecordLength() const;
    static Parsed<BrevoroPrefs> ParsePref(const QByteArray& vData);
    BuiltRecord CreatePrefDBRecord() const;
};

} // namespace brevoro::conduit
