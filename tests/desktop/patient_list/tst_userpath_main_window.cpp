// The main list as a user walks it: clicks on rows and on the expand arrows, the arrow keys, Delete and
// the Synch cell, driven only by input events. Each path ends with the database checked, the rows the
// user did not touch included.
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/frmMain.h"
#include "grid_columns_support.h"
#include "list_fixture_support.h"
#include "main_window_support.h"
#include "support/UserInput.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTest>

using namespace brevoro;
using namespace brevoro::testing;
using RowKind = PatientVisitGridModel::RowKind;

class UserPathMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;

    ScriptedPrompts& prompts() { return m_prompts->prompts(); }
    frmMain& window() { return FormSlot<frmMain>::get(); }
    PatientVisitGrid& grid() { return window().grid(); }
    const PatientVisitGridModel& model() { return grid().gridModel(); }

    // Every row of the three tables, one text per row, to compare before and after a path.
    QStringList tables() {
        QStringList rows;
        rows << m_db->execScalarColumn(QStringLiteral(
            "SELECT 'P' || Patient_ID || ':' || ifnull(Patient_Account_NV, '') || ',' || "
            "ifnull(Last_Name_NV, '') || ',' || Add_To_Palm_BT || ',' || Inactive_BT FROM Patient_T "
            "ORDER BY Patient_ID"));
        rows << m_db->execScalarColumn(QStringLiteral(
            "SELECT 'V' || Visit_ID || ':' || Patient_ID || ',' || ifnull(Location_NV, '') || ',' || "
            "Add_To_Palm_BT || ',' || Inactive_BT FROM Visit_T ORDER BY Visit_ID"));
        rows << m_db->execScalarColumn(QStringLiteral(
            "SELECT 'C' || Charge_ID || ':' || Visit_ID || ',' || ifnull(Charging_Physician_NV, '') "
            "FROM Charge_T ORDER BY Charge_ID"));
        return rows;
    }
    // The rows of `before` that a path changed or removed, and the rows it added.
    static QStringList changes(const QStringList& before, const QStringList& after) {
        QStringList out;
        for (const QString& row : before)
            if (!after.contains(row))
                out << QStringLiteral("- ") + row;
        for (const QString& row : after)
            if (!before.contains(row))
                out << QStringLiteral("+ ") + row;
        return out;
    }

    int rowOfPatient(qint64 id) { return model().patientIndex(id).row(); }
    // The one selected row the user sees, -1 when none.
    int selectedRow() {
        const QModelIndexList rows = grid().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    // A click on a patient's expand arrow in the strip left of the rows.
    void clickArrow(int row) {
        QHeaderView* strip = grid().branchStrip();
        grid().scrollTo(model().index(row, 0));
        const QPoint at(strip->width() / 2, strip->sectionViewportPosition(row) + strip->sectionSize(row) / 2);
        QVERIFY2(strip->viewport()->rect().contains(at), "the arrow is not visible");
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    int slotOf(int band, const QString& key) { return test::shownSlotOf(model(), band, key); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        frmMain::programEnd() = [] {};
        frmMain::screenWidthSource() = [](const QWidget&) { return 1280; };
    }

    void init() {
        m_db = test::makeListFixture();
        // A fifth patient with two visits and their charges: the user's target is never the first row.
        m_db->exec(QStringLiteral(
            "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, "
            "Inactive_BT, Add_To_Palm_BT, Patient_Type_ID) VALUES (5, 'A5', 'Evans', 'Eve', 'U', 0, 0, 0);"
            "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, Inactive_BT, Add_To_Palm_BT) VALUES "
            "(50, 5, 'North', 0, 0), (51, 5, 'South', 0, 0);"
            "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
            "Charging_Physician_NV) VALUES (500, 50, 2, 1, 2, '2005-06-01', 'Dr Five'), "
            "(510, 51, 2, 1, 2, '2005-06-02', 'Dr Fifty'), (511, 51, 2, 1, 2, '2005-06-03', 'Dr Fifty')"));
        test::openMainWindowData(*m_db);
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        window().ShowForm(4);
        showForInput(window());
    }

    void cleanup() {
        test::closeMainWindowData();
        m_prompts.reset();
        m_db.reset();
    }

    // Right shows a patient's visits, Down walks onto them with a visible selected row, and Delete
    // Record removes the visit the keys chose, its charges with it, and nothing else.
    void deleteRecordRemovesTheVisitChosenByKeys() {
        const QStringList before = tables();
        clickRow(grid(), rowOfPatient(5), slotOf(0, QStringLiteral("Last_Name_NV")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model().patientIdAt(grid().activeRow()), 5);
        pressKey(window(), Qt::Key_Right);
        QVERIFY(grid().isExpanded(model().patientIndex(5)));
        pressKey(window(), Qt::Key_Down);
        QCOMPARE(model().visitIdAt(grid().activeRow()), std::optional<qint64>(50));
        QCOMPARE(selectedRow(), grid().activeRow().row());
        pressKey(window(), Qt::Key_Down);
        QCOMPARE(model().visitIdAt(grid().activeRow()), std::optional<qint64>(51));
        QCOMPARE(selectedRow(), grid().activeRow().row());
        QVERIFY(grid().viewport()->rect().intersects(grid().visualRect(grid().activeRow())));

        prompts().answers = {PromptAnswer::Ok};
        pressKey(window(), Qt::Key_Delete);
        QCOMPARE(prompts().records.size(), 1);
        QVERIFY(prompts().records[0].text.endsWith(QStringLiteral("Are you sure you want to delete this record?")));
        QCOMPARE(changes(before, tables()),
                 QStringList({QStringLiteral("- V51:5,South,0,0"), QStringLiteral("- C510:51,Dr Fifty"),
                              QStringLiteral("- C511:51,Dr Fifty")}));
    }

    // Up from a patient's first visit goes to the patient, passing the caption row; Left from a visit goes
    // to its patient, and Left again hides its visits.
    void theKeysWalkPatientsAndVisitsPastTheCaptionRow() {
        const QStringList before = tables();
        clickRow(grid(), rowOfPatient(5), slotOf(0, QStringLiteral("First_Name_NV")));
        if (QTest::currentTestFailed())
            return;
        pressKey(window(), Qt::Key_Right);
        pressKey(window(), Qt::Key_Right); // on a patient whose visits show: to the first visit
        QCOMPARE(model().visitIdAt(grid().activeRow()), std::optional<qint64>(50));
        pressKey(window(), Qt::Key_Up);
        QCOMPARE(model().rowKind(grid().activeRow()), RowKind::Patient);
        QCOMPARE(model().patientIdAt(grid().activeRow()), 5);
        pressKey(window(), Qt::Key_Down);
        pressKey(window(), Qt::Key_Left);
        QCOMPARE(model().rowKind(grid().activeRow()), RowKind::Patient);
        QCOMPARE(selectedRow(), rowOfPatient(5));
        pressKey(window(), Qt::Key_Left);
        QVERIFY(!grid().isExpanded(model().patientIndex(5)));
        QCOMPARE(model().patientIdAt(grid().activeRow()), 5);
        pressKey(window(), Qt::Key_Up);
        QCOMPARE(model().patientIdAt(grid().activeRow()), 4); // the row above Evans: Dunn
        QCOMPARE(changes(before, tables()), QStringList());
    }

    // With no patient or visit chosen, Delete Record says so and asks nothing; the database is untouched.
    void deleteRecordWithNothingChosenSaysSoBeforeAsking() {
        const QStringList before = tables();
        // A click below the last row: the list has the focus, and no row is chosen.
        const QRect free = grid().viewport()->rect();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(free.width() / 2, free.bottom() - 4));
        QVERIFY(!grid().activeRow().isValid());
        pressKey(window(), Qt::Key_Delete);
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].title, QStringLiteral("No Current Record"));
        QCOMPARE(prompts().records[0].buttons, PromptButtons::Ok);
        QVERIFY(!prompts().records[0].text.contains(QStringLiteral("Are you sure")));
        QCOMPARE(changes(before, tables()), QStringList());
    }

    // The arrow left of a patient shows and hides its visits; the Synch cell of the second visit, clicked,
    // flags that visit and its patient alone.
    void theArrowShowsVisitsAndTheSynchCellFlagsTheClickedVisit() {
        const QStringList before = tables();
        const int evans = rowOfPatient(5);
        clickArrow(evans);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(grid().isExpanded(model().patientIndex(5)));
        QCOMPARE(model().rowKind(evans + 1), RowKind::VisitCaption);
        clickArrow(rowOfPatient(1));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(grid().isExpanded(model().patientIndex(1)));
        clickArrow(rowOfPatient(1));
        QVERIFY(!grid().isExpanded(model().patientIndex(1)));
        QVERIFY(grid().isExpanded(model().patientIndex(5)));

        clickRow(grid(), model().visitIndex(51).row(), slotOf(1, QStringLiteral("Add_To_Palm_BT")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(changes(before, tables()),
                 QStringList({QStringLiteral("- P5:A5,Evans,0,0"), QStringLiteral("- V51:5,South,0,0"),
                              QStringLiteral("+ P5:A5,Evans,1,0"), QStringLiteral("+ V51:5,South,1,0")}));
        QCOMPARE(model().visitIdAt(grid().activeRow()), std::optional<qint64>(51));
    }

    // Expand All and Collapse All by their buttons keep the chosen visit's patient as the active row.
    void expandAllAndCollapseAllKeepTheChosenRecord() {
        press(window(), "cmdExpandAll");
        for (qint64 id : {1, 3, 5})
            QVERIFY(grid().isExpanded(model().patientIndex(id)));
        clickRow(grid(), model().visitIndex(50).row(), slotOf(1, QStringLiteral("Location_NV")));
        press(window(), "cmdCollapseAll");
        QCOMPARE(model().rowCount(), 4); // the shown patients alone
        QCOMPARE(model().patientIdAt(grid().activeRow()), 5);
        press(window(), "cmdExpandAll");
        QCOMPARE(model().patientIdAt(grid().activeRow()), 5);
    }
};

QTEST_MAIN(UserPathMainWindow)
#include "tst_userpath_main_window.moc"
