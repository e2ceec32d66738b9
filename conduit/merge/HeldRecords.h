#pragma once

#include "conduit/merge/SyncState.h"

#include <QSet>

namespace brevoro::conduit {

// A handheld patient, its visits and their charges are one family on the handheld: the patient record
// points to its visit record, and the visit and charge records carry the identifiers of their parents.
// When one record of a family is held, the whole family stays on the handheld as it was read, so
// that the records still point to one another and everything is merged again, together, at the next
// HotSync. Marks the held families' records held; a record held only because of its family gets
// `reason` naming the record that holds it.
void holdFamilies(std::vector<HandheldEntry>& entries);

// The database rows that held records stand for: the rewrite neither writes them to the handheld (the
// held record is there) nor clears their send flags.
struct HeldRows {
    QSet<qint64> patients;
    QSet<qint64> visits;
};
HeldRows heldRows(const std::vector<HandheldEntry>& entries);

} // namespace brevoro::conduit
