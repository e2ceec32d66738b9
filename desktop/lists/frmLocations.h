#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The location list editor. Not part of this version yet.
class frmLocations : public PendingEditorWindow {
public:
    frmLocations() : PendingEditorWindow(QStringLiteral("frmLocations"), QStringLiteral("Locations")) {}
};

} // namespace brevoro
