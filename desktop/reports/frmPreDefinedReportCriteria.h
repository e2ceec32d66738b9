#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevoro {

class DateEdit;
class MultiColumnCombo;

// The code report dialog: one CPT or ICD-9 code (with type-ahead) and optionally a location, a charging
// physician and a procedure date range. It builds no formula: the caller reads bCancelButton and the
// controls below when ShowForm returns.
class frmPreDefinedReportCriteria : public QDialog {
    Q_OBJECT
public:
    frmPreDefinedReportCriteria();

    bool bCancelButton = false;

    // CodeType 0: a CPT code report; 1: an ICD-9 code report.
    void ShowForm(QWidget* p_frmOwner, int CodeType);
    // ShowForm's steps before the modal show.
    void load(int CodeType);
    // How the dialog is shown modally; tests replace it to drive the dialog instead of a user.
    static std::function<void(frmPreDefinedReportCriteria&, QWidget*)>& modalShow();

    void cmdRunReport_Click();
    void cmdCancel_Click();

    QLabel* lblLabel;
    MultiColumnCombo* ssoledbcboCPT_Code_NV;
    MultiColumnCombo* ssoledbcboICD9_Code_NV;
    QLabel* lblLocation;
    QComboBox* cmbLocation;
    QLabel* lblChargingPhysician;
    MultiColumnCombo* cmbChargingPhysician;
    QLabel* Label5;
    DateEdit* txtProcedureStartDate;
    QPushButton* cmdProcStartDate;
    QLabel* Label3;
    DateEdit* txtProcedureEndDate;
    QPushButton* cmdProcEndDate;
    QPushButton* cmdRunReport;
    QPushButton* cmdCancel;
    // Read by the caller after ShowForm returns: the code Run Report accepted.
    QLineEdit* Text1;
    QGroupBox* optReportOptionsFrame;
    QRadioButton* optReportOptions[3];

protected:
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void fillLocations();
    void clearCriteria();
    void Form_Activate();
    MultiColumnCombo* codeBox() const;

    int m_codeType = 0;
    bool m_shown = false; // ShowForm ran before on this dialog
};

} // namespace brevoro
