#pragma once

#include "desktop/lists/frmListEditor.h"

namespace brevoro {

// The charging physicians (HotSync user names): rows are only hidden from and shown again in the
// pick list that leaves hidden names out.
class frmUsernames : public frmListEditor {
    Q_OBJECT
public:
    frmUsernames() : frmListEditor(usernamesSpec()) {}
};

} // namespace brevoro
