/*
 * Answers the sync host's calls: it runs a HotSync, shows the configuration dialog and reports
 * fixed facts about the conduit. The run and both configuration calls go through guarded, which
 * logs an exception instead of letting it reach the host. Each of them makes its own sync steps,
 * so nothing carries over in this object from one call to the next.
 */
#include "conduit/sync/CNotify.h"

#include "conduit/sync/CSync.h"
#include "conduit/sync/ConduitSyncSteps.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SyncContext.h"

#include <QtDebug>

#include <optional>

namespace brevoro::conduit {

namespace {
const QString ConduitDisplayName = QStringLiteral("Brevoro Conduit");
constexpr qint32 DefaultActionFlags = 0x10000000;
constexpr qint32 MfcVersion = 0;
constexpr double ConduitInfoVersion = 1.0;
} // namespace

CNotify::CNotify(palm::SyncContext* context, StepsFactory makeSteps, DialogRunner runDialog)
    : m_context(context), m_makeSteps(std::move(makeSteps)), m_runDialog(std::move(runDialog)) {
    // An empty factory means the real steps, so m_makeSteps can be called without a check from
    // here on.
    if (!m_makeSteps)
        m_makeSteps = [] { return std::make_unique<ConduitSyncSteps>(); };
}

template <typename Operation> void CNotify::guarded(const QString& sub, Operation&& operation) {
    // Declared outside the try so that the context's scope still holds while the catch block
    // writes the log. Without a context the error goes to Qt's warning output.
    std::optional<palm::SyncContext::Scope> scope;
    if (m_context)
        scope.emplace(*m_context);
    try {
        operation();
    } catch (...) {
        const ErrorInfo error = currentErrorInfo();
        const QString block = logtext::syncErrorBlock(QStringLiteral("CNotify"), sub, error);
        if (m_context)
            m_context->log().putLogText(block, palm::activity::Warning, true, 0);
        else
            qWarning().noquote() << block;
    }
}

bool CNotify::BeginProcess() {
    // True means failure to the host. Starting from true, an exception that guarded swallows
    // before the assignment below is still reported as a failed run.
    bool failed = true;
    guarded(QStringLiteral("IPDClientNotify_BeginProcess"), [&] {
        // Declared before the CSync, which works on these steps by reference, and so destroyed
        // after it.
        const std::unique_ptr<SyncSteps> steps = m_makeSteps();
        CSync sync(*steps);
        sync.Synchornize();
        failed = !sync.succeeded();
    });
    return failed;
}

void CNotify::runDialog(const std::function<void(HotSyncActionChoice&)>& before,
                        const std::function<void(HotSyncActionChoice&)>& after) {
    // Neither callback runs without a dialog, so the host's values stay as they came.
    if (!m_runDialog)
        return;
    const std::unique_ptr<SyncSteps> steps = m_makeSteps();
    HotSyncActionChoice choice;
    before(choice);
    // The callback reads the flags afresh at each call before it returns networkDb. It holds the
    // local steps by reference, so the dialog may call it only until m_runDialog returns.
    m_runDialog(choice, [&steps] {
        steps->readSyncFlags();
        return syncGlobals().networkDb;
    });
    if (!choice.bCancel)
        after(choice);
}

void CNotify::ConfigureConduit(const QString& pathName, const QString& registry, qint32& syncPref,
                               qint32& syncType) {
    guarded(QStringLiteral("IPDClientNotify_ConfigureConduit"), [&] {
        runDialog(
            [&](HotSyncActionChoice& dialog) {
                dialog.pPath = pathName;
                dialog.pRegistry = registry;
                dialog.nSyncType = syncType;
            },
            [&](HotSyncActionChoice& dialog) {
                // syncType is both the dialog's starting value and its result; syncPref is only
                // written.
                syncType = dialog.nSyncType;
                syncPref = dialog.nSyncPref;
            });
    });
}

QVariant CNotify::GetConduitInfo(qint32 infoType, qint32, qint32, const QString&) {
    switch (infoType) {
    case 0:
        return ConduitDisplayName;
    case 1:
        return DefaultActionFlags;
    case 2:
        return MfcVersion;
    case 3:
        return ConduitInfoVersion;
    default:
        // An unknown type gives an invalid QVariant, not an error.
        return {};
    }
}

void CNotify::CfgConduit(qint32, qint32, const QString&, const QString&, qint32& syncPerm, qint32&,
                         qint32& syncNew, qint32& syncPref) {
    guarded(QStringLiteral("IPDClientNotify_CfgConduit"), [&] {
        // syncPerm only seeds the dialog. With syncPerm 2 and a choice of 3, syncNew becomes 3 and
        // syncPerm stays 2; the unnamed temporary value is never touched.
        runDialog([&](HotSyncActionChoice& dialog) { dialog.nSyncType = syncPerm; },
                  [&](HotSyncActionChoice& dialog) {
                      syncNew = dialog.nSyncType;
                      syncPref = dialog.nSyncPref;
                  });
    });
}

} // namespace brevoro::conduit
