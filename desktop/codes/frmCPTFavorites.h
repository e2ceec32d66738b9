#pragma once

#include "desktop/codes/CodeTableWindow.h"

namespace brevoro {

// The CPT favourites that the conduit writes to the handheld, with their sync flags.
class frmCPTFavorites : public CodeTableWindow {
    Q_OBJECT
public:
    frmCPTFavorites() : CodeTableWindow(cptFavouritesDefinition()) {}
};

} // namespace brevoro
