#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The allergy list editor. Not part of this version yet.
class frmAllergies : public PendingEditorWindow {
public:
    frmAllergies() : PendingEditorWindow(QStringLiteral("frmAllergies"), QStringLiteral("Allergies")) {}
};

} // namespace brevoro
