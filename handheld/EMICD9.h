#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One ICD-9 favourite: a record of the handheld database "EMIcd9_Zvek".
class EMICD9 : public HandheldRecordInfo {
public:
    // The 4-byte MRU and one zero byte for each of the 2 texts.
    static constexpr qint32 kFixedLength = 6;
    static constexpr qint32 kTextCount = 2;

    qint32 MRU = 0; // the handheld application's own value, carried as it is
    QString EM_ICD9;
    QString EM_ICD9_Desc;

    qint32 GetEMRecordLength() const;
    static Parsed<EMICD9> ParseEMICD(const QByteArray& vData);
    BuiltRecord CreateEMICDDBRecord() const;
};

} // namespace brevoro::conduit
