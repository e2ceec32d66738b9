#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The modifier table editor. Not part of this version yet.
class frmModifiers : public PendingEditorWindow {
public:
    frmModifiers() : PendingEditorWindow(QStringLiteral("frmModifiers"), QStringLiteral("Modifiers")) {}
};

} // namespace brevoro
