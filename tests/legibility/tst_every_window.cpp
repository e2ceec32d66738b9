// Every window of the system, in each of its modes, on the demo data: each input has a name a screen
// reader can say, and no caption, button text or column header is wider than the room it is given.
// One table of windows and modes, so a window added to the program is one row here.
//
// BREVORO_LEGIBILITY_SHOTS=<folder> keeps a picture of each row's window there, for a person to look at.
#include "conduit/dialog/FConfigure.h"
#include "desktop/app/WindowWiring.h"
#include "desktop/app/frmSplash.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/charges/frmChargesPemmick.h"
#include "desktop/codes/code_windows_support.h"
#include "desktop/codes/frmSelectSpeciality.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmAbout.h"
#include "desktop/core/frmCalendar.h"
#include "desktop/core/frmList.h"
#include "desktop/core/frmPreferences.h"
#include "desktop/core/frmSyncNotice.h"
#include "desktop/core/frmSynchVisitNotice.h"
#include "desktop/details/frmDetails.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/lists/frmMedications.h"
#include "desktop/lists/frmPhysicians.h"
#include "desktop/lists/frmUsernames.h"
#include "desktop/lists/frmVisitTypes.h"
#include "desktop/patient_list/frmMain.h"
#include "desktop/reports/frmPreDefinedReportCriteria.h"
#include "desktop/reports/frmPrintOptions.h"
#include "desktop/reports/frmReport.h"
#include "desktop/reports/frmReportCriteria.h"
#include "install_tool/frmMain.h"
#include "platform/palm/UserManager.h"
#include "platform/registry/Registry.h"
#include "support/FixtureDb.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace brevoro;

namespace {

// What every row starts from: the demo database opened as start-up leaves it, scripted prompts, no grid
// layout file of an earlier row, and an installation folder with a Palm folder of two HotSync users.
class DemoWorld {
public:
    // The members are built before this body runs, so the database and the temporary folder exist
    // when their paths are written to the registry file. The old registry path is taken in the
    // initialiser, ahead of the setPath call that replaces it.
    DemoWorld() : m_previousRegistry(registry::Registry::instance().path()) {
        // initTestCase has switched QStandardPaths to test mode by now, so this is a test folder.
        // Without that switch the user's real application data would be deleted here.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        for (const char* file : {"All/Brevoro.prc", "Cardiology/Cardio.pdb", "Pulmonology/Pulmo.pdb"}) {
            const QString path = m_dir.filePath(QStringLiteral("install/Palm/Specialties/") + QLatin1String(file));
            QDir().mkpath(QFileInfo(path).path());
            // Opening for writing is enough to create the file. It stays empty, and the temporary
            // QFile closes it at the end of the statement.
            QFile(path).open(QIODevice::WriteOnly);
        }
        const palm::UserManager users(palmRoot());
        users.addUser(QStringLiteral("Dr Demo"));
        users.addUser(QStringLiteral("Dr Okafor"));
        QFile reg(m_dir.filePath(QStringLiteral("registry.reg")));
        reg.open(QIODevice::WriteOnly);
        // Both paths go in through one arg call, so a "%2" inside the first path would not be
        // taken for a placeholder.
        reg.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Brevoro]\r\n"
                                 "\"Database\"=\"%1\"\r\n\"InstallDir\"=\"%2\"\r\n")
                      .arg(m_db.path(), m_dir.filePath(QStringLiteral("install")))
                      .toUtf8());
        // Closed first, so that the whole text is on disk when the registry is pointed at the
        // file.
        reg.close();
        registry::Registry::instance().setPath(reg.fileName());
        // The demo ships no CPT favourites; a practice keeps a few, copied from its CPT codes.
        m_db.exec(QStringLiteral(
            "INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN, CPT_Inactive_BT) "
            "SELECT CPT_Number_NV, CPT_Desc_NV, 1, CPT_Year_IN, 0 FROM lkCPT_T "
            "WHERE CPT_Number_NV IN ('99223', '99232', '93010') AND CPT_Year_IN = 2005"));
        deBrevoroPC::instance().BrevoroConnPC().open(m_db.path());
        g_strDatabasePath = m_db.path();
        deBrevoroPC::instance().open(cmd::Prefs);
    }
    // Takes the row down from the windows to the data: the owned window, the report viewers and
    // the slot forms go first, then the open commands and the connection, and last the registry
    // path. In another order a window could still be using data that has been closed. The
    // temporary database and folder are members, so they are removed after this body has finished.
    ~DemoWorld() {
        m_owned.reset();
        for (frmReport* viewer : frmReport::openViewers())
            viewer->close();
        // A window that deletes itself through deleteLater is still waiting for an event loop, and
        // none runs here. The waiting deletions are therefore carried out by hand before the data
        // goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        registry::Registry::instance().setPath(m_previousRegistry);
    }
    DemoWorld(const DemoWorld&) = delete;
    DemoWorld& operator=(const DemoWorld&) = delete;

    QString palmRoot() const { return m_dir.filePath(QStringLiteral("palm")); }
    // A window no slot keeps: it lives until the row ends.
    template <typename W> W& own(std::unique_ptr<W> window) {
        // The reference is taken before the move, which leaves window null. There is one m_owned,
        // so a second call in the same row would destroy the window of the first.
        W& kept = *window;
        m_owned = std::move(window);
        return kept;
    }

private:
    test::FixtureDb m_db{test::FixtureDb::WithDemo};
    // Held for the whole row, so that a message raised while a window loads or changes mode is
    // answered by the script and does not wait for a click.
    ScriptedPrompts::Guard m_prompts;
    QTemporaryDir m_dir;
    QString m_previousRegistry;
    std::unique_ptr<QWidget> m_owned;
};

// A window as its opener loads it, and what puts the shown window into the row's mode.
struct WindowCase {
    // Runs before the window is shown. It returns a bare reference, so something else has to keep
    // the window alive: a form slot or DemoWorld::own.
    std::function<QWidget&(DemoWorld&)> open;
    // Runs after the window is shown, since it presses buttons and types. Empty when the window is
    // already in the row's mode once loaded.
    std::function<void(QWidget&)> enterMode;
};

// Returns a function that presses the named buttons in order. The names are captured by copy,
// because the function runs much later, when its row does.
std::function<void(QWidget&)> pressing(QStringList buttons) {
    return [buttons](QWidget& window) {
        for (const QString& name : buttons) {
            testing::press(window, qPrintable(name));
            // A failed check in a helper returns from that helper alone and marks the test as
            // failed, so the mark is looked at before the next button is pressed.
            if (QTest::currentTestFailed())
                return;
        }
    };
}

// Makes an opener for a window kept in its form slot, which DemoWorld's destructor releases at the
// end of the row. Without a load function the window is shown as its constructor leaves it.
template <typename Form> std::function<QWidget&(DemoWorld&)> fromSlot(std::function<void(Form&)> load = {}) {
    return [load](DemoWorld&) -> QWidget& {
        Form& window = FormSlot<Form>::get();
        if (load)
            load(window);
        return window;
    };
}

// Something about to be added has no id yet, so 0 is passed in its place. detailsIn(0, 7) calls
// load(4, 0, 14, 0, 7), detailsIn(3, 4) calls load(4, 9, 0, 3, 4), and detailsIn(2, 6), with both
// records present, calls load(4, 9, 14, 2, 6).
std::function<QWidget&(DemoWorld&)> detailsIn(int patientStatus, int visitStatus) {
    return fromSlot<frmDetails>([=](frmDetails& window) {
        window.load(4, patientStatus == 0 ? 0 : 9, visitStatus == 4 ? 0 : 14, patientStatus, visitStatus);
    });
}

// The row the user picks in a code window is the second, under the code column.
void clickSecondCode(QWidget& window, const QString& codeCaption) {
    auto* grid = testing::codeGrid(window);
    // QVERIFY returns from this function alone, so a caller has to ask currentTestFailed() before
    // it goes on.
    QVERIFY(grid);
    // Rows count from 0, so 1 is the second. The column is found by its caption because the code
    // windows do not share one caption for it.
    testing::clickRow(*grid, 1, testing::columnCaptioned(*grid, codeCaption));
}

// Brings a code window to the state after a search, so that the grid is also measured as the
// search leaves it. It has the signature of enterMode and goes into a row as it is.
void searchCodes(QWidget& window) {
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    QVERIFY(search);
    testing::typeInto(*search, QStringLiteral("a"));
    testing::press(window, "cmdGo");
}

} // namespace

// Test data rows are kept as QVariant, which needs the type declared. The macro has to stand
// outside any namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(WindowCase)

class EveryWindowLegibility : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWorld> m_world;

private slots:
    void initTestCase() {
        // Has to come before the first DemoWorld, whose constructor deletes the application data
        // folder.
        QStandardPaths::setTestModeEnabled(true);
        connectWindows();
        // The action for the program's end is replaced by an empty one, so a row that reaches it
        // goes on to the next row.
        frmMain::programEnd() = [] {};
        // The main window sizes itself to the screen; a common desktop rather than the offscreen one.
        frmMain::screenWidthSource() = [](const QWidget&) { return 1280; };
        frmSyncNotice::refreshAction() = [] {};
    }
    // Qt Test calls init and cleanup around each row, so a row starts with its own database,
    // registry file and windows. The table below is filled before that, while m_world is still
    // null, which is why its rows hold functions that take a DemoWorld and not windows.
    void init() { m_world = std::make_unique<DemoWorld>(); }
    void cleanup() { m_world.reset(); }

    void everyInputIsNamedAndEveryCaptionFits_data() {
        QTest::addColumn<WindowCase>("window");
        // The name identifies the row in the test's output and, with slashes and spaces replaced,
        // names its picture. Two rows of one name would overwrite each other's picture.
        const auto add = [](const QString& name, WindowCase c) { QTest::newRow(qPrintable(name)) << c; };
        // An empty function and not one that does nothing: the test asks whether there is one
        // before it calls it.
        const auto none = std::function<void(QWidget&)>();

        const auto mainWindow = [](DemoWorld&) -> QWidget& {
            FormSlot<frmMain>::get().ShowForm(4);
            return FormSlot<frmMain>::get();
        };
        // Rows may share an opener, because cleanup releases the forms and the next row gets a new
        // window.
        add("main/folded", {mainWindow, none});
        add("main/expanded", {mainWindow, pressing({"cmdExpandAll"})});

        add("details/browse", {detailsIn(2, 6), none});
        // The edit rows start from the browsing state and press the same button that saves, one
        // for the patient and one for the visit. The add rows need no press, as their status
        // numbers open the window in that mode.
        add("details/patient edit", {detailsIn(2, 6), pressing({"cmdSavePatient"})});
        add("details/patient add", {detailsIn(0, 7), none});
        add("details/visit add", {detailsIn(3, 4), none});
        add("details/visit edit", {detailsIn(2, 6), pressing({"cmdSaveVisit"})});

        const auto charges = fromSlot<frmCharges>([](frmCharges& w) { w.load(4, 1, 1); });
        add("charges/browse", {charges, none});
        add("charges/add", {charges, pressing({"cmdAddCharge"})});
        add("charges/edit", {charges, pressing({"cmdEditCharge"})});
        const auto pemmick = fromSlot<frmChargesPemmick>([](frmChargesPemmick& w) { w.load(1); });
        add("charges pemmick/browse", {pemmick, none});
        add("charges pemmick/add", {pemmick, pressing({"cmdAddCharge"})});

        // Four rows for each code window: browsing, adding, editing and after a search.
        for (const testing::CodeWindowCase& c : testing::codeWindowCases()) {
            // The case is captured by copy, because the row opens its window long after this loop
            // has ended. The same holds for the caption below.
            const auto open = [c](DemoWorld&) -> QWidget& {
                CodeTableWindow& window = c.open();
                window.prepare();
                return window;
            };
            const QString caption = c.codeCaption;
            add(c.name + QStringLiteral("/browse"), {open, none});
            add(c.name + QStringLiteral("/add"), {open, pressing({"cmdAdd"})});
            // The second code is clicked first, so that Edit has a row to work on. If the click
            // fails, Edit is not pressed, and the report shows the first cause alone.
            add(c.name + QStringLiteral("/edit"), {open, [caption](QWidget& w) {
                                                       clickSecondCode(w, caption);
                                                       if (!QTest::currentTestFailed())
                                                           testing::press(w, "cmdEdit");
                                                   }});
            add(c.name + QStringLiteral("/after a search"), {open, searchCodes});
        }
        // No form slot keeps this window, so it is handed to the DemoWorld, which destroys it at
        // the end of the row.
        add("specialty picker", {[](DemoWorld& world) -> QWidget& {
                                     auto& picker = world.own(std::make_unique<frmSelectSpeciality>());
                                     picker.prepare();
                                     return picker;
                                 },
                                 none});

        const std::pair<const char*, std::function<QWidget&(DemoWorld&)>> editors[] = {
            {"medications", fromSlot<frmMedications>([](auto& w) { w.load(); })},
            {"locations", fromSlot<frmLocations>([](auto& w) { w.load(); })},
            {"visit types", fromSlot<frmVisitTypes>([](auto& w) { w.load(); })},
            {"allergies", fromSlot<frmAllergies>([](auto& w) { w.load(); })},
            {"physicians", fromSlot<frmPhysicians>([](auto& w) { w.load(); })},
            {"user names", fromSlot<frmUsernames>([](auto& w) { w.load(); })},
        };
        // Five editors give three rows each and the user names one, 16 rows in all.
        for (const auto& [name, open] : editors) {
            add(QStringLiteral("%1/browse").arg(QLatin1String(name)), {open, none});
            if (QLatin1String(name) == QLatin1String("user names"))
                continue; // it only shows the HotSync users
            add(QStringLiteral("%1/edit").arg(QLatin1String(name)), {open, pressing({"cmdEdit"})});
            add(QStringLiteral("%1/add").arg(QLatin1String(name)), {open, pressing({"cmdAdd"})});
        }

        add("custom report", {fromSlot<frmReportCriteria>(), none});
        add("CPT report", {fromSlot<frmPreDefinedReportCriteria>([](auto& w) { w.load(0); }), none});
        add("ICD-9 report", {fromSlot<frmPreDefinedReportCriteria>([](auto& w) { w.load(1); }), none});
        add("print options", {fromSlot<frmPrintOptions>([](auto& w) { w.load(QString(), 0); }), none});
        // The size is set before the report loads, so the row does not depend on the window's
        // default size. The filter limits the report to the patient with id 1. The viewer is
        // closed with the others in DemoWorld's destructor.
        add("report viewer", {fromSlot<frmReport>([](frmReport& w) {
                                  w.resize(900, 700);
                                  w.load(QStringLiteral("{Patient_T.Patient_ID} = 1"), 5);
                              }),
                              none});

        add("about", {[](DemoWorld& world) -> QWidget& { return world.own(std::make_unique<frmAbout>()); }, none});
        // The command has to be opened before the list is given its records. DemoWorld's
        // destructor closes it again.
        add("pick list", {fromSlot<frmList>([](frmList& w) {
                              deBrevoroPC::instance().open(cmd::MedicationList);
                              w.load(deBrevoroPC::instance().rs(cmd::MedicationList), 1,
                                     QStringLiteral("Medications"), frmList::Medications);
                          }),
                          none});
        // A fixed date, so that the month on show does not depend on the day of the run.
        add("calendar", {fromSlot<frmCalendar>([](auto& w) { w.load(QStringLiteral("03/14/2005")); }), none});
        add("preferences", {fromSlot<frmPreferences>([](auto& w) { w.Form_Load(); }), none});
        // The notice is on screen only while its refresh runs; its timer is held so that it stays.
        add("sync notice", {fromSlot<frmSyncNotice>([](frmSyncNotice& w) {
                                w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
                            }),
                            none});
        add("synchronise-visit notice",
            {fromSlot<frmSynchVisitNotice>([](auto& w) { w.ShowForm(nullptr); }), none});
        add("splash", {fromSlot<frmSplash>(), none});

        // The window finds its specialties through the registry file and its users in the Palm
        // folder, both made by DemoWorld. The mode is captured by copy, as the loop is over when
        // the row runs.
        for (qint16 mode : {0, 1}) {
            add(mode == 0 ? QStringLiteral("install tool/application and specialty")
                          : QStringLiteral("install tool/application only"),
                {[mode](DemoWorld& world) -> QWidget& {
                     return world.own(std::make_unique<deploy::frmMain>(mode, world.palmRoot()));
                 },
                 none});
        }
        for (bool network : {false, true})
            add(network ? QStringLiteral("HotSync action/network database") : QStringLiteral("HotSync action"),
                {[network](DemoWorld& world) -> QWidget& {
                     // The dialog takes its answer about a network database from a function, so
                     // both answers can be shown without such a database. The inner lambda copies
                     // network because the dialog may call it after this opener has returned.
                     auto& dialog = world.own(std::make_unique<conduit::FConfigure>([network] { return network; }));
                     dialog.load();
                     return dialog;
                 },
                 none});
    }

    void everyInputIsNamedAndEveryCaptionFits() {
        QFETCH(WindowCase, window);
        // The window is loaded, then shown, then put into its mode, and is measured last. Showing
        // comes before the mode because the helpers act through real clicks and keys.
        QWidget& shown = window.open(*m_world);
        testing::showForInput(shown);
        if (window.enterMode)
            window.enterMode(shown);
        // A check that failed while the window was opened or put into its mode returned from its
        // helper alone. Going on would measure a window that is not in the row's mode and bury the
        // real cause.
        if (QTest::currentTestFailed())
            return;
        // Layout and resize events still waiting are handled first, since captions can be measured
        // only once the controls have their final widths.
        QApplication::processEvents();
        // The row "details/patient edit" is saved as details-patient-edit.png, since a slash would
        // name a sub-folder. The picture is taken before the check, so a row that fails has one as
        // well.
        if (const QString folder = qEnvironmentVariable("BREVORO_LEGIBILITY_SHOTS"); !folder.isEmpty())
            shown.grab().save(QStringLiteral("%1/%2.png").arg(
                folder, QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[/ ]")),
                                                                              QStringLiteral("-"))));
        const QStringList problems = testing::legibilityProblems(shown);
        // All problems of the window appear in one message, one to a line, so a single run shows
        // everything to be mended in it.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(EveryWindowLegibility)
#include "tst_every_window.moc"
