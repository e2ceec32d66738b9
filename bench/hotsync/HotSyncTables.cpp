/*
 * Creates a floor's two bookkeeping tables through the engine it is given, leaving tables that
 * already exist as they are.
 */
#include "FloorEngine.h"
#include "HotSyncFloors.h"

namespace brevoro::bench {

void createHotSyncTables(FloorEngine& db) {
    // The server needs its own text because its INTEGER has 32 bits, where SQLite's holds 64-bit
    // values.
    db.exec({"CREATE TABLE IF NOT EXISTS HotSync_Origin_T (HotSync_User_NV TEXT NOT NULL, Handheld_DB_NV "
             "TEXT NOT NULL, Handheld_Created_IN INTEGER NOT NULL, Record_ID INTEGER NOT NULL, Record_Key_NV "
             "TEXT NOT NULL, Row_ID INTEGER NOT NULL, Sent_Set_NV TEXT NOT NULL DEFAULT '', PRIMARY KEY "
             "(HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, Record_Key_NV))",
             "CREATE TABLE IF NOT EXISTS HotSync_Origin_T (HotSync_User_NV TEXT NOT NULL, Handheld_DB_NV "
             "TEXT NOT NULL, Handheld_Created_IN BIGINT NOT NULL, Record_ID BIGINT NOT NULL, Record_Key_NV "
             "TEXT NOT NULL, Row_ID BIGINT NOT NULL, Sent_Set_NV TEXT NOT NULL DEFAULT '', PRIMARY KEY "
             "(HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, Record_Key_NV))"});
    // No number column here, so one text serves both engines; the key allows one row a user.
    db.exec({"CREATE TABLE IF NOT EXISTS HotSync_Set_T (HotSync_User_NV TEXT NOT NULL PRIMARY KEY, "
             "Set_Token_NV TEXT NOT NULL)"});
}

} // namespace brevoro::bench
