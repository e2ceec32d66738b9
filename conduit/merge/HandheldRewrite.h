#pragma once

#include "conduit/merge/SyncState.h"

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct HandheldDatabases;

// Rewrites the handheld's patients, visits and charges from the database once the handheld pass has
// merged everything: the patients that stay on the handheld (DeletePatients) are flagged, the flagged
// visits and patients (or every active patient, with SyncAllActivePatients) and the handheld charges of
// the checked patients' visits are written, and every Add_To_Palm_BT flag is cleared.
//
// Every record is built before anything is written, and each handheld database is then replaced in
// one step; the flag changes commit only with the handheld. A failure anywhere (a row that makes no
// record, a value too long for its record, a write that fails) throws and leaves the handheld and the
// flags as they were. Patient records of categories other than 0 and 1, which the pass does not merge,
// are kept. The databases are open again afterwards.
void RewriteHandheld(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery, bool syncAllActivePatients,
                     SyncState& state, HandheldDatabases& databases);

} // namespace brevoro::conduit
