#pragma once

#include "desktop/core/PendingWindow.h"
#include "desktop/core/SyncRefresh.h"

namespace brevoro {

// The patient and visit details window. Not part of this version yet: ShowForm tells the user so and
// returns with nothing changed.
class frmDetails : public PendingWindow {
public:
    frmDetails() : PendingWindow(QStringLiteral("frmDetails"), QStringLiteral("Details")) {
        onSyncRefresh(this, [this] { SyncNoticeRefresh(); });
    }

    bool RefreshNeeded = false;
    // True while the record navigators are being rebound; their move handlers then do nothing.
    bool pRebinding = false;

    // After a HotSync, while the window is open: rereads its patients (all records, all values), the
    // charging physicians and the current patient's visits, keeping the same visit current. The sync
    // notice calls it when the window is loaded; a window that shows nothing does nothing.
    void SyncNoticeRefresh() {}

    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedPatientID,
                  qint64 p_intSelectedVisitID, qint32 P_PatientStatus, qint32 P_VisitStatus) {
        Q_UNUSED(p_intRole);
        Q_UNUSED(p_intSelectedPatientID);
        Q_UNUSED(p_intSelectedVisitID);
        Q_UNUSED(P_PatientStatus);
        Q_UNUSED(P_VisitStatus);
        RefreshNeeded = false;
        announceUnavailable(p_frmOwner);
    }
};

} // namespace brevoro
