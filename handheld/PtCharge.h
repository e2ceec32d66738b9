#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/PalmOSDateType.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One record of the handheld "Charge" database.
class PtCharge : public HandheldRecordInfo {
public:
    // Fixed-width fields (10 bytes) and one zero byte for each of the 8 texts.
    static constexpr qint32 kFixedLength = 18;
    static constexpr qint32 kTextCount = 8;

    qint64 ChargeID = 0; // the database's Charge_ID; below 0: created on the handheld
    qint64 VisitID = 0;
    QString CPT; // procedure code number
    QString CPTDesc;
    QString Modifier;
    QString ModDesc;
    QString ICD9; // one diagnosis code number
    QString IDC9Desc;
    PalmOSDateType ProcedureDate;
    QString Responsibility;
    QString Attending;

    qint32 GetChargeRecordLength() const;

    static Parsed<PtCharge> ParseCharge(const QByteArray& vData);
    BuiltRecord CreateChargeDBRecord() const;
};

} // namespace brevoro::conduit
