#pragma once

#include "conduit/merge/MergeOutcome.h"

namespace brevoro::palm {
struct PalmRecord;
} // namespace brevoro::palm

namespace brevoro::conduit {

struct MergeContext;

// OMBRIX_SyncVisit: merges one handheld visit record of an Ombrix patient (Patient_Type_ID 1) into
// Visit_T. The caller hands the record with its patient id already translated through the patient
// pairs (the visit merge does that before it asks for the patient's type), so it is not translated
// again. All visit records of one patient land on the first visit the database holds for it, and the
// handheld record always overwrites it; a patient without a visit gets a new one, whatever visit id
// the record carries. Afterwards ctx.state.Visit holds the record with its database ids and `record`
// the bytes as now stored on the handheld. Every failure is logged as a Sync Error block of
// OMBRIX_Visit_Fncts, clears ctx.globals.noSyncError and gives MergeOutcome::Failed.
MergeOutcome OMBRIX_SyncVisit(MergeContext& ctx, palm::PalmRecord& record);

} // namespace brevoro::conduit
