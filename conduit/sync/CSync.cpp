#include "conduit/sync/CSync.h"

#include "conduit/merge/SyncPass.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/HandheldChecks.h"
#include "conduit/sync/ServerLoss.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "conduit/sync/SyncSteps.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"

#include <QTime>

namespace brevoro::conduit {

namespace {
// The handheld application's creator and the number of the preference block the pass reads.
const QString HandheldCreator = QStringLiteral("Zvek");
constexpr qint32 HandheldPreferenceId = 3;

// The refusal that CheckLastSyncPCID raises for a handheld that holds another PC's patients.
constexpr qint32 DifferentPcError = -1;

QDateTime syncTimeNow() {
    // The time as the system's text gives it back: whole seconds.
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}
} // namespace

CSync::CSync(SyncSteps& steps) : m_steps(steps) {}

CSync::~CSync() = default;

void CSync::Synchornize() {
    try {
        syncGlobals().reset(syncTimeNow());
        m_passSucceeded = true;
        m_succeeded = false;
        m_summary.reset();
        m_objDbQuery = std::make_unique<palm::DbQuery>();
        m_objUserInfo = systemAdapter().getUserInfoObject();
        m_steps.readSyncFlags();
        if (passGates()) {
            addChargingPhysician();
            runAction(m_objUserInfo->syncActionCode());
            m_steps.writeLastHotSyncDate(systemAdapter(), *m_objDbQuery);
            m_summary = QString();
        }
    } catch (...) {
        handleRunError();
    }
    endRun();
}

bool CSync::passGates() {
    palm::SystemAdapter& system = systemAdapter();
    return MainDatabasesExist(system, *m_objDbQuery) && m_steps.isDBConnectionOpen(system) &&
           m_steps.holdUser(system, m_objUserInfo->hotSyncUserName()) && recoverHandheldSet() &&
           m_steps.checkLastSyncPCID(system, *m_objDbQuery) &&
           PrepareHandheldDatabases(system, *m_objDbQuery) &&
           m_steps.readLastHotSyncDate(system, *m_objDbQuery);
}

bool CSync::recoverHandheldSet() {
    return m_steps.recoverHandheldSet(systemAdapter(), *m_objDbQuery, m_objUserInfo->hotSyncUserName());
}

void CSync::addChargingPhysician() {
    const QString name = m_objUserInfo->hotSyncUserName();
    if (!m_steps.lookupChargingPhysician(name))
        m_steps.insertChargingPhysician(name);
    m_steps.closeLookupChargingPhysician();
}

void CSync::runAction(qint32 actionCode) {
    switch (actionCode) {
    case 0:
    case 1:
    case 2:
    case 3: {
        qint32 size = 6;
        const QByteArray block =
            systemAdapter().fetchAppPrefBlock(HandheldCreator, HandheldPreferenceId, true, size);
        m_steps.parsePalmPreferences(block);
        SyncFast();
        break;
    }
    case 4:
    case 7:
        LogInstallAction();
        break;
    case 6:
        LogDoNothingAction();
        break;
    default:
        break;
    }
}

void CSync::SyncFast() {
    identity::DatabasesRead read;
    if (!m_steps.giveHandheldIdentity(systemAdapter(), *m_objDbQuery, m_objUserInfo->hotSyncUserName(), read)) {
        m_passSucceeded = false;
        return;
    }
    SyncPass pass(m_steps.dataEnvironment(), systemAdapter(), *m_objDbQuery, *m_objUserInfo, syncGlobals(),
                  std::move(read));
    const bool completed = pass.run();
    m_passSucceeded =
        completed && !pass.state().mergeStepFailed && pass.heldCount() == 0 && pass.rowsLeftOut() == 0;
}

void CSync::LogInstallAction() {
    m_objDbQuery->putLogText(logtext::installAction(), palm::activity::Information, true, 0);
}

void CSync::LogDoNothingAction() {
    m_objDbQuery->putLogText(logtext::doNothingAction(), palm::activity::Information, true, 0);
}

void CSync::handleRunError() {
    // The gates and the pass say a lost server themselves; only the charging physician's steps are left.
    if (logServerLoss(systemAdapter(), QStringLiteral("the HotSync user's charging physician")))
        return;
    const ErrorInfo error = currentErrorInfo();
    QString text;
    if (error.number == DifferentPcError)
        text = logtext::differentPcRefusal();
    else if (error.number == palm::errors::DatabaseNotFound)
        text = logtext::handheldDatabasesMissing();
    else
        text = logtext::syncErrorBlock(QStringLiteral("CSync"), QStringLiteral("Synchornize"), error);
    try {
        systemAdapter().putLogText(text, palm::activity::Warning, true, 0);
    } catch (...) {
        // Without a HotSync in progress there is no log to write to.
    }
}

void CSync::endRun() {
    // Each end step runs once; a failure is logged and the remaining steps still run.
    auto guarded = [](auto&& step) {
        try {
            step();
            return true;
        } catch (...) {
            if (logServerLoss(systemAdapter(), QStringLiteral("the end of the HotSync")))
                return false;
            const ErrorInfo error = currentErrorInfo();
            try {
                systemAdapter().putLogText(
                    logtext::syncErrorBlock(QStringLiteral("CSync"), QStringLiteral("Synchornize"), error),
                    palm::activity::Warning, true, 0);
            } catch (...) {
                // With no log to write to there is nobody left to tell; the remaining end steps still run.
            }
            return false;
        }
    };
    bool open = false;
    bool endStepsWell = guarded([&] { open = m_steps.isConnectionOpen(); });
    if (open)
        endStepsWell = guarded([&] { m_steps.setSyncNotifyBitForPC(); }) && endStepsWell;
    if (m_summary) {
        // A run in which anything failed, an end step included, must not read as a good one.
        const SyncGlobals& g = syncGlobals();
        m_succeeded = m_passSucceeded && g.noSyncError && endStepsWell;
        guarded([&] {
            systemAdapter().putLogText(
                m_succeeded ? logtext::summaryLine(g.numPatientsSynced, g.numPatientsToAdd)
                            : logtext::summaryLineAfterErrors(g.numPatientsSynced, g.numPatientsToAdd),
                palm::activity::Information, true, 0);
        });
    }
    if (open) {
        guarded([&] { m_steps.closeLookupChargingPhysician(); });
        guarded([&] { m_steps.closeConnection(); });
    }
    guarded([&] { m_steps.release(); });
    releaseSystemAdapter();
    m_objDbQuery.reset();
}

} // namespace brevoro::conduit
