#pragma once

#include "handheld/PtPatient.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace brevoro::conduit {

// Which side's data a patient or visit that exists on both sides keeps.
enum class ConflictOutcome {
    HandheldWins, // the row is overwritten from the handheld record
    DesktopWins,  // the handheld record is rebuilt from the row
    Unchanged     // neither side is written
};

// The conflict rule. A record changed on the handheld wins unless `force` says the desktop row must
// replace it (a patient created on the handheld that turned out to be a known desktop patient). Otherwise
// the desktop wins when forced or when its row changed after the last HotSync; a Null stamp is never
// later than anything.
ConflictOutcome decideConflict(bool force, bool changedOnHandheld, const QDateTime& lastHotSync,
                               const QVariant& rowLastUpdate);
// Whether the desktop row changed after the last HotSync: its stamp is later, strictly.
bool changedOnDesktopSince(const QDateTime& lastHotSync, const QVariant& rowLastUpdate);

// How a handheld patient is looked for in the database.
enum class PatientLookup {
    ById,      // LookupPatientWID: the record carries a database identifier
    ByAccount, // LookupPatientWAccountID: a record with an account is never matched by names
    ByNames    // LookupPatientWFNLN: first and last name, for a record without an account
};

// The key of a record's first lookup; a record whose identifier is unknown to the database is looked for
// again with patientFallbackLookup.
PatientLookup firstPatientLookup(const PtPatient& patient);
PatientLookup patientFallbackLookup(const PtPatient& patient);

// The Patient_T values a handheld patient gives, by parameter name: its own fields (recordColumnValues),
// Physician_ID 0 (the
// handheld's physician identifier means nothing to the database), the sync time as the stamp, DOB_SD
// only when the record holds a birth date, and the HotSync user as the charging physician of a new row.
QHash<QString, QVariant> patientColumnValues(const PtPatient& patient, const QDateTime& syncTime,
                                             const QString& hotSyncUserName);
// The insert and update commands that carry the birth date when the record holds one, so that a
// record without one leaves the column as it is.
QString patientInsertCommand(const PtPatient& patient);
QString patientUpdateCommand(const PtPatient& patient);

// The HotSync log line for a matched desktop patient that the desktop had asked to send to the handheld,
// which already holds it.
QString patientWithdrawalLine(const QString& firstName, const QString& lastName);
// The line for a patient whose record the last HotSync kept on the handheld with the desktop's request
// to send it, merged now: the request stands and the rewrite sends the patient.
QString heldPatientMergedLine(const QString& firstName, const QString& lastName);

} // namespace brevoro::conduit
