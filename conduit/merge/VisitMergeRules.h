#pragma once

#include "conduit/merge/PatientMergeRules.h"
#include "handheld/PtVisit.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace brevoro::conduit {

// The update and insert commands that carry exactly the dates a handheld visit holds, so that a date
// the handheld lacks leaves the row's column as it was (update) or at its default (insert).
struct VisitCommandVariant {
    QString update;
    QString insert;
};
VisitCommandVariant visitCommandVariant(bool doaPresent, bool dischargePresent);
VisitCommandVariant visitCommandVariant(const PtVisit& visit);

// The conflict rule of a visit on both sides: as a patient's, forced only for a record older than its
// row (one that a restored backup brings back after the handheld held it under the row's identifier).
ConflictOutcome decideVisitConflict(bool changedOnHandheld, const QDateTime& lastHotSync,
                                    const QVariant& rowLastUpdate, bool olderThanRow = false);

// The Visit_T values a handheld visit gives, by parameter name: its own fields (recordColumnValues:
// Patient_ID and Visit_ID included, the dates only when present) and the sync time as Last_Update_Date_DT.
QHash<QString, QVariant> visitColumnValues(const PtVisit& visit, const QDateTime& syncTime);

// A visit whose patient still carries no database identifier is left for a later HotSync.
inline bool visitPatientUnresolved(const PtVisit& visit) {
    return visit.PatientID < 0;
}

} // namespace brevoro::conduit
