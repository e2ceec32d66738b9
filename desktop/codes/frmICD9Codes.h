#pragma once

#include "desktop/codes/CodeTableWindow.h"

namespace brevoro {

// The ICD-9 code table: as the CPT window, with the send to the ICD-9 favourites, which it records as changed
// when it closes.
class frmICD9Codes : public CodeTableWindow {
    Q_OBJECT
public:
    frmICD9Codes() : CodeTableWindow(icd9CodesDefinition()) {}
};

} // namespace brevoro
