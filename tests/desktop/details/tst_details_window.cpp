// The details window driven by its control names over the small list fixture, with scripted prompts and
// a modal hook that plays the user in the dialogs it opens.
#include "common/Utilities.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmList.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/details/frmDetails.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/patient_list/list_fixture_support.h"
#include "desktop/reports/frmReport.h"
#include "patient_list/frmMain.h"
#include "support/Controls.h"
#include "support/UserInput.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace brevoro;
using namespace brevoro::details;

namespace {
// Patient 1's visits are 10, 11 (active) and 12 (inactive); with no stamps they list in stored order.
const QString kFixtureLists = QStringLiteral(
    "INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Sulfa'), ('Latex'), ('Aspirin');"
    "INSERT INTO lkPhysician_T (Physician_ID, Physician_Last_Name_NV, Physician_First_Name_NV) VALUES "
    "(5, 'Smith', 'Anne');"
    "INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('North'), ('South');"
    "UPDATE Patient_T SET Physician_ID = 7, Physician_Name_NV = 'Old, Doc' WHERE Patient_ID = 1");
// Clicks a row of a combo's open drop-down, as the user picks it.
void pickRow(MultiColumnCombo& combo, int row) {
    // Goes through the real drop-down and a mouse click instead of setting the text, so that
    // whatever the combo does on a pick by the user runs too.
    combo.showPopup();
    QTableView* view = combo.dropDownView();
    // The drop-down may need the event loop before it shows, so this waits for it. A failure here
    // returns from this helper alone, and the calling test goes on to its own checks.
    QTRY_VERIFY(view->isVisible());
    // visualRect gives viewport coordinates, which is why the click goes to the viewport and not
    // to the view.
    const QRect rect = view->visualRect(view->model()->index(row, combo.displayColumn()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
}
} // namespace

// Each test starts with a new fixture database and no loaded forms. It opens the window in a
// chosen pair of modes, works the controls by name, and then checks the window, the prompts and
// the stored rows. The window and m_db are separate connections to the same file, so a direct
// m_db->exec while the window is open plays another program's write, such as a HotSync. Dialogs do
// not block: the modal hook records their names and lets m_play act in them before the opening
// click returns.
class DetailsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    // While it lives, prompts are answered from a script and recorded. It is made anew for each
    // test, so no answers or records carry over.
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
    // Dialogs the window opened, by name, with what the hook did in them.
    QStringList m_dialogs;
    std::function<void(QWidget&)> m_play; // plays the user in a dialog the window opens

    // Tests queue answers or files before the click that needs them and read the records
    // afterwards. With nothing queued a question is accepted, which the delete tests rely on.
    ScriptedPrompts& prompts() { return m_prompts->prompts(); }
    // Goes through the slot at each call, so no reference is kept to a window that a test or
    // cleanup has released.
    frmDetails& window() { return FormSlot<frmDetails>::get(); }
    template <typename W = QWidget> W* control(const char* name) { return testing::child<W>(window(), name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    // QPushButton::click does nothing on a disabled button, so the state is checked first;
    // otherwise a wrongly disabled button would show up later as a puzzling difference.
    void click(const char* name) {
        QPushButton* b = button(name);
        QVERIFY2(b->isEnabled(), name);
        b->click();
    }
    // The browse labels are numbered. The tests use 1 for the last name, 3 for the gender, 8 for
    // the location and 9 for the room.
    QString label(int index) {
        return control<QLabel>(QStringLiteral("Label7_%1").arg(index).toLatin1())->text();
    }
    // Replaces the whole text from the program, without key events or a change of focus. Tests
    // that depend on either use testing::typeInto instead.
    void type(const char* name, const QString& text) { control<QLineEdit>(name)->setText(text); }
    void typeCombo(const char* name, const QString& text) { control<MultiColumnCombo>(name)->setText(text); }
    void typeDate(const char* name, const QString& text) { control<DateEdit>(name)->setText(text); }
    QString stored(const QString& sql) { return m_db->scalar(sql); }
    // Fields are joined by a bar, and several rows by a slash.
    QString storedRow(const QString& sql) { return m_db->rows(sql).join(u'/'); }
    // Which of the twelve command buttons are enabled, as a word of 0 and 1 in a fixed order.
    QString buttonStates() {
        QString word;
        // The expected words depend on this order. For example 111011101110 reads in fours: add,
        // edit and delete patient on and cancel off; the same for the visit; then charges, print
        // and attach on and detach off.
        for (const char* name : {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient", "cmdCancelPatient",
                                 "cmdAddVisit", "cmdSaveVisit", "cmdDeleteVisit", "cmdCancelVisit",
                                 "cmdViewCharge", "cmdPrint", "cmdAttachFile", "cmdDetachFile"})
            word += button(name)->isEnabled() ? u'1' : u'0';
        return word;
    }
    QString caption(const char* navigator) { return control<RecordNavigator>(navigator)->caption(); }
    // Loads and shows the window without running it as a dialog, so the test keeps control. The
    // pairs of modes used are 2 and 6 to view, 0 and 7 to add a patient, and 3 and 4 to add a
    // visit. An ID of 0 means none.
    void open(qint64 patientId, qint64 visitId, int patientStatus, int visitStatus) {
        window().load(4, patientId, visitId, patientStatus, visitStatus);
        window().show();
    }
    // Used before the window is opened by the test that inactivates a patient, since that patient
    // has to stay in view afterwards.
    void showInactive() { m_db->exec(QStringLiteral("UPDATE Prefs_T SET Archive_Records_BT = 1")); }

private slots:
    // Sends the standard settings and data locations to test folders, so a run leaves the user's
    // own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test function and before each data row, so rows of one table do not see
    // each other's writes.
    void init() {
        m_db = test::makeListFixture();
        m_db->exec(kFixtureLists);
        // The application's shared connection has to be open on the fixture before a test first
        // asks for the window.
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        g_strDatabasePath = m_db->path(); // the report viewer reads the same file
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        // Qt Test uses one object for all tests, so plain members keep their values from the test
        // before unless they are reset here.
        m_dialogs.clear();
        m_play = nullptr;
        // Takes the place of running a dialog modally. Without m_play the dialog is only noted and
        // the call returns at once, as if the user had closed it straight away.
        modalShowHandler() = [this](QWidget& dialog) {
            m_dialogs << dialog.objectName();
            if (m_play)
                m_play(dialog);
        };
    }

    // The order matters: the hook captures this object, the forms use the prompts and the
    // connection, and the connection uses the fixture's file. Each is let go before what it
    // depends on.
    void cleanup() {
        modalShowHandler() = nullptr;
        releaseAllForms();
        m_prompts.reset();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        m_db.reset();
    }

    // --- opening and modes
    void eachOpeningShowsItsModeButtonsAndCaptions_data() {
        // QFETCH and QTEST find the columns by these names at run time, so a renamed column must
        // be renamed in the test function too.
        QTest::addColumn<qint64>("patient");
        QTest::addColumn<qint64>("visit");
        QTest::addColumn<int>("patientStatus");
        QTest::addColumn<int>("visitStatus");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("patientCaption");
        QTest::addColumn<QString>("visitCaption");
        QTest::addColumn<QString>("charges");
        // Order: add/save/delete/cancel patient, add/save/delete/cancel visit, charges, print, attach,
        // detach.
        QTest::newRow("view a visit") << qint64(1) << qint64(11) << 2 << 6 << "111011101110"
                                      << "1 of 3"
                                      << "2 of 2"
                                      << "Charges(1)";
        // Patient 4 is third of three because inactive patient 2 is not counted. The word leaves
        // add, edit and delete patient, add visit, and print; without a visit there is nothing to
        // edit, charge or attach to.
        QTest::newRow("view a patient without visits") << qint64(4) << qint64(0) << 2 << 6 << "111010000100"
                                                       << "3 of 3"
                                                       << "None"
                                                       << "Charges";
        // The empty form shows no count of the first patient's visit.
        QTest::newRow("add a patient") << qint64(0) << qint64(0) << 0 << 7 << "010100000000"
                                       << ""
                                       << ""
                                       << "Charges";
        // Only save and cancel of the visit, print and attach are on. The patient's buttons rest
        // until the visit is saved or cancelled.
        QTest::newRow("add a visit") << qint64(1) << qint64(0) << 3 << 4 << "000001010110"
                                     << "1 of 3"
                                     << ""
                                     << "Charges";
    }
    void eachOpeningShowsItsModeButtonsAndCaptions() {
        QFETCH(qint64, patient);
        QFETCH(qint64, visit);
        QFETCH(int, patientStatus);
        QFETCH(int, visitStatus);
        open(patient, visit, patientStatus, visitStatus);
        // QTEST compares with the named column of the current row.
        QTEST(buttonStates(), "buttons");
        QTEST(caption("adodcPatientList"), "patientCaption");
        QTEST(caption("adodcVisitList"), "visitCaption");
        QTEST(button("cmdViewCharge")->text(), "charges");
        // Loading must keep the modes it was given, even for the patient without visits.
        QCOMPARE(window().patientMode(), patientStatus);
        QCOMPARE(window().visitMode(), visitStatus);
    }

    void browsingShowsLabelsAndEditingShowsEditControls() {
        open(1, 11, 2, 6);
        QCOMPARE(label(1), QStringLiteral("Able"));
        QCOMPARE(label(3), QStringLiteral("Female"));
        QCOMPARE(label(8), QStringLiteral("South"));
        QVERIFY(!control("txtLast_Name_NV")->isVisible());
        // The save button has two jobs: while browsing it reads as the edit button and opens the
        // record, while editing it saves.
        QCOMPARE(button("cmdSavePatient")->text(), kEditPatientCaption);
        click("cmdSavePatient");
        QCOMPARE(window().patientMode(), patientmode::Editing);
        // The visit part is put out of reach as long as the patient is open for editing.
        QCOMPARE(window().visitMode(), visitmode::Unavailable);
        QVERIFY(control("txtLast_Name_NV")->isVisible());
        QCOMPARE(control<QLineEdit>("txtLast_Name_NV")->text(), QStringLiteral("Able"));
        QCOMPARE(button("cmdSavePatient")->text(), kSavePatientCaption);
        QVERIFY(!control<RecordNavigator>("adodcPatientList")->isEnabled()); // no stepping away from an edit
        click("cmdCancelPatient");
        QCOMPARE(window().patientMode(), patientmode::Browsing);
        QCOMPARE(window().visitMode(), visitmode::Browsing);
        // Cancel must bring back the full set of browsing buttons, not just the modes.
        QCOMPARE(buttonStates(), QStringLiteral("111011101110"));
    }

    // Checks that the labels, the captions and the visit list all follow the navigators, including
    // at the last record.
    void theNavigatorsStepThroughPatientsAndVisits() {
        open(1, 10, 2, 6);
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("1 of 2"));
        testing::child<QToolButton>(*control("adodcVisitList"), "cmdNext")->click();
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("2 of 2"));
        QCOMPARE(label(8), QStringLiteral("South"));
        testing::child<QToolButton>(*control("adodcVisitList"), "cmdNext")->click(); // stays on the last
        QCOMPARE(label(8), QStringLiteral("South"));
        QCOMPARE(window().visitMode(), visitmode::Browsing);

        testing::child<QToolButton>(*control("adodcPatientList"), "cmdNext")->click();
        QCOMPARE(caption("adodcPatientList"), QStringLiteral("2 of 3"));
        QCOMPARE(label(1), QStringLiteral("Cole"));
        // Stepping to another patient reads that patient's visits and starts at the first of them.
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("1 of 1"));
        QCOMPARE(label(8), QStringLiteral("North"));
        testing::child<QToolButton>(*control("adodcPatientList"), "cmdLast")->click();
        QCOMPARE(label(1), QStringLiteral("Dunn"));
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("None"));
        // With no visit to show, the label must be emptied; otherwise Cole's location would stay
        // on view under Dunn.
        QCOMPARE(label(8), QString());
        QCOMPARE(buttonStates(), QStringLiteral("111010000100"));
    }

    void aPhysicianPickShowsTheNameAndOnlyThePcpPickIsStored() {
        open(1, 11, 2, 6);
        // The pick below sends a real mouse click to a drop-down, so the window is made the active
        // one first.
        window().activateWindow();
        click("cmdSavePatient");
        // The fixture has one physician, ID 5, so row 0 is Smith, Anne. Patient 1 starts with ID 7
        // and Old, Doc, which lets the stored row show that both columns changed together.
        pickRow(*control<MultiColumnCombo>("SSOleDBComboPhysician"), 0);
        QCOMPARE(control<MultiColumnCombo>("SSOleDBComboPhysician")->Text(), QStringLiteral("Smith, Anne"));
        click("cmdSavePatient");
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT Physician_ID, Physician_Name_NV FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("5|Smith, Anne"));
    }

    // Closing while browsing gives no prompt and hides the window. With a visit being added it
    // asks, and Cancel leaves both the window and the add as they were.
    void closingAsksOnlyWhileSomethingIsOpenForEditing() {
        open(1, 11, 2, 6);
        click("cmdClose");
        QVERIFY(prompts().records.isEmpty());
        QVERIFY(!window().isVisible());
        open(1, 11, 2, 6);
        click("cmdAddVisit");
        prompts().answers = {PromptAnswer::Cancel};
        click("cmdClose");
        QCOMPARE(prompts().texts(), QStringList({kCloseQuestion}));
        QVERIFY(window().isVisible());
        QCOMPARE(window().visitMode(), visitmode::Adding);
    }

    // --- patient editing
    void patientSaveChecksInOrderAndRefusesATakenAccount() {
        open(0, 0, 0, 7);
        // Clears the records before each click, so the first text belongs to that click; value(0)
        // gives an empty string when no prompt came.
        const auto save = [&] {
            prompts().records.clear();
            click("cmdSavePatient");
            return prompts().texts().value(0);
        };
        QCOMPARE(save(), kAccountRequired);
        // A2 belongs to an inactive patient that the list hides: still taken.
        type("txtPatient_Account_NV", QStringLiteral("A2"));
        QCOMPARE(save(), accountExistsText(QStringLiteral("A2")));
        QCOMPARE(prompts().records[0].title, kPatientSaveTitle);
        type("txtPatient_Account_NV", QStringLiteral("B9"));
        QCOMPARE(save(), kLastNameRequired);
        type("txtLast_Name_NV", QStringLiteral("Bell"));
        QCOMPARE(save(), kFirstNameRequired);
        // The fixture has four patients, so the four refused saves have written nothing.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("4"));
        QCOMPARE(window().patientMode(), patientmode::Adding);

        type("txtFirst_Name_NV", QStringLiteral("Bo"));
        typeCombo("ssoledbcboGender_CH", QStringLiteral("Male"));
        // An empty result means that the save went through without a message.
        QCOMPARE(save(), QString());
        // The word Male is stored as the code M, and a patient without a chosen physician gets
        // physician ID 0.
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT Last_Name_NV, Gender_CH, Physician_ID, Add_To_Palm_BT, "
                     "Inactive_BT, Patient_Type_ID FROM Patient_T WHERE Patient_Account_NV = 'B9'")),
                 QStringLiteral("Bell|M|0|0|0|0"));
        // The window goes straight on to the new patient's first visit.
        QCOMPARE(window().patientMode(), patientmode::Browsing);
        QCOMPARE(window().visitMode(), visitmode::Adding);
        QVERIFY(!control<RecordNavigator>("adodcPatientList")->isEnabled());
        QCOMPARE(label(1), QStringLiteral("Bell"));
        QVERIFY(window().RefreshNeeded);
        // The patient is already stored at this point; cancelling drops only the visit and leaves
        // a patient with no visits.
        click("cmdCancelVisit");
        QCOMPARE(window().visitMode(), visitmode::NoVisit);
    }

    // Physician 7 is not in the fixture's physician list, so a save that took its values from the
    // list would lose the ID and the name. Leaving the combo alone must keep both.
    void anEditKeepsThePhysicianAndItsOwnAccount() {
        open(1, 11, 2, 6);
        click("cmdSavePatient");
        type("txtPhone_NV", QStringLiteral("555-0100"));
        // The account typed away and back again is the patient's own: no refusal.
        type("txtPatient_Account_NV", QStringLiteral("A1x"));
        type("txtPatient_Account_NV", QStringLiteral("A1"));
        click("cmdSavePatient");
        QVERIFY(prompts().records.isEmpty());
        QCOMPARE(storedRow(QStringLiteral("SELECT Phone_NV, Physician_ID, Physician_Name_NV FROM Patient_T "
                                          "WHERE Patient_ID = 1")),
                 QStringLiteral("555-0100|7|Old, Doc"));

        // The first click after a save opens the record again, and the second tries to save it.
        click("cmdSavePatient");
        type("txtPatient_Account_NV", QStringLiteral("A3"));
        click("cmdSavePatient");
        // A3 belongs to another patient, so it is refused and the edit stays open.
        QCOMPARE(prompts().texts(), QStringList({accountExistsText(QStringLiteral("A3"))}));
        QCOMPARE(window().patientMode(), patientmode::Editing);
    }

    // Runs the delete twice, once refused and once accepted, to show that the question comes
    // before anything is removed.
    void deletingAPatientTakesItsVisitsAndChargesAlong() {
        open(1, 11, 2, 6);
        prompts().answers = {PromptAnswer::Cancel};
        click("cmdDeletePatient");
        QCOMPARE(prompts().texts(), QStringList({kDeletePatientQuestion}));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("1"));
        QVERIFY(window().RefreshNeeded);

        // No answer is queued this time, so the question is accepted.
        click("cmdDeletePatient");
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("0"));
        // The hidden inactive visit 12 and its charge go too: no orphan rows.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE Patient_ID = 1")),
                 QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Charge_T WHERE Visit_ID IN (10, 11, 12)")),
                 QStringLiteral("0"));
        // Patients 3 and 4 remain in the list, and the window moves to the first of them.
        QCOMPARE(caption("adodcPatientList"), QStringLiteral("1 of 2"));
        QCOMPARE(label(1), QStringLiteral("Cole"));
    }

    void deletingTheOnlyPatientLeavesOnlyAddPatient() {
        // Removes the hidden inactive patient as well, so that none is left once patient 4 is
        // deleted.
        m_db->exec(QStringLiteral(
            "DELETE FROM Charge_T; DELETE FROM Visit_T; DELETE FROM Patient_T WHERE Patient_ID <> 4"));
        open(4, 0, 2, 6);
        // Puts a count on the button by hand; without it the test could not tell a caption that
        // was reset from one that was never changed.
        button("cmdViewCharge")->setText(QStringLiteral("Charges(3)")); // as another visit left it
        click("cmdDeletePatient");
        QCOMPARE(button("cmdViewCharge")->text(), QStringLiteral("Charges"));
        QCOMPARE(window().patientMode(), patientmode::NoPatient);
        QCOMPARE(window().visitMode(), visitmode::NoPatient);
        // With no patient there is nothing to edit, print or attach to, so add patient is the one
        // button left.
        QCOMPARE(buttonStates(), QStringLiteral("100000000000"));
        QCOMPARE(caption("adodcPatientList"), QStringLiteral("None"));
    }

    void inactivatingAPatientTakesItsVisitsAndReactivatingDoesNot() {
        showInactive();
        // Raises the flag on all rows first, so that its clearing can be seen.
        m_db->exec(
            QStringLiteral("UPDATE Visit_T SET Add_To_Palm_BT = 1; UPDATE Patient_T SET Add_To_Palm_BT = 1"));
        open(1, 10, 2, 6);
        control<QCheckBox>("chkPatient_Inactive_BT")->click();
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT Inactive_BT, Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("1|0"));
        // All three visits are expected to change, including visit 12, which was inactive from the
        // start.
        QCOMPARE(m_db->rows(QStringLiteral(
                     "SELECT Inactive_BT, Add_To_Palm_BT FROM Visit_T WHERE Patient_ID = 1")),
                 QStringList({"1|0", "1|0", "1|0"}));
        // Adding or editing a visit of an inactive patient is refused.
        click("cmdAddVisit");
        QCOMPARE(prompts().texts(), QStringList({kPatientInactiveAddVisit}));

        control<QCheckBox>("chkPatient_Inactive_BT")->click();
        QCOMPARE(stored(QStringLiteral("SELECT Inactive_BT FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("0"));
        // The sum of 3 means all three visits are still inactive after the patient is made active
        // again; each has to be reactivated for itself.
        QCOMPARE(stored(QStringLiteral("SELECT SUM(Inactive_BT) FROM Visit_T WHERE Patient_ID = 1")),
                 QStringLiteral("3"));
        QVERIFY(window().RefreshNeeded);
    }

    // --- visit editing and dates
    void visitSaveRefusesBadDatesAndStoresGoodOnes() {
        open(1, 0, 3, 4);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE Patient_ID = 1");
        typeCombo("ssoledbcboLocation_NV", QStringLiteral("North"));
        // The discharge date goes in first and the admission date is left empty, so the first save
        // meets the missing-admission rule before the order of the dates can matter.
        typeDate("pvDischargeDate", QStringLiteral("03/01/2005"));
        click("cmdSaveVisit");
        QCOMPARE(prompts().records.value(0).title, QStringLiteral("No DOA Specified"));
        typeDate("pvDOA", QStringLiteral("03/05/2005"));
        click("cmdSaveVisit");
        // The records add up over the test, so the second refusal is at index 1.
        QCOMPARE(prompts().records.value(1).title, QStringLiteral("Discharge Date Before DOA"));
        QCOMPARE(stored(count), QStringLiteral("3"));
        QCOMPARE(window().visitMode(), visitmode::Adding);
        // A refused save must not clear the date, so the user can correct it or the admission
        // date.
        QCOMPARE(control<DateEdit>("pvDischargeDate")->Text(),
                 QStringLiteral("03/01/2005")); // left as typed

        typeDate("pvDOA", QStringLiteral("03/01/2005")); // the same day is accepted
        click("cmdSaveVisit");
        // Still two records: the third save was accepted without a message.
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(stored(count), QStringLiteral("4"));
        // The fixture's visits for this patient end at ID 12, so the condition on Visit_ID picks
        // the row just added.
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT DOA_SD, Discharge_SD, Location_NV, Add_To_Palm_BT, Inactive_BT "
                     "FROM Visit_T WHERE Patient_ID = 1 AND Location_NV = 'North' AND Visit_ID > 12")),
                 QStringLiteral("2005-03-01|2005-03-01|North|0|0"));
        // The saved visit is the newest change: the first of the list.
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("1 of 3"));
        QCOMPARE(window().visitMode(), visitmode::Browsing);
    }

    void leavingTheDischargeFieldWithoutAnAdmissionClearsIt() {
        open(1, 0, 3, 4);
        typeDate("pvDischargeDate", QStringLiteral("03/01/2005"));
        QFocusEvent out(QEvent::FocusOut);
        // Sends the event straight to the line edit, so the test does not depend on the window
        // having the real focus. sendEvent returns after the event is handled, and the result can
        // be checked at once.
        QCoreApplication::sendEvent(control<DateEdit>("pvDischargeDate")->lineEdit(), &out);
        QCOMPARE(prompts().records.value(0).title, QStringLiteral("No DOA Specified"));
        // Leaving the box clears a refused date, whereas a refused save leaves it as typed.
        QCOMPARE(control<DateEdit>("pvDischargeDate")->Text(), QString());
    }

    void theDatePickersFillTheirFieldAndCheckTheRule() {
        open(1, 0, 3, 4);
        // Plays the user in the calendar: chooses 9 March and confirms with Command1.
        m_play = [](QWidget& dialog) {
            dialog.findChild<QCalendarWidget*>(QStringLiteral("Calendar"))
                ->setSelectedDate(QDate(2005, 3, 9));
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        };
        click("cmdDOA");
        QCOMPARE(control<DateEdit>("pvDOA")->Text(), QStringLiteral("03/09/2005"));
        QVERIFY(prompts().records.isEmpty());
        // 2 March is before the admission of 9 March chosen above, so the pick must be refused and
        // the discharge box left empty.
        m_play = [](QWidget& dialog) {
            dialog.findChild<QCalendarWidget*>(QStringLiteral("Calendar"))
                ->setSelectedDate(QDate(2005, 3, 2));
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        };
        click("cmdDischargeDate");
        QCOMPARE(prompts().records.value(0).title, QStringLiteral("Discharge Date Before DOA"));
        QCOMPARE(control<DateEdit>("pvDischargeDate")->Text(), QString());
        QCOMPARE(m_dialogs, QStringList({QStringLiteral("frmCalendar"), QStringLiteral("frmCalendar")}));
        // The calendar hands its date over in this global string. It must be empty afterwards, or
        // a later pick could find an old date in it.
        QVERIFY(g_strCalendarDate.isEmpty());
    }

    void editingAndDeletingAVisit() {
        open(1, 11, 2, 6);
        // On a visit being browsed this button starts the edit; the same button further down saves
        // it.
        click("cmdSaveVisit");
        QCOMPARE(window().patientMode(), patientmode::VisitInProgress);
        QCOMPARE(window().visitMode(), visitmode::Editing);
        type("txtRoom_Number_NV", QStringLiteral("12B"));
        click("cmdSaveVisit");
        QCOMPARE(stored(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Visit_ID = 11")),
                 QStringLiteral("12B"));
        // The visit opened as the second of two. The save stamps it as the newest change, and the
        // list puts that first.
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("1 of 2"));

        click("cmdDeleteVisit");
        QCOMPARE(prompts().records.value(0).title, kDeleteVisitTitle);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE Visit_ID = 11")),
                 QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Charge_T WHERE Visit_ID = 11")),
                 QStringLiteral("0"));
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("1 of 1"));
        // Deletes visit 10, the last active one. Inactive visit 12 is hidden, so the window counts
        // the patient as having no visit.
        click("cmdDeleteVisit");
        QCOMPARE(window().visitMode(), visitmode::NoVisit);
        QCOMPARE(caption("adodcVisitList"), QStringLiteral("None"));
    }

    // --- pick lists
    void allergyPicksAreAppendedInListOrder() {
        open(1, 11, 2, 6);
        click("cmdSavePatient");
        // The trailing blank has to go before the picks are added, or the text would read
        // "Penicillin , Sulfa".
        control<QPlainTextEdit>("txtAllergies_NT")->setPlainText(QStringLiteral("Penicillin "));
        // Selects against the list's order on purpose. The result must still be Sulfa before
        // Latex, as listed.
        m_play = [](QWidget& dialog) {
            auto& list = static_cast<frmList&>(dialog);
            list.lstItem->item(1)->setSelected(true); // Latex first, then Sulfa
            list.lstItem->item(0)->setSelected(true);
            list.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        };
        click("cmdAddAllergy");
        QCOMPARE(m_dialogs, QStringList({QStringLiteral("frmList")}));
        QCOMPARE(control<QPlainTextEdit>("txtAllergies_NT")->toPlainText(),
                 QStringLiteral("Penicillin, Sulfa, Latex"));
        // The pick list must be released after use, so that the next one does not start with this
        // one's selection.
        QVERIFY(!FormSlot<frmList>::isLoaded());
    }

    void anEmptyListOpensItsEditor() {
        open(1, 0, 3, 4);
        // The fixture puts no medications in, so there is nothing to pick from and the window
        // turns to the editor instead.
        click("cmdAddMedication");
        QCOMPARE(prompts().records.value(0).title, kPickListTitle);
        QCOMPARE(prompts().records.value(0).text, kEmptyListText);
        // The medication editor was opened (shown as a dialog, or telling it is not available yet).
        QVERIFY(m_dialogs.contains(QStringLiteral("frmMedications")) || prompts().records.size() == 2);
        QVERIFY(!m_dialogs.contains(QStringLiteral("frmList")));
    }

    void anEmptyComboListOpensItsEditorWhenDroppedDown() {
        m_db->exec(QStringLiteral("DELETE FROM lkLocation_T"));
        open(1, 0, 3, 4);
        // The check runs when the list is dropped down, not when the window is loaded, so the user
        // sees the message only on asking for the list.
        control<MultiColumnCombo>("ssoledbcboLocation_NV")->showPopup();
        QCOMPARE(prompts().records.value(0).text, kEmptyListText);
        QVERIFY(m_dialogs.contains(QStringLiteral("frmLocations")) || prompts().records.size() == 2);
        // Closes the drop-down, so that it does not stay open while the forms are released.
        control<MultiColumnCombo>("ssoledbcboLocation_NV")->hidePopup();
    }

    void aFailedOpeningIsReportedAsTheDetailsError() {
        // Takes away the tables the visits are read from, so that the refresh inside ShowForm
        // fails.
        m_db->exec(QStringLiteral("DROP TABLE Charge_T; DROP TABLE Visit_T"));
        try {
            // Called directly instead of through open, because ShowForm is where the failure gets
            // its number and its call trail.
            window().ShowForm(nullptr, 4, 1, 0, 2, 6);
            QFAIL("the window opened without its visit table");
        } catch (const BrevoroError& e) {
            QCOMPARE(e.number(), errnum::kDetailsShow);
            QVERIFY(e.description().startsWith(
                QStringLiteral("An unexpected error occurred while refreshing the Patient and Visit data:")));
            // The source lists the calls from the outermost to the one that failed, with their
            // arguments; the null owner leaves its place empty.
            QVERIFY(e.source().startsWith(QStringLiteral("ShowForm(,4).RefreshData(1,0)")));
        }
        // The failure has to come before the window is shown.
        QVERIFY(m_dialogs.isEmpty());
    }

    void anEditButtonOpensItsEditorAndRereadsTheList() {
        open(1, 0, 3, 4);
        auto* location = control<MultiColumnCombo>("ssoledbcboLocation_NV");
        QCOMPARE(location->list()->rowCount(), 2);
        // Adds the row as the editor would have done. The combo holds its old two rows until the
        // button has it read the list again.
        m_db->exec(QStringLiteral("INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('East')"));
        click("cmdLocationEdit");
        QVERIFY(m_dialogs.contains(QStringLiteral("frmLocations")) || prompts().records.size() == 1);
        QCOMPARE(location->list()->rowCount(), 3);
        // The editor is unloaded after use, so the next opening starts fresh.
        QVERIFY(!FormSlot<frmLocations>::isLoaded());
    }

    void viewChargesOpensTheChargeWindowOnTheVisitShown() {
        open(1, 11, 2, 6);
        click("cmdViewCharge");
        QVERIFY(m_dialogs.contains(QStringLiteral("frmCharges")) || prompts().records.size() == 1);
        // Looking at the charges without changing them must not mark the main list for a refresh.
        QVERIFY(!window().RefreshNeeded); // nothing changed there
        QCOMPARE(button("cmdViewCharge")->text(), QStringLiteral("Charges(1)"));
        QVERIFY(!FormSlot<frmCharges>::isLoaded());
    }

    // --- attachment
    void attachingWhileEditingAVisitWritesOnlyThePath() {
        QTemporaryDir dir;
        open(1, 11, 2, 6);
        click("cmdSaveVisit");
        type("txtRoom_Number_NV", QStringLiteral("typed"));
        const QString path = dir.filePath(QStringLiteral("scan.pdf"));
        // This is the answer the file dialog gives when the attach button asks for one.
        prompts().files = {path};
        click("cmdAttachFile");
        // The path is stored at once, while the room typed before it is not: the dash stands for a
        // room that is still NULL.
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT File_Path_NV, IFNULL(Room_NV, '-') FROM Visit_T WHERE Visit_ID = 11")),
                 path + QStringLiteral("|-"));
        QVERIFY(control<QToolButton>("imgAttachment")->isVisible());
        // Cancel drops the typed room but does not take back the attachment, which was already
        // written.
        click("cmdCancelVisit");
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT File_Path_NV, IFNULL(Room_NV, '-') FROM Visit_T WHERE Visit_ID = 11")),
                 path + QStringLiteral("|-"));
        QVERIFY(window().RefreshNeeded);
    }

    void openingAnAttachmentRefusesWhatIsNotAFile() {
        QTemporaryDir dir;
        // The shell services are shared by the whole program, so a copy is kept to put back at the
        // end.
        const ShellServices saved = shellServices();
        QStringList started;
        // Names a program for any file, so a missing program cannot be the reason that nothing
        // starts.
        shellServices().associatedProgram = [](const QString&) { return QStringLiteral("viewer"); };
        // Notes each start instead of making it, so that no real viewer opens.
        shellServices().startDetached = [&](const QString& program, const QStringList& args) {
            started << program + u' ' + args.join(u' ');
            return true;
        };
        // The attachment is the path of a folder, which exists but is not a file.
        m_db->exec(
            QStringLiteral("UPDATE Visit_T SET File_Path_NV = '%1' WHERE Visit_ID = 11").arg(dir.path()));
        open(1, 11, 2, 6);
        control<QToolButton>("imgAttachment")->click();
        QCOMPARE(prompts().records.value(0).title, kNotAFileTitle);

        const QString missing = dir.filePath(QStringLiteral("gone.pdf"));
        prompts().files = {missing};
        // The old path is detached first and the new one attached in its place. No file was made
        // under the new name, so this time the file is missing.
        click("cmdDetachFile");
        click("cmdAttachFile");
        control<QToolButton>("imgAttachment")->click();
        QCOMPARE(prompts().records.last().text, missingAttachmentText(missing));
        QVERIFY(started.isEmpty());
        shellServices() = saved;
    }

    void addingAVisitHoldsTheAttachmentUntilTheSave() {
        open(1, 0, 3, 4);
        prompts().files = {QStringLiteral("/tmp/held.pdf")};
        click("cmdAttachFile");
        // Until it is saved the new visit has no row to take the path, so the database must not
        // hold it yet.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE File_Path_NV IS NOT NULL")),
                 QStringLiteral("0"));
        // The save writes the held path along with the rest of the visit, and the visit shown
        // afterwards has an attachment to detach.
        click("cmdSaveVisit");
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Visit_T WHERE File_Path_NV = '/tmp/held.pdf'")),
                 QStringLiteral("1"));
        QVERIFY(button("cmdDetachFile")->isEnabled());
    }

    void printShowsTheChargeReportOfThePatientAndVisitShown() {
        open(1, 11, 2, 6);
        QStringList shown;
        const auto saved = frmReport::modalShow();
        // Reads the finished report in place of showing the viewer. The checks inside return from
        // this lambda alone, so the test goes on after a failed one.
        frmReport::modalShow() = [&](frmReport& viewer, QWidget* owner) {
            QCOMPARE(owner, &window());
            QCOMPARE(viewer.reportType(), kChargeReportType);
            QVERIFY(viewer.shownReport());
            // Collects the text of all pages, as the charge may be printed on any of them.
            for (qsizetype page = 0; page < viewer.shownReport()->pageCount(); ++page)
                shown << viewer.shownReport()->page(page).textsOf();
        };
        click("cmdPrint");
        // The hook is shared and captures local variables by reference, so it is put back before
        // the checks that may end the test early.
        frmReport::modalShow() = saved;
        // Joined into one string, so that a failure prints the unexpected messages themselves.
        QCOMPARE(prompts().texts().join(u'|'), QString());
        // Visit 11's one charge, not visit 10's.
        QVERIFY(shown.join(u' ').contains(QStringLiteral("Dr Solo")));
        QVERIFY(!shown.join(u' ').contains(QStringLiteral("Dr Early")));
        QVERIFY(!FormSlot<frmReport>::isLoaded());
    }

    // --- HotSync refresh
    void aHotSyncRefreshWaitsUntilTheEditEnds() {
        open(1, 11, 2, 6);
        click("cmdSavePatient");
        type("txtLast_Name_NV", QStringLiteral("Typed"));
        // Changes a visit and a lookup list behind the open edit; the end of the test looks for
        // both.
        m_db->exec(
            QStringLiteral("UPDATE Visit_T SET Room_NV = 'From handheld' WHERE Visit_ID = 11;"
                           "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV) VALUES ('newuser')"));
        // The notice arrives in the middle of the edit: the typed name and the mode must survive
        // it.
        window().SyncNoticeRefresh();
        QCOMPARE(control<QLineEdit>("txtLast_Name_NV")->text(), QStringLiteral("Typed"));
        QCOMPARE(window().patientMode(), patientmode::Editing);

        click("cmdCancelPatient");
        // Ending the edit runs the refresh that was put off, and the window comes back to the same
        // visit.
        QCOMPARE(label(9), QStringLiteral("From handheld"));
        QCOMPARE(window().records().visitId(), 11);
        // The lookup lists are part of the refresh too; find gives a row number, so 0 or more
        // means that the new name was read.
        QVERIFY(deBrevoroPC::instance()
                    .rs(cmd::ChargingPhysician)
                    .find(QStringLiteral("Charging_Physician_NV"), QStringLiteral("newuser")) >= 0);
    }

    void aHotSyncRefreshWhileBrowsingKeepsTheVisit() {
        open(1, 11, 2, 6);
        m_db->exec(QStringLiteral("UPDATE Visit_T SET Room_NV = '7' WHERE Visit_ID = 11"));
        // Goes through the function that refreshes whichever windows are open, not through the
        // window's own method as above.
        refreshOpenWindows();
        QCOMPARE(window().records().visitId(), 11);
        QCOMPARE(label(9), QStringLiteral("7"));
        QCOMPARE(window().visitMode(), visitmode::Browsing);
    }

    // --- the user's edit kept, whatever else happens meanwhile
    void aFileHeldForACancelledVisitAddReachesNoOtherVisit() {
        // Visit 11 gets a path of its own, so a held file that leaked into its save would be seen
        // to replace it.
        m_db->exec(QStringLiteral("UPDATE Visit_T SET File_Path_NV = '/tmp/own.pdf' WHERE Visit_ID = 11"));
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), "cmdAddVisit");
        prompts().files = {QStringLiteral("/tmp/held.pdf")};
        testing::press(window(), "cmdAttachFile");
        testing::press(window(), "cmdCancelVisit");
        testing::press(window(), "cmdSaveVisit"); // Edit Visit on visit 11
        testing::typeInto(*control("txtRoom_Number_NV"), QStringLiteral("7"));
        testing::press(window(), "cmdSaveVisit");
        QCOMPARE(prompts().texts().join(u'|'), QString());
        // Lists all of the patient's visits: the cancelled add left no row, visit 11 has the new
        // room and its own path, and the other two are untouched.
        QCOMPARE(m_db->rows(QStringLiteral("SELECT Visit_ID, Room_NV, File_Path_NV FROM Visit_T "
                                           "WHERE Patient_ID = 1 ORDER BY Visit_ID")),
                 QStringList({"10|NULL|NULL", "11|7|/tmp/own.pdf", "12|NULL|NULL"}));
    }

    void thePatientInactiveBoxRestsWhileAddingOrEditing_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("add visit") << "cmdAddVisit";
        QTest::newRow("edit visit") << "cmdSaveVisit";
        QTest::newRow("edit patient") << "cmdSavePatient";
        QTest::newRow("add patient") << "cmdAddPatient";
    }
    void thePatientInactiveBoxRestsWhileAddingOrEditing() {
        QFETCH(QString, command);
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), command.toLatin1().constData());
        // The command decides which part of the window is open, and so which field can be typed
        // into.
        const bool visit = command.contains(QLatin1String("Visit"));
        QWidget* field = control(visit ? "txtRoom_Number_NV" : "txtPhone_NV");
        testing::typeInto(*field, QStringLiteral("B-TYPED"));
        auto* inactive = control<QCheckBox>("chkPatient_Inactive_BT");
        // While something is open the box must rest, since inactivating the patient would reload
        // the records and drop what was typed.
        QVERIFY(!inactive->isEnabled());
        QTest::mouseClick(inactive, Qt::LeftButton); // a user's click does nothing
        // Patient 2 is left out because it is inactive in the fixture and would spoil the sum.
        QCOMPARE(stored(QStringLiteral("SELECT SUM(Inactive_BT) FROM Patient_T WHERE Patient_ID IN (1, 3, 4)")),
                 QStringLiteral("0"));
        QCOMPARE(static_cast<QLineEdit*>(field)->text(), QStringLiteral("B-TYPED")); // the typing stays
        QCOMPARE(window().records().patientId(), 1); // still on the patient the user chose
        // For an added visit the save is carried through as well, to show that the row lands under
        // patient 1 and is active.
        if (command == QLatin1String("cmdAddVisit")) {
            testing::press(window(), "cmdSaveVisit");
            QCOMPARE(m_db->rows(QStringLiteral("SELECT Patient_ID, Inactive_BT FROM Visit_T "
                                               "WHERE Room_NV = 'B-TYPED'")),
                     QStringList({"1|0"}));
        }
    }

    void theInactiveBoxesActAgainAfterAnAddIsLeft_data() {
        QTest::addColumn<int>("patientStatus");
        QTest::addColumn<int>("visitStatus");
        QTest::addColumn<QString>("leave");
        QTest::newRow("patient add closed") << 0 << 7 << "cmdClose";
        QTest::newRow("visit add closed") << 3 << 4 << "cmdClose";
        QTest::newRow("visit add cancelled") << 3 << 4 << "cmdCancelVisit";
    }
    void theInactiveBoxesActAgainAfterAnAddIsLeft() {
        QFETCH(int, patientStatus);
        QFETCH(int, visitStatus);
        QFETCH(QString, leave);
        // Adding a patient starts without one, so the patient ID is 0 in that case.
        open(patientStatus == 0 ? 0 : 1, 0, patientStatus, visitStatus);
        QVERIFY(!control<QCheckBox>("chkPatient_Inactive_BT")->isEnabled());
        // Accepts the question asked when the window is closed during an add.
        prompts().answers = {PromptAnswer::Ok};
        click(leave.toLatin1().constData());
        if (leave == QLatin1String("cmdClose"))
            open(1, 11, 2, 6); // the main window's next View
        // The same window object may be used again after a close, so the boxes must follow the new
        // modes and not stay off from the add that was left.
        QVERIFY(control<QCheckBox>("chkPatient_Inactive_BT")->isEnabled());
        QVERIFY(control<QCheckBox>("chkVisit_Inactive_BT")->isEnabled());
        // Being enabled is not enough: the click must also reach the database, for the visit now
        // shown.
        control<QCheckBox>("chkVisit_Inactive_BT")->click();
        QCOMPARE(stored(QStringLiteral("SELECT Inactive_BT FROM Visit_T WHERE Visit_ID = %1")
                            .arg(window().records().visitId())),
                 QStringLiteral("1"));
    }

    void theChargeCountFollowsChargesAddedInTheChargeWindow() {
        open(1, 11, 2, 6);
        QCOMPARE(button("cmdViewCharge")->text(), QStringLiteral("Charges(1)"));
        m_play = [](QWidget& dialog) {
            // The hook is called for each dialog the window opens, so others are passed over.
            auto* charges = qobject_cast<frmCharges*>(&dialog);
            if (!charges)
                return;
            charges->findChild<QPushButton*>("cmdAddCharge")->click();
            charges->findChild<DateEdit*>("pvProcedureDate")->setText(QStringLiteral("03/22/2005"));
            charges->findChild<MultiColumnCombo*>("ssoledbcboCharging_Physician_Name_NV")->setText("Dr Solo");
            auto* cpt = charges->findChild<MultiColumnCombo*>("ssoledbcboCPT_Code_NV");
            cpt->lineEdit()->setFocus();
            // Typed as key presses into the focused editor, so the combo handles the code as it
            // would a user's typing.
            QTest::keyClicks(cpt->lineEdit(), QStringLiteral("99232"));
            charges->findChild<QPushButton*>("cmdSaveCharge")->click();
            charges->findChild<QPushButton*>("cmdClose")->click();
        };
        // The whole visit to the charge window is played inside this click, so the count can be
        // checked on the next line.
        click("cmdViewCharge");
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Charge_T WHERE Visit_ID = 11")), QStringLiteral("2"));
        QCOMPARE(button("cmdViewCharge")->text(), QStringLiteral("Charges(2)"));
    }

    // A HotSync while a visit is edited: what it stored stays where the user typed nothing, what the
    // user typed stays, and a field both changed is asked about before anything is written.
    void aHotSyncDuringAVisitEditKeepsBothSides_data() {
        QTest::addColumn<bool>("noticeCame"); // the sync notice reached the window before the save
        QTest::newRow("notice before the save") << true;
        QTest::newRow("save before the notice") << false;
    }
    // The user changes the room while the handheld changes the notes and the admission date. No
    // field is changed by both, so the result must hold all of it.
    void aHotSyncDuringAVisitEditKeepsBothSides() {
        QFETCH(bool, noticeCame);
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), "cmdSaveVisit"); // Edit Visit
        testing::typeInto(*control("txtRoom_Number_NV"), QStringLiteral("typed room"));
        m_db->exec(QStringLiteral("UPDATE Visit_T SET Notes_NV = 'from handheld', DOA_SD = '2005-03-02' "
                                  "WHERE Visit_ID = 11"));
        // In the other row no notice arrives, and the save itself has to find that the stored
        // visit is newer than the one the edit began with.
        if (noticeCame) {
            window().SyncNoticeRefresh();
            QCOMPARE(control<QPlainTextEdit>("txtNotes_NT")->toPlainText(), QStringLiteral("from handheld"));
            QCOMPARE(control<QLineEdit>("txtRoom_Number_NV")->text(), QStringLiteral("typed room"));
            QCOMPARE(window().visitMode(), visitmode::Editing);
        }
        testing::press(window(), "cmdSaveVisit");
        // No question may be asked when the two sides changed different fields.
        QCOMPARE(prompts().texts(), QStringList());
        // The location, which neither side changed, stays South.
        QCOMPARE(storedRow(QStringLiteral(
                     "SELECT Room_NV, Notes_NV, DOA_SD, Location_NV FROM Visit_T WHERE Visit_ID = 11")),
                 QStringLiteral("typed room|from handheld|2005-03-02|South"));
    }

    void aFieldBothChangedIsAskedAboutBeforeTheSave() {
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), "cmdSaveVisit");
        testing::typeInto(*control("txtRoom_Number_NV"), QStringLiteral("typed room"));
        // The room is changed on both sides and the notes only on the handheld's, so the question
        // has to name one and leave out the other.
        m_db->exec(QStringLiteral("UPDATE Visit_T SET Room_NV = 'handheld room', Notes_NV = 'hh' "
                                  "WHERE Visit_ID = 11"));
        window().SyncNoticeRefresh();
        prompts().answers = {PromptAnswer::Cancel};
        testing::press(window(), "cmdSaveVisit");
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].title, kVisitSaveTitle);
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QVERIFY2(prompts().records[0].text.contains(
                     overtakenFieldLine(QStringLiteral("Room Num"), QStringLiteral("handheld room"),
                                        QStringLiteral("typed room"))),
                 qPrintable(prompts().records[0].text));
        // The notes were taken over without asking, since the user had typed nothing there.
        QVERIFY(!prompts().records[0].text.contains(QStringLiteral("Notes:")));
        // Cancel writes nothing and keeps the edit open with what the user typed.
        QCOMPARE(storedRow(QStringLiteral("SELECT Room_NV, Notes_NV FROM Visit_T WHERE Visit_ID = 11")),
                 QStringLiteral("handheld room|hh"));
        QCOMPARE(window().visitMode(), visitmode::Editing);
        QCOMPARE(control<QLineEdit>("txtRoom_Number_NV")->text(), QStringLiteral("typed room"));

        // The same conflict is asked about again, because Cancel settled nothing. With Ok the
        // typed room replaces the stored one, and the handheld's notes are kept.
        prompts().answers = {PromptAnswer::Ok};
        testing::press(window(), "cmdSaveVisit");
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(storedRow(QStringLiteral("SELECT Room_NV, Notes_NV FROM Visit_T WHERE Visit_ID = 11")),
                 QStringLiteral("typed room|hh"));
        QCOMPARE(window().visitMode(), visitmode::Browsing);
    }

    // The same rule for the patient's fields, without a notice, so that the save must merge the
    // newer row on its own.
    void aHotSyncDuringAPatientEditKeepsBothSides() {
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), "cmdSavePatient"); // Edit PT
        testing::typeInto(*control("txtPhone_NV"), QStringLiteral("555-0100"));
        m_db->exec(QStringLiteral("UPDATE Patient_T SET Allergies_NV = 'Latex', First_Name_NV = 'Anna' "
                                  "WHERE Patient_ID = 1"));
        testing::press(window(), "cmdSavePatient");
        QCOMPARE(prompts().texts(), QStringList());
        // The typed phone stands beside the handheld's allergies and first name; a save that wrote
        // back the values from the start of the edit would undo both.
        QCOMPARE(storedRow(QStringLiteral("SELECT Phone_NV, Allergies_NV, First_Name_NV, Last_Name_NV "
                                          "FROM Patient_T WHERE Patient_ID = 1")),
                 QStringLiteral("555-0100|Latex|Anna|Able"));
    }

    // --- dates typed as no date
    void aDateThatIsNoDateIsRefusedAtTheSaveNamingItsBox_data() {
        QTest::addColumn<QString>("command"); // opens the record for editing
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        // In each row the command both opens the record and tries to save it, and the caption is
        // the name the message must give to the box.
        QTest::newRow("DOB") << "cmdSavePatient" << "pvDOB" << kPatientSaveTitle << "DOB";
        QTest::newRow("DOA") << "cmdSaveVisit" << "pvDOA" << kVisitSaveTitle << "DOA";
        QTest::newRow("discharge") << "cmdSaveVisit" << "pvDischargeDate" << kVisitSaveTitle
                                   << "Discharge Date";
    }
    void aDateThatIsNoDateIsRefusedAtTheSaveNamingItsBox() {
        QFETCH(QString, command);
        QFETCH(QString, box);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        open(1, 11, 2, 6);
        testing::showForInput(window());
        // Whole rows are compared, so a change to any column, the update stamp included, would be
        // noticed.
        const QStringList before = m_db->rows(QStringLiteral("SELECT * FROM Patient_T")) +
                                   m_db->rows(QStringLiteral("SELECT * FROM Visit_T"));
        testing::press(window(), command.toLatin1().constData());
        auto* date = control<DateEdit>(box.toLatin1().constData());
        // It has the form of a date, but February has no 30th day. It must be refused as typed,
        // not emptied or moved to a day in March.
        testing::typeInto(*date->lineEdit(), QStringLiteral("02/30/2026"));
        testing::press(window(), command.toLatin1().constData()); // Save
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].title, title);
        QCOMPARE(prompts().records[0].text, DateEdit::notADateText(caption, QStringLiteral("02/30/2026")));
        QCOMPARE(date->lineEdit()->text(), QStringLiteral("02/30/2026"));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT * FROM Patient_T")) +
                     m_db->rows(QStringLiteral("SELECT * FROM Visit_T")),
                 before);
        // One of the two parts is open, depending on the row, and it must stay open for the
        // correction.
        QVERIFY(window().patientMode() == patientmode::Editing || window().visitMode() == visitmode::Editing);
    }

    // The window goes (the program ends, say) with the focus in the discharge box and no admission
    // date: leaving the box would tell the user to enter one, but the window is already being destroyed,
    // so its check does not run and no message shows on it.
    void aDateBoxLeftAsTheWindowGoesChecksNothing() {
        open(1, 11, 2, 6);
        testing::showForInput(window());
        testing::press(window(), "cmdSaveVisit"); // Edit
        // Together with the Delete key below this leaves the admission box empty, which is the
        // condition for the discharge box's message.
        testing::typeInto(*control<DateEdit>("pvDOA")->lineEdit(), QString());
        testing::pressKey(window(), Qt::Key_Delete);
        testing::typeInto(*control<DateEdit>("pvDischargeDate")->lineEdit(), QStringLiteral("05/01/2026"));
        // Without the focus in this box its destruction would not count as leaving it, and the
        // test would prove nothing.
        QVERIFY(control<DateEdit>("pvDischargeDate")->lineEdit()->hasFocus());
        QCOMPARE(prompts().texts(), QStringList{});
        // Destroys the window while the box still has the focus.
        FormSlot<frmDetails>::release();
        QCOMPARE(prompts().texts(), QStringList{});
    }

    // --- with the main window
    void aPatientAddedWithAVisitAppearsInTheMainList() {
        // The main window is loaded first, so its list is read before the new patient exists and
        // has to be refreshed to show it.
        frmMain& main = FormSlot<frmMain>::get();
        main.ShowForm(4);
        // Plays the whole visit to the details window: this save of the patient moves on to the
        // first visit, so the location typed next belongs to that visit.
        m_play = [this](QWidget& dialog) {
            // The hook is shared by all dialogs, so it acts only in the details window.
            if (dialog.objectName() != QLatin1String("frmDetails"))
                return;
            type("txtPatient_Account_NV", QStringLiteral("N1"));
            type("txtLast_Name_NV", QStringLiteral("Newman"));
            type("txtFirst_Name_NV", QStringLiteral("Nia"));
            click("cmdSavePatient");
            typeCombo("ssoledbcboLocation_NV", QStringLiteral("South"));
            click("cmdSaveVisit");
            click("cmdClose");
        };
        // Returns after the details window has been played through and closed, so the list can be
        // checked straight away.
        main.findChild<QToolButton*>(QStringLiteral("cmdAddPatient"))->click();
        QVERIFY(prompts().records.isEmpty());
        const qint64 id =
            stored(QStringLiteral("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = 'N1'"))
                .toLongLong();
        // A valid index means that the main grid was read again and holds the patient just added.
        QVERIFY(main.grid().gridModel().patientIndex(id).isValid());
        QCOMPARE(stored(QStringLiteral("SELECT Location_NV FROM Visit_T WHERE Patient_ID = %1").arg(id)),
                 QStringLiteral("South"));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
QTEST_MAIN(DetailsWindowTest)
#include "tst_details_window.moc"
