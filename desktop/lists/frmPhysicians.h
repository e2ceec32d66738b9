#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The referring and primary-care physician list editor. Not part of this version yet.
class frmPhysicians : public PendingEditorWindow {
public:
    frmPhysicians() : PendingEditorWindow(QStringLiteral("frmPhysicians"), QStringLiteral("Referring/PCP")) {}
};

} // namespace brevoro
