#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class clsPalmPrefrences;

// The values that one HotSync shares among the conduit's procedures. There is one set per thread;
// the sync run resets it at its start, so nothing leaks from one HotSync into the next.
struct SyncGlobals {
    // g_blnNoSyncError: cleared by the error handlers of the gates and the per-record merges; the
    // handheld databases are rewritten only while it holds.
    bool noSyncError = true;
    // g_blnNetworkDB, g_blnSyncAllActivePatients: the registry switches read by ReadSyncFlags.
    bool networkDb = false;
    bool syncAllActivePatients = false;
    // g_dtSyncTime: the time of this HotSync, whole seconds.
    QDateTime syncTime;
    // g_dtLastHotSync: the handheld's LastHotSyncDate, read by the last gate.
    QDateTime lastHotSync;
    // g_intNumPatientsSynced, g_intNumPatientsToAdd: the counts of the summary line.
    qint32 numPatientsSynced = 0;
    qint32 numPatientsToAdd = 0;
    // The log has said that the database server was lost (conduit/sync/ServerLoss.h): once a HotSync.
    bool serverLossLogged = false;
    // A batch of this HotSync's merges was committed: a later stop leaves it stored.
    bool mergesStored = false;

    // Starts a run: every value as above, the sync time set.
    void reset(const QDateTime& syncTimeNow);
};

SyncGlobals& syncGlobals();

// g_objSystem: the run's system adapter, made on first use for the HotSync in progress and dropped
// at the end of the run. PalmError NoSyncInProgress outside a HotSync.
palm::SystemAdapter& systemAdapter();
void releaseSystemAdapter();

// g_objPalmPrefs: the handheld application's settings as the last HotSync read them; kept while the
// library is loaded.
clsPalmPrefrences& palmPreferences();

// The conduit's name at the start of its log lines: its library file name without extension.
inline const QString ConduitName = QStringLiteral("brevoro_conduit");

} // namespace brevoro::conduit
