#pragma once

#include <QList>
#include <QString>

namespace brevoro::codes {

// One row of the specialty master list lkMasterTables_T: the specialty's CPT and ICD-9 tables and the
// name the user sees.
struct Specialty {
    QString cptTable;
    QString displayName;
    QString icdTable;
};

// The specialties of the master list, in its order.
QList<Specialty> masterSpecialties();

// Records the specialty's tables in Prefs_T and copies every row of its ICD-9 table whose number lkICD_T
// does not hold yet into lkICD_T, in one transaction. The ICD-9 table must be one that the master list names and the database holds:
// a table name cannot be a bound value, so it is checked before it reaches the statement. Returns the
// number of codes copied; throws BrevoroError.
int seedFromSpecialty(const Specialty& specialty);

} // namespace brevoro::codes
