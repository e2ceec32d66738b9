#pragma once

#include <QWidget>

namespace brevoro::testing {

// The control of a window by its name; a missing control ends the test at once, naming it.
template <typename W> W* child(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace brevoro::testing
