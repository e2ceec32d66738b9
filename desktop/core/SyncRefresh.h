#pragma once

namespace brevoro {

// After a HotSync: rereads what every open window shows — the main window's list, the details window,
// the charge window's charge list and the ICD-9 favourites list. A window that is not open is skipped
// and not opened. Failures reach the caller.
void refreshOpenWindows();

} // namespace brevoro
