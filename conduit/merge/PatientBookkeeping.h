#pragma once

#include "conduit/merge/SyncState.h"

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class RecordSet;

// Fills `patient` from the current row of a patient result set (LookupPatientWID and its twins,
// LookupPatientsToAdd, LookupPatientsAllActive). TAG, VisitUniqueID and the record info are left as
// they are: the checked bit travels back to the handheld unchanged. A failure (a row without
// Patient_ID or Physician_ID) is logged as the Sync Error block of Brevoro_Patient_Fncts; the fields
// filled before it keep their new values and the caller goes on with the object as it stands.
void SetCurPatientWithRS(palm::SystemAdapter& system, const RecordSet& row, PtPatient& patient);

// Decides, once the handheld pass is done, which handheld patients stay on the handheld: a checked
// patient stays and is listed in CheckedPatients (its visit's handheld charges go back); an
// unchecked one without handheld charges stays, unchecked; an unchecked one whose charges were taken
// off the handheld leaves it. Touches only the link table and the checked list.
void DeletePatients(SyncState& state);

} // namespace brevoro::conduit
