/*
 * Derives what the merge of a visit needs from the visit itself: the update and insert pair to
 * run, the winner of a conflict and the column values. Nothing here runs a command or keeps state.
 */
#include "conduit/merge/VisitMergeRules.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/merge/RecordFields.h"

namespace brevoro::conduit {

VisitCommandVariant visitCommandVariant(bool doaPresent, bool dischargePresent) {
    if (doaPresent && dischargePresent)
        return {cmd::UpdateVisitWDOAWDischarge, cmd::InsertVisitWDOAWDischarge};
    if (!doaPresent && !dischargePresent)
        return {cmd::UpdateVisitWNoDates, cmd::InsertVisitWNoDates};
    if (doaPresent)
        return {cmd::UpdateVisitWDOA, cmd::InsertVisitWDOA};
    // Reached only with a discharge date and no DOA, the last of the four combinations.
    return {cmd::UpdateVisitWDischarge, cmd::InsertVisitWDischarge};
}

VisitCommandVariant visitCommandVariant(const PtVisit& visit) {
    return visitCommandVariant(visit.DOA.IsValidDate(), visit.Discharge.IsValidDate());
}

ConflictOutcome decideVisitConflict(bool changedOnHandheld, const QDateTime& lastHotSync,
                                    const QVariant& rowLastUpdate, bool olderThanRow) {
    // The two flags swap places in this call; both are bool, so a mix-up would still compile.
    return decideConflict(olderThanRow, changedOnHandheld, lastHotSync, rowLastUpdate);
}

QHash<QString, QVariant> visitColumnValues(const PtVisit& visit, const QDateTime& syncTime) {
    QHash<QString, QVariant> values = recordColumnValues(visit);
    // Inserted last, so the sync time replaces any value already held under this name.
    values.insert(QStringLiteral("Last_Update_Date_DT"), syncTime);
    return values;
}

} // namespace brevoro::conduit
