#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace brevoro {

// "Preferences": the user name, password and default state for the Pemmick charge-checking service,
// kept as named rows of Preferences_T. The password is stored only in its protected form.
class frmPreferences : public QDialog {
    Q_OBJECT
public:
    frmPreferences();

    // Fills the state list and the stored user name and state (the password box stays empty). Runs when
    // the window is first shown.
    void Form_Load();

protected:
    void reject() override;                        // the title bar's close: as Cancel
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QTabWidget* m_tabMain;
    QLineEdit* m_txtUserName;
    QLineEdit* m_txtPassword1;
    QComboBox* m_cmbState;
    QPushButton* m_cmdPKTest;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    bool m_loaded = false;
};

} // namespace brevoro
