#pragma once

#include "desktop/core/HotSyncPoll.h"
#include "desktop/patient_list/HandheldFlag.h"
#include "desktop/patient_list/HelpDocuments.h"
#include "desktop/patient_list/MainWindowControls.h"
#include "desktop/patient_list/PatientVisitGrid.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace brevoro {

class PatientVisitTree;

// The main window: the patients and their visits in the two-band grid, the button row, the colour
// legend, the menus, and the timer that notices a finished HotSync. The program ends when it closes.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Opens the window with a role (the splash passes 4) and unloads the splash. Raises a wrapped error.
    void ShowForm(int p_intRole);
    // Requeries the patient list and sets the inactive-records check mark from the preferences.
    void MainRefreshData();
    // Binds the requeried list to the grid: layout file, row colours and hiding, computed cells. The
    // list starts again at its first patient; it is not moved back to the row that was active.
    void MainRebindData();
    // Hides and releases the synchronise-visit notice.
    void CheckTopForm();
    // True while the grid holds the patient list (the sync notice refreshes this window only then).
    bool holdsPatientList() const;

    int role() const { return m_intRole; }
    qint32 patientStatus() const { return m_lngPatientStatus; }
    qint32 visitStatus() const { return m_lngVisitStatus; }
    PatientVisitGrid& grid() { return *m_grid; }
    // The list's current patient: the active row's, else the first patient after a refresh; 0 for none.
    qint64 currentPatientId() const;
    QString layoutFilePath() const;
    // Lays the controls out again for the present client size.
    void applyLayout();

    // Where the window reads the screen's width in pixels; tests replace it.
    static std::function<int(const QWidget&)>& screenWidthSource();
    // How the program ends at once (close box, File > Exit); tests replace it.
    static std::function<void()>& programEnd();

    // Commands, callable by tests as the menus and buttons call them.
    void cmdView_Click();
    void cmdAddPatient_Click();
    void mnuShortCutAddPatient_Click();
    void cmdAddVisit_Click();
    void cmdActivate_Click();
    void mnuDeleteRecord_Click();
    void cmdToPalm_Click();
    void gridClick(const QModelIndex& index);
    void mnuViewInactiveRecs_Click();
    void chooseRowColor(bool inactiveColor);
    void mnuFileExit_Click();
    void expandAll();
    void collapseAll();
    void mnu_Report_Custom_Click();
    void mnuCodeEquals_Click(int codeType);
    void mnuReportCurrentSelectedPatient_Click();
    void openDocument(helpdocs::Document document);
    void openWebPage(const QString& address);
    void mnuHelpAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the list read every bound column the layout shows (read again when it lacked one).
    void readShownColumns(PatientVisitTree& list, const GridLayout& layout);
    void buildControls();
    void buildMenus();
    void connectToolsMenu();
    QAction* addItem(QMenu* menu, MainMenuItem item, const QString& caption, const QKeySequence& shortcut,
                     std::function<void()> handler);
    QAction* menuItem(MainMenuItem item) const { return m_menuItems[std::size_t(item)]; }
    QToolButton* button(MainButton button) const { return m_buttons[std::size_t(button)]; }
    void Form_Load();
    void showInactiveCheckMark();
    void saveGridLayout();
    void onActiveRowChanged(const QModelIndex& current);
    void showActivatePicture(bool recordInactive);
    void ViewDetails();
    void deleteActiveRecord();
    void showSwatchColors();
    void offerVisitNotice();
    // What a flag toggle shows afterwards: its message, the rows again when asked, the expanded patient,
    // the visit advice and the active row.
    void finishFlagToggle(const HandheldFlag::Outcome& outcome, qint64 patientId,
                          const PatientVisitGrid::ViewState& state, bool refreshRows);
    template <typename Form> void openEditor(bool readRefresh, const QString& requeryCommand);
    // Runs an event handler body; an error is reported (the program goes on) and the grid bound again
    // when the failure left it without rows.
    void handle(const std::function<void()>& body);
    PatientVisitTree* patientList() const;

    int m_intRole = 0;
    qint32 m_lngPatientStatus = 0;
    qint32 m_lngVisitStatus = 0;
    bool m_loaded = false;
    bool m_shownOnce = false;
    qint64 m_firstPatientId = 0;

    QWidget* m_client = nullptr;
    QFrame* m_shape1 = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_frame1 = nullptr;
    QLabel* m_picToPalm = nullptr;
    QLabel* m_lblToPalm = nullptr;
    QLabel* m_picArchiveRecs = nullptr;
    QLabel* m_lblArchive = nullptr;
    QCheckBox* m_check1 = nullptr;
    std::array<QToolButton*, kMainButtonCount> m_buttons{};
    QToolButton* m_cmdActivate = nullptr;
    QIcon m_imgActivate;
    QIcon m_imgInactivate;
    PatientVisitGrid* m_grid = nullptr;
    QTimer* m_tmrSynch = nullptr;
    HotSyncPoll m_poll;

    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuShortCut = nullptr;
    QMenu* m_mnuTools = nullptr;
    std::array<QAction*, kMainMenuItemCount> m_menuItems{};
};

} // namespace brevoro
