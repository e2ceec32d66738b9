#pragma once

namespace brevoro::palm {
struct PalmRecord;
} // namespace brevoro::palm

namespace brevoro::conduit {

struct MergeContext;

// OMBRIX_SyncPatient: merges one handheld patient record of category 1 (a patient of the Ombrix
// application) into Patient_T, matching by the record's Patient_ID, else by its account; a record
// without an account is never matched by account. Afterwards ctx.state.Patient holds the merged
// record, its PatientID the database Patient_ID whenever the record was matched or added, and
// `record` the bytes as now stored on the handheld. Every failure is logged as a Sync Error block of
// OMBRIX_Patient_Fncts and keeps the handheld from being rewritten; a record counts as synchronized
// only when its merge completed.
void OMBRIX_SyncPatient(MergeContext& ctx, palm::PalmRecord& record);

} // namespace brevoro::conduit
