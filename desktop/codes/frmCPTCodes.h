#pragma once

#include "desktop/codes/CodeTableWindow.h"

namespace brevoro {

// The CPT code table: codes of the year, search, add, edit, delete of unused codes, and the send to the CPT
// favourites.
class frmCPTCodes : public CodeTableWindow {
    Q_OBJECT
public:
    frmCPTCodes() : CodeTableWindow(cptCodesDefinition()) {}
};

} // namespace brevoro
