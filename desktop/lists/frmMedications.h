#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The medication list, whose entries the details window copies into a visit.
class frmMedications : public frmListEditor {
    Q_OBJECT
public:
    frmMedications() : frmListEditor(medicationsSpec()) {}
};

} // namespace brevoro
