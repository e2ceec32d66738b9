#pragma once

#include "handheld/RecordError.h"

#include <QString>

#include <optional>

namespace brevoro::palm {
class RecordAdapter;
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

struct HandheldRecordInfo;

// A record operation (parse or build) that failed inside a merge: it ends the merge step, and its
// Sync Error block names the record class and operation rather than the step.
class RecordOperationFailed {
public:
    explicit RecordOperationFailed(RecordError error) : error(std::move(error)) {}
    RecordError error;
};

// Call only inside a catch block: writes the Sync Error block of the error being handled, under
// `module` and `sub` (or the record class and operation for a RecordOperationFailed). A log that cannot
// be written is no reason to fail a second time. A lost database server is thrown on instead: it ends the
// pass (conduit/sync/ServerLoss.h).
void logMergeError(palm::SystemAdapter& system, const QString& module, const QString& sub);

// The first failure that logMergeError logged since the last startRecordFailureNotes() on this thread:
// the step that failed and its error. The pass asks after each record whether its merge failed, and
// why, whatever the merge procedure returned.
struct MergeFailure {
    QString step;
    qint32 number = 0;
    QString source; // "DE1.<command>" for a command of the database
    QString description;
    // The database ended the record's work as the loser of a deadlock (or held a row too long): the
    // record merged again goes through. While the pass may still merge it again, such a failure, and
    // what fails after it in the same record, is noted and not logged.
    bool transient = false;
};
void startRecordFailureNotes(bool mayMergeAgain = false);
std::optional<MergeFailure> recordFailure();

// Writes record errors that did not stop the merge (a date word that forms no date).
void logRecordWarnings(palm::SystemAdapter& system, const QList<RecordError>& errors);

// Stores a built record on the handheld under its own record info and hands back the bytes stored; a
// build that failed throws RecordOperationFailed and stores nothing, so a broken record never replaces
// a sound one.
QByteArray storeBuiltRecord(palm::RecordAdapter& adapter, const HandheldRecordInfo& info,
                            const BuiltRecord& built);

} // namespace brevoro::conduit
