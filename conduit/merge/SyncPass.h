#pragma once

#include "conduit/merge/HandheldDatabases.h"
#include "conduit/merge/SyncState.h"

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
class UserInfo;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct SyncGlobals;

// The two-way pass of one HotSync (SyncFast): every handheld patient, visit and charge is merged into
// the database, the charged patients get the HotSync user as charging physician, the handheld is
// rewritten from the database when nothing failed on the way, and the favourites are merged. It owns
// the per-sync state, fresh for every pass. It never raises an error: its error tail logs it.
class SyncPass {
public:
    SyncPass(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery, const palm::UserInfo& userInfo,
             SyncGlobals& globals);

    // Runs the pass. False when an error ended it early (it is logged).
    bool run();

    const SyncState& state() const { return m_state; }
    // Whether the handheld databases were rewritten.
    bool rewritten() const { return m_rewritten; }

private:
    MergeContext context();
    void openAndSize();
    void mergePatients();
    void mergeVisits();
    void mergeCharges();
    void updateChargingPhysicians();
    void settle();
    void exit();
    void logPassError();

    DE1& m_de;
    palm::SystemAdapter& m_system;
    palm::DbQuery& m_dbQuery;
    const palm::UserInfo& m_userInfo;
    SyncGlobals& m_globals;
    SyncState m_state;
    HandheldDatabases m_databases;
    bool m_rewritten = false;
};

} // namespace brevoro::conduit
