/*
 * Reads and writes two records of the handheld's preference database: the identifier of the PC it
 * last synchronized with and the time of its last HotSync. Each gate opens the database, looks its
 * record up by name and saves through store; whatever is thrown on the way ends in the gate's own
 * handler, which logs it through fail. ReadLastHotSyncDate has to run before WriteLastHotSyncDate
 * with the same record, because the identifier in that record decides which stored record is
 * written.
 */
#include "conduit/sync/PreferenceGates.h"

#include "conduit/sync/Globals.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "handheld/PreferenceRecords.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
// Thrown by CheckLastSyncPCID and recognised by pcIdFailureText, which picks the refusal text by
// this number; the two must keep using the same value.
constexpr qint32 DifferentPcError = -1;
// A stored value that cannot be used: the procedures' "any other" error.
constexpr qint32 UnreadableValueError = 13;

QString numberAndDescription(const ErrorInfo& error) {
    return QStringLiteral("  Error number: ") + logtext::numberWithSign(error.number) +
           QStringLiteral(" Error description: ") + error.description;
}

// The flag is cleared before the log is written, so it is down even if putLogText throws.
void fail(palm::SystemAdapter& system, const QString& text) {
    syncGlobals().noSyncError = false;
    system.putLogText(text, palm::activity::Warning, true, 0);
}

// The error number selects the advice to the user, while the number and description are appended
// in every case, so the cause stays visible behind the general wording.
QString pcIdFailureText(const ErrorInfo& error) {
    QString reason;
    if (error.number == DifferentPcError)
        reason = QStringLiteral(" - Sync Error, ") + prefs::kDifferentPcRefusal;
    else if (error.number == palm::errors::DatabaseNotFound)
        reason = QStringLiteral(
            " - Sync Error, Brevoro database's do not exist on the PalmOS device.  Run Brevoro "
            "on the PalmOS device to correct this problem.");
    else
        reason =
            QStringLiteral(" - Error retrieving Brevoro database.  Run Brevoro on the PalmOS device and try "
                           "synchronizing again.");
    return ConduitName + reason + numberAndDescription(error);
}

QString lastHotSyncFailureText(const ErrorInfo& error) {
    QString reason;
    // Only a missing database has its own text here. A stored date that cannot be read arrives as
    // error 13 and gets the general retrieval text, followed by that number and "Type mismatch".
    if (error.number == palm::errors::DatabaseNotFound)
        reason =
            QStringLiteral(" - Sync Error, Brevoro prefs database does not exist on the PalmOS device.  Run "
                           "Brevoro on the PalmOS device to correct this problem.");
    else
        reason =
            QStringLiteral(" - Error retrieving Brevoro database.  Run Brevoro on the PalmOS device and try "
                           "synchronizing again.");
    return ConduitName + reason + numberAndDescription(error);
}

// Builds the record's bytes and stores it under its own identifier (0 adds it), and writes the
// database's file: the preference has reached the handheld when this returns. A write that fails leaves
// the file as it was and throws.
void store(palm::SystemAdapter& system, palm::RecordAdapter& adapter, BrevoroPrefs& record) {
    const BuiltRecord built = record.CreatePrefDBRecord();
    // A record that cannot be built is logged as its own error block and then thrown, so the
    // calling gate adds its failure line as a second entry. Nothing has been handed to the adapter
    // yet.
    if (!built.ok()) {
        logRecordErrors(system, {*built.error});
        throw ConduitError(built.error->number, built.error->description, built.error->source);
    }
    // storeRecord works on a copy of the identifier, and the record takes it over only after the
    // flush. After a failed write the record still has its old identifier, so a new record still
    // counts as one to add.
    qint64 id = record.RecUniqueID;
    adapter.storeRecord(id, record.RecCategory, record.RecAttributes, built.bytes);
    try {
        adapter.flush();
    } catch (...) {
        adapter.discardChanges();
        throw;
    }
    record.RecUniqueID = id;
}

// Read errors are logged even when a record is found. No record is an ordinary result, which each
// gate answers with a new one.
std::optional<BrevoroPrefs> find(palm::SystemAdapter& system, palm::RecordAdapter& adapter,
                                 const QString& name) {
    QList<RecordError> errors;
    std::optional<BrevoroPrefs> found = prefs::findPreference(adapter, name, errors);
    logRecordErrors(system, errors);
    return found;
}
} // namespace

bool CheckLastSyncPCID(palm::SystemAdapter& system, palm::DbQuery& dbQuery) {
    try {
        auto preferences = dbQuery.openRecordDb(prefs::kDatabaseName);
        const qint32 pcId = system.pcIdentifier();
        std::optional<BrevoroPrefs> found = find(system, *preferences, prefs::kLastSyncPcId);
        // With no stored identifier this PC claims the handheld straight away, without counting
        // its patients or looking at the network switch.
        if (!found) {
            BrevoroPrefs record = prefs::newPcIdRecord(pcId);
            store(system, *preferences, record);
            return true;
        }
        if (prefs::isSamePc(found->FieldValue, pcId))
            return true;
        // The patients are counted only when the identifiers differ. "Patients" failing to open
        // ends in the same handler, so the gate refuses then too.
        const qint32 patients = dbQuery.openRecordDb(QStringLiteral("Patients"))->countRecords();
        if (!prefs::mayTakeOverHandheld(patients, syncGlobals().networkDb))
            throw ConduitError(DifferentPcError,
                               QStringLiteral("The handheld holds patients synchronized with another PC."));
        // Changes the record that was found and keeps its identifier, so the takeover replaces the
        // old PC's entry instead of adding a second one.
        found->FieldValue = prefs::pcIdentifierText(pcId);
        store(system, *preferences, *found);
        return true;
    } catch (...) {
        fail(system, pcIdFailureText(currentErrorInfo()));
        return false;
    }
}

bool ReadLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery, BrevoroPrefs& pref) {
    try {
        auto preferences = dbQuery.openRecordDb(prefs::kDatabaseName);
        std::optional<BrevoroPrefs> found = find(system, *preferences, prefs::kLastHotSyncDate);
        // A handheld without the record gets a new one, whose value passes through the same
        // reading below. The caller's record is set before that value is checked, so it is filled
        // even when the gate then fails.
        pref = found ? *found : prefs::newLastHotSyncRecord();
        const std::optional<QDateTime> last = prefs::readLastHotSync(pref.FieldValue);
        if (!last)
            throw ConduitError(UnreadableValueError, QStringLiteral("Type mismatch"));
        // Reached only with a readable date; on failure lastHotSync keeps the value it had.
        syncGlobals().lastHotSync = *last;
        return true;
    } catch (...) {
        fail(system, lastHotSyncFailureText(currentErrorInfo()));
        return false;
    }
}

// There is no return value: a failure shows only in the log and in the cleared noSyncError, which
// the caller has to look at afterwards.
void WriteLastHotSyncDate(palm::SystemAdapter& system, palm::DbQuery& dbQuery, BrevoroPrefs& pref) {
    try {
        auto preferences = dbQuery.openRecordDb(prefs::kDatabaseName);
        // Stores the time given to reset at the start of the run, not the clock at the moment of
        // writing.
        pref.FieldValue = prefs::lastHotSyncText(syncGlobals().syncTime);
        store(system, *preferences, pref);
    } catch (...) {
        fail(system, lastHotSyncFailureText(currentErrorInfo()));
    }
}

} // namespace brevoro::conduit
