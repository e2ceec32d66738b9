/*
 * Builds a temporary user manager on each call and keeps no list.
 */
#include "desktop/core/HotSyncUsers.h"

#include "platform/palm/UserManager.h"

namespace brevoro {

QStringList hotSyncUserNames() {
    return palm::UserManager().userNames();
}

} // namespace brevoro
