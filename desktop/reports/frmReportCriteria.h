#pragma once

#include "desktop/reports/CustomReportFormula.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevoro {

class DateEdit;
class MultiColumnCombo;

// "Report Criteria": a charge report put together from free criteria. Run Report builds the selection
// formula and opens the viewer (with a charge code) or the print options (without one) itself.
class frmReportCriteria : public QDialog {
    Q_OBJECT
public:
    frmReportCriteria();

    void ShowForm(QWidget* p_frmOwner);
    // How the dialog is shown modally; tests replace it to drive the dialog instead of a user.
    static std::function<void(frmReportCriteria&, QWidget*)>& modalShow();

    // The criteria as the controls hold them.
    CustomReportCriteria criteria() const;

    void btnOK_Click();
    void btnClear_Click();
    void btnCancel_Click();

    QLabel* lblPatientAccount;
    QComboBox* cmbPatientAccount;
    QLineEdit* txtPatientAccount;
    QLabel* Label4;
    QComboBox* cmbLastName;
    QLineEdit* txtLastName;
    QLabel* lblCharge;
    QComboBox* cmbCharge;
    QLineEdit* txtCharge;
    QLabel* lblLocation;
    QComboBox* cmbLocation;
    QLineEdit* txtLocation;
    QLabel* lblChargingPhysician;
    MultiColumnCombo* cmbChargingPhysician;
    QGroupBox* Frame1;
    DateEdit* txtDischargeStartDate;
    QPushButton* cmdDischargeStartDate;
    DateEdit* txtDischargeEndDate;
    QPushButton* cmdDischargeEndDate;
    QGroupBox* Frame2;
    DateEdit* txtProcedureStartDate;
    QPushButton* Command2;
    DateEdit* txtProcedureEndDate;
    QPushButton* Command1;
    QPushButton* btnOK;
    QPushButton* btnClear;
    QPushButton* btnCancel;
    QCheckBox* btnCondensed;

private:
    void Form_Load();
    // Every date box that holds text must hold a date; false after telling the user which does not.
    bool datesReadAsDates();
    QList<DateEdit*> dateBoxes() const;
    void runReport();
};

} // namespace brevoro
