/*
 * Shows a fixed-size dialog for choosing a HotSync action and carries the answer back to the sync
 * core. configureDialog() wraps it in a function that copies a choice into the dialog's public
 * fields, runs it and copies type, preference and cancel mark back. Within a run, load() must come
 * before the dialog is shown, because it turns the fields into checked controls and resets the
 * answer to cancelled. Only onOk() turns the controls back into fields.
 */
#include "conduit/dialog/FConfigure.h"

#include "platform/palm/ClientNotify.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#ifndef BREVORO_CONDUIT_VERSION
// Has to be a string literal, as load() hands it to QString::fromLatin1().
#define BREVORO_CONDUIT_VERSION "0.0.0"
#endif

namespace brevoro::conduit {

namespace {
// The layout is drawn in twips. Twelve twips to the pixel leaves room for today's larger fonts; a
// control whose text needs more room than its twips give grows to its text.
constexpr int TwipsPerPixel = 12;

// Integer division drops the remainder: twips(120, 0, 675, 315) gives x 10, y 0, width 56, height
// 26.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

// The widget needs its text before it comes here, since the size hint is measured once. It grows
// only to the right and downwards; its top left corner stays as drawn.
template <typename W> W* place(W* widget, const char* name, QRect where) {
    widget->setObjectName(QString::fromLatin1(name));
    where.setWidth(std::max(where.width(), widget->sizeHint().width()));
    where.setHeight(std::max(where.height(), widget->sizeHint().height()));
    widget->setGeometry(where);
    return widget;
}
} // namespace

FConfigure::FConfigure(std::function<bool()> readNetworkSwitch, QWidget* parent)
    : QDialog(parent), m_readNetworkSwitch(std::move(readNetworkSwitch)) {
    setObjectName(QStringLiteral("FConfigure"));
    setWindowTitle(QStringLiteral("Change HotSync Action"));

    place(new QLabel(QStringLiteral("Version:"), this), "Label1", twips(120, 0, 675, 315));
    // The version label holds two lines (product, then version), so everything below it moves down by
    // one line.
    m_lblVersion =
        place(new QLabel(QStringLiteral("Brevoro\n0"), this), "lblVersion", twips(840, 0, 5130, 315));
    // 315 twips are 26 pixels, so a label that grew to 40 pixels shifts the controls below by 14.
    const int lineShift = m_lblVersion->height() - 315 / TwipsPerPixel;
    m_frmOptions = place(new QGroupBox(QStringLiteral("HotSync action for Brevoro"), this), "frmOptions",
                         twips(120, 360, 3615, 3135).translated(0, lineShift));
    // The options are children of the group box, so their positions count from its corner and move
    // with it, without a shift of their own.
    m_optSync = place(new QRadioButton(QStringLiteral("Synchronize the files"), m_frmOptions), "optSync",
                      twips(300, 420, 2475, 255 + 60));
    m_optPCToHH = place(new QRadioButton(QStringLiteral("Desktop Overwrites handheld"), m_frmOptions),
                        "optPCToHH", twips(300, 1080, 2475, 255 + 60));
    m_optHHToPC = place(new QRadioButton(QStringLiteral("Handheld overwrite Desktop"), m_frmOptions),
                        "optHHToPC", twips(300, 1800, 2475, 255 + 60));
    m_optDoNothing = place(new QRadioButton(QStringLiteral("Do nothing"), m_frmOptions), "optDoNothing",
                           twips(300, 2520, 2475, 255 + 60));
    auto* ok = place(new QPushButton(QStringLiteral("OK"), this), "btnOk",
                     twips(4200, 480, 1155, 435).translated(0, lineShift));
    auto* cancel = place(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel",
                         twips(4200, 960, 1155, 435).translated(0, lineShift));
    m_chkDefault = place(new QCheckBox(QStringLiteral("Set as Default"), this), "chkDefault",
                         twips(4260, 1620, 1395, 435));
    auto* directory = place(new QLabel(QStringLiteral("Data Directory:"), this), "lblDirectory", QRect());
    directory->hide();
    // At least 500 by 296 pixels, more where grown controls reach further. Hidden children do not
    // count in childrenRect().
    setFixedSize(std::max(6000 / TwipsPerPixel, childrenRect().right() + 8),
                 std::max(3552 / TwipsPerPixel, childrenRect().bottom() + 8));

    // One group so that exactly one option is on; load() may clear them all first.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* option : {m_optSync, m_optPCToHH, m_optHHToPC, m_optDoNothing})
        group->addButton(option);

    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FConfigure::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString FConfigure::productCaption() {
    return QStringLiteral("Brevoro HotSync Conduit");
}

void FConfigure::load() {
    // Read before anything is changed: if it throws, the fields and controls stay as they were. An
    // empty function counts as off.
    const bool network = m_readNetworkSwitch ? m_readNetworkSwitch() : false;

    // Any type not matched below also selects Synchronize.
    QRadioButton* selected = m_optSync;
    if (nSyncType == palm::syncaction::HandheldOverwritesDesktop)
        selected = m_optHHToPC;
    else if (nSyncType == palm::syncaction::DesktopOverwritesHandheld)
        selected = m_optPCToHH;
    else if (nSyncType == palm::syncaction::DoNothing)
        selected = m_optDoNothing;
    selected->setChecked(true);

    // The incoming preference is dropped, so a lasting choice must be ticked anew each time.
    nSyncPref = palm::syncpref::Temporary;
    m_chkDefault->setChecked(false);
    // Cancel, Escape and closing the window all leave this standing.
    bCancel = true;

    m_frmOptions->setTitle(QStringLiteral("HotSync action for Brevoro"));
    m_lblVersion->setText((network ? QStringLiteral("Network ") : QString()) + productCaption() +
                          QStringLiteral("\n ") + QString::fromLatin1(BREVORO_CONDUIT_VERSION));
}

void FConfigure::showModal() {
    load();
    exec();
}

void FConfigure::onOk() {
    if (m_optSync->isChecked())
        nSyncType = palm::syncaction::Synchronize;
    else if (m_optPCToHH->isChecked())
        nSyncType = palm::syncaction::DesktopOverwritesHandheld;
    else if (m_optHHToPC->isChecked())
        nSyncType = palm::syncaction::HandheldOverwritesDesktop;
    else if (m_optDoNothing->isChecked())
        nSyncType = palm::syncaction::DoNothing;
    // Needs no else branch, because load() has already set Temporary.
    if (m_chkDefault->isChecked())
        nSyncPref = palm::syncpref::Permanent;
    bCancel = false;
    accept();
}

HotSyncActionDialog configureDialog(std::function<void(FConfigure&)> run) {
    if (!run)
        run = [](FConfigure& dialog) { dialog.showModal(); };
    // If `run` or the switch reader throws, the copying back is skipped and the caller's choice
    // stays unchanged.
    return
        [run = std::move(run)](HotSyncActionChoice& choice, const std::function<bool()>& readNetworkSwitch) {
            // Lives for this call only, so `run` must finish with the dialog before it returns and
            // keep no reference to it.
            FConfigure dialog(readNetworkSwitch);
            dialog.pPath = choice.pPath;
            dialog.pRegistry = choice.pRegistry;
            dialog.nSyncType = choice.nSyncType;
            dialog.nSyncPref = choice.nSyncPref;
            dialog.bCancel = choice.bCancel;
            run(dialog);
            choice.nSyncType = dialog.nSyncType;
            choice.nSyncPref = dialog.nSyncPref;
            choice.bCancel = dialog.bCancel;
        };
}

} // namespace brevoro::conduit
