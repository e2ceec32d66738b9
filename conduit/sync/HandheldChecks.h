#pragma once

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
} // namespace brevoro::palm

// The checks of the handheld's main record databases that open a HotSync (module Brevoro_Other_Fncts).
namespace brevoro::conduit {

// The main record databases, in the order every check takes them.
inline constexpr const char* MainDatabaseNames[] = {"Charge", "Visits", "Patients"};

// True when "Charge", "Visits" and "Patients" all open. Otherwise logs the line naming the first one
// missing, clears the no-error flag and returns false.
bool MainDatabasesExist(palm::SystemAdapter& system, palm::DbQuery& dbQuery);

// Drops the records marked deleted from each main database that holds records, before they are read.
// On the first failure logs its line, clears the no-error flag and returns false.
bool PrepareHandheldDatabases(palm::SystemAdapter& system, palm::DbQuery& dbQuery);

// Leaves the handheld's "EMCalcDocumentation" database as it is: the handheld application keeps it
// and nothing on the desktop reads it.
void ResetEMCalcDocumentation();

} // namespace brevoro::conduit
