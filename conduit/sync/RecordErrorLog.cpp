/*
 * Writes record errors to the HotSync log as separate warnings in list order; an empty list writes
 * nothing, and noSyncError is left to the caller.
 */
#include "conduit/sync/RecordErrorLog.h"

#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

void logRecordErrors(palm::SystemAdapter& system, const QList<RecordError>& errors) {
    for (const RecordError& e : errors)
        system.putLogText(logtext::syncErrorBlock(e.module, e.procedure, {e.number, e.source, e.description}),
                          palm::activity::Warning, true, 0);
}

} // namespace brevoro::conduit
