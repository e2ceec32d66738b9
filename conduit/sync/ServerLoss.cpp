#include "conduit/sync/ServerLoss.h"

#include "common/Error.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

bool handlingServerLoss() {
    try {
        throw;
    } catch (const BrevoroError& error) {
        return error.number() == errnum::kServerUnreachable;
    } catch (...) {
        return false;
    }
}

void passOnServerLoss() {
    if (handlingServerLoss())
        throw;
}

QString serverLossLine(const QString& step, const QString& description) {
    return ConduitName + QStringLiteral(" - The HotSync stopped at ") + step + QStringLiteral(": ") + description;
}

bool logServerLoss(palm::SystemAdapter& system, const QString& step) {
    QString description;
    try {
        throw;
    } catch (const BrevoroError& error) {
        if (error.number() != errnum::kServerUnreachable)
            return false;
        description = error.description();
    } catch (...) {
        return false;
    }
    SyncGlobals& globals = syncGlobals();
    globals.noSyncError = false;
    if (globals.serverLossLogged)
        return true;
    globals.serverLossLogged = true;
    try {
        system.putLogText(serverLossLine(step, description), palm::activity::Warning, true, 0);
    } catch (...) {
        // A log that cannot be written is no reason to fail a second time.
    }
    return true;
}

} // namespace brevoro::conduit
