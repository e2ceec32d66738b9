#pragma once

#include "conduit/sync/SyncSteps.h"
#include "handheld/BrevoroPrefs.h"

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
    bool recoverHandheldSet(palm::SystemAdapter& system, palm::DbQuery& dbQuery, const QString& user) override;
    bool giveHandheldIdentity(palm::SystemAdapter& system, palm::DbQuery& dbQuery, const QString& user) override;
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

private:
    DE1& de();

    std::unique_ptr<DE1> m_de;
    // g_objPref: the handheld's "LastHotSyncDate" record of this run.
    BrevoroPrefs m_pref;
};

} // namespace brevoro::conduit
