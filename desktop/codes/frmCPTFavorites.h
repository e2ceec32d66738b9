#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The CPT favourites list sent to the handheld. Not part of this version yet.
class frmCPTFavorites : public PendingEditorWindow {
public:
    frmCPTFavorites()
        : PendingEditorWindow(QStringLiteral("frmCPTFavorites"), QStringLiteral("CPT Favorites")) {}
};

} // namespace brevoro
