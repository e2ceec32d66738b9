#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The ICD-9 code table editor. Not part of this version yet.
class frmICD9Codes : public PendingEditorWindow {
public:
    frmICD9Codes() : PendingEditorWindow(QStringLiteral("frmICD9Codes"), QStringLiteral("ICD9 Codes")) {}
};

} // namespace brevoro
