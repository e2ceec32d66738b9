#pragma once

#include "conduit/sync/SyncSteps.h"
#include "handheld/BrevoroPrefs.h"

#include <chrono>
#include <memory>

namespace brevoro::conduit {

class DE1;

// The sync steps on the conduit's own procedures: the registry switches, the data environment DE1 on
// the shared database, and the handheld's preference records.
class ConduitSyncSteps : public SyncSteps {
public:
    ConduitSyncSteps();
    ~ConduitSyncSteps() override;

    void readSyncFlags() override;
    bool isDBConnectionOpen(palm::SystemAdapter& system) override;
    bool holdUser(palm::SystemAdapter& system, const QString& user) override;
    bool recoverHandheldSet(palm::SystemAdapter& system, palm::DbQuery& dbQuery, const QString& user) override;
    bool giveHandheldIdentity(palm::SystemAdapter& system, palm::DbQuery& dbQuery, const QString& user,
                              identity::DatabasesRead& read) override;
    bool checkLastSyncPCID(palm::SystemAdapter& system, palm::DbQuery& dbQuery) override;
    bool readLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) override;
    void writeLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery) override;
    void parsePalmPreferences(const QByteArray& block) override;
    bool lookupChargingPhysician(const QString& name) override;
    void closeLookupChargingPhysician() override;
    void insertChargingPhysician(const QString& name) override;
    bool isConnectionOpen() override;
    void setSyncNotifyBitForPC() override;
    void closeConnection() override;
    void release() override;
    DE1& dataEnvironment() override { return de(); }

    // How long a HotSync waits for a HotSync of the same user on another PC; tests shorten it.
    static std::chrono::milliseconds& userWait();
    // The name of a HotSync user's lock in the database.
    static QString userLockName(const QString& user);

private:
    DE1& de();

    std::unique_ptr<DE1> m_de;
    QString m_heldUser; // the user whose lock this HotSync holds in the database
    // g_objPref: the handheld's "LastHotSyncDate" record of this run.
    BrevoroPrefs m_pref;
};

} // namespace brevoro::conduit
