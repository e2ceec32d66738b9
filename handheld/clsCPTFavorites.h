#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One CPT favourite: a record of the handheld database "FavCPT_Codes_Zvek".
class clsCPTFavorites : public HandheldRecordInfo {
public:
    // One zero byte for each of the 2 texts.
    static constexpr qint32 kFixedLength = 2;
    static constexpr qint32 kTextCount = 2;

    QString CPT_Num;
    QString CPT_Desc;

    qint32 GetCPTFavRecordLength() const;
    static Parsed<clsCPTFavorites> ParseCPTFav(const QByteArray& vData);
    BuiltRecord CreateCPTFavDBRecord() const;
};

} // namespace brevoro::conduit
