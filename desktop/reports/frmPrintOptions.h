#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace brevoro {

// "Report Display Options": several records or one record per page for a charge report, then the viewer.
class frmPrintOptions : public QDialog {
    Q_OBJECT
public:
    frmPrintOptions();

    // Shows the dialog modally; Run Report opens the viewer itself. The dialog returns nothing.
    void ShowForm(QWidget* p_frmOwner, const QString& sqlString, qint32 rptType);
    // ShowForm's steps before the modal show.
    void load(const QString& sqlString, qint32 rptType);

    // How the dialog is shown modally; tests replace it to drive the dialog instead of a user.
    static std::function<void(frmPrintOptions&, QWidget*)>& modalShow();

    // The report type Run Report opens for the kept type; -1 when it opens none.
    static qint32 chosenType(qint32 keptType, bool onePerPage);

    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* Frame1;
    QRadioButton* radioPrintOptions[2];
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    QString m_sqlString;
    qint32 m_rptType = 0;
};

} // namespace brevoro
