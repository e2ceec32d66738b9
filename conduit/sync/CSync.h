#pragma once

#include "platform/palm/SystemAdapter.h"

#include <memory>
#include <optional>

namespace brevoro::palm {
class DbQuery;
} // namespace brevoro::palm

namespace brevoro::conduit {

class SyncSteps;

// The sync engine: runs one HotSync from the gates to the refresh signal for the desktop program.
class CSync {
public:
    explicit CSync(SyncSteps& steps);
    ~CSync();
    CSync(const CSync&) = delete;
    CSync& operator=(const CSync&) = delete;

    // Runs the whole HotSync; never lets an error out.
    void Synchornize();
    void SyncSlow() {}
    // The two-way exchange of patients, visits and charges (SyncPass).
    void SyncFast();

private:
    bool passGates();
    void addChargingPhysician();
    void runAction(qint32 actionCode);
    void LogInstallAction();
    void LogDoNothingAction();
    void handleRunError();
    void endRun();

    SyncSteps& m_steps;
    std::unique_ptr<palm::DbQuery> m_objDbQuery;
    std::optional<palm::UserInfo> m_objUserInfo;
    // Whether the two-way pass ran to its end with nothing failed on the way: only then does the
    // summary line say "OK".
    bool m_passSucceeded = true;
};

} // namespace brevoro::conduit
