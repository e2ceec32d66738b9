/*
 * Runs one HotSync, or one change of its action, from the user's settings to the finished log.
 * runHotSync() takes the user's lock, reads the action, works off the install queue, lets the
 * conduit run, and then writes the log and drops the one-time action. The SyncContext carries the
 * user, the action and the log between these steps, and the conduit works on that same context.
 * configureConduit() uses no install queue and writes the settings only when a choice was made.
 */
#include "platform/palm/hotsync/HotSyncSession.h"

#include "platform/palm/ClientNotify.h"
#include "platform/palm/InstallQueue.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/UserLock.h"
#include "platform/palm/hotsync/ConduitLibrary.h"
#include "platform/palm/hotsync/ConduitSettings.h"

namespace brevoro::palm {

namespace {
const QString ConduitCreator = QStringLiteral("Zvek");
// A preference the configuration operations never return: still there afterwards means cancelled.
constexpr qint32 NoChoice = 0;
} // namespace

QString waitedForUserLine(const QString& user) {
    return QStringLiteral("HotSync - Another HotSync of %1 was running; this one waited for it to end.").arg(user);
}

QString userBusyLine(const QString& user) {
    return QStringLiteral("HotSync - Another HotSync of %1 is running; this one did not start and changed "
                          "nothing. Synchronize again once it has ended.")
        .arg(user);
}

SyncOutcome runHotSync(const ConduitLibrary& conduit, const HotSyncUser& user, const QString& palmRoot,
                       std::chrono::milliseconds wait) {
    // Declared first and so destroyed last: the lock is held until settings, context and conduit
    // object are done with.
    UserLock lock(user);
    const UserLock::Outcome held = lock.take(wait);
    if (held == UserLock::Outcome::Busy) {
        // There is no SyncContext on this path, as setting one up belongs to the HotSync that
        // holds the lock; a log of its own carries the single line.
        HotSyncLog log;
        log.putLogText(userBusyLine(user.name), activity::Warning);
        SyncOutcome outcome{log.toText(), true, true, {}};
        try {
            log.appendToFile(user.logPath(), user.name, QDateTime::currentDateTime());
        } catch (const BrevoroError& e) {
            outcome.logFileError = e.description();
        }
        return outcome;
    }
    const ConduitSettings settings(user.conduitsIni());
    SyncContext context(user, settings.actionForNextSync(), palmRoot);
    if (held == UserLock::Outcome::TakenAfterWaiting)
        context.log().putLogText(waitedForUserLine(user.name), activity::Information);
    // What the install queue holds is on the handheld before the conduit reads it (its preferences and
    // favourites databases among them).
    for (const installqueue::Outcome& installed : installqueue::install(user))
        context.log().putLogText(installqueue::logLine(installed),
                                 installqueue::isWarning(installed) ? activity::Warning : activity::Information);
    bool failed = false;
    {
        const std::unique_ptr<IPDClientNotify> notify = conduit.create(&context);
        failed = notify->BeginProcess();
    }
    SyncOutcome outcome{context.log().toText(), context.log().hasWarnings(), failed, {}};
    try {
        context.log().appendToFile(user.logPath(), user.name, context.started());
    } catch (const BrevoroError& e) {
        outcome.logFileError = e.description();
    }
    // This is reached even when BeginProcess reported failure, so the one-time choice is used up
    // by the attempt. An exception from an earlier step leaves it in place for the next HotSync.
    settings.dropNextAction();
    return outcome;
}

ConfigureOutcome configureConduit(IPDClientNotify& notify, const HotSyncUser& user) {
    const ConduitSettings settings(user.conduitsIni());
    qint32 permanent = settings.permanentAction();
    // With no one-time choice stored, this equals the permanent action.
    qint32 temporary = settings.actionForNextSync();
    qint32 chosen = permanent;
    qint32 preference = NoChoice;
    // chosen and preference bring the answer back. Both have a starting value, so a conduit that
    // leaves them alone yields the permanent action and a cancelled outcome.
    notify.CfgConduit(qint32(fourCC(ConduitCreator)), qint32(user.id), user.name, user.folder, permanent,
                      temporary, chosen, preference);
    ConfigureOutcome outcome;
    outcome.cancelled = preference == NoChoice;
    outcome.action = chosen;
    outcome.preference = preference;
    if (!outcome.cancelled)
        settings.applyChoice(chosen, preference);
    return outcome;
}

ConfigureOutcome configureConduit(const ConduitLibrary& conduit, const HotSyncUser& user,
                                  const QString& palmRoot) {
    const ConduitSettings settings(user.conduitsIni());
    SyncContext context(user, settings.actionForNextSync(), palmRoot);
    ConfigureOutcome outcome;
    {
        const std::unique_ptr<IPDClientNotify> notify = conduit.create(&context);
        outcome = configureConduit(*notify, user);
    }
    outcome.logText = context.log().toText();
    return outcome;
}

} // namespace brevoro::palm
