#pragma once

class QWidget;

namespace brevoro {

// The start-up shows the splash window and the main window unloads it once its list is shown. The main
// window knows the splash only through these two calls, so neither includes the other.
// Registers the splash window that is now up and sets g_blnSplashShown.
void splashShown(QWidget* splash);
// Discards the splash window (if it still exists) and clears g_blnSplashShown.
void unloadSplash();

} // namespace brevoro
