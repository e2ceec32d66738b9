#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The visit type list, whose entries the details window copies into a visit.
class frmVisitTypes : public frmListEditor {
    Q_OBJECT
public:
    frmVisitTypes() : frmListEditor(visitTypesSpec()) {}
};

} // namespace brevoro
