#pragma once

#include "conduit/merge/MergeOutcome.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/RecordAdapter.h"

namespace brevoro::conduit {

// Merges one handheld "Visits" record (any category) into Visit_T: follows its patient's new database
// identifier, hands a visit of the second application's patients (Patient_Type_ID 1) to
// OMBRIX_SyncVisit, and otherwise updates the matching row or the handheld record by the conflict rule, or
// adds the visit and writes its new Visit_ID back into the handheld record (and into `record.data`).
//
// Afterwards ctx.state.Visit holds the record as it now stands. A visit whose patient is not in
// Patient_T, or any other failure of the record, is logged as a Sync Error block and clears
// ctx.globals.noSyncError.
MergeOutcome SyncVisit(MergeContext& ctx, palm::PalmRecord& record);

// Files the visit just merged (ctx.state.Visit) under the link of its patient, or, when no handheld
// patient record of this HotSync is its patient, deletes the visit record from the handheld, unless
// `outcome` (what SyncVisit returned for it) says its merge failed.
void AddVisitToPatientLink(MergeContext& ctx, MergeOutcome outcome);

} // namespace brevoro::conduit
