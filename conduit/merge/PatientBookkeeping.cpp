/*
 * Two independent helpers for patient records. One fills a handheld patient from a database row
 * and turns a failure into a log entry; the other goes through the patient links, ticking those
 * without handheld charges and collecting those already ticked.
 */
#include "conduit/merge/PatientBookkeeping.h"

#include "conduit/data/RecordSet.h"
#include "conduit/merge/RecordFields.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

#include <utility>

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Patient_Fncts");
} // namespace

void SetCurPatientWithRS(palm::SystemAdapter& system, const RecordSet& row, PtPatient& patient) {
    // A date the handheld's date word cannot hold: the record goes without, and the log says so.
    QList<RecordError> dateErrors;
    try {
        fillRecordFromRow(row, patient, dateErrors);
        // Cleared after the fill, so nothing the row put there stays in the record.
        patient.PMSH.clear();
        // The list is emptied before the call, so if logging throws, the catch block does not log
        // the same date errors twice.
        logRecordErrors(system, std::exchange(dateErrors, {}));
    } catch (...) {
        logRecordErrors(system, dateErrors);
        system.putLogText(
            logtext::syncErrorBlock(Module, QStringLiteral("SetCurPatientWithRS"), currentErrorInfo()),
            palm::activity::Warning, true, 0);
    }
}

void DeletePatients(SyncState& state) {
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link) {
        // A link ticked here is not collected in the same pass. With A ticked, B unticked without
        // charges and C unticked with charges, B becomes ticked, only A is collected and C stays
        // as it was.
        if (!link->IsChecked && !link->hasHandheldCharges())
            link->IsChecked = true;
        else if (link->IsChecked)
            state.CheckedPatients.push_back({link->PatientID, link->VisitID});
    }
}

} // namespace brevoro::conduit
