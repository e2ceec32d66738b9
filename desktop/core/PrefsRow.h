#pragma once

#include <QtGlobal>

#include <optional>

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
// Refresh_Count_IN in rsPrefs' row: how many HotSyncs have set Refresh_Status_BT. Empty when the set is
// closed, holds no row, or the database has no such column (an upgrade that could not add it).
std::optional<qint64> refreshCount(const ResultSet& prefs);

} // namespace prefsrow
} // namespace brevoro
