#pragma once

class QWidget;

namespace brevoro {

// Esc does nothing in a window whose design gives it no cancel button: it neither closes the window nor
// throws away what is being typed; the window's own buttons (Close, Cancel) and the title bar's close box
// are the ways out. Esc that a control uses itself (an open drop-down list closes) still does that.
// Installed once, when the window is built; it lives as long as the window.
void ignoreEscape(QWidget& window);

} // namespace brevoro
