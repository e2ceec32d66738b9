#pragma once

#include "install_tool/InstallRequest.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace brevoro::deploy {

// The install tool's one window: pick a HotSync user and, in mode 0, a specialty, then Install
// queues the handheld application's files (and the specialty's) for that user's next HotSync.
// A completed Install or Cancel ends the tool (finished() is emitted); a refused Install leaves the
// window open for another try.
class frmMain : public QDialog {
    Q_OBJECT
public:
    // Builds the window for a mode and runs its load step: both lists filled from the HotSync users
    // and the installation folder.
    explicit frmMain(qint16 mode, QString palmRoot = palm::palmRoot(), QWidget* parent = nullptr);

    // The installation folder the registry names (empty when it could not be read).
    QString vValue;
    // How Install reads the folders it queues: the file system.
    FolderReader readFolder = readFilesIn;

    qint16 mode() const { return m_mode; }
    bool programEnded() const { return m_ended; }

signals:
    void programEnds();

private:
    void Form_Load();
    void cmdInstall_Click();
    void cmdCancel_Click();
    void endProgram();
    void applyAppOnlyLayout();

    qint16 m_mode;
    QString m_palmRoot;
    bool m_ended = false;
    QLabel* Label1;
    QComboBox* cmbPUN;
    QLabel* Label2;
    QComboBox* cmbSpecialty;
    QPushButton* cmdInstall;
    QPushButton* cmdCancel;
};

} // namespace brevoro::deploy
