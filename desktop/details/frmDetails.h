#pragma once

#include "desktop/core/DataControl.h"
#include "desktop/core/PendingWindow.h"

namespace brevoro {

// The patient and visit details window. Not part of this version yet: ShowForm tells the user so and
// returns with nothing changed.
class frmDetails : public PendingWindow {
public:
    frmDetails() : PendingWindow(QStringLiteral("frmDetails"), QStringLiteral("Details")) {}

    bool RefreshNeeded = false;
    // True while the record navigators are being rebound; their move handlers then do nothing.
    bool pRebinding = false;

    // Bound while the window is open.
    DataControl adodcPatientList{QStringLiteral("adodcPatientList"), this};
    DataControl adodcUsernames{QStringLiteral("adodcUsernames"), this};
    DataControl adodcVisitList{QStringLiteral("adodcVisitList"), this};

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
