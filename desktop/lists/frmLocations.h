#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The location list, whose entries the details window copies into a visit.
class frmLocations : public frmListEditor {
    Q_OBJECT
public:
    frmLocations() : frmListEditor(locationsSpec()) {}
};

} // namespace brevoro
