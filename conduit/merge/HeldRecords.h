#pragma once

#include "conduit/merge/SyncState.h"

#include <QSet>

namespace brevoro::conduit {

// The decision for the records the merges left: a record is held only when its own merge failed or
// when it cannot merge without a record that is held (the merges skip a visit whose patient has no
// database identifier, and a charge whose visit has none); such a record's reason names the held record
// it waits for. A record that merged is never held for a relative's sake: when its parent is held it
// is carried back under its own record id (HandheldEntry::carried), no longer dirty.
void decideRecords(std::vector<HandheldEntry>& entries);

// The database rows that held records stand for: the rewrite neither writes them to the handheld (the
// held record is there) nor clears their send flags.
struct HeldRows {
    QSet<qint64> patients;
    QSet<qint64> visits;
};
HeldRows heldRows(const std::vector<HandheldEntry>& entries);

// A held record as it goes back: as it was read, dirty mark included, with the parent identifier the
// database gave in this HotSync written in (a visit of a patient made on the handheld that merged, a
// charge of such a visit), so that it merges at the next HotSync, when the identifiers of this one are
// forgotten. A record that does not parse goes back byte for byte.
palm::PdbRecord heldRecordAsWritten(const HandheldEntry& entry, const SyncState& state);

} // namespace brevoro::conduit
