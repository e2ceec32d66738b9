/*
 * Tells a lost database server from other errors and reports it once in a HotSync. The functions
 * that test the error throw the exception in hand again and catch it by type, so with no exception
 * being handled the bare throw would end the program. logServerLoss chooses the wording, clears
 * noSyncError and uses serverLossLogged to keep later steps from repeating the line.
 */
#include "conduit/sync/ServerLoss.h"

#include "common/ConnectionLoss.h"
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
    // The catch inside handlingServerLoss has ended by now, so this throws the caller's original
    // exception on.
    if (handlingServerLoss())
        throw;
}

QString serverLossLine(const QString& step, const QString& description) {
    return ConduitName + QStringLiteral(" - The HotSync stopped at ") + step + QStringLiteral(": ") + description;
}

// With 3 patients and an undone batch the text says that the batch was undone and that what was
// stored before "stays (3 patients)"; with a count of 0 or less the brackets are left out.
QString keptAfterStop(const connectionloss::LostConnection& loss, qint32 patientsStored) {
    const QString patients = patientsStored <= 0 ? QString()
                             : patientsStored == 1
                                 ? QStringLiteral(" (1 patient)")
                                 : QStringLiteral(" (%1 patients)").arg(patientsStored);
    QString text = connectionloss::endedSentence(loss) + u' ';
    if (loss.work == connectionloss::LostConnection::Work::Unknown)
        return text + QStringLiteral("Whether the last batch was stored is not known; what this HotSync stored "
                                     "before the stop stays%1. Run the HotSync again to finish: what was stored is "
                                     "recognised and nothing is entered twice.")
                          .arg(patients);
    const bool undone = loss.work == connectionloss::LostConnection::Work::Undone;
    return text + (undone ? QStringLiteral("The batch under way was undone; what") : QStringLiteral("What")) +
           QStringLiteral(" this HotSync stored before the stop stays%1; run the HotSync again to finish.")
               .arg(patients);
}

bool logServerLoss(palm::SystemAdapter& system, const QString& step) {
    QString description;
    try {
        throw;
    } catch (const BrevoroError& error) {
        // Any other error leaves before the shared values are touched, so the caller can still
        // report it in its own way.
        if (error.number() != errnum::kServerUnreachable)
            return false;
        description = error.description();
    } catch (...) {
        return false;
    }
    // The wording changes only if merges were committed and the last recorded loss has exactly
    // this error's text; otherwise that record may belong to another loss, and the error's own
    // description is kept.
    SyncGlobals& globals = syncGlobals();
    // The data layer's words speak of one transaction; a HotSync stores its merges in many, and those
    // committed before the stop stay.
    if (const connectionloss::LostConnection& loss = connectionloss::lastLoss();
        globals.mergesStored && connectionloss::lossText(loss) == description)
        description = keptAfterStop(loss, globals.numPatientsSynced);
    globals.noSyncError = false;
    if (globals.serverLossLogged)
        return true;
    // Set before the write, so a log that fails is not tried again by the next step that meets the
    // loss.
    globals.serverLossLogged = true;
    try {
        system.putLogText(serverLossLine(step, description), palm::activity::Warning, true, 0);
    } catch (...) {
        // A log that cannot be written is no reason to fail a second time.
    }
    return true;
}

} // namespace brevoro::conduit
