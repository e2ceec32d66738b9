/*
 * Turns plain values into the choices the patient merge acts on: which side wins, which key to
 * look up, which command to run and which line to log. Nothing here opens a row or changes a
 * record; the caller runs the commands and does the writing. The lookup and command choices each
 * depend on one field of the record, so they must be asked again once that field changes.
 */
#include "conduit/merge/PatientMergeRules.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/merge/RecordFields.h"
#include "conduit/sync/Globals.h"

namespace brevoro::conduit {

ConflictOutcome decideConflict(bool force, bool changedOnHandheld, const QDateTime& lastHotSync,
                               const QVariant& rowLastUpdate) {
    // The row's stamp is not looked at here: when both sides changed, the handheld's edit replaces
    // the desktop's unless forced.
    if (!force && changedOnHandheld)
        return ConflictOutcome::HandheldWins;
    if (force || changedOnDesktopSince(lastHotSync, rowLastUpdate))
        return ConflictOutcome::DesktopWins;
    return ConflictOutcome::Unchanged;
}

bool changedOnDesktopSince(const QDateTime& lastHotSync, const QVariant& rowLastUpdate) {
    if (rowLastUpdate.isNull() || !rowLastUpdate.isValid())
        return false;
    const QDateTime rowStamp = rowLastUpdate.toDateTime();
    // Equal stamps count as unchanged: with a last HotSync at 10:00:00, a row stamped 10:00:00
    // gives false and one stamped 10:00:01 gives true.
    return rowStamp.isValid() && lastHotSync < rowStamp;
}

PatientLookup firstPatientLookup(const PtPatient& patient) {
    // Identifiers start at 1 here, so 0 or a negative one goes straight to account or names.
    return patient.PatientID >= 1 ? PatientLookup::ById : patientFallbackLookup(patient);
}

PatientLookup patientFallbackLookup(const PtPatient& patient) {
    return patient.PatientAccount.isEmpty() ? PatientLookup::ByNames : PatientLookup::ByAccount;
}

QHash<QString, QVariant> patientColumnValues(const PtPatient& patient, const QDateTime& syncTime,
                                             const QString& hotSyncUserName) {
    QHash<QString, QVariant> values = recordColumnValues(patient);
    // recordColumnValues leaves this column out because it flows only to the handheld, so it has
    // to be added here.
    values.insert(QStringLiteral("Physician_ID"), qint64(0));
    values.insert(QStringLiteral("Last_Update_Date_DT"), syncTime);
    // UpdatePatient passes an empty name; only the insert passes the HotSync user.
    values.insert(QStringLiteral("Charging_Physician_Name_NV"), hotSyncUserName);
    return values;
}

QString patientInsertCommand(const PtPatient& patient) {
    // The same IsValidDate test decides whether the values hold DOB_SD, so the command and its
    // values agree.
    return patient.DOB.IsValidDate() ? cmd::InsertPatientWithDOB : cmd::InsertPatient;
}

QString patientUpdateCommand(const PtPatient& patient) {
    return patient.DOB.IsValidDate() ? cmd::UpdatePatientWDOB : cmd::UpdatePatient;
}

QString patientWithdrawalLine(const QString& firstName, const QString& lastName) {
    return ConduitName + QStringLiteral(" Patient ") + firstName + QLatin1Char(' ') + lastName +
           QStringLiteral(" and associated visits could not be added to the PalmOS device because they "
                          "already exists. The patient on the PalmOS device must be deleted first.");
}

QString heldPatientMergedLine(const QString& firstName, const QString& lastName) {
    return ConduitName + QStringLiteral(" Patient ") + firstName + QLatin1Char(' ') + lastName +
           QStringLiteral(", kept on the PalmOS device by the last HotSync, is merged now; it goes back to the "
                          "PalmOS device with the visits sent from the desktop.");
}

} // namespace brevoro::conduit
