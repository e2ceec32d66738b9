#pragma once

namespace brevoro {

class ResultSet;

// The one Prefs_T row as the shared result set rsPrefs of the command Prefs.
namespace prefsrow {

enum class Flag { RefreshStatus, SynchSuppress }; // Refresh_Status_BT, Synch_Suppress_BT

// Closes rsPrefs when it is open and runs Prefs again, so the row is read afresh.
ResultSet& requery();
// The flag in rsPrefs' row; false when the set is closed or holds no row.
bool flag(const ResultSet& prefs, Flag which);
// Writes the flag to the stored row and to rsPrefs' cached row when that set is open.
void writeFlag(Flag which, bool value);

} // namespace prefsrow
} // namespace brevoro
