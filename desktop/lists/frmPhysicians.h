#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The referring and primary-care physicians, each a last and a first name; both are required.
class frmPhysicians : public frmListEditor {
    Q_OBJECT
public:
    frmPhysicians() : frmListEditor(physiciansSpec()) {}
};

} // namespace brevoro
