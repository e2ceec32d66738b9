#pragma once

#include "platform/palm/DatabaseSet.h"

#include <QString>

namespace brevoro::conduit {

class DE1;

// A handheld set that was committed but never put in place (or taken back from it), because the
// handheld's files changed after the HotSync stopped (palm::databaseset::Recovery::Superseded): what the
// commit took for sent is sent again. Its records' origin rows are no longer marked sent back, so the
// records the handheld still holds merge under the ordinary rules; every desktop patient and visit the set
// carried that the handheld does not hold is flagged for the handheld again (one it holds is simply
// there); and the set's token is no longer the user's committed one. One transaction, committed before
// any file of the set is removed: a crash after it finds the set no longer committed.
void takeBackDroppedSet(DE1& de, const QString& user, const palm::databaseset::Recovery& recovery);

} // namespace brevoro::conduit
