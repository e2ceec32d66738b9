#include "conduit/merge/PatientMergeRules.h"

#include "conduit/sync/Globals.h"

namespace brevoro::conduit {

ConflictOutcome decideConflict(bool force, bool changedOnHandheld, const QDateTime& lastHotSync,
                               const QVariant& rowLastUpdate) {
    if (!force && changedOnHandheld)
        return ConflictOutcome::HandheldWins;
    if (force)
        return ConflictOutcome::DesktopWins;
    if (rowLastUpdate.isNull() || !rowLastUpdate.isValid())
        return ConflictOutcome::Unchanged;
    const QDateTime rowStamp = rowLastUpdate.toDateTime();
    if (rowStamp.isValid() && lastHotSync < rowStamp)
        return ConflictOutcome::DesktopWins;
    return ConflictOutcome::Unchanged;
}

PatientLookup firstPatientLookup(const PtPatient& patient) {
    return patient.PatientID >= 1 ? PatientLookup::ById : patientFallbackLookup(patient);
}

PatientLookup patientFallbackLookup(const PtPatient& patient) {
    return patient.PatientAccount.isEmpty() ? PatientLookup::ByNames : PatientLookup::ByAccount;
}

QString patientWithdrawalLine(const QString& firstName, const QString& lastName) {
    return ConduitName + QStringLiteral(" Patient ") + firstName + QLatin1Char(' ') + lastName +
           QStringLiteral(" and associated visits could not be added to the PalmOS device because they "
                          "already exists. The patient on the PalmOS device must be deleted first.");
}

} // namespace brevoro::conduit
