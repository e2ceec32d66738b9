#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The visit type list editor. Not part of this version yet.
class frmVisitTypes : public PendingEditorWindow {
public:
    frmVisitTypes() : PendingEditorWindow(QStringLiteral("frmVisitTypes"), QStringLiteral("Visit Types")) {}
};

} // namespace brevoro
