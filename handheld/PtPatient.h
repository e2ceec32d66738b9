#pragma once

#include "handheld/HandheldRecordInfo.h"
#include "handheld/PalmOSDateType.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// One record of the handheld "Patients" database.
class PtPatient : public HandheldRecordInfo {
public:
    // Fixed-width fields (16 bytes) and one zero byte for each of the 7 texts.
    static constexpr qint32 kFixedLength = 23;
    static constexpr qint32 kTextCount = 7;
    static constexpr quint8 kCheckedBit = 0x02;

    qint64 PatientID = 0; // the database's Patient_ID; 0 or less: created on the handheld
    QString PatientAccount;
    QString LastName;
    QString FirstName;
    PalmOSDateType DOB;
    QString Gender; // "F", "M" or "" as read; "0"/"F", "1"/"M" or anything else when written
    QString PMSH;
    QString Phone;
    QString Allergies;
    QString PCPName;
    qint64 PCPID = 0;
    quint8 TAG = 0;
    qint64 VisitUniqueID = 0; // record id of this patient's visit record in "Visits"

    qint32 GetPatientRecordLength() const;
    void SetIsChecked(bool value);
    bool IsPatientChecked() const { return (TAG & kCheckedBit) != 0; }

    // A fresh patient from a record's bytes.
    static Parsed<PtPatient> ParsePatient(const QByteArray& vData);
    // The record's bytes, exactly GetPatientRecordLength() of them.
    BuiltRecord CreatePatientDBRecord() const;

    // The gender byte of a Gender text, and the text of a gender byte.
    static quint8 genderByte(const QString& gender);
    static QString genderText(quint8 byte);
};

} // namespace brevoro::conduit
