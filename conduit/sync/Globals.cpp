/*
 * Keeps the state that one HotSync's steps share on a thread: the value set, the system adapter
 * and the handheld's settings. reset clears only the values; the adapter is dropped by its own
 * call, and the settings outlast both.
 */
#include "conduit/sync/Globals.h"

#include "handheld/clsPalmPrefrences.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
thread_local SyncGlobals t_globals;
thread_local std::unique_ptr<palm::SystemAdapter> t_system;
} // namespace

void SyncGlobals::reset(const QDateTime& syncTimeNow) {
    *this = SyncGlobals{};
    syncTime = syncTimeNow;
}

SyncGlobals& syncGlobals() {
    return t_globals;
}

palm::SystemAdapter& systemAdapter() {
    if (!t_system)
        t_system = std::make_unique<palm::SystemAdapter>();
    return *t_system;
}

// The next systemAdapter() call on this thread makes a new adapter, so a reference obtained
// earlier must not be used after this.
void releaseSystemAdapter() {
    t_system.reset();
}

clsPalmPrefrences& palmPreferences() {
    thread_local clsPalmPrefrences t_palmPreferences;
    return t_palmPreferences;
}

} // namespace brevoro::conduit
