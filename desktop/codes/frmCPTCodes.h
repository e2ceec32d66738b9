#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The CPT code table editor. Not part of this version yet.
class frmCPTCodes : public PendingEditorWindow {
public:
    frmCPTCodes() : PendingEditorWindow(QStringLiteral("frmCPTCodes"), QStringLiteral("CPT Codes")) {}
};

} // namespace brevoro
