#pragma once

#include "desktop/codes/CodeTableWindow.h"

namespace brevoro {

// The modifier table: as the CPT window, without favourites.
class frmModifiers : public CodeTableWindow {
    Q_OBJECT
public:
    frmModifiers() : CodeTableWindow(modifiersDefinition()) {}
};

} // namespace brevoro
