#pragma once

#include "conduit/merge/MergeOutcome.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/RecordAdapter.h"

namespace brevoro::conduit {

// Merges one handheld "Charge" record (any category) into Charge_T. A record without a CPT code is
// deleted from the handheld. A record of a visit created on the handheld follows the visit's new
// Visit_ID. A new record (ChargeID below 0, or an identifier Charge_T no longer holds) joins a charge of
// the same visit, CPT code, modifier, charging physician (the HotSync user) and procedure date in its
// first free ICD slot, or starts a charge of its own; unknown codes are added to their code tables. The
// record then carries the database Charge_ID and Visit_ID (also in `record.data`). A record of a known
// charge changes nothing in Charge_T. Every charge met is recorded in ctx.state.ChargesSeen, the
// charged patient in ctx.state.ChargedPatientIDs.
//
// Afterwards ctx.state.Charge holds the record as it now stands. A failure of the record is logged as a
// Sync Error block and clears ctx.globals.noSyncError.
MergeOutcome SyncCharge(MergeContext& ctx, palm::PalmRecord& record);

// Files the charge just merged (ctx.state.Charge) under the link whose visit it belongs to, or, when no
// link holds its visit, deletes the charge record from the handheld, unless `outcome` (what SyncCharge
// returned for it) says its merge failed.
void AddChargeToPatientLink(MergeContext& ctx, MergeOutcome outcome);

} // namespace brevoro::conduit
