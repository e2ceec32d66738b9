/*
 * Defines one shared, read-only QString for each command name, with the identifier and its text
 * spelled alike. The compiler checks only that the identifier exists: all constants have the same
 * type, so a wrong but existing name still compiles. The text is what a lookup by name sees, so
 * renaming a constant alone changes nothing at run time, while changing its text asks for a
 * different command. The entries are independent of each other and hold no SQL, parameters or
 * other state.
 */
#pragma once

#include <QString>

// The names of the desktop data environment's commands. Code names a command through these constants,
// so that a misspelt name fails to compile instead of failing when the command runs.
namespace brevoro::cmd {

// The list is in plain character-code order, where capitals come before small letters: CPTTable
// stands before ChargeList because 'P' sorts before 'h'. Keeping to that order makes a duplicate
// easy to spot. Declaring each constant inline gives the whole program one object per name, where
// a plain const at namespace scope would give each source file its own. QStringLiteral builds the
// text at compile time, so creating or copying a constant allocates no memory for characters.
inline const QString AddAssistingPhyField = QStringLiteral("AddAssistingPhyField");
// Contains the whole of another name, CPTAddToPalm; a text search for the shorter one finds both.
inline const QString AddCPTAddToPalm = QStringLiteral("AddCPTAddToPalm");
inline const QString AddPatientType = QStringLiteral("AddPatientType");
inline const QString AllergyList = QStringLiteral("AllergyList");
inline const QString CPTAddToPalm = QStringLiteral("CPTAddToPalm");
// The stem CPTFavSyncBit returns in SetCPTFavSyncBitFalse, SetCPTFavSyncBitTrue and
// ToggleCPTFavSyncBit, which are separate commands; a rename of the stem has to consider all four
// entries.
inline const QString CPTFavSyncBit = QStringLiteral("CPTFavSyncBit");
inline const QString CPTFavoritesExist = QStringLiteral("CPTFavoritesExist");
inline const QString CPTList = QStringLiteral("CPTList");
inline const QString CPTTable = QStringLiteral("CPTTable");
inline const QString ChargeList = QStringLiteral("ChargeList");
// SelectChargingPhysician ends in this same name, and RetrieveChargePhy is close to it; the three
// are separate entries and cannot stand in for one another.
inline const QString ChargingPhysician = QStringLiteral("ChargingPhysician");
inline const QString CheckForAssistingField = QStringLiteral("CheckForAssistingField");
inline const QString CheckForPatientTypeField = QStringLiteral("CheckForPatientTypeField");
inline const QString CreateCPTFavoritesTable = QStringLiteral("CreateCPTFavoritesTable");
// Three entries carry the IfUnused ending, for CPT, ICD and Mod codes. The ending is only part of
// the name: nothing here makes a caller check for use first, so the choice between this and a
// plain delete name is made where the command is run.
inline const QString DeleteCPTCodeIfUnused = QStringLiteral("DeleteCPTCodeIfUnused");
inline const QString DeleteCPTCodes = QStringLiteral("DeleteCPTCodes");
inline const QString DeleteCPTFavCode = QStringLiteral("DeleteCPTFavCode");
// Differs from the next name by one final letter. Both compile anywhere a command name is
// accepted, so a slip between the singular and the plural shows only when the command runs.
inline const QString DeleteCharge = QStringLiteral("DeleteCharge");
inline const QString DeleteCharges = QStringLiteral("DeleteCharges");
inline const QString DeleteICDCodeIfUnused = QStringLiteral("DeleteICDCodeIfUnused");
inline const QString DeleteICDCodes = QStringLiteral("DeleteICDCodes");
inline const QString DeleteICDFavCode = QStringLiteral("DeleteICDFavCode");
inline const QString DeleteModCodeIfUnused = QStringLiteral("DeleteModCodeIfUnused");
inline const QString DeleteModCodes = QStringLiteral("DeleteModCodes");
inline const QString DeletePatient = QStringLiteral("DeletePatient");
// The same one-letter difference as with the charges: check the ending when choosing between this
// and DeleteVisits.
inline const QString DeleteVisit = QStringLiteral("DeleteVisit");
inline const QString DeleteVisits = QStringLiteral("DeleteVisits");
inline const QString DetailsPatientList = QStringLiteral("DetailsPatientList");
// Not the same entry as ICD9List, which is the tail of this name.
inline const QString EMICD9List = QStringLiteral("EMICD9List");
inline const QString EMSyncBit = QStringLiteral("EMSyncBit");
inline const QString FindCPTCode = QStringLiteral("FindCPTCode");
inline const QString FindCPTFavCode = QStringLiteral("FindCPTFavCode");
inline const QString FindEMCode = QStringLiteral("FindEMCode");
inline const QString FindICDCode = QStringLiteral("FindICDCode");
inline const QString FindModCode = QStringLiteral("FindModCode");
inline const QString GetCPTDesc = QStringLiteral("GetCPTDesc");
inline const QString GetCPTFavorites = QStringLiteral("GetCPTFavorites");
inline const QString GetEMDesc = QStringLiteral("GetEMDesc");
inline const QString GetICD9Desc = QStringLiteral("GetICD9Desc");
inline const QString GetModDesc = QStringLiteral("GetModDesc");
inline const QString GetPreference = QStringLiteral("GetPreference");
inline const QString GetStates = QStringLiteral("GetStates");
inline const QString ICD9List = QStringLiteral("ICD9List");
inline const QString ICDCodeExist = QStringLiteral("ICDCodeExist");
inline const QString ICDTable = QStringLiteral("ICDTable");
// The spelling is part of the name and is the same in the identifier and the text. Changing the
// text means changing the command's registered name with it, or a lookup by this constant no
// longer matches.
inline const QString InitilizePatientType = QStringLiteral("InitilizePatientType");
inline const QString InsertCPTCode = QStringLiteral("InsertCPTCode");
inline const QString InsertCPTFavCode = QStringLiteral("InsertCPTFavCode");
inline const QString InsertCharge = QStringLiteral("InsertCharge");
inline const QString InsertEMCode = QStringLiteral("InsertEMCode");
inline const QString InsertICDCode = QStringLiteral("InsertICDCode");
inline const QString InsertPreference = QStringLiteral("InsertPreference");
// This name and the two after it are the only ones with an underscore; it belongs to the text as
// well.
inline const QString IsCPT_InUse = QStringLiteral("IsCPT_InUse");
inline const QString IsICD_InUse = QStringLiteral("IsICD_InUse");
inline const QString IsMod_InUse = QStringLiteral("IsMod_InUse");
inline const QString IsPatientInactive = QStringLiteral("IsPatientInactive");
inline const QString LocationList = QStringLiteral("LocationList");
inline const QString MasterTableList = QStringLiteral("MasterTableList");
inline const QString MedicationList = QStringLiteral("MedicationList");
inline const QString ModifierList = QStringLiteral("ModifierList");
inline const QString NumCharges = QStringLiteral("NumCharges");
inline const QString NumVisits = QStringLiteral("NumVisits");
inline const QString PatientList = QStringLiteral("PatientList");
inline const QString PhysicianList = QStringLiteral("PhysicianList");
// A name of its own, not a short form of GetPreference, InsertPreference or UpdatePreferenceValue.
inline const QString Prefs = QStringLiteral("Prefs");
inline const QString QueryChargeList = QStringLiteral("QueryChargeList");
inline const QString RetrieveChargePhy = QStringLiteral("RetrieveChargePhy");
inline const QString RetrieveOpenVisits = QStringLiteral("RetrieveOpenVisits");
inline const QString RetrievePatientIDs = QStringLiteral("RetrievePatientIDs");
inline const QString RetrieveVisits = QStringLiteral("RetrieveVisits");
// Also the beginning of SearchCPTFavorites, so code that matches names by prefix would take one
// for the other; compare whole names.
inline const QString SearchCPT = QStringLiteral("SearchCPT");
inline const QString SearchCPTFavorites = QStringLiteral("SearchCPTFavorites");
inline const QString SearchEM = QStringLiteral("SearchEM");
inline const QString SearchICD = QStringLiteral("SearchICD");
inline const QString SearchMod = QStringLiteral("SearchMod");
inline const QString SelectChargingPhysician = QStringLiteral("SelectChargingPhysician");
inline const QString SetAllVisitsInactiveBit = QStringLiteral("SetAllVisitsInactiveBit");
// The value is part of the name: False and True are two commands, not one command with an
// argument. The EM pair below follows the same pattern.
inline const QString SetCPTFavSyncBitFalse = QStringLiteral("SetCPTFavSyncBitFalse");
inline const QString SetCPTFavSyncBitTrue = QStringLiteral("SetCPTFavSyncBitTrue");
inline const QString SetChargeInactiveBit = QStringLiteral("SetChargeInactiveBit");
inline const QString SetEMSyncBitFalse = QStringLiteral("SetEMSyncBitFalse");
inline const QString SetEMSyncBitTrue = QStringLiteral("SetEMSyncBitTrue");
inline const QString SetFavoritesAsDirty = QStringLiteral("SetFavoritesAsDirty");
inline const QString SetPatientInactiveBit = QStringLiteral("SetPatientInactiveBit");
inline const QString SetVisitInactiveBit = QStringLiteral("SetVisitInactiveBit");
inline const QString SyncAllCPTFavorites = QStringLiteral("SyncAllCPTFavorites");
inline const QString SyncAllEMCodes = QStringLiteral("SyncAllEMCodes");
inline const QString ToggleCPTFavSyncBit = QStringLiteral("ToggleCPTFavSyncBit");
inline const QString ToggleEMSyncBit = QStringLiteral("ToggleEMSyncBit");
// Written with a capital S, which also places it before the Update names. A lookup that minds case
// needs it exactly so.
inline const QString UnSyncAllCPTFavorites = QStringLiteral("UnSyncAllCPTFavorites");
inline const QString UnSyncAllEMCodes = QStringLiteral("UnSyncAllEMCodes");
inline const QString UpdateCharge = QStringLiteral("UpdateCharge");
inline const QString UpdatePreferenceValue = QStringLiteral("UpdatePreferenceValue");
inline const QString UpdateVisitToPalm = QStringLiteral("UpdateVisitToPalm");
inline const QString Usernames = QStringLiteral("Usernames");
inline const QString VisitTypeList = QStringLiteral("VisitTypeList");

} // namespace brevoro::cmd
