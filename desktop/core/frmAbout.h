#pragma once

#include "desktop/core/AboutVersions.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevoro {

// "About Brevoro": the versions of the desktop program, the handheld application and the conduit, and
// a button that starts the system information program. Each opening reads the versions afresh.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout();

    // Reads the versions into the window (done by the constructor with the installed files).
    void Form_Load(const about::Installation& installation);
    void StartSysInfo();

    // The program's own version: QCoreApplication's version when set, else the build's BREVORO_VERSION.
    static about::ProgramVersion programVersion();

private:
    QLabel* m_image1;
    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QGroupBox* m_fraCurrentVersion;
    QLabel* m_lblPCApp;
    QLineEdit* m_txtPCAppVer;
    QLabel* m_lblPalmApp;
    QLineEdit* m_txtPalmAppVer;
    QLabel* m_lblConduit;
    QLineEdit* m_txtConduitVer;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdSysInfo;
};

} // namespace brevoro
