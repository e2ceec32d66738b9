/*
 * Turns a Visit_T row into a handheld visit, with a throwing form and one that logs and returns
 * false. The logging form calls the throwing one, so both fill a visit alike.
 */
#include "conduit/merge/VisitRecord.h"

#include "conduit/data/RecordSet.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/RecordFields.h"

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Visit_Fncts");
} // namespace

void fillVisitFromRow(const RecordSet& row, const SyncState& state, PtVisit& visit,
                      QList<RecordError>* dateErrors) {
    QList<RecordError> errors;
    fillRecordFromRow(row, visit, errors);
    if (dateErrors)
        dateErrors->append(errors);
    visit.isPatientDeleted = false;
    // Must follow fillRecordFromRow: the count is looked up by the VisitID that call has just
    // filled.
    visit.VisitNumCharges = state.chargesSeenForVisit(visit.VisitID);
}

bool SetCurVisitWithRS(const RecordSet& row, const SyncState& state, PtVisit& visit,
                       palm::SystemAdapter& log) {
    QList<RecordError> dateErrors;
    try {
        fillVisitFromRow(row, state, visit, &dateErrors);
        // Unusable dates are only warnings: they are logged and the visit still counts as read.
        logRecordWarnings(log, dateErrors);
        return true;
    } catch (...) {
        logMergeError(log, Module, QStringLiteral("SetCurVisitWithRS"));
        return false;
    }
}

} // namespace brevoro::conduit
