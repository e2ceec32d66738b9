#include "conduit/merge/PatientBookkeeping.h"

#include "conduit/data/RecordSet.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Patient_Fncts");

// Null and the empty text both give the empty text.
QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number column that must hold a value: a Null is the failure of the conversion.
qint64 numberOf(const RecordSet& row, const QString& column) {
    const QVariant value = row.field(column);
    if (value.isNull())
        throw ConduitError(94, QStringLiteral("Invalid use of Null"));
    return value.toLongLong();
}

// 31 December 1899 is the zero date of the old desktop: it means no date, like Null.
bool isNoDate(const QVariant& value) {
    if (value.isNull())
        return true;
    const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    return !date.isValid() || date == QDate(1899, 12, 31);
}
} // namespace

void SetCurPatientWithRS(palm::SystemAdapter& system, const RecordSet& row, PtPatient& patient) {
    try {
        patient.PatientID = numberOf(row, QStringLiteral("Patient_ID"));
        patient.PatientAccount = textOf(row.field(QStringLiteral("Patient_Account_NV")));
        patient.FirstName = textOf(row.field(QStringLiteral("First_Name_NV")));
        patient.LastName = textOf(row.field(QStringLiteral("Last_Name_NV")));
        patient.Allergies = textOf(row.field(QStringLiteral("Allergies_NV")));
        const QVariant dob = row.field(QStringLiteral("DOB_SD"));
        if (isNoDate(dob))
            patient.DOB.SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
        else if (auto error = patient.DOB.SetWithPCDate(dob.toDate())) {
            // The handheld's date word cannot hold it: the record goes without, and the log says so.
            patient.DOB.SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
            logRecordErrors(system, {*error});
        }
        patient.Gender = textOf(row.field(QStringLiteral("Gender_CH")));
        patient.Phone = textOf(row.field(QStringLiteral("Phone_NV")));
        patient.PCPName = textOf(row.field(QStringLiteral("Physician_Name_NV")));
        patient.PCPID = numberOf(row, QStringLiteral("Physician_ID"));
        patient.PMSH.clear();
    } catch (...) {
        system.putLogText(
            logtext::syncErrorBlock(Module, QStringLiteral("SetCurPatientWithRS"), currentErrorInfo()),
            palm::activity::Warning, true, 0);
    }
}

void DeletePatients(SyncState& state) {
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link) {
        if (!link->IsChecked && !link->hasHandheldCharges())
            link->IsChecked = true;
        else if (link->IsChecked)
            state.CheckedPatients.push_back({link->PatientID, link->VisitID});
    }
}

} // namespace brevoro::conduit
