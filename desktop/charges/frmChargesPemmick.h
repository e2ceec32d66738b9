#pragma once

#include "desktop/charges/ChargeWindowBase.h"

namespace brevoro {

// A second, smaller charge window: the charges of one visit, where a charge is added or deleted but never
// changed. It carries verification buttons and status images that do nothing yet. It shares the charge
// list, the grid's layout file and the entry checks with the charge window. No window opens it.
class frmChargesPemmick : public ChargeWindowBase {
    Q_OBJECT
public:
    frmChargesPemmick();
    ~frmChargesPemmick() override;

    enum EditMode { ViewMode = 0, AddMode = 2 };

    // Loads the charges of the visit, then shows the window modally over its owner; returns when the
    // window hides itself. The role and the patient play no part.
    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                  qint64 p_intSelectedPatientID);
    // ShowForm's steps before the modal show.
    void load(qint64 p_intSelectedVisitID);

    // Reads the charge list of m_intVisitID again and shows its first charge in view mode.
    // p_intChargeID names the caller's charge in an error's source only.
    void ChargesRefreshData(qint64 p_intChargeID) override;

    // Puts the controls in a mode (view or add); another mode, or no charge list bound, changes nothing.
    void SetChargeEditStatus(int mode);

private:
    void buildWindow();
    void buildButtons();
    void buildEntryRows();
    void buildCodeRows();
    void buildPictures();
    QPushButton* button(const QString& name, const QString& caption, int left, int top, int width);
    QLabel* caption(int index, const QString& text, int top);
    QLabel* valueLabel(int index, int top, int width);

    void RebindCharge();
    void chargeRowActivated(int row) override;
    void reattach(const QString& listCommand);

    void cmdAddCharge_Click();
    void cmdCancelCharge_Click();
    void saveCharge() override;
    void wrapSaveError(BrevoroError& error) override;

    QLabel* Label3 = nullptr;
    QPushButton* cmdVerifyCharge = nullptr;
    QPushButton* cmdVerifyAll = nullptr;
};

} // namespace brevoro
