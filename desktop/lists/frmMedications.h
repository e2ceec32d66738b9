#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The medication list editor. Not part of this version yet.
class frmMedications : public PendingEditorWindow {
public:
    frmMedications() : PendingEditorWindow(QStringLiteral("frmMedications"), QStringLiteral("Medications")) {}
};

} // namespace brevoro
