#pragma once

#include "handheld/BrevoroPrefs.h"

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
} // namespace brevoro::palm

// The gates on the handheld "Preference" database and the write of this HotSync's time (module
// Brevoro_Other_Fncts). Each logs its own failure, clears the no-error flag and returns false.
namespace brevoro::conduit {

// Refuses a handheld that holds another PC's patients, unless the database is shared on a network.
bool CheckLastSyncPCID(palm::SystemAdapter& system, palm::DbQuery& dbQuery);

// Reads the handheld's last HotSync time into syncGlobals().lastHotSync and keeps its record in `pref`.
bool ReadLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery, BrevoroPrefs& pref);

// Stores the sync time in the record ReadLastHotSyncDate left in `pref`.
void WriteLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery, BrevoroPrefs& pref);

} // namespace brevoro::conduit
