#pragma once

#include "conduit/sync/HotSyncActionChoice.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brevoro::conduit {

// "Change HotSync Action": lets the user pick what the next HotSyncs do with the handheld's data and
// whether the choice lasts. The caller sets the public fields, shows the dialog and reads them back.
class FConfigure : public QDialog {
    Q_OBJECT
public:
    // `readNetworkSwitch` reads the registry switches and says whether NetworkDB is on; it may throw
    // (a switch that does not read as a number), which reaches the caller of load().
    explicit FConfigure(std::function<bool()> readNetworkSwitch, QWidget* parent = nullptr);

    QString pPath;
    QString pRegistry;
    qint32 nSyncType = 0;
    qint32 nSyncPref = 2;
    bool bCancel = true;

    // The dialog's load: selects the option for nSyncType, resets the preference and the cancel mark,
    // and fills the captions.
    void load();
    // load(), then the dialog modally.
    void showModal();

    // The product caption of the version label.
    static QString productCaption();

private:
    void onOk();

    std::function<bool()> m_readNetworkSwitch;
    QLabel* m_lblVersion = nullptr;
    QGroupBox* m_frmOptions = nullptr;
    QRadioButton* m_optSync = nullptr;
    QRadioButton* m_optPCToHH = nullptr;
    QRadioButton* m_optHHToPC = nullptr;
    QRadioButton* m_optDoNothing = nullptr;
    QCheckBox* m_chkDefault = nullptr;
};

// The sync core's dialog: makes an FConfigure for the choice, lets `run` show it (by default the dialog's
// load and modal run; tests answer it instead) and gives the choice back.
HotSyncActionDialog configureDialog(std::function<void(FConfigure&)> run = {});

} // namespace brevoro::conduit
