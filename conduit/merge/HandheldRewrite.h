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
// the checked patients' visits are written, and the send flags of what was written are cleared.
//
// What the pass decided for each handheld record (HandheldEntry) is followed: held records go back as
// they were read, dirty marks and record ids included, carried records under their own record ids; so
// do patient records of categories other than 0 and 1, which the pass does not merge. The rows the held
// records stand for are not written and keep their send flags, and so do the flagged visits of a held
// patient, which are written all the same.
//
// A desktop row that makes no handheld record (a memo too long for one) is left out with a log line
// naming it, keeps its send flag, and everything else is written.
//
// The three databases are replaced as one set (palm::databaseset) whose token commits in the same
// transaction as the send flags, and with it the user's origin rows are marked sent back (but those of
// held records): after a crash at any point the handheld holds the old set with the old flags or the new set with the
// new ones. A failure before the commit throws and leaves the handheld and the database as they were. A
// commit whose answer was lost throws too, but leaves the new set's files for the next HotSync, which asks
// the database whether it took the set and finishes or discards it.
struct HandheldFiles {
    const palm::PdbFile& patients;
    const palm::PdbFile& visits;
    const palm::PdbFile& charges;
};
struct RewriteResult {
    qint32 patientsAdded = 0; // patients the handheld did not hold before and now does
    qint32 rowsLeftOut = 0;   // desktop rows that made no handheld record
};
RewriteResult RewriteHandheld(DE1& de, palm::SystemAdapter& system, const QString& user, const QString& deviceDir,
                              bool syncAllActivePatients, SyncState& state, HandheldDatabases& databases,
                              const HandheldFiles& asRead);

} // namespace brevoro::conduit
