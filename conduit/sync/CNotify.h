#pragma once

#include "conduit/sync/HotSyncActionChoice.h"
#include "platform/palm/ClientNotify.h"

#include <functional>
#include <memory>

namespace brevoro::conduit {

class SyncSteps;

// The conduit as the sync host sees it. It keeps no state of its own beyond the HotSync it was made
// for: each BeginProcess runs a fresh sync engine, and each configuration a fresh dialog. Without a
// dialog (the core has no windows) a configuration changes nothing, as a cancelled dialog does.
class CNotify : public palm::IPDClientNotify {
public:
    using StepsFactory = std::function<std::unique_ptr<SyncSteps>()>;
    // Shows the dialog; the library the host loads passes the real one, tests answer it themselves.
    using DialogRunner = HotSyncActionDialog;

    explicit CNotify(palm::SyncContext* context, StepsFactory makeSteps = {}, DialogRunner runDialog = {});

    bool BeginProcess() override;
    void ConfigureConduit(const QString& pathName, const QString& registry, qint32& syncPref,
                          qint32& syncType) override;
    QVariant GetConduitInfo(qint32 infoType, qint32 creatorId, qint32 userId,
                            const QString& userName) override;
    void CfgConduit(qint32 creatorId, qint32 userId, const QString& userName, const QString& pathName,
                    qint32& syncPerm, qint32& syncTemp, qint32& syncNew, qint32& syncPref) override;

private:
    // Runs `operation`; an error is logged as the Sync Error block naming `sub`, never passed on.
    template <typename Operation> void guarded(const QString& sub, Operation&& operation);
    // A dialog whose switch reading goes through fresh sync steps.
    void runDialog(const std::function<void(HotSyncActionChoice&)>& before,
                   const std::function<void(HotSyncActionChoice&)>& after);

    palm::SyncContext* m_context;
    StepsFactory m_makeSteps;
    DialogRunner m_runDialog;
};

} // namespace brevoro::conduit
