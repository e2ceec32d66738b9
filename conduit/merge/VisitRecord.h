#pragma once

#include "conduit/merge/SyncState.h"

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class RecordSet;

// Fills a handheld visit from the current row of a Visit_T result set (LookupVisitWID,
// LookupVisitsToAdd): identifiers, texts (Null gives the empty text), the two dates (Null or
// 31 December 1899 give no date), IsHistory (kept when Null), isPatientDeleted False and
// VisitNumCharges, the charges the charge merge met for the visit so far. The record info is not
// touched. Throws BrevoroError for a row it cannot read (a Null identifier); a date the handheld cannot
// hold is left out and reported in `dateErrors`.
void fillVisitFromRow(const RecordSet& row, const SyncState& state, PtVisit& visit,
                      QList<RecordError>* dateErrors = nullptr);

// SetCurVisitWithRS: fillVisitFromRow, every failure written to the log as a Sync Error block
// (Brevoro_Visit_Fncts). False when the row could not be read; the visit then holds a part of it and
// must not be written to the handheld.
bool SetCurVisitWithRS(const RecordSet& row, const SyncState& state, PtVisit& visit,
                       palm::SystemAdapter& log);

} // namespace brevoro::conduit
