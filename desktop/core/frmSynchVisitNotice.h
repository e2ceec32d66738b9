#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace brevoro {

// "Synchronize Visit": advice shown beside the main window when a patient with visits is marked for
// the handheld. It closes itself when another window is activated, storing its check box as
// Prefs_T.Synch_Suppress_BT.
class frmSynchVisitNotice : public QDialog {
    Q_OBJECT
public:
    frmSynchVisitNotice();

    // Shows the advice modeless beside the owner and returns at once. Failures reach the caller.
    void ShowForm(QWidget* p_frmOwner);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Esc does nothing: the advice has no cancel button

private:
    void Form_Deactivate();

    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_image1;
    QCheckBox* m_chkSuppress;
    QPushButton* m_cmdOK;
    bool m_closing = false;
};

} // namespace brevoro
