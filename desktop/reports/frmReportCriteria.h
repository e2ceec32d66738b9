#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The custom report dialog. Not part of this version yet.
class frmReportCriteria : public PendingWindow {
public:
    frmReportCriteria()
        : PendingWindow(QStringLiteral("frmReportCriteria"), QStringLiteral("Report Criteria")) {}

    void ShowForm(QWidget* p_frmOwner) { announceUnavailable(p_frmOwner); }
};

} // namespace brevoro
