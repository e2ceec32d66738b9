#include "desktop/core/SyncRefresh.h"

#include "desktop/charges/frmCharges.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/frmDetails.h"
#include "desktop/patient_list/frmMain.h"

namespace brevoro {

namespace {
void requery(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(command))
        de.close(command);
    de.open(command);
}

void refreshMainWindow() {
    frmMain* main = FormSlot<frmMain>::peek();
    if (!main || !main->holdsPatientList())
        return;
    main->MainRefreshData();
    main->MainRebindData();
}

void refreshDetailsWindow() {
    if (frmDetails* details = FormSlot<frmDetails>::peek())
        details->SyncNoticeRefresh();
}

void refreshChargeWindow() {
    frmCharges* charges = FormSlot<frmCharges>::peek();
    if (!charges || !charges->adodcChargeList.holdsResultSet())
        return;
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(QStringLiteral("QueryChargeList")))
        de.close(QStringLiteral("QueryChargeList"));
    charges->ChargesRefreshData(charges->m_intVisitID);
}

void refreshIcd9Favorites() {
    frmEMICDCodes* favorites = FormSlot<frmEMICDCodes>::peek();
    if (!favorites || !favorites->adodcList.holdsResultSet())
        return;
    requery(QStringLiteral("EMICD9List"));
}
} // namespace

void refreshOpenWindows() {
    refreshMainWindow();
    refreshDetailsWindow();
    refreshChargeWindow();
    refreshIcd9Favorites();
}

} // namespace brevoro
