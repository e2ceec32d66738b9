#pragma once

#include <QString>

// Program-wide variables of the desktop program, set at start-up and read by the windows.
namespace brevoro {

inline bool g_blnPocketPC = false;    // the installation serves a Pocket PC handheld
inline QString g_strDatabasePath;     // the database file, from the registry value `Database`
inline bool g_blnSplashShown = false; // the splash window is up
inline QString g_strCalendarDate;     // date text in and out of the date picker

} // namespace brevoro
