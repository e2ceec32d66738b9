#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The charging physician list, where names are hidden and shown. Not part of this version yet.
class frmUsernames : public PendingEditorWindow {
public:
    frmUsernames()
        : PendingEditorWindow(QStringLiteral("frmUsernames"), QStringLiteral("Charging Physicians")) {}
};

} // namespace brevoro
