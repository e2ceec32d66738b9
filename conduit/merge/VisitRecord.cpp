#include "conduit/merge/VisitRecord.h"

#include "conduit/data/RecordSet.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/sync/SyncError.h"

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Visit_Fncts");

// Null and the empty text both give the empty text, never what the record held before.
QString textOf(const RecordSet& row, const QString& column) {
    const QVariant value = row.field(column);
    return value.isNull() ? QString() : value.toString();
}

qint64 identifierOf(const RecordSet& row, const QString& column) {
    const QVariant value = row.field(column);
    if (value.isNull())
        throw ConduitError(94, QStringLiteral("Invalid use of Null"));
    return value.toLongLong();
}

// Null and 31 December 1899, the old desktop's zero date, both mean no date.
void setDate(PalmOSDateType& date, const QVariant& value, QList<RecordError>* dateErrors) {
    const QDate day = value.isNull()                           ? QDate()
                      : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                               : value.toDate();
    if (!day.isValid() || day == QDate(1899, 12, 31)) {
        date.SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
        return;
    }
    if (auto error = date.SetWithPCDate(day); error && dateErrors)
        dateErrors->append(*error);
}
} // namespace

void fillVisitFromRow(const RecordSet& row, const SyncState& state, PtVisit& visit,
                      QList<RecordError>* dateErrors) {
    visit.VisitID = identifierOf(row, QStringLiteral("Visit_ID"));
    visit.PatientID = identifierOf(row, QStringLiteral("Patient_ID"));
    const QVariant history = row.field(QStringLiteral("Is_History_BT"));
    if (!history.isNull())
        visit.IsHistory = history.toBool();
    visit.HospitalAccountID = textOf(row, QStringLiteral("Assisting_NV"));
    visit.ReferringMD = textOf(row, QStringLiteral("Referring_NV"));
    visit.Location = textOf(row, QStringLiteral("Location_NV"));
    visit.Room = textOf(row, QStringLiteral("Room_NV"));
    visit.Notes = textOf(row, QStringLiteral("Notes_NV"));
    setDate(visit.DOA, row.field(QStringLiteral("DOA_SD")), dateErrors);
    setDate(visit.Discharge, row.field(QStringLiteral("Discharge_SD")), dateErrors);
    visit.Medication = textOf(row, QStringLiteral("Medication_NV"));
    visit.VisitType = textOf(row, QStringLiteral("Visit_Type_Desc_NV"));
    visit.Complaint = textOf(row, QStringLiteral("Complaint_NV"));
    visit.isPatientDeleted = false;
    visit.VisitNumCharges = state.chargesSeenForVisit(visit.VisitID);
}

bool SetCurVisitWithRS(const RecordSet& row, const SyncState& state, PtVisit& visit,
                       palm::SystemAdapter& log) {
    QList<RecordError> dateErrors;
    try {
        fillVisitFromRow(row, state, visit, &dateErrors);
        logRecordWarnings(log, dateErrors);
        return true;
    } catch (...) {
        logMergeError(log, Module, QStringLiteral("SetCurVisitWithRS"));
        return false;
    }
}

} // namespace brevoro::conduit
