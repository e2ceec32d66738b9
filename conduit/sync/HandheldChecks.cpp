/*
 * Opens the handheld's main databases one after another, first to see that they open and then to
 * purge their deleted records. Both checks stop at the first exception and turn it into a log
 * line, a cleared noSyncError and false. The name in hand is kept outside the try block so that
 * the handler can say which database failed.
 */
#include "conduit/sync/HandheldChecks.h"

#include "conduit/sync/Globals.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

bool MainDatabasesExist(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    QString current;
    try {
        for (const char* name : MainDatabaseNames) {
            current = QString::fromLatin1(name);
            // Opening is the whole test; the adapter is let go at once, so no database is held
            // open while the next is tried.
            dbQuery.openRecordDb(current, palm::RecordAdapterClass, palm::openmode::ReadWrite).reset();
        }
        return true;
    } catch (...) {
        const ErrorInfo error = currentErrorInfo();
        syncGlobals().noSyncError = false;
        system.putLogText(logtext::mainDatabasesMissing(error, logtext::databaseDoesNotExist(current)),
                          palm::activity::Warning, true, 0);
        return false;
    }
}

// The databases are purged one by one, not as a unit: when "Visits" fails, "Charge" stays purged
// and "Patients" has not been touched.
bool PrepareHandheldDatabases(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    QString current;
    try {
        for (const char* name : MainDatabaseNames) {
            current = QString::fromLatin1(name);
            auto adapter = dbQuery.openRecordDb(current, palm::RecordAdapterClass, palm::openmode::ReadWrite);
            // An empty database is neither purged nor flushed, so its file is not rewritten.
            if (adapter->countRecords() > 0) {
                adapter->purgeRecordSet(palm::purge::Deleted, palm::purge::AllCategories);
                // The purge has happened only once the handheld's file no longer holds the records.
                try {
                    adapter->flush();
                } catch (...) {
                    // Drops the purge that did not reach the file, then lets the outer handler log
                    // the flush error.
                    adapter->discardChanges();
                    throw;
                }
            }
        }
        return true;
    } catch (...) {
        const ErrorInfo error = currentErrorInfo();
        syncGlobals().noSyncError = false;
        system.putLogText(logtext::prepareDatabasesFailed(error, logtext::databaseDoesNotExist(current)),
                          palm::activity::Warning, true, 0);
        return false;
    }
}

void ResetEMCalcDocumentation() {}

} // namespace brevoro::conduit
