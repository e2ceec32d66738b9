/*
 * Builds the version window and fills it before its constructor returns. The constructor creates
 * the widgets, lays them out, wires the two buttons through connectHandler and ends with Form_Load
 * on the installed files. Form_Load passes those, g_blnPocketPC and programVersion() to
 * about::loadTexts, then copies the resulting texts into widgets that must already exist.
 * StartSysInfo stands apart from that path and runs when the system information button is clicked.
 */
#include "desktop/core/frmAbout.h"

#include "common/Error.h"
#include "common/Utilities.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SystemInfoLauncher.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace brevoro {

namespace {
// The parent goes last, after the forwarded arguments, so this suits widgets whose constructor
// ends with the parent: named<QLabel>(this, "lblTitle", text) becomes new QLabel(text, this).
template <typename Widget, typename... Args>
Widget* named(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new Widget(std::forward<Args>(args)..., parent); // owned by the parent
    w->setObjectName(QLatin1String(name));
    return w;
}

// The "xxx" stays in the box when Form_Load gets no text for it.
QLineEdit* versionBox(QWidget* parent, const char* name) {
    auto* box = named<QLineEdit>(parent, name, QStringLiteral("xxx"));
    box->setReadOnly(true);
    return box;
}
} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// m_fraCurrentVersion must stay declared ahead of the captions and boxes that take it as their
// parent.
frmAbout::frmAbout()
    : m_image1(named<QLabel>(this, "Image1")),
      m_lblTitle(named<QLabel>(this, "lblTitle", QStringLiteral("Brevoro"))),
      m_lblVersion(named<QLabel>(this, "lblVersion")),
      m_fraCurrentVersion(named<QGroupBox>(this, "fraCurrentVersion", QStringLiteral("Versions"))),
      m_lblPCApp(named<QLabel>(m_fraCurrentVersion, "lblPCApp", QStringLiteral("PC Application:"))),
      m_txtPCAppVer(versionBox(m_fraCurrentVersion, "txtPCAppVer")),
      m_lblPalmApp(named<QLabel>(m_fraCurrentVersion, "lblPalmApp", QStringLiteral("Palm Application:"))),
      m_txtPalmAppVer(versionBox(m_fraCurrentVersion, "txtPalmAppVer")),
      m_lblConduit(named<QLabel>(m_fraCurrentVersion, "lblConduit", QStringLiteral("Conduit Version:"))),
      m_txtConduitVer(versionBox(m_fraCurrentVersion, "txtConduitVer")),
      m_cmdOK(named<QPushButton>(this, "cmdOK", QStringLiteral("&OK"))),
      m_cmdSysInfo(named<QPushButton>(this, "cmdSysInfo", QStringLiteral("&System Info..."))) {
    setObjectName(QStringLiteral("frmAbout"));
    // A window without an icon of its own falls back to the style's computer icon.
    m_image1->setPixmap(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                                              : windowIcon().pixmap(48, 48));
    QFont titleFont = m_lblTitle->font();
    // Scales the style's own font instead of fixing a size: a 10 point font becomes 16 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);

    auto* versions = new QGridLayout(m_fraCurrentVersion);
    versions->addWidget(m_lblPCApp, 0, 0);
    versions->addWidget(m_txtPCAppVer, 0, 1);
    versions->addWidget(m_lblPalmApp, 1, 0);
    versions->addWidget(m_txtPalmAppVer, 1, 1);
    versions->addWidget(m_lblConduit, 2, 0);
    versions->addWidget(m_txtConduitVer, 2, 1);
    // A screen reader names each version box by the caption beside it.
    m_lblPCApp->setBuddy(m_txtPCAppVer);
    m_lblPalmApp->setBuddy(m_txtPalmAppVer);
    m_lblConduit->setBuddy(m_txtConduitVer);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_lblTitle, 0, 1);
    layout->addWidget(m_lblVersion, 1, 1);
    layout->addWidget(m_fraCurrentVersion, 2, 1, 1, 2);
    layout->addWidget(m_cmdOK, 0, 2);
    layout->addWidget(m_cmdSysInfo, 1, 2);

    // OK is both the default and the cancel button: Enter and Esc hide the window.
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter away from OK.
    m_cmdSysInfo->setAutoDefault(false);
    connectHandler(m_cmdOK, &QPushButton::clicked, this, &QWidget::hide, QStringLiteral("cmdOK_Click"));
    connectHandler(m_cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo,
                   QStringLiteral("cmdSysInfo_Click"));

    Form_Load(about::installedFiles());
}

// The macro is a fallback for an application that has set no version, and is compiled in only
// where the build defines it. With neither present, parse gets an empty string.
about::ProgramVersion frmAbout::programVersion() {
    QString version = QCoreApplication::applicationVersion();
#ifdef BREVORO_VERSION
    if (version.isEmpty())
        version = QStringLiteral(BREVORO_VERSION);
#endif
    return about::ProgramVersion::parse(version);
}

void frmAbout::Form_Load(const about::Installation& installation) {
    const about::Texts texts = about::loadTexts(g_blnPocketPC, programVersion(), installation);
    m_lblVersion->setText(texts.lblVersion);
    setWindowTitle(QStringLiteral("About Brevoro"));
    // The three version texts are optional. A box whose text is absent is left untouched and does
    // not become empty.
    if (texts.pcApp)
        m_txtPCAppVer->setText(*texts.pcApp);
    if (texts.palmApp)
        m_txtPalmAppVer->setText(*texts.palmApp);
    if (texts.conduit)
        m_txtConduitVer->setText(*texts.conduit);
    // Caption and box are switched together so that neither is left alone in the row. The grid row
    // closes up when both are hidden.
    m_lblPalmApp->setVisible(texts.palmLineVisible);
    m_txtPalmAppVer->setVisible(texts.palmLineVisible);
}

// The start is tried only when a program was found. Finding none and failing to start it both end
// in the same message.
void frmAbout::StartSysInfo() {
    const QString program = findSystemInfoProgram();
    if (!program.isEmpty() && shellServices().startDetached(program, {}))
        return;
    msgBox(QStringLiteral("System Information Is Unavailable At This Time"), PromptButtons::Ok,
           PromptIcon::None, kProgramTitle, this);
}

} // namespace brevoro
