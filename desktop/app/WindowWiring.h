#pragma once

namespace brevoro {

// Connects the core's dialogs to the windows they open without knowing them: the pick list's list
// editors. Called once at start-up, before the first window opens.
void connectWindows();

} // namespace brevoro
