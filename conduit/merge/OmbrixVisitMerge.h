#pragma once

namespace brevoro::palm {
struct PalmRecord;
} // namespace brevoro::palm

namespace brevoro::conduit {

struct MergeContext;

// OMBRIX_SyncVisit: merges one handheld visit record of an Ombrix patient (Patient_Type_ID 1) into
// Visit_T. The caller hands the record with its patient id already translated through the patient
// pairs (the visit merge does that before it asks for the patient's type), so it is not translated
// again. All visit records of one patient land on the first visit the database holds for it; a visit
// is added only for a patient without one. The handheld record always overwrites the desktop visit.
// Afterwards ctx.state.Visit holds the record with its database ids and `record` the bytes as now
// stored. Every failure is logged as a Sync Error block of OMBRIX_Visit_Fncts and keeps the handheld
// from being rewritten.
void OMBRIX_SyncVisit(MergeContext& ctx, palm::PalmRecord& record);

} // namespace brevoro::conduit
