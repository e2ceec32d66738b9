#pragma once

#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The report viewer. Not part of this version yet: ShowForm tells the user so and shows no report.
class frmReport : public PendingWindow {
public:
    frmReport() : PendingWindow(QStringLiteral("frmReport"), QStringLiteral("Report")) {}

    void ShowForm(QWidget* p_frmOwner, const QString& sqlString, qint32 rptType) {
        Q_UNUSED(sqlString);
        Q_UNUSED(rptType);
        announceUnavailable(p_frmOwner);
    }
};

} // namespace brevoro
