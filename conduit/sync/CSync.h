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
    // Whether the last Synchornize went well from its first step to its last, the end steps included:
    // the sync host reports a HotSync that did not as failed.
    bool succeeded() const { return m_succeeded; }

private:
    bool passGates();
    // Finishes or undoes a replacement of the handheld's databases that a crash broke off, before
    // anything reads them. False when it cannot (logged): the HotSync must not merge a half-made set.
    bool recoverHandheldSet();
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
    // The summary line waits for the end steps: "OK" only when they went well too.
    std::optional<QString> m_summary;
    bool m_succeeded = false;
};

} // namespace brevoro::conduit
