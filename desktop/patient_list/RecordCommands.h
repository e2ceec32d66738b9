#pragma once

#include <QString>

#include <optional>

namespace brevoro {

class deBrevoroPC;
class PatientVisitTree;

// The main window's record commands that change the database directly, without a window.
namespace recordcommands {

inline const QString kDeleteWarning =
    QStringLiteral("WARNING ANY CHARGES WILL BE LOST.  THIS OPERATION CAN NOT BE UNDONE.\r\n"
                   "Are you sure you want to delete this record?");
// Said before anything is asked when no patient or visit row is active.
inline const QString kNoRecordTitle = QStringLiteral("No Current Record");
inline const QString kNoRecordToDeleteText =
    QStringLiteral("No current record selected.  Select a patient or visit to delete.");
inline const QString kInactivePatientText =
    QStringLiteral("Patient is marked as Inactive.  Mark record as Active to add a visit.");

// A visit: its charges, then the visit. A patient: the charges of each of its visits, its visits, then
// the patient. One transaction: all of it or nothing.
void deleteVisit(deBrevoroPC& de, qint64 visitId);
void deletePatient(deBrevoroPC& de, qint64 patientId);

// True when the patient exists and is active (IsPatientInactive finds it).
bool isPatientActive(deBrevoroPC& de, qint64 patientId);

// Inverts Inactive_BT of a patient (visitId empty) or a visit. An inactivation also clears the record's
// handheld flag and, for a patient, makes every one of its visits inactive and unflagged. Written as one
// unit. Returns the new Inactive_BT.
bool toggleActive(deBrevoroPC& de, PatientVisitTree& tree, qint64 patientId, std::optional<qint64> visitId);

} // namespace recordcommands
} // namespace brevoro
