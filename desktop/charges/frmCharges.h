#pragma once

#include "desktop/core/CommandNames.h"
#include "desktop/core/DataControl.h"
#include "desktop/core/PendingWindow.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/deBrevoroPC.h"

namespace brevoro {

// The charge window of one visit. Not part of this version yet: ShowForm tells the user so and returns
// with nothing changed.
class frmCharges : public PendingWindow {
public:
    frmCharges() : PendingWindow(QStringLiteral("frmCharges"), QStringLiteral("Charges")) {
        onSyncRefresh(this, adodcChargeList, [this] {
            deBrevoroPC::instance().close(cmd::QueryChargeList);
            ChargesRefreshData(m_intVisitID);
        });
    }

    bool RefreshNeeded = false;
    // The visit whose charges the window shows.
    qint64 m_intVisitID = 0;
    // Holds the result set of QueryChargeList while the window is open.
    DataControl adodcChargeList{QStringLiteral("adodcChargeList"), this};

    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                  qint64 p_intSelectedPatientID) {
        Q_UNUSED(p_intRole);
        Q_UNUSED(p_intSelectedPatientID);
        m_intVisitID = p_intSelectedVisitID;
        RefreshNeeded = false;
        announceUnavailable(p_frmOwner);
    }

    // Re-reads the charge list of m_intVisitID; the stand-in never holds one.
    void ChargesRefreshData(qint64 p_intChargeID) { Q_UNUSED(p_intChargeID); }
};

} // namespace brevoro
