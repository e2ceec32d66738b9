#pragma once

#include "conduit/merge/HandheldIdentity.h"
#include "conduit/sync/SyncError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;

// What the sync run calls of the conduit's other procedures: the registry switches, the desktop
// database and the handheld's preference records. Each gate logs its own reason and returns false
// to end the run; the other operations raise their errors to the run's handler.
class SyncSteps {
public:
    virtual ~SyncSteps() = default;

    virtual void readSyncFlags() = 0;
    virtual bool isDBConnectionOpen(palm::SystemAdapter& system) = 0;
    // One HotSync of a user at a time, also on several PCs sharing one database server: takes the user's
    // lock in the database, waiting a while for a HotSync of the same user elsewhere. False (logged) when
    // that one still runs: this HotSync must read nothing of the user.
    virtual bool holdUser(palm::SystemAdapter& /*system*/, const QString& /*user*/) { return true; }
    // Finishes or undoes a replacement of the handheld's databases that a crash broke off, before
    // anything reads them (logged). False when it cannot: the HotSync must not merge a half-made set.
    virtual bool recoverHandheldSet(palm::SystemAdapter& /*system*/, palm::DbQuery& /*dbQuery*/,
                                    const QString& /*user*/) {
        return true;
    }
    // Gives each of the handheld's databases that carries no identity of ours one, before the pass merges
    // anything of it (logged). False when it cannot: the pass must not merge records known by their
    // content. `read`: the databases as the step read them, for the pass to open without reading them again.
    virtual bool giveHandheldIdentity(palm::SystemAdapter& /*system*/, palm::DbQuery& /*dbQuery*/,
                                      const QString& /*user*/, identity::DatabasesRead& /*read*/) {
        return true;
    }
    virtual bool checkLastSyncPCID(palm::SystemAdapter& system, palm::DbQuery& dbQuery) = 0;
    virtual bool readLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) = 0;
    virtual void writeLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) = 0;

    // The handheld application's preference block, handed to its parser.
    virtual void parsePalmPreferences(const QByteArray& block) = 0;

    // LookupChargingPhysician: true when a row holds that name. InsertChargingPhysician adds one.
    virtual bool lookupChargingPhysician(const QString& name) = 0;
    virtual void closeLookupChargingPhysician() = 0;
    virtual void insertChargingPhysician(const QString& name) = 0;

    virtual bool isConnectionOpen() = 0;
    // SetSyncNotifyBitForPC: tells a running desktop program that a HotSync has changed the data.
    virtual void setSyncNotifyBitForPC() = 0;
    virtual void closeConnection() = 0;
    // Drops the data environment and everything it holds open.
    virtual void release() = 0;

    // The data environment the two-way pass merges through, its connection open. Steps without one
    // raise an error, which ends the pass in its error tail.
    virtual DE1& dataEnvironment() {
        throw ConduitError(-2147467259, QStringLiteral("These sync steps have no data environment."));
    }
};

} // namespace brevoro::conduit
