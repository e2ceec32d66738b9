#include "desktop/core/HotSyncUsers.h"

#include "common/Error.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/UserManager.h"

namespace brevoro {

QStringList hotSyncUserNames() {
    try {
        const palm::UserManager manager;
        palm::UserData user(manager.root()); // one object, made to stand for each user in turn
        QStringList names;
        const qint32 count = manager.getUserCount();
        for (qint32 index = 0; index < count; ++index) {
            if (user.assignUserId(manager.getUserId(index)))
                names.append(user.username());
        }
        return names;
    } catch (const BrevoroError& e) {
        throw BrevoroError(e.number(), e.description(), e.source());
    }
}

} // namespace brevoro
