/*
 * Builds the main window's menus once and keeps each action where the rest of the window can reach
 * it. buildMenus walks the menus from File to Help, then the grid's shortcut menu, and hands every
 * entry to addItem, which creates the action, names it, sets its keys, connects its handler and
 * stores it in m_menuItems under its MainMenuItem value. After that, menuItem() finds an action
 * without searching by name. Most handlers just call one of the window's command methods. The
 * Tools entries are created without handlers, and connectToolsMenu is called once they are all
 * stored.
 */
#include "desktop/patient_list/frmMain.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/frmPreferences.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace brevoro {

// Adds one entry at the end of the menu, so the order of calls is the order on screen. Empty
// arguments choose the variant: no caption gives a separator, no shortcut leaves the keys unset,
// no handler leaves the action unconnected. The menu owns the action; the returned pointer lets
// the caller adjust it, for example to make it checkable or hide it.
QAction* frmMain::addItem(QMenu* menu, MainMenuItem item, const QString& caption,
                          const QKeySequence& shortcut, std::function<void()> handler) {
    QAction* action = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    // The name must be set before the connection below, which builds the handler's name from it by
    // adding _Click.
    action->setObjectName(QString::fromLatin1(controlName(item)));
    // With the window context a shortcut works while this window is active, even with the menu
    // closed. The sequences in buildMenus all differ, and a new one must too: when two enabled
    // actions in a window share a sequence, Qt triggers neither.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (handler)
        connectHandler(action, &QAction::triggered, this, std::move(handler),
                       action->objectName() + QStringLiteral("_Click"));
    // One slot per item: adding the same MainMenuItem twice would leave menuItem() returning only
    // the later action. Separators are stored as well, so they can be hidden like other entries.
    m_menuItems[std::size_t(item)] = action;
    return action;
}

void frmMain::buildMenus() {
    using K = QKeySequence;
    // The menu and the action that stands for it on the bar get the same object name, so a lookup
    // by name has to ask for the type it wants.
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };

    m_mnuFile = menu("mnuFile", QStringLiteral("&File"));
    addItem(m_mnuFile, MainMenuItem::mnuFileAddPatient, QStringLiteral("Add Patient"),
            K(Qt::CTRL | Qt::Key_P), [this] { cmdAddPatient_Click(); });
    addItem(m_mnuFile, MainMenuItem::mnuFileAddVisit, QStringLiteral("Add Visit"), K(Qt::CTRL | Qt::Key_V),
            [this] { cmdAddVisit_Click(); });
    // Delete has no modifier, so it works across the whole window unless the focused widget claims
    // the key first, as a text field does.
    addItem(m_mnuFile, MainMenuItem::mnuDeleteRecord, QStringLiteral("Delete Record"), K(Qt::Key_Delete),
            [this] { mnuDeleteRecord_Click(); });
    addItem(m_mnuFile, MainMenuItem::mnuFileSep1, {}, {}, {});
    addItem(m_mnuFile, MainMenuItem::mnuExpandAll, QStringLiteral("Expand All"), {}, [this] { expandAll(); });
    addItem(m_mnuFile, MainMenuItem::mnuCollapseAll, QStringLiteral("Collapse All"), {},
            [this] { collapseAll(); });
    addItem(m_mnuFile, MainMenuItem::mnuFileSep2, {}, {}, {});
    // The preferences dialog is not offered: the item is hidden when the window loads.
    addItem(m_mnuFile, MainMenuItem::mnuFilePreferences, QStringLiteral("Preferences"), {}, [this] {
        // Unlike its neighbours this handler has its body here, so it goes through handle itself:
        // an error is reported and the program goes on. CheckTopForm runs first, so the
        // synchronise-visit notice is gone before the modal dialog opens.
        handle([this] {
            CheckTopForm();
            showModal(FormSlot<frmPreferences>::get(), nullptr);
        });
    });
    addItem(m_mnuFile, MainMenuItem::mnuFileSep3, {}, {}, {});
    addItem(m_mnuFile, MainMenuItem::mnuFileExit, QStringLiteral("E&xit"), K(Qt::CTRL | Qt::Key_X),
            [this] { mnuFileExit_Click(); });

    QMenu* views = menu("mnuViews", QStringLiteral("&View"));
    QAction* inactive =
        addItem(views, MainMenuItem::mnuViewInactiveRecs, QStringLiteral("Show Inactive Records"), {},
                [this] { mnuViewInactiveRecs_Click(); });
    // Once checkable, the action flips its mark before it emits triggered, so
    // mnuViewInactiveRecs_Click runs with the new state already set.
    inactive->setCheckable(true);
    // The list has no patient-type filter; these stay hidden.
    addItem(views, MainMenuItem::mnuViewSep1, {}, {}, {});
    addItem(views, MainMenuItem::mnuViewShowAll, QStringLiteral("Show All"), {}, {});
    addItem(views, MainMenuItem::mnuViewShowOmbrix, QStringLiteral("Show Ombrix Records Only"), {}, {});
    addItem(views, MainMenuItem::mnuViewShowBrevoro, QStringLiteral("Show Brevoro Records Only"), {}, {});

    m_mnuTools = menu("mnuTools", QStringLiteral("&Tools"));
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminAllergies, QStringLiteral("Alle&rgies"),
            K(Qt::CTRL | Qt::Key_A), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminMedication, QStringLiteral("&Medication"),
            K(Qt::CTRL | Qt::Key_M), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsSep1, {}, {}, {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminLocation, QStringLiteral("&Location"),
            K(Qt::CTRL | Qt::Key_L), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminVisitType, QStringLiteral("&Visit Type"),
            K(Qt::CTRL | Qt::Key_T), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsSep2, {}, {}, {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminCPT, QStringLiteral("&CPT Codes"),
            K(Qt::CTRL | Qt::Key_C), {});
    addItem(m_mnuTools, MainMenuItem::mnuCPTFavorites, QStringLiteral("CPT Favorites"), {}, {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminModifier, QStringLiteral("M&odifier Codes"), {}, {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminICD9, QStringLiteral("&ICD-9 Codes"),
            K(Qt::CTRL | Qt::Key_I), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminEM, QStringLiteral("ICD-9 Favorites"),
            K(Qt::CTRL | Qt::Key_F), {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsSep3, {}, {}, {});
    addItem(m_mnuTools, MainMenuItem::mnuToolsLLAdminPhysician, QStringLiteral("&Referring/PCP"),
            K(Qt::CTRL | Qt::Key_R), {});
    addItem(m_mnuTools, MainMenuItem::mnuUsernames, QStringLiteral("C&harging Physicians"),
            K(Qt::CTRL | Qt::Key_H), {});
    // Must follow the Tools entries: until addItem has stored them, menuItem() returns null for
    // each.
    connectToolsMenu();

    QMenu* reports = menu("mnuReports", QStringLiteral("&Reports"));
    addItem(reports, MainMenuItem::mnu_Report_Custom, QStringLiteral("&Custom"), K(Qt::CTRL | Qt::Key_F1),
            [this] { mnu_Report_Custom_Click(); });
    addItem(reports, MainMenuItem::mnuReportsSep1, {}, {}, {});
    addItem(reports, MainMenuItem::mnuReportCurrentSelectedPatient,
            QStringLiteral("Current Selected Patient"), K(Qt::CTRL | Qt::Key_F2),
            [this] { mnuReportCurrentSelectedPatient_Click(); });
    // The argument tells the shared handler which code is meant: 0 for CPT here, 1 for ICD-9
    // below.
    addItem(reports, MainMenuItem::mnuCPTCodeEquals, QStringLiteral("CPT Code ="), K(Qt::CTRL | Qt::Key_F3),
            [this] { mnuCodeEquals_Click(0); });
    addItem(reports, MainMenuItem::mnuICD9CodeEquals, QStringLiteral("ICD-9 Code ="),
            K(Qt::CTRL | Qt::Key_F4), [this] { mnuCodeEquals_Click(1); });

    using helpdocs::Document;
    QMenu* help = menu("mnuHelp", QStringLiteral("&Help"));
    addItem(help, MainMenuItem::mnuQuickStart, QStringLiteral("&Quick Start"), K(Qt::SHIFT | Qt::Key_F1),
            [this] { openDocument(Document::QuickStart); });
    addItem(help, MainMenuItem::mnuPCHelp, QStringLiteral("&PC Application Help"), K(Qt::SHIFT | Qt::Key_F2),
            [this] { openDocument(Document::PcHelp); });
    addItem(help, MainMenuItem::mnuHHHelp, QStringLiteral("&Handheld Application Help"),
            K(Qt::SHIFT | Qt::Key_F3), [this] { openDocument(Document::HandheldHelp); });
    addItem(help, MainMenuItem::mnuHelpSep1, {}, {}, {});
    // The address is read when the entry is chosen, not while the menu is built.
    addItem(help, MainMenuItem::mnuHelpTrelwickSite, QStringLiteral("Trelwick Homepage"), {},
            [this] { openWebPage(helpdocs::homepageAddress()); });
    addItem(help, MainMenuItem::mnuHelpTrelwickUpdates, QStringLiteral("Trelwick Software Updates"), {},
            [this] { openWebPage(helpdocs::updatesAddress()); });
    // The partner firm's page is not offered.
    addItem(help, MainMenuItem::mnuHelpHalvornSite, QStringLiteral("Halvorn Homepage"), {}, {})
        ->setVisible(false);
    addItem(help, MainMenuItem::mnudlAcrobat, QStringLiteral("Download Adobe Acrobat Reader"), {},
            [this] { openDocument(Document::AcrobatDownload); });
    addItem(help, MainMenuItem::mnuHelpSep2, {}, {}, {});
    addItem(help, MainMenuItem::mnuHelpAbout, QStringLiteral("&About..."), K(Qt::SHIFT | Qt::Key_F5),
            [this] { mnuHelpAbout_Click(); });

    // The grid's shortcut menu; never on the menu bar.
    m_mnuShortCut = new QMenu(this);
    // Made by hand because the menu lambda would put it on the bar. The window is its parent and
    // deletes it.
    m_mnuShortCut->setObjectName(QStringLiteral("mnuShortCut"));
    // These entries repeat File commands but need their own MainMenuItem values, or they would
    // replace the File actions in m_menuItems. They carry no shortcuts; the keys belong to the
    // File entries. Add Patient has its own handler here, while the others call the same methods
    // as the File menu.
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutAddPatient, QStringLiteral("Add Patient"), {},
            [this] { mnuShortCutAddPatient_Click(); });
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutAddVisit, QStringLiteral("Add Visit"), {},
            [this] { cmdAddVisit_Click(); });
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutDeleteRecord, QStringLiteral("Delete Record"), {},
            [this] { mnuDeleteRecord_Click(); });
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutSep1, {}, {}, {});
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutExpandAll, QStringLiteral("Expand All"), {},
            [this] { expandAll(); });
    addItem(m_mnuShortCut, MainMenuItem::mnuShortCutCollapseAll, QStringLiteral("Collapse All"), {},
            [this] { collapseAll(); });
}

} // namespace brevoro
