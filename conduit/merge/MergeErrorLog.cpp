/*
 * Turns the exception being handled into a Sync Error block and keeps, per thread, the first
 * failure of the current record. startRecordFailureNotes clears that note before a record is
 * merged, logMergeError fills it, and recordFailure reads it afterwards. The note also decides
 * whether a failure is logged now or left to another merge of the record.
 */
#include "conduit/merge/MergeErrorLog.h"

#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/ServerLoss.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "handheld/HandheldRecordInfo.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
thread_local std::optional<MergeFailure> firstFailure;
thread_local bool recordMayMergeAgain = false;

void note(const QString& step, qint32 number, const QString& source, const QString& description) {
    // The first failure decides for the whole record: an ordinary error followed by a locked row
    // stays non-transient, so both are logged even when the record may merge again.
    if (!firstFailure)
        firstFailure = MergeFailure{step, number, source, description, number == errnum::kResourceLocked};
}

// True when the failure just noted is left to the record's next merge instead of the log.
bool leftToNextMerge() {
    return recordMayMergeAgain && firstFailure && firstFailure->transient;
}
} // namespace

void startRecordFailureNotes(bool mayMergeAgain) {
    firstFailure.reset();
    recordMayMergeAgain = mayMergeAgain;
}

std::optional<MergeFailure> recordFailure() {
    return firstFailure;
}

void logMergeError(palm::SystemAdapter& system, const QString& module, const QString& sub) {
    // Without the server no record can be merged: the loss ends the pass, which says it once.
    passOnServerLoss();
    QString text;
    try {
        // Brings back the exception the caller is handling so that its type can be told apart
        // here. With no exception in flight, this would end the program.
        throw;
    } catch (const RecordOperationFailed& failed) {
        const RecordError& e = failed.error;
        text = logtext::syncErrorBlock(e.module, e.procedure, {e.number, e.source, e.description});
        note(e.procedure, e.number, e.source, e.description);
    } catch (...) {
        const ErrorInfo error = currentErrorInfo();
        text = logtext::syncErrorBlock(module, sub, error);
        note(sub, error.number, error.source, error.description);
    }
    // Must come after note(), because the test reads the failure noted above.
    if (leftToNextMerge())
        return;
    try {
        system.putLogText(text, palm::activity::Warning, true, 0);
    } catch (...) {
    }
}

void logRecordWarnings(palm::SystemAdapter& system, const QList<RecordError>& errors) {
    try {
        logRecordErrors(system, errors);
    } catch (...) {
    }
}

QByteArray storeBuiltRecord(palm::RecordAdapter& adapter, const HandheldRecordInfo& info,
                            const BuiltRecord& built) {
    if (!built.ok())
        throw RecordOperationFailed(*built.error);
    qint64 uniqueId = info.RecUniqueID;
    adapter.storeRecord(uniqueId, info.RecCategory, info.RecAttributes, built.bytes);
    // The Ombrix merges assign these bytes to their record's data, which keeps the copy in memory
    // equal to what was stored.
    return built.bytes;
}

} // namespace brevoro::conduit
