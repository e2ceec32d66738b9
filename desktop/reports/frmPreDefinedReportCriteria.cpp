#include "desktop/reports/frmPreDefinedReportCriteria.h"

#include <QComboBox>
#include <QLineEdit>

namespace brevoro {

namespace {
template <typename Widget> Widget* named(QWidget* parent, const char* name) {
    auto* w = new Widget(parent); // owned by the window
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

frmPreDefinedReportCriteria::frmPreDefinedReportCriteria()
    : PendingWindow(QStringLiteral("frmPreDefinedReportCriteria"), QStringLiteral("CPT Report")),
      Text1(named<QLineEdit>(this, "Text1")), cmbLocation(named<QComboBox>(this, "cmbLocation")),
      cmbChargingPhysician(named<QComboBox>(this, "cmbChargingPhysician")),
      txtProcedureStartDate(named<QLineEdit>(this, "txtProcedureStartDate")),
      txtProcedureEndDate(named<QLineEdit>(this, "txtProcedureEndDate")) {}

void frmPreDefinedReportCriteria::ShowForm(QWidget* p_frmOwner, int CodeType) {
    bCancelButton = false;
    setWindowTitle(CodeType == 1 ? QStringLiteral("ICD-9 Report") : QStringLiteral("CPT Report"));
    announceUnavailable(p_frmOwner);
    bCancelButton = true;
}

} // namespace brevoro
