#pragma once

#include "desktop/core/PendingWindow.h"

#include "desktop/core/DataControl.h"

namespace brevoro {

// The ICD-9 favourites list sent to the handheld. Not part of this version yet.
class frmEMICDCodes : public PendingEditorWindow {
public:
    frmEMICDCodes()
        : PendingEditorWindow(QStringLiteral("frmEMICDCodes"), QStringLiteral("ICD-9 Favorites")) {}

    // Holds the shared result set of EMICD9List while the window is open.
    DataControl adodcList{QStringLiteral("adodcList"), this};
};

} // namespace brevoro
