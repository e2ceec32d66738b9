#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brevoro {

class deBrevoroPC;

// What the details window's save writes of a patient.
struct PatientFields {
    QString account; // as typed, not trimmed
    QString lastName;
    QString firstName;
    QString gender; // the code: "F", "M", "U" or empty
    QString phone;
    QString allergies;
    QString physicianName;
    QString chargingPhysicianName;
    qint64 physicianId = 0;
    bool inactive = false;
    std::optional<QDate> dob; // nullopt: an add stores none, an edit keeps the stored one
};

// What the details window's save writes of a visit.
struct VisitFields {
    std::optional<QDate> admission; // nullopt: stored as Null
    std::optional<QDate> discharge;
    qint64 patientId = 0;
    QString location;
    QString room;
    QString notes;
    QString medication;
    QString visitType;
    QString referring;
    QString assisting;
    QString complaint;
    bool inactive = false;
    QString filePath; // empty: an add stores none, an edit keeps the stored one
};

// The details window's writes. Every save stamps the row's last update with `now` and clears its
// handheld flag. Another PC may delete the patient or visit while the window has it open: an update then
// finds no row and writes nothing (false), and a visit's add writes nothing when its patient is gone
// (nullopt); the add claims the patient first, so a delete of the patient under way waits for it and
// takes the new visit along.
namespace detailsstore {

qint64 insertPatient(deBrevoroPC& de, const PatientFields& fields, const QDateTime& now);
bool updatePatient(deBrevoroPC& de, qint64 patientId, const PatientFields& fields, const QDateTime& now);
std::optional<qint64> insertVisit(deBrevoroPC& de, const VisitFields& fields, const QDateTime& now);
bool updateVisit(deBrevoroPC& de, qint64 visitId, const VisitFields& fields, const QDateTime& now);

// True when a patient other than exceptPatientId (0: any patient) holds exactly this account, letter case
// included, inactive patients too.
bool accountTaken(deBrevoroPC& de, const QString& account, qint64 exceptPatientId);

} // namespace detailsstore
} // namespace brevoro
