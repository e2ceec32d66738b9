#include "desktop/core/SplashHandoff.h"

#include "desktop/core/Globals.h"

#include <QPointer>
#include <QWidget>

namespace brevoro {

namespace {
QPointer<QWidget>& splashWindow() {
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void splashShown(QWidget* splash) {
    splashWindow() = splash;
    g_blnSplashShown = true;
}

void unloadSplash() {
    // The splash's own slot holds a guarded pointer, so it sees the window gone and starts afresh.
    delete splashWindow().data();
    splashWindow().clear();
    g_blnSplashShown = false;
}

} // namespace brevoro
