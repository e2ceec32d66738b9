#include "conduit/merge/VisitMergeRules.h"

#include "conduit/data/DE1CommandNames.h"

namespace brevoro::conduit {

VisitCommandVariant visitCommandVariant(bool doaPresent, bool dischargePresent) {
    if (doaPresent && dischargePresent)
        return {cmd::UpdateVisitWDOAWDischarge, cmd::InsertVisitWDOAWDischarge};
    if (!doaPresent && !dischargePresent)
        return {cmd::UpdateVisitWNoDates, cmd::InsertVisitWNoDates};
    if (doaPresent)
        return {cmd::UpdateVisitWDOA, cmd::InsertVisitWDOA};
    return {cmd::UpdateVisitWDischarge, cmd::InsertVisitWDischarge};
}

VisitCommandVariant visitCommandVariant(const PtVisit& visit) {
    return visitCommandVariant(visit.DOA.IsValidDate(), visit.Discharge.IsValidDate());
}

ConflictOutcome decideVisitConflict(bool changedOnHandheld, const QDateTime& lastHotSync,
                                    const QVariant& rowLastUpdate, bool olderThanRow) {
    return decideConflict(olderThanRow, changedOnHandheld, lastHotSync, rowLastUpdate);
}

QHash<QString, QVariant> visitColumnValues(const PtVisit& visit, const QDateTime& syncTime) {
    QHash<QString, QVariant> values{
        {QStringLiteral("Visit_ID"), visit.VisitID},
        {QStringLiteral("Patient_ID"), visit.PatientID},
        {QStringLiteral("Referring_NV"), visit.ReferringMD},
        {QStringLiteral("Location_NV"), visit.Location},
        {QStringLiteral("Room_NV"), visit.Room},
        {QStringLiteral("Notes_NV"), visit.Notes},
        {QStringLiteral("Medication_NV"), visit.Medication},
        {QStringLiteral("Visit_Type_Desc_NV"), visit.VisitType},
        {QStringLiteral("Complaint_NV"), visit.Complaint},
        {QStringLiteral("Last_Update_Date_DT"), syncTime},
        {QStringLiteral("Assisting_NV"), visit.HospitalAccountID},
    };
    if (visit.DOA.IsValidDate())
        values.insert(QStringLiteral("DOA_SD"), visit.DOA.GetPCDate());
    if (visit.Discharge.IsValidDate())
        values.insert(QStringLiteral("Discharge_SD"), visit.Discharge.GetPCDate());
    return values;
}

} // namespace brevoro::conduit
