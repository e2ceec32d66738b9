#pragma once

#include "desktop/codes/CodeTableWindow.h"
#include "desktop/core/SyncRefresh.h"

namespace brevoro {

// The ICD-9 favourites that the conduit writes to the handheld, with their sync flags; a HotSync refreshes it
// while open.
class frmEMICDCodes : public CodeTableWindow {
    Q_OBJECT
public:
    frmEMICDCodes() : CodeTableWindow(icd9FavouritesDefinition()) {
        onSyncRefresh(this, adodcList, [this] { refreshAfterHotSync(); });
    }
};

} // namespace brevoro
