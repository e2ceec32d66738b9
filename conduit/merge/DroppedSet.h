#pragma once

#include "platform/palm/DatabaseSet.h"

#include <QString>

namespace brevoro::conduit {

class DE1;

// A handheld set that was committed but never put in place, because the handheld's files changed after
// the HotSync stopped (palm::databaseset::Recovery::Superseded): what the commit took for sent is sent
// again. Its records' origin rows are no longer marked sent back, so the records the handheld still holds
// merge under the ordinary rules, and every desktop patient and visit the set carried is flagged for the
// handheld again. One transaction.
void takeBackDroppedSet(DE1& de, const QString& user, const palm::databaseset::Recovery& recovery);

} // namespace brevoro::conduit
