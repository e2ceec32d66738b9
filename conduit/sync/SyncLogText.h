#pragma once

#include "conduit/sync/SyncError.h"

#include <QString>
#include <QStringList>

// The texts the conduit writes to the HotSync log. Lines are joined by CR LF.
namespace brevoro::conduit::logtext {

// A number as one-line messages write it: a leading blank when it is not negative ("  5", "-1").
QString numberWithSign(qint64 number);

// The Sync Error block: eight lines between two rows of 20 asterisks.
QString syncErrorBlock(const QString& module, const QString& sub, const ErrorInfo& error);

// The two errors that Synchornize's own handler words itself (numbers -1 and 0x80042010).
QString differentPcRefusal();
QString handheldDatabasesMissing();

// The summary line of a finished run.
QString summaryLine(qint32 patientsSynced, qint32 patientsToAdd);
// The summary of a run in which something failed (its errors are in the log above it): the counts
// without the "OK" of a run that succeeded.
QString summaryLineAfterErrors(qint32 patientsSynced, qint32 patientsToAdd);

// A handheld record that stays on the handheld with its changes, and why (the step and the error, never
// a value of the record); then how many stay.
QString recordLeftOnHandheld(const QString& database, qint64 recordId, const QString& reason);
QString recordsLeftOnHandheld(qint32 count);
// A desktop row that makes no handheld record: `what` names it ("visit 42 of patient 17, Doe, Jo"),
// `reason` the record's failure, never a value.
QString rowLeftOffHandheld(const QString& what, const QString& reason);
// A desktop row that goes to the handheld with characters the handheld cannot show: `what` names it by
// its identifiers ("patient 17"), `fields` the fields concerned; never a value.
QString textTheHandheldCannotShow(const QString& what, const QStringList& fields);
// Temporary files that a HotSync broken off while it wrote them left beside the handheld's files, removed.
QString temporaryFilesRemoved(const QStringList& files);
// What the start of a HotSync found of a replacement of the handheld's databases that a crash broke
// off: finished (the database had committed it) or undone. `replaced` names the databases of the set
// that had been replaced already, `putBack` those of them that go back to what the PalmOS device held.
QString setReplacementFinished(const QStringList& databases);
QString setReplacementUndone(const QStringList& databases, const QStringList& replaced = {},
                             const QStringList& putBack = {});
// The set was committed but the databases in use changed since: it is dropped.
QString setReplacementDropped(const QStringList& databases, const QStringList& replaced = {},
                              const QStringList& putBack = {});
// The answer to the commit of the PalmOS device's new databases was lost: they stay beside the old ones
// for the next HotSync, which asks the database whether it took them.
QString setReplacementOutcomeUnknown(const QStringList& databases);
// A file of a replacement of the handheld's databases that failed, which could not be removed: the
// databases in use are unchanged, and the next HotSync removes the file.
QString replacementLeftBehind(const QString& problem);

// A HotSync of the same user still runs against the database (on another PC): this one read nothing.
QString userBusyElsewhere(const QString& user);

QString installAction();
QString doNothingAction();

// The handheld database checks: the line of the first database that failed.
QString mainDatabasesMissing(const ErrorInfo& error, const QString& databasePiece);
QString prepareDatabasesFailed(const ErrorInfo& error, const QString& databasePiece);
// "Charge DB does not exist." and its twins.
QString databaseDoesNotExist(const QString& databaseName);

} // namespace brevoro::conduit::logtext
