#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/PalmOSDateType.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One record of the handheld "Visits" database.
class PtVisit : public HandheldRecordInfo {
public:
    // Fixed-width fields (15 bytes) and one zero byte for each of the 8 texts.
    static constexpr qint32 kFixedLength = 23;
    static constexpr qint32 kTextCount = 8;

    qint64 VisitID = 0; // the database's Visit_ID; 0 or less: created on the handheld
    qint64 PatientID = 0;
    bool IsHistory = false;
    QString HospitalAccountID; // carries Assisting_NV
    QString ReferringMD;
    QString Location;
    QString Room;
    QString Notes;
    PalmOSDateType DOA;
    PalmOSDateType Discharge;
    QString Medication;
    QString VisitType;
    QString Complaint;
    bool isPatientDeleted = false;
    qint32 VisitNumCharges = 0; // 0 to 255 in the record

    qint32 GetVisitRecordLength() const;

    static Parsed<PtVisit> ParseVisit(const QByteArray& vData);
    BuiltRecord CreateVisitDBRecord() const;
};

} // namespace brevoro::conduit
