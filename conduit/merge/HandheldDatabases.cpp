/*
 * Fills the three owning pointers, and empties them before the rewrite replaces the database
 * files.
 */
#include "conduit/merge/HandheldDatabases.h"

#include "platform/palm/DbQuery.h"

namespace brevoro::conduit {

// If a later open throws, adapters already assigned stay held; release() still drops them.
void HandheldDatabases::open(palm::DbQuery& dbQuery) {
    patients = dbQuery.openRecordDb(QStringLiteral("Patients"));
    visits = dbQuery.openRecordDb(QStringLiteral("Visits"));
    charges = dbQuery.openRecordDb(QStringLiteral("Charge"));
}

void HandheldDatabases::release() {
    patients.reset();
    visits.reset();
    charges.reset();
}

} // namespace brevoro::conduit
