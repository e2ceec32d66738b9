/*
 * Builds the install tool's dialog, fills its two lists and turns the user's choices into one
 * install request. The constructor creates the widgets, then runs the load step, which needs them
 * to exist, and last shrinks the window when no specialty is asked for. The installation folder
 * found while loading is kept in vValue and reused by Install, so the specialties offered and the
 * files queued come from the same folder. Install, Cancel and closing the window can all lead to
 * endProgram, which announces the end once at most.
 */
#include "install_tool/frmMain.h"

#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "install_tool/InstallFolder.h"
#include "install_tool/InstallMode.h"

#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevoro::deploy {

namespace {
// Titles the message box after an install; the window itself carries kCaption.
const QString kTitle = QStringLiteral("brevoro_deploy");
const QString kCaption = QStringLiteral("Brevoro Palm Install Tool");

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    return label;
}

QComboBox* makeCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Text typed into the box is not added to its list, yet currentText() still returns it, so
    // Install can receive a name that the list does not hold.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A user or a specialty is its name written exactly: typed in another letter case it names none, so
    // the box neither completes it nor turns it into an entry of its list.
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return combo;
}

// The caption above a list names it for a screen reader; the list's typing part is spoken on its own
// and carries the same name.
void nameByCaption(QLabel* caption, QComboBox* combo) {
    caption->setBuddy(combo);
    combo->lineEdit()->setAccessibleName(caption->text());
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Sizes are given in twips, 1440 to the inch: at 96 pixels an inch, 1215 by 495 comes to 81 by
    // 33 pixels.
    button->setFixedSize(twips::toPixels(1215), twips::toPixels(495));
    return button;
}
} // namespace

frmMain::frmMain(qint16 mode, QString palmRoot, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_mode(mode), m_palmRoot(std::move(palmRoot)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setSizeGripEnabled(true);

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Select Hotsync User Name"), this);
    cmbPUN = makeCombo(QStringLiteral("cmbPUN"), this);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Select Specialty"), this);
    cmbSpecialty = makeCombo(QStringLiteral("cmbSpecialty"), this);
    nameByCaption(Label1, cmbPUN);
    nameByCaption(Label2, cmbSpecialty);
    cmdInstall = makeButton(QStringLiteral("cmdInstall"), QStringLiteral("Install"), this);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    // Enter presses Install, even while Cancel has the focus: a button without autoDefault does
    // not take over as the default one.
    cmdInstall->setDefault(true);
    cmdInstall->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdInstall);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(cmbPUN);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(cmbSpecialty);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Tab reaches Cancel before Install, the reverse of their order from left to right.
    setTabOrder(cmbPUN, cmbSpecialty);
    setTabOrder(cmbSpecialty, cmdCancel);
    setTabOrder(cmdCancel, cmdInstall);

    connect(cmdInstall, &QPushButton::clicked, this, &frmMain::cmdInstall_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    // Escape and the window's close box reject the dialog without a click on Cancel, so this
    // connection is what makes them end the program too.
    connect(this, &QDialog::rejected, this, &frmMain::endProgram);

    resize(twips::toPixels(4680), twips::toPixels(2520));
    // Loading comes after the widgets and the first resize: it fills both combo boxes, and the
    // layout for the application alone takes over the width set above.
    Form_Load();
    if (m_mode == kModeAppOnly)
        applyAppOnlyLayout();
}

void frmMain::applyAppOnlyLayout() {
    Label2->hide();
    // A layout gives no room to hidden widgets, so the buttons move up and the window can be
    // lower. The hidden list is still filled, but Install does not read it in this mode.
    cmbSpecialty->hide();
    resize(width(), twips::toPixels(2130));
}

void frmMain::Form_Load() {
    // Whatever cannot be read leaves its list empty; the window opens all the same.
    cmbPUN->clear();
    cmbPUN->addItems(hotSyncUserNames(m_palmRoot));
    // Adding items to an empty combo box selects the first one. Index -1 takes that back, so the
    // user starts with no choice made instead of installing for whoever is listed first.
    cmbPUN->setCurrentIndex(-1);
    setWindowTitle(kCaption);

    vValue = installFolderFromRegistry();
    cmbSpecialty->clear();
    cmbSpecialty->addItems(SpecialtyFolders(vValue).specialtyNames());
    cmbSpecialty->setCurrentIndex(-1);
}

void frmMain::cmdInstall_Click() {
    InstallRequest request;
    request.mode = m_mode;
    request.userName = cmbPUN->currentText();
    // In any other mode the specialty keeps the request's initial value.
    if (m_mode == kModeAppAndSpecialty)
        request.specialty = cmbSpecialty->currentText();
    request.installFolder = vValue;
    request.palmRoot = m_palmRoot;
    request.readFolder = readFolder;
    const InstallOutcome outcome = runInstall(request);
    // The message is shown before the window goes, as the box has this window as its parent. The
    // outcome then decides: without endProgram the window stays with its choices intact.
    msgBox(outcome.message, PromptButtons::Ok, PromptIcon::None, kTitle, this);
    if (outcome.endProgram)
        endProgram();
}

void frmMain::cmdCancel_Click() {
    endProgram();
}

void frmMain::endProgram() {
    if (m_ended)
        return;
    // Set before hiding and signalling, so that a further call made during either returns at once
    // and programEnds is not emitted twice.
    m_ended = true;
    hide();
    emit programEnds();
}

} // namespace brevoro::deploy
