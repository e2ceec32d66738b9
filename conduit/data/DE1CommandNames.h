/*
 * Gives callers of DE1 one shared string for each command name, to pass to open(), execute(),
 * recordSet() or keyInsertedIfMissing(). DE1 looks the string up in its command table when the
 * call runs, so the compiler checks the constant's spelling but not that a command of that name is
 * defined. Nor does a constant tell whether its command returns rows: open() throws for an action
 * and execute() throws for a query. A rename must therefore change the string here and the name in
 * the command's definition together.
 */
#pragma once

#include <QString>

// The names of the conduit data environment's (DE1's) commands. Code names a command through these
// constants, so that a misspelt name fails to compile instead of failing when the command runs.
namespace brevoro::conduit::cmd {

// The list runs in alphabetical order without regard to case, which only helps a reader; DE1 finds
// commands by hash and keeps its own order of definition.
inline const QString ActivatePatient = QStringLiteral("ActivatePatient");
inline const QString ActivateVisit = QStringLiteral("ActivateVisit");
inline const QString AddAssistingPhyField = QStringLiteral("AddAssistingPhyField");
inline const QString AddPatientType = QStringLiteral("AddPatientType");
inline const QString CheckForAssistingField = QStringLiteral("CheckForAssistingField");
inline const QString CheckForPatientTypeField = QStringLiteral("CheckForPatientTypeField");
inline const QString DeleteChargesWVisitID = QStringLiteral("DeleteChargesWVisitID");
// CodeLookups has a method GetCPTDescription, but the command's name ends in Desc. The two
// spellings are not interchangeable, as DE1 matches whole names.
inline const QString GetCPTDesc = QStringLiteral("GetCPTDesc");
inline const QString GetCPTNumber = QStringLiteral("GetCPTNumber");
inline const QString GetICDDesc = QStringLiteral("GetICDDesc");
inline const QString GetICDNumber = QStringLiteral("GetICDNumber");
inline const QString GetModDesc = QStringLiteral("GetModDesc");
inline const QString GetModNumber = QStringLiteral("GetModNumber");
// The spelling is part of the lookup key. Ignoring case does not forgive a different letter, so
// correcting it here alone would make DE1 throw that it has no such command.
inline const QString InitilizePatientType = QStringLiteral("InitilizePatientType");
inline const QString InsertCharge = QStringLiteral("InsertCharge");
inline const QString InsertChargingPhysician = QStringLiteral("InsertChargingPhysician");
// When a lookup and an insert go to keyInsertedIfMissing(), their order matters: it opens the
// first and executes the second, so swapped names are refused by the kind check before any
// statement runs.
inline const QString InsertCPT = QStringLiteral("InsertCPT");
inline const QString InsertCPTFav = QStringLiteral("InsertCPTFav");
inline const QString InsertEMCode = QStringLiteral("InsertEMCode");
inline const QString InsertICD9 = QStringLiteral("InsertICD9");
inline const QString InsertModifier = QStringLiteral("InsertModifier");
// A failure while the command runs carries its defined name as the error's source, here
// "DE1.InsertPatient", so a rename also changes what error reports show.
inline const QString InsertPatient = QStringLiteral("InsertPatient");
inline const QString InsertPatientWithDOB = QStringLiteral("InsertPatientWithDOB");
// The four InsertVisit names are separate commands. Values are matched to parameters by position,
// so switching to another name means checking the list of values against that command's
// parameters.
inline const QString InsertVisitWDischarge = QStringLiteral("InsertVisitWDischarge");
inline const QString InsertVisitWDOA = QStringLiteral("InsertVisitWDOA");
inline const QString InsertVisitWDOAWDischarge = QStringLiteral("InsertVisitWDOAWDischarge");
inline const QString InsertVisitWNoDates = QStringLiteral("InsertVisitWNoDates");
// Despite the question in the name, DE1 hands back no bool: open() returns a RecordSet and
// execute() an int.
inline const QString IsOmbrixVisit = QStringLiteral("IsOmbrixVisit");
inline const QString LookupCharge = QStringLiteral("LookupCharge");
inline const QString LookupChargeWID = QStringLiteral("LookupChargeWID");
inline const QString LookupChargingPhysician = QStringLiteral("LookupChargingPhysician");
inline const QString LookupCPT = QStringLiteral("LookupCPT");
// Names are matched whole, never by their beginning, so this one cannot select either of the two
// longer names that follow.
inline const QString LookupCPTFav = QStringLiteral("LookupCPTFav");
inline const QString LookupCPTFavToAddSortDesc = QStringLiteral("LookupCPTFavToAddSortDesc");
inline const QString LookupCPTFavToAddSortNumber = QStringLiteral("LookupCPTFavToAddSortNumber");
inline const QString LookupEMCode = QStringLiteral("LookupEMCode");
inline const QString LookupEMCodesToAdd = QStringLiteral("LookupEMCodesToAdd");
inline const QString LookupEMICDFavToAddSortDesc = QStringLiteral("LookupEMICDFavToAddSortDesc");
inline const QString LookupEMICDFavToAddSortNumber = QStringLiteral("LookupEMICDFavToAddSortNumber");
inline const QString LookupICD9 = QStringLiteral("LookupICD9");
inline const QString LookupModifier = QStringLiteral("LookupModifier");
// recordSet() also takes "rsLookupPatient": that text names no command, so it drops the first two
// letters and tries "LookupPatient". A command name that itself began with "rs" would be found
// before any letters were dropped.
inline const QString LookupPatient = QStringLiteral("LookupPatient");
inline const QString LookupPatientsAllActive = QStringLiteral("LookupPatientsAllActive");
// Each query has one result set, and opening it again replaces the rows. A loop over this set must
// not run the same command inside itself, though it may open a different one.
inline const QString LookupPatientsToAdd = QStringLiteral("LookupPatientsToAdd");
inline const QString LookupPatientWAccountID = QStringLiteral("LookupPatientWAccountID");
inline const QString LookupPatientWFNLN = QStringLiteral("LookupPatientWFNLN");
inline const QString LookupPatientWID = QStringLiteral("LookupPatientWID");
inline const QString LookupVisit = QStringLiteral("LookupVisit");
inline const QString LookupVisitsToAdd = QStringLiteral("LookupVisitsToAdd");
inline const QString LookupVisitWID = QStringLiteral("LookupVisitWID");
inline const QString LookupVisitWPtID = QStringLiteral("LookupVisitWPtID");
inline const QString NumPatientsToAdd = QStringLiteral("NumPatientsToAdd");
// The prefix and underscore belong to the name, so this is a different command from UpdatePatient.
// Case alone may differ: "ombrix_updatepatient" misses the first table and is found in the
// lower-case one.
inline const QString OMBRIX_UpdatePatient = QStringLiteral("OMBRIX_UpdatePatient");
inline const QString OMBRIX_UpdatePatientWDOB = QStringLiteral("OMBRIX_UpdatePatientWDOB");
inline const QString RemovePtAddToPalmFlags = QStringLiteral("RemovePtAddToPalmFlags");
inline const QString RemoveVisitAddToPalmFlags = QStringLiteral("RemoveVisitAddToPalmFlags");
inline const QString SetAddToPalm_Patient = QStringLiteral("SetAddToPalm_Patient");
inline const QString SetAddToPalm_Visit = QStringLiteral("SetAddToPalm_Visit");
inline const QString SetCPTFavSyncBitFalse = QStringLiteral("SetCPTFavSyncBitFalse");
inline const QString SetCPTFavSyncBitTrue = QStringLiteral("SetCPTFavSyncBitTrue");
inline const QString SetEMICDSyncBitFalse = QStringLiteral("SetEMICDSyncBitFalse");
inline const QString SetEMICDSyncBitTrue = QStringLiteral("SetEMICDSyncBitTrue");
inline const QString SetPatientType = QStringLiteral("SetPatientType");
inline const QString SetSyncNotifyBitForPC = QStringLiteral("SetSyncNotifyBitForPC");
inline const QString UpdateChargingPhysician = QStringLiteral("UpdateChargingPhysician");
inline const QString UpdateEMCodeTable = QStringLiteral("UpdateEMCodeTable");
// The numbers run from 2 to 4, with no constant for 1. A name put together from a number at run
// time would also lose the compiler's check that these constants give.
inline const QString UpdateICD2ChargeT = QStringLiteral("UpdateICD2ChargeT");
inline const QString UpdateICD3ChargeT = QStringLiteral("UpdateICD3ChargeT");
inline const QString UpdateICD4ChargeT = QStringLiteral("UpdateICD4ChargeT");
inline const QString UpdatePatient = QStringLiteral("UpdatePatient");
inline const QString UpdatePatientAddToPalmFld = QStringLiteral("UpdatePatientAddToPalmFld");
inline const QString UpdatePatientWDOB = QStringLiteral("UpdatePatientWDOB");
inline const QString UpdateVisitAddToPalmFld = QStringLiteral("UpdateVisitAddToPalmFld");
inline const QString UpdateVisitAddToPalmFldWPatientID = QStringLiteral("UpdateVisitAddToPalmFldWPatientID");
// For an action, execute() returns the rows changed, so 0 means nothing matched; -1 means the
// count is not known yet, and must not be read as a failure.
inline const QString UpdateVisitRoom = QStringLiteral("UpdateVisitRoom");
inline const QString UpdateVisitWDischarge = QStringLiteral("UpdateVisitWDischarge");
inline const QString UpdateVisitWDOA = QStringLiteral("UpdateVisitWDOA");
inline const QString UpdateVisitWDOAWDischarge = QStringLiteral("UpdateVisitWDOAWDischarge");
inline const QString UpdateVisitWNoDates = QStringLiteral("UpdateVisitWNoDates");

} // namespace brevoro::conduit::cmd
