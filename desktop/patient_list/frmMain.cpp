/*
 * Runs the main window: it builds the controls, shows the patient list in the grid and answers
 * clicks, menus and timers. ShowForm is the way in; it loads the form once, reads the list, binds
 * it and shows the window. Later changes follow the same path: MainRefreshData reads the shared
 * tree again, then MainRebindData hands tree, layout and preferences to the grid. The grid, the
 * swatches and the menu check mark take their settings from one shared preferences row. Most
 * commands run through handle, which deals with errors and binds the grid again if a failure left
 * it unbound.
 */
#include "desktop/patient_list/frmMain.h"

#include "common/ColumnNames.h"
#include "common/Error.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridHeaderStyle.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MainListColumns.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SplashHandoff.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSynchVisitNotice.h"
#include "desktop/patient_list/ChargingPhysicians.h"
#include "desktop/patient_list/MainWindowLayout.h"
#include "desktop/patient_list/PatientVisitLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace brevoro {

namespace ml = mainlayout;
namespace pvl = patientvisitlayout;

namespace {
const QString kPatientList = cmd::PatientList;
const QString kPrefs = cmd::Prefs;

QString swatchStyle(qint64 colorNumber) {
    return QStringLiteral("background-color: %1; border: 1px solid black;")
        .arg(colornumber::toColor(colorNumber).name());
}

// Runs the query only when the result set is closed. Callers share this one open set for reading
// and writing, so a value set by one command is what the next reader gets.
ResultSet& openPrefs() {
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& prefs = de.rs(kPrefs);
    if (!prefs.isOpen())
        de.run(kPrefs);
    return prefs;
}

RowPrefs rowPrefs(const ResultSet& prefs) {
    RowPrefs p;
    p.showInactive = isTrue(prefs.value(0, col::Archive_Records_BT));
    p.inactiveColor = prefs.value(0, col::Archive_Rec_Color_IN).toLongLong();
    p.toHandheldColor = prefs.value(0, col::To_HH_Color_IN).toLongLong();
    return p;
}
} // namespace

// Returns a reference to the stored function, so assigning to it replaces the source for every
// window. Without a screen the default answers with the limit kNarrowScreenBelow itself.
std::function<int(const QWidget&)>& frmMain::screenWidthSource() {
    static std::function<int(const QWidget&)> source = [](const QWidget& w) {
        const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : ml::kNarrowScreenBelow;
    };
    return source;
}

// The default asks the event loop to end and then returns, so code after the call still runs. The
// reference lets a caller put another ending in its place.
std::function<void()>& frmMain::programEnd() {
    static std::function<void()> end = [] { QCoreApplication::exit(0); };
    return end;
}

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    buildControls();
    buildMenus();
    // After a HotSync the list is read again, while the window holds it.
    onSyncRefresh(this, [this] {
        // MainRefreshData would open a closed list, so without this check a sync would load the
        // list into a window that is not showing it.
        if (!holdsPatientList())
            return;
        MainRefreshData();
        MainRebindData();
    });
}

frmMain::~frmMain() = default;

void frmMain::buildControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    // From here on a resize of the client leads to applyLayout, which uses the frames, labels and
    // grid created below. The window's own resize therefore stands at the end of this method.
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    // The band behind the buttons and the rule along the top belong to the window's surface: clicks on
    // them reach the window (the File menu pop-up).
    m_shape1 = new QFrame(m_client);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(colornumber::toColor(colornumber::kGridGrey).name()));
    m_shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_line1 = new QFrame(m_client);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setAttribute(Qt::WA_TransparentForMouseEvents);

    QStyle* st = style();
    m_imgActivate = st->standardIcon(QStyle::SP_DialogApplyButton);
    m_imgInactivate = st->standardIcon(QStyle::SP_DialogCancelButton);
    const QIcon icons[] = {st->standardIcon(QStyle::SP_FileDialogNewFolder),
                           st->standardIcon(QStyle::SP_FileIcon),
                           st->standardIcon(QStyle::SP_FileDialogContentsView),
                           st->standardIcon(QStyle::SP_BrowserReload),
                           st->standardIcon(QStyle::SP_ArrowDown),
                           st->standardIcon(QStyle::SP_ArrowUp),
                           m_imgInactivate};
    // Icons and button places are matched by position, so a change in the order of kButtons needs
    // the same change in the icons array.
    int i = 0;
    for (const ml::ButtonPlace& place : ml::kButtons) {
        auto* button = new QToolButton(m_client);
        button->setObjectName(QString::fromLatin1(controlName(place.button)));
        button->setToolTip(QString::fromLatin1(place.toolTip));
        button->setAccessibleName(button->toolTip()); // the button shows only its picture
        button->setIcon(icons[i++]);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setGeometry(ml::toPixels(QRect(place.left, ml::kButtonTop, place.width, ml::kButtonHeight)));
        m_buttons[std::size_t(place.button)] = button;
    }
    // The lookup works only after the loop has filled m_buttons, and the same holds for the click
    // connections below.
    m_cmdActivate = button(MainButton::cmdActivate);
    // The handler's name is the button's object name plus _Click, even where the member behind it
    // is a plain method such as expandAll.
    const auto onClick = [this](MainButton which, void (frmMain::*member)()) {
        QToolButton* b = button(which);
        connectHandler(b, &QToolButton::clicked, this, member, b->objectName() + QStringLiteral("_Click"));
    };
    onClick(MainButton::cmdAddPatient, &frmMain::cmdAddPatient_Click);
    onClick(MainButton::cmdAddVisit, &frmMain::cmdAddVisit_Click);
    onClick(MainButton::cmdView, &frmMain::cmdView_Click);
    onClick(MainButton::cmdToPalm, &frmMain::cmdToPalm_Click);
    onClick(MainButton::cmdExpandAll, &frmMain::expandAll);
    onClick(MainButton::cmdCollapseAll, &frmMain::collapseAll);
    onClick(MainButton::cmdActivate, &frmMain::cmdActivate_Click);

    m_frame1 = new QFrame(m_client);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setAutoFillBackground(true);
    // The selector names the frame because the style sheet also reaches its children, and QLabel
    // is itself a QFrame: without the name the rule would match the labels and swatches too.
    m_frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background-color: %1; }")
                                .arg(colornumber::toColor(colornumber::kGridGrey).name()));
    m_picToPalm = new QLabel(m_frame1);
    m_picToPalm->setObjectName(QStringLiteral("picToPalm"));
    // A QLabel has no clicked signal, so eventFilter catches the mouse release on both swatches.
    m_picToPalm->installEventFilter(this);
    m_picToPalm->setCursor(Qt::PointingHandCursor);
    m_lblToPalm = new QLabel(QStringLiteral("Records to Synch"), m_frame1);
    m_lblToPalm->setObjectName(QStringLiteral("lblToPalm"));
    m_picArchiveRecs = new QLabel(m_frame1);
    m_picArchiveRecs->setObjectName(QStringLiteral("picArchiveRecs"));
    m_picArchiveRecs->installEventFilter(this);
    m_picArchiveRecs->setCursor(Qt::PointingHandCursor);
    m_lblArchive = new QLabel(QStringLiteral("Inactive Records"), m_frame1);
    m_lblArchive->setObjectName(QStringLiteral("lblArchive"));

    m_check1 = new QCheckBox(QStringLiteral("Show Inactive Records"), m_client);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->hide();

    m_grid = new PatientVisitGrid(m_client);
    m_grid->setObjectName(QStringLiteral("ssugPatientVisitChargeList"));
    QFont gridFont = m_grid->font();
    // The column widths were laid out for Arial's metrics; fontconfig maps the name to a metric-compatible
    // face where Arial itself is missing.
    gridFont.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    gridFont.setBold(true);
    gridFont.setPointSize(9);
    m_grid->setFont(gridFont);
    m_grid->setStyleSheet(
        QStringLiteral("QTableView#ssugPatientVisitChargeList { background-color: %1; }")
            .arg(colornumber::toColor(colornumber::kGridGrey).name()) +
        gridheaderstyle::sectionRule(QStringLiteral("QHeaderView#patientBandHeader::section"),
                                     QStringLiteral("font-size: 11pt; font-weight: bold; padding: 2px;")));
    // A view gets a new selection model when another model is set on it, which would leave this
    // connection on the old one. MainRebindData therefore binds new data into the same grid model.
    connectHandler(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   &frmMain::onActiveRowChanged, QStringLiteral("ssugPatientVisitChargeList_RowColChange"));
    connectHandler(m_grid, &QAbstractItemView::clicked, this, &frmMain::gridClick,
                   QStringLiteral("ssugPatientVisitChargeList_Click"));
    connectHandler(
        m_grid, &QAbstractItemView::doubleClicked, this, [this] { cmdView_Click(); },
        QStringLiteral("ssugPatientVisitChargeList_DblClick"));
    connectHandler(
        m_grid, &PatientVisitGrid::rightClicked, this, [this](const QPoint& at) { m_mnuShortCut->popup(at); },
        QStringLiteral("ssugPatientVisitChargeList_MouseUp"));
    // Sorting a long list takes a moment: the hourglass stays up until it is done.
    connectHandler(
        m_grid->header(), &QHeaderView::sectionClicked, this,
        [this](int section) {
            handle([&] {
                // Declared inside the body, so its scope has ended by the time handle deals with
                // an error thrown by the sort.
                WaitCursor wait;
                m_grid->sortPatientsBy(section);
            });
        },
        QStringLiteral("ssugPatientVisitChargeList_HeadClick"));
    connectHandler(
        m_grid, &PatientVisitGrid::visitHeaderClicked, this,
        [this](int column) {
            // The column here counts the shown visit columns, not the patient columns of the main
            // header.
            handle([&] {
                WaitCursor wait;
                m_grid->sortVisitsBy(column);
            });
        },
        QStringLiteral("ssugPatientVisitChargeList_HeadClick"));

    m_tmrSynch = new QTimer(this);
    m_tmrSynch->setObjectName(QStringLiteral("tmrSynch"));
    // Only the interval of two seconds is set here. Form_Load attaches the poll and starts the
    // timer.
    m_tmrSynch->setInterval(2000);

    // Opens centred; wide enough that the legend does not cover the buttons.
    resize(ml::toPixels(15170), ml::toPixels(9000));
}

// Runs from the first ShowForm, not from the constructor, because it reads the preferences.
// m_loaded is set last, so if a step throws, the next ShowForm runs the whole method again.
void frmMain::Form_Load() {
    menuItem(MainMenuItem::mnuFilePreferences)->setVisible(false);
    menuItem(MainMenuItem::mnuFileSep2)->setVisible(false);
    showSwatchColors();
    applyLayout();
    m_poll.attach(*m_tmrSynch, this);
    m_tmrSynch->start();
    m_loaded = true;
}

void frmMain::showSwatchColors() {
    const ResultSet& prefs = openPrefs();
    m_picArchiveRecs->setStyleSheet(swatchStyle(prefs.value(0, col::Archive_Rec_Color_IN).toLongLong()));
    m_picToPalm->setStyleSheet(swatchStyle(prefs.value(0, col::To_HH_Color_IN).toLongLong()));
}

// May be called again for a window that is already loaded: the role, the menus and the list are
// refreshed, while loading and centring happen once.
void frmMain::ShowForm(int p_intRole) {
    try {
        m_intRole = p_intRole;
        if (!m_loaded)
            Form_Load();
        for (MainMenuItem item : {MainMenuItem::mnuViewSep1, MainMenuItem::mnuViewShowAll,
                                  MainMenuItem::mnuViewShowOmbrix, MainMenuItem::mnuViewShowBrevoro})
            menuItem(item)->setVisible(false);
        // The role is tested in two ways: above 0 enables the view button, and the bit with value
        // 4 shows the Tools menu. Role 5 (4 + 1) gets both, role 3 only the button, role 0
        // neither.
        button(MainButton::cmdView)->setEnabled(m_intRole > 0);
        m_mnuTools->menuAction()->setVisible((m_intRole & 4) != 0);
        // Straight from the splash, the list it has just read is shown as it is: read once at start-up.
        if (g_blnSplashShown && deBrevoroPC::instance().tree(kPatientList).isOpen())
            showInactiveCheckMark();
        else
            MainRefreshData();
        // Needs the open list from the branch above. The splash goes only after this, so it stays
        // up while the grid is filled.
        MainRebindData();
        if (g_blnSplashShown)
            unloadSplash();
        // Centred on the first showing only, so that a later ShowForm leaves the window where the
        // user put it.
        if (!m_shownOnce) {
            m_shownOnce = true;
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        show();
    } catch (BrevoroError& e) {
        const QString prefix = QStringLiteral("frmMain.") +
                               signatureText(QStringLiteral("ShowForm"), {QString::number(p_intRole)});
        // This error number gets its own instructions for the user; every other error gets the
        // general wrapping with the connection's error list.
        if (e.number() == errnum::kScriptingUnavailable) {
            e.setSource(prefix + u'.' + e.source());
            e.setDescription(
                e.description() + QStringLiteral("\rSystem does not support MS Scripting.\rGoto ") +
                helpdocs::supportAddress() +
                QStringLiteral("\rfor instructions to install the correct file for your particular "
                               "operating system."));
        } else {
            wrapForMethod(e, prefix,
                          QStringLiteral("An unexpected error occurred while showing the Main form:"),
                          deBrevoroPC::instance().BrevoroConnPC().errors());
        }
        // The error was caught by reference, so the caller receives it with the source and
        // description changed above.
        throw;
    }
}

// Reads the data but does not touch the grid, so callers follow it with MainRebindData.
void frmMain::MainRefreshData() {
    deBrevoroPC& de = deBrevoroPC::instance();
    PatientVisitTree& list = de.tree(kPatientList);
    if (!list.isOpen())
        de.open(kPatientList);
    else
        list.requery();
    showInactiveCheckMark();
}

void frmMain::showInactiveCheckMark() {
    const bool showInactive = isTrue(openPrefs().value(0, col::Archive_Records_BT));
    menuItem(MainMenuItem::mnuViewInactiveRecs)->setChecked(showInactive);
}

// The list must be open. The layout comes first because it decides which columns the list has to
// read, and that may read the list again before the grid is bound to it. Binding leaves the rows
// folded and unsorted.
void frmMain::MainRebindData() {
    deBrevoroPC& de = deBrevoroPC::instance();
    PatientVisitTree& list = de.tree(kPatientList);
    GridLayout layout = pvl::initializeLayout(layoutFilePath());
    readShownColumns(list, layout);
    m_grid->gridModel().bind(&list, std::move(layout), rowPrefs(openPrefs()),
                             latestChargingPhysicians(de.BrevoroConnPC()));
    // Section -1 takes the sort arrow off the header, since the rows are back in the tree's order.
    m_grid->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Kept for currentPatientId, which falls back to this patient when no row is active; 0 stands
    // for an empty list.
    m_firstPatientId = list.patientCount() > 0 ? list.patientId(0) : 0;
    m_grid->selectActiveRow();
}

void frmMain::readShownColumns(PatientVisitTree& list, const GridLayout& layout) {
    // The list reads only the columns the default layout shows; a layout file may show others.
    QStringList more[2];
    bool missing = false;
    for (int band : {pvl::kPatientBand, pvl::kVisitBand}) {
        const bool visit = band == pvl::kVisitBand;
        const QStringList& bound = visit ? pvl::visitFields() : pvl::patientFields();
        // Unbound columns such as Display_Gender are not in the field lists, so they are never
        // asked of the list.
        for (const GridColumn& c : layout.bands.value(band).shown())
            if (bound.contains(c.key, Qt::CaseInsensitive) && !list.readsColumn(visit, c.key)) {
                more[band].append(c.key);
                missing = true;
            }
    }
    // The usual layout needs nothing more, and the list is then not read a second time.
    if (!missing || !list.isOpen())
        return;
    list.setReadColumns(mainlist::patientColumns() + more[pvl::kPatientBand],
                        mainlist::visitColumns() + more[pvl::kVisitBand]);
    // The rows already in memory were read without the added columns.
    list.requery();
}

PatientVisitTree* frmMain::patientList() const {
    return m_grid->gridModel().tree();
}

// The order of the test matters: patientList may be null, and isBound rules that out before isOpen
// is called on it.
bool frmMain::holdsPatientList() const {
    return m_grid->gridModel().isBound() && patientList()->isOpen();
}

// On a visit or caption row this is the patient the row belongs to. With no active row it is the
// first patient of the list, or 0 when the window holds no open list.
qint64 frmMain::currentPatientId() const {
    const QModelIndex active = m_grid->activeRow();
    if (active.isValid())
        return m_grid->gridModel().patientIdAt(active);
    return holdsPatientList() ? m_firstPatientId : 0;
}

QString frmMain::layoutFilePath() const {
    return gridlayoutfile::pathFor(pvl::kListName);
}

void frmMain::saveGridLayout() {
    // reconcile accepts a file only with two bands, so a layout with any other count is not
    // written over the stored one.
    if (m_grid->gridModel().layout().bands.size() == 2)
        gridlayoutfile::save(layoutFilePath(), m_grid->gridModel().layout());
}

// Can be called repeatedly: once the notice is released, isLoaded is false and the call does
// nothing.
void frmMain::CheckTopForm() {
    if (FormSlot<frmSynchVisitNotice>::isLoaded()) {
        FormSlot<frmSynchVisitNotice>::peek()->hide();
        FormSlot<frmSynchVisitNotice>::release();
    }
}

// Runs on loading and at each resize of the client. Sizes go to place in twips and come back as
// twips, so each result is converted to pixels; only the screen width is passed in pixels. The
// labels' size hints are passed along so that the placement can use their real text widths.
void frmMain::applyLayout() {
    const QSize client = m_client->size();
    if (client.width() <= 0 || client.height() <= 0)
        return; // a minimised window: nothing to place
    const ml::Placement p = ml::place(
        ml::toTwips(client.width()), ml::toTwips(client.height()), screenWidthSource()(*this),
        ml::toTwips(m_lblToPalm->sizeHint().width()), ml::toTwips(m_lblArchive->sizeHint().width()));
    // Holds back painting until every control has its new place, so half-moved states are not
    // drawn.
    setUpdatesEnabled(false);
    m_grid->setGeometry(ml::toPixels(p.grid));
    m_frame1->setGeometry(ml::toPixels(p.frame1));
    m_shape1->setGeometry(ml::toPixels(p.shape1));
    m_line1->setGeometry(0, 0, ml::toPixels(p.line1Right), 1);
    m_picToPalm->setGeometry(ml::toPixels(p.picToPalm));
    m_lblToPalm->setGeometry(ml::toPixels(p.lblToPalm));
    m_picArchiveRecs->setGeometry(ml::toPixels(p.picArchiveRecs));
    m_lblArchive->setGeometry(ml::toPixels(p.lblArchive));
    m_shape1->lower();
    m_line1->raise(); // the legend frame stands at the client's top edge: the menu bar's underline runs over it
    setUpdatesEnabled(true);
}

void frmMain::expandAll() {
    m_grid->expandAll();
}

void frmMain::collapseAll() {
    m_grid->collapseAll();
}

void frmMain::onActiveRowChanged(const QModelIndex& current) {
    const PatientVisitGridModel& model = m_grid->gridModel();
    const auto kind = model.rowKind(current);
    // A caption row or an invalid index has no record of its own, so the activate button keeps the
    // picture of the last patient or visit.
    if (kind != PatientVisitGridModel::RowKind::Patient && kind != PatientVisitGridModel::RowKind::Visit)
        return;
    m_grid->selectActiveRow();
    const std::optional<qint64> visit = model.visitIdAt(current);
    // A visit row is judged by the visit's own mark, not by that of its patient.
    const QVariant inactive =
        visit ? patientList()->visitValueById(*visit, col::Inactive_BT)
              : patientList()->patientValueById(model.patientIdAt(current), col::Inactive_BT);
    showActivatePicture(isTrue(inactive));
}

// The picture shows what a click would do, so an inactive record gets the activate icon. The
// property keeps the same state in a form that can be read back, which an icon does not offer.
void frmMain::showActivatePicture(bool recordInactive) {
    m_cmdActivate->setIcon(recordInactive ? m_imgActivate : m_imgInactivate);
    m_cmdActivate->setProperty("showsActivate", recordInactive);
}

void frmMain::mnuViewInactiveRecs_Click() {
    handle([&] {
        QAction* item = menuItem(MainMenuItem::mnuViewInactiveRecs);
        // The action is checkable, so a click from the menu has already inverted it.
        const bool checked = item->isChecked();
        m_check1->setChecked(checked);
        // Stored before the refresh, because both the menu check mark and the grid's hiding rule
        // are read back from this preferences row.
        openPrefs().setValue(0, col::Archive_Records_BT, checked);
        MainRefreshData();
        MainRebindData();
    });
}

// Serves both swatches: true picks the colour of inactive records, false that of records to synch.
// It does without handle, since its errors are dropped instead of reported.
void frmMain::chooseRowColor(bool inactiveColor) {
    // Any failure, the dialog's cancel included, ends the command quietly.
    try {
        const QString field = inactiveColor ? col::Archive_Rec_Color_IN : col::To_HH_Color_IN;
        ResultSet& prefs = openPrefs();
        const std::optional<QColor> chosen = PromptService::current().chooseColor(
            this, QString(), colornumber::toColor(prefs.value(0, field).toLongLong()));
        if (!chosen)
            return;
        const qint64 number = colornumber::fromColor(*chosen);
        // Stored before the swatch is repainted, so a failed write leaves the swatch in the old
        // colour. The rebinding below then gives the new colour to the grid's rows.
        prefs.setValue(0, field, number);
        (inactiveColor ? m_picArchiveRecs : m_picToPalm)->setStyleSheet(swatchStyle(number));
        MainRefreshData();
        MainRebindData();
    } catch (const BrevoroError&) {
        // The colour choice is a convenience: a colour that cannot be stored or shown leaves the old one.
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // handle does not pass a BrevoroError from the save on as a reason to stop: the notice is
    // still closed, the event accepted and the program ended.
    handle([&] { saveGridLayout(); });
    CheckTopForm();
    event->accept();
    CheckTopForm();
    programEnd()();
}

void frmMain::mnuFileExit_Click() {
    CheckTopForm();
    // Every step is skipped when it fails, so that nothing keeps the program from ending.
    try {
        saveGridLayout();
    } catch (const BrevoroError&) {
        // A layout that cannot be saved means the default layout next time; the program ends all the same.
    }
    try {
        // Comes after the save, which takes the layout from the grid model. Each step has its own
        // try block, so a failed save does not skip the unbinding.
        m_grid->gridModel().unbind();
    } catch (const BrevoroError&) {
        // Nothing the grid still holds is lost: every edit was written when it was made.
    }
    programEnd()();
}

// Watches the client area and the two swatches. A resize is acted on and still passed on, while a
// click that is handled here returns true and goes no further.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        applyLayout();
    } else if (watched == m_client && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the window's own surface: a release that a control passed on (a button, the legend) is
        // not one. The band and the top rule let clicks through to the surface.
        if (mouse->button() == Qt::RightButton && !m_client->childAt(mouse->position().toPoint())) {
            m_mnuFile->popup(mouse->globalPosition().toPoint());
            return true;
        }
    } else if ((watched == m_picToPalm || watched == m_picArchiveRecs) &&
               event->type() == QEvent::MouseButtonRelease) {
        // Only the left button opens the colour choice; releases of other buttons fall through to
        // the base class.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            chooseRowColor(watched == m_picArchiveRecs);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs a command's body and returns at once when it succeeds. After a failure the grid may have
// lost its binding while the list is open again, and only then is it bound anew.
void frmMain::handle(const std::function<void()>& body) {
    if (runEventHandler(this, body))
        return;
    // A failed write reads the list again; show it again.
    PatientVisitTree& list = deBrevoroPC::instance().tree(kPatientList);
    // The rebinding has its own error handling and does not go through handle, so a second failure
    // cannot start another round.
    if (!m_grid->gridModel().isBound() && list.isOpen())
        runEventHandler(this, [&] { MainRebindData(); });
}

} // namespace brevoro
