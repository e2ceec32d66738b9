#pragma once

#include <QStringList>

namespace brevoro {

// The HotSync user names of this PC, in the user manager's order.
QStringList hotSyncUserNames();

} // namespace brevoro
