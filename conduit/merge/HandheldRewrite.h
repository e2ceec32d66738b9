#pragma once

#include "conduit/merge/SyncState.h"

namespace brevoro::palm {
class SystemAdapter;
class PdbFile;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct HandheldDatabases;

// Rewrites the handheld's patients, visits and charges from the database once the handheld pass has
// merged everything: the patients that stay on the handheld (DeletePatients) are flagged, the flagged
// visits and patients (or every active patient, with SyncAllActivePatients) and the handheld charges of
// the checked patients' visits are written, and every Add_To_Palm_BT flag is cleared.
//
// The held records of state.Entries go back exactly as they were read (`asRead`), dirty marks and
// record ids included, and so do patient records of categories other than 0 and 1, which the pass does
// not merge; the rows the held records stand for are neither written nor lose their send flags.
//
// Every record is built before anything is written, and each handheld database is then replaced in
// one step; the flag changes commit only after the handheld's files hold what they stand for. A failure
// anywhere (a row that makes no record, a value too long for its record, a write that fails) throws and
// leaves the handheld and the flags as they were.
//
// Returns how many patients the handheld did not hold before and now does.
struct HandheldFiles {
    const palm::PdbFile& patients;
    const palm::PdbFile& visits;
    const palm::PdbFile& charges;
};
qint32 RewriteHandheld(DE1& de, palm::SystemAdapter& system, bool syncAllActivePatients, SyncState& state,
                       HandheldDatabases& databases, const HandheldFiles& asRead);

} // namespace brevoro::conduit
