#include "conduit/sync/ConduitSyncSteps.h"

#include "conduit/data/DE1CommandNames.h"

#include "common/Database.h"
#include "common/NamedLock.h"
#include "common/SchemaUpgrade.h"
#include "conduit/data/DE1.h"
#include "conduit/data/DesktopDatabase.h"
#include "conduit/data/SyncFlags.h"
#include "conduit/merge/DroppedSet.h"
#include "conduit/merge/HandheldIdentity.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/PreferenceGates.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/ServerLoss.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "handheld/clsPalmPrefrences.h"
#include "platform/palm/DatabaseSet.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

#include <utility>

namespace brevoro::conduit {

namespace {
// A step before the pass that failed, inside its catch: the log says why (a lost server once, in its own
// words), and the HotSync does not end well.
void logStepFailure(palm::SystemAdapter& system, const QString& step, const QString& procedure) {
    if (!logServerLoss(system, step))
        system.putLogText(logtext::syncErrorBlock(QStringLiteral("CSync"), procedure, currentErrorInfo()),
                          palm::activity::Warning, true, 0);
    syncGlobals().noSyncError = false;
}
} // namespace

ConduitSyncSteps::ConduitSyncSteps() = default;

ConduitSyncSteps::~ConduitSyncSteps() = default;

DE1& ConduitSyncSteps::de() {
    if (!m_de)
        m_de = std::make_unique<DE1>();
    return *m_de;
}

void ConduitSyncSteps::readSyncFlags() {
    const SyncFlags flags = ReadSyncFlags();
    syncGlobals().networkDb = flags.networkDB;
    syncGlobals().syncAllActivePatients = flags.syncAllActivePatients;
}

bool ConduitSyncSteps::isDBConnectionOpen(palm::SystemAdapter& system) {
    ConnectionLog log;
    log.writeError = [&system](const QString& line) {
        system.putLogText(line, palm::activity::Warning, true, 0);
    };
    DesktopDatabase database(de(), syncGlobals().noSyncError, log);
    try {
        return database.isDBConnectionOpen();
    } catch (...) {
        if (logServerLoss(system, QStringLiteral("the check of the desktop database")))
            return false;
        throw;
    }
}

std::chrono::milliseconds& ConduitSyncSteps::userWait() {
    static std::chrono::milliseconds wait = std::chrono::minutes(5);
    return wait;
}

QString ConduitSyncSteps::userLockName(const QString& user) {
    return QStringLiteral("HotSync of ") + user;
}

bool ConduitSyncSteps::holdUser(palm::SystemAdapter& system, const QString& user) {
    try {
        if (takeNamedLock(de().dbconnBrevoro(), userLockName(user), userWait())) {
            m_heldUser = user;
            return true;
        }
        system.putLogText(logtext::userBusyElsewhere(user), palm::activity::Warning, true, 0);
    } catch (...) {
        if (!logServerLoss(system, QStringLiteral("the HotSync user's lock")))
            throw;
    }
    syncGlobals().noSyncError = false;
    return false;
}

bool ConduitSyncSteps::recoverHandheldSet(palm::SystemAdapter& system, palm::DbQuery& dbQuery,
                                          const QString& user) {
    try {
        // A HotSync ended while it wrote a file (killed, a power cut) left its temporary beside the
        // handheld's files; nothing of this HotSync is being written yet. The set's own new files and
        // note are no temporaries: the recovery below decides on them.
        if (const QStringList removed = palm::fileio::removeTemporaries(dbQuery.deviceDir());
            !removed.isEmpty())
            system.putLogText(logtext::temporaryFilesRemoved(removed), palm::activity::Information, true, 0);
        DbConnection& connection = de().dbconnBrevoro();
        origin::ensureTable(connection);
        // A dropped set is taken back in the database before any of its files goes.
        const palm::databaseset::Recovery recovery = palm::databaseset::recover(
            dbQuery.deviceDir(),
            [&](const QString& token) { return origin::isCommittedSetToken(connection, user, token); },
            [&](const palm::databaseset::Recovery& dropped) { takeBackDroppedSet(de(), user, dropped); });
        if (recovery.kind == palm::databaseset::Recovery::Completed)
            system.putLogText(logtext::setReplacementFinished(recovery.names), palm::activity::Warning, true,
                              0);
        else if (recovery.kind == palm::databaseset::Recovery::Undone)
            system.putLogText(logtext::setReplacementUndone(recovery.names, recovery.replaced, recovery.putBack),
                              palm::activity::Warning, true, 0);
        else if (recovery.kind == palm::databaseset::Recovery::Superseded)
            system.putLogText(logtext::setReplacementDropped(recovery.names, recovery.replaced, recovery.putBack),
                              palm::activity::Warning, true, 0);
        return true;
    } catch (...) {
        logStepFailure(system, QStringLiteral("the check of the handheld's last database set"),
                       QStringLiteral("recoverHandheldSet"));
        return false;
    }
}

bool ConduitSyncSteps::giveHandheldIdentity(palm::SystemAdapter& system, palm::DbQuery& dbQuery,
                                            const QString& user, identity::DatabasesRead& read) {
    try {
        read = identity::giveWhereMissing(de(), user, dbQuery.deviceDir());
        return true;
    } catch (...) {
        logStepFailure(system, QStringLiteral("the identity of the handheld's databases"),
                       QStringLiteral("giveHandheldIdentity"));
        return false;
    }
}

bool ConduitSyncSteps::checkLastSyncPCID(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    return CheckLastSyncPCID(system, dbQuery);
}

bool ConduitSyncSteps::readLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    m_pref = BrevoroPrefs{};
    return ReadLastHotSyncDate(system, dbQuery, m_pref);
}

void ConduitSyncSteps::writeLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    WriteLastHotSyncDate(system, dbQuery, m_pref);
}

void ConduitSyncSteps::parsePalmPreferences(const QByteArray& block) {
    Parsed<clsPalmPrefrences> parsed = clsPalmPrefrences::Parse(block);
    logRecordErrors(systemAdapter(), parsed.errors);
    palmPreferences() = std::move(parsed.record);
}

bool ConduitSyncSteps::lookupChargingPhysician(const QString& name) {
    return !de().open(cmd::LookupChargingPhysician, {name}).eof();
}

void ConduitSyncSteps::closeLookupChargingPhysician() {
    if (m_de)
        m_de->recordSet(QStringLiteral("rsLookupChargingPhysician")).close();
}

void ConduitSyncSteps::insertChargingPhysician(const QString& name) {
    de().execute(cmd::InsertChargingPhysician, {name});
}

bool ConduitSyncSteps::isConnectionOpen() {
    // A connection the server ended is opened again for the end steps, when the server answers by then.
    return m_de && (m_de->dbconnBrevoro().isOpen() || m_de->dbconnBrevoro().isLost());
}

void ConduitSyncSteps::setSyncNotifyBitForPC() {
    // The flag and the count in one statement, so that no desktop program reads one without the other.
    // A database that could not take the count (its upgrade refused) still gets the flag, which one
    // desktop program notices, as before.
    if (schema::hasRefreshCount(de().dbconnBrevoro()))
        de().execute(cmd::SetSyncNotifyBitForPC);
    else
        de().dbconnBrevoro().exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Status_BT = 1"));
}

void ConduitSyncSteps::closeConnection() {
    if (!m_de)
        return;
    if (!m_heldUser.isEmpty())
        releaseNamedLock(m_de->dbconnBrevoro(), userLockName(std::exchange(m_heldUser, QString())));
    m_de->dbconnBrevoro().close();
}

void ConduitSyncSteps::release() {
    if (m_de)
        m_de->closeAll();
    m_de.reset();
}

} // namespace brevoro::conduit
