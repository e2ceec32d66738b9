#pragma once

#include "conduit/merge/MergeOutcome.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/RecordAdapter.h"

namespace brevoro::conduit {

// Merges one handheld "Patients" record of category 0 into Patient_T: finds the desktop patient it
// stands for (by identifier, else by account, else — for a record without account — by names) or adds
// it, applies the conflict rule, writes the database identifier back into the handheld record (and into
// `record.data`), records the identifier pair for the visits, and withdraws a pending send of a
// patient the handheld already holds.
//
// Afterwards ctx.state.Patient holds the merged record with its database PatientID. A failure is
// logged as a Sync Error block and clears ctx.globals.noSyncError, so that the handheld is not
// rewritten. A step that fails (an update, an insert) is logged under its own name and marks
// ctx.state.mergeStepFailed. A patient whose merge completed adds 1 to ctx.globals.numPatientsSynced.
MergeOutcome SyncPatient(MergeContext& ctx, palm::PalmRecord& record);

} // namespace brevoro::conduit
