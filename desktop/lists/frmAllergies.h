#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The allergy list, whose entries the details window copies into a patient.
class frmAllergies : public frmListEditor {
    Q_OBJECT
public:
    frmAllergies() : frmListEditor(allergiesSpec()) {}
};

} // namespace brevoro
