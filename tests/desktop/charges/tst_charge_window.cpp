// The charge window driven by its control names over a small fixture, with scripted prompts.
#include "charge_window_support.h"
#include "common/ColumnNames.h"
#include "common/DateText.h"
#include "common/Utilities.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeGridLayout.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/RecordNavigator.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"
#include "desktop/reports/frmReport.h"
#include "support/Controls.h"

#include <QCalendarWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace brevoro;
using namespace brevoro::charges;

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, so the
// tests share no data and may run in any order. The helpers find controls by object name and ask
// FormSlot for the window at each use instead of keeping a reference, because some tests release
// the form and open it again. Most tests open a visit, act through the controls, then compare the
// window with the database.
class ChargeWindowTest : public QObject {
    Q_OBJECT

    test::ChargeWindowEnv m_env;

    // Usable only between init() and cleanup(), since the guard that owns the script is created
    // and destroyed there.
    ScriptedPrompts& prompts() { return m_env.prompts->prompts(); }
    frmCharges& window() { return FormSlot<frmCharges>::get(); }
    // The default type is enough for checks of visibility and enabled state; name the real class
    // to read or drive the control.
    template <typename T = QWidget> T* find(const QString& name) {
        return testing::child<T>(window(), name.toLatin1().constData());
    }
    QPushButton* button(const char* name) { return find<QPushButton>(QString::fromLatin1(name)); }
    MultiColumnCombo* combo(const char* name) { return find<MultiColumnCombo>(QString::fromLatin1(name)); }
    // The labels are told apart by the index within their object name: 0 is the date, 1 the
    // physician, 2 the CPT code, 3 the modifier, and the ICD codes start at 4.
    QString label(int index) { return find<QLabel>(QStringLiteral("Label2(%1)").arg(index))->text(); }
    // Reads through the fixture and not through the window, so a check sees what was really
    // written.
    QString stored(const QString& sql) { return m_env.db->scalar(sql); }
    // Looks up an identifier by its code number, so that expectations do not depend on the order
    // in which the code tables were filled. With lkICD_T and 486 it selects ICD_ID where
    // ICD_Number_NV is '486'. A table other than the CPT and ICD ones is taken as the modifier
    // table.
    QString codeId(const char* table, const char* number) {
        const QString t = QString::fromLatin1(table);
        const QString prefix = t == "lkCPT_T" ? "CPT" : t == "lkICD_T" ? "ICD" : "Modifier";
        return stored(QStringLiteral("SELECT %1_ID FROM %2 WHERE %1_Number_NV = '%3'")
                          .arg(prefix, t, QString::fromLatin1(number)));
    }

    // Loads the visit and waits until the window is on screen, as the tests go on to send keys and
    // move the focus. A failing QVERIFY leaves this helper but not the test that called it.
    void open(qint64 visit = 10) {
        window().load(4, visit, 1);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
    // Sends single key strokes to the combo's edit field, so its completion acts as it does for a
    // user: 428 becomes 428.0. The keys add to text already there, so clear the field first when
    // it holds a code.
    void type(const char* comboName, const char* keys) {
        MultiColumnCombo* c = combo(comboName);
        c->lineEdit()->setFocus();
        QTest::keyClicks(c->lineEdit(), QString::fromLatin1(keys));
    }
    // Stands for choosing a row in the drop-down, which is never opened. The signal alone runs the
    // window's reaction to a pick, and typing does not send it.
    void pick(const char* comboName, int listRow) { emit combo(comboName)->activated(listRow); }
    // Fills the entry row of a new charge: date, physician and the codes given.
    void fillNewCharge(const char* cpt) {
        // Date and physician are set directly, while the CPT code is typed so that it goes through
        // the combo's completion. These are the three entries a save insists on.
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/20/2005"));
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("drdemo"));
        type("ssoledbcboCPT_Code_NV", cpt);
    }
    QStringList visibleOf(const QStringList& names) { return test::visibleOf(window(), names); }

private slots:
    // Runs once, ahead of the first init(), so QStandardPaths already points to its test
    // directories when the layout file is looked up and the user's own files are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test gets a new database and no layout file, which is why fixed identifiers, row counts
    // and default column widths can be expected below.
    void init() { m_env.start(); }
    // Qt Test calls this after a failed test too, so a window or prompt script left open by it
    // does not reach the next one.
    void cleanup() { m_env.stop(); }

    void opensOnTheVisitInViewModeWithItsNewestCharge() {
        open(10);
        QCOMPARE(window().windowTitle(), QStringLiteral("Charges"));
        // The count of 3 takes in visit 12, which is inactive.
        QCOMPARE(find<RecordNavigator>("adodcVisit")->caption(), QStringLiteral("Visit 1 of 3"));
        QVERIFY(!window().RefreshNeeded);
        QVERIFY(window().adodcChargeList.holdsResultSet());
        QCOMPARE(window().chargeList().chargeCount(), 2);
        // The list runs from newest to oldest, so charge 100 of 03/05 is row 0 and charge 101 of
        // 03/01 is row 1.
        QCOMPARE(window().currentChargeRow(), 0);
        QCOMPARE(label(0), QStringLiteral("03/05/2005"));
        QCOMPARE(label(1), QStringLiteral("Dr Demo"));
        QCOMPARE(label(2), QStringLiteral("99223"));
        QCOMPARE(label(4), QStringLiteral("428.0"));
        QCOMPARE(label(5), QStringLiteral("427.31"));
        // Charge 100 has two ICD codes, so the label for the third slot stays empty and does not
        // show the blank row's identifier.
        QCOMPARE(label(6), QString());
        QCOMPARE(find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText(),
                 stored("SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_Number_NV = '99223'"));
        QVERIFY(button("cmdPrint")->isEnabled());
        QVERIFY(button("cmdEditCharge")->isDefault());
        // The grid's row follows the charge shown.
        auto* grid = find<QTableView>("ssugChargeList");
        QCOMPARE(grid->selectionModel()->selectedRows().value(0).row(), 0);
        // Moving the grid's current row must bring the labels along, first by a call and then by
        // the Up key, so both ways of moving are covered.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(label(0), QStringLiteral("03/01/2005"));
        QCOMPARE(label(1), QStringLiteral("Park, Helen"));
        QCOMPARE(label(3), QStringLiteral("25"));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(window().currentChargeRow(), 0);
        QCOMPARE(label(0), QStringLiteral("03/05/2005"));
    }

    void theModesShowAndHideTheirControls() {
        // Control, shown in view mode, shown in add and edit mode.
        const struct {
            const char* name;
            bool view;
            bool entry;
        } table[] = {{"ssugChargeList", true, true},
                     {"adodcVisit", true, true},
                     {"pvProcedureDate", false, true},
                     {"cmdProcedureDate", false, true},
                     {"ssoledbcboCharging_Physician_Name_NV", false, true},
                     {"ssoledbcboCPT_Code_NV", false, true},
                     {"ssoledbcboModifier_NV", false, true},
                     {"ssoledbcboICD91_Code_NV", false, true},
                     {"ssoledbcboICD94_Code_NV", false, true},
                     {"cmdCPTEdit", false, true},
                     {"cmdModEdit", false, true},
                     {"cmdICD1Edit", false, true},
                     {"cmdICD4Edit", false, true},
                     {"Label2(0)", true, false},
                     {"Label2(7)", true, false},
                     {"Label2(8)", false, false},
                     {"Label2(9)", false, false},
                     {"txtCPT_Description_NV", true, true},
                     {"cmdAddCharge", true, false},
                     {"cmdEditCharge", true, false},
                     {"cmdDeleteCharge", true, false},
                     {"cmdSaveCharge", false, true},
                     {"cmdCancelCharge", false, true},
                     {"ssoledbcboAttending_Physician_Name_NV", false, false},
                     {"cmbResponsibility", false, false},
                     {"cmdAttendingEdit", false, false},
                     {"lblFieldLabel(8)", false, false},
                     {"lblFieldLabel(9)", false, false}};
        // The expected lists are built in the table's order, and visibleOf() keeps the order of
        // the names it gets, so whole lists can be compared and a failure shows which control
        // differs.
        QStringList controls, viewShown, entryShown;
        for (const auto& row : table) {
            controls << QString::fromLatin1(row.name);
            if (row.view)
                viewShown << controls.last();
            if (row.entry)
                entryShown << controls.last();
        }
        open(10);
        QCOMPARE(visibleOf(controls), viewShown);
        // Visibility does not tell the modes apart for the list and the navigator, which are on
        // view in both. Their enabled state does: during entry they are disabled, so the user
        // cannot move to another charge or visit with an entry half typed.
        QVERIFY(find("ssugChargeList")->isEnabled() && find("adodcVisit")->isEnabled());
        QVERIFY(button("cmdClose")->isEnabled() && button("cmdPrint")->isEnabled());

        button("cmdAddCharge")->click();
        QCOMPARE(window().editMode(), int(frmCharges::AddMode));
        QCOMPARE(visibleOf(controls), entryShown);
        QVERIFY(!find("ssugChargeList")->isEnabled() && !find("adodcVisit")->isEnabled());
        QVERIFY(!button("cmdClose")->isEnabled() && !button("cmdPrint")->isEnabled());
        // The default button is the one Enter presses, so it has to move to Save on entry and back
        // to Edit on cancel.
        QVERIFY(button("cmdSaveCharge")->isDefault());
        // A new charge starts empty, the charging physician and descriptions included.
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QString());
        QCOMPARE(combo("ssoledbcboCharging_Physician_Name_NV")->Text(), QString());
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QString());
        QCOMPARE(find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText(), QString());

        // Cancel goes back to the charge shown before Add, so its CPT code 99223 must be on the
        // label again.
        button("cmdCancelCharge")->click();
        QCOMPARE(window().editMode(), int(frmCharges::ViewMode));
        QCOMPARE(visibleOf(controls), viewShown);
        QVERIFY(button("cmdEditCharge")->isDefault());
        QCOMPARE(label(2), QStringLiteral("99223"));

        // Edit shows the same controls as Add and differs in the mode and in the values it starts
        // from.
        button("cmdEditCharge")->click();
        QCOMPARE(window().editMode(), int(frmCharges::EditChargeMode));
        QCOMPARE(visibleOf(controls), entryShown);
        // Edit keeps the charge's values in the entry row.
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QStringLiteral("03/05/2005"));
        QCOMPARE(combo("ssoledbcboCharging_Physician_Name_NV")->Text(), QStringLiteral("Dr Demo"));
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QStringLiteral("99223"));
        QCOMPARE(combo("ssoledbcboICD92_Code_NV")->Text(), QStringLiteral("427.31"));
        QVERIFY(!find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText().isEmpty());

        // Esc does not throw the entry away.
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(window().isVisible());
        QCOMPARE(window().editMode(), int(frmCharges::EditChargeMode));
    }

    // Visit 11 has no charges. Edit can still be chosen there, so the test follows it through to
    // the save, which has no record to change.
    void aVisitWithoutChargesOffersAddAndEditButNotDeleteOrPrint() {
        open(11);
        QCOMPARE(window().chargeList().chargeCount(), 0);
        QVERIFY(button("cmdAddCharge")->isVisibleTo(&window()));
        QVERIFY(button("cmdEditCharge")->isVisibleTo(&window()));
        QVERIFY(!button("cmdDeleteCharge")->isVisibleTo(&window()));
        QVERIFY(!button("cmdPrint")->isEnabled());
        QCOMPARE(label(0), QString());
        // Edit on an empty list: the save fails with the error text, the window stays in edit mode.
        button("cmdEditCharge")->click();
        // All three required entries are filled in, so the save gets past its checks and the
        // single prompt comes from the failed write.
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("drdemo"));
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/20/2005"));
        type("ssoledbcboCPT_Code_NV", "99223");
        button("cmdSaveCharge")->click();
        QCOMPARE(prompts().records.size(), 1);
        QVERIFY(prompts().records[0].text.startsWith(
            QStringLiteral("An unexpected error occurred when saving the record:\r\n\r\n")));
        // The expected text mixes a lone carriage return with a full line end, and the comparison
        // is exact, so both must stay as they are.
        QVERIFY(
            prompts().records[0].text.contains(QStringLiteral("Mod: frmCharges\rSub: cmdSaveCharge\r\n")));
        QCOMPARE(prompts().records[0].icon, PromptIcon::Exclamation);
        QCOMPARE(window().editMode(), int(frmCharges::EditChargeMode));
        // A save that fails after its checks leaves the flag unset, whereas one refused by a check
        // sets it, as theSaveChecksInOrderAndARefusalStillMarksTheWindowChanged shows.
        QVERIFY(!window().RefreshNeeded);
    }

    // The visits come in the order 10, 11, 12. Each step must change the visit identifier, the
    // caption and the charge list together, since a save writes to the visit shown.
    void theNavigatorStepsThroughThePatientsVisitsInactiveOnesIncluded() {
        open(10);
        auto* navigator = find<RecordNavigator>("adodcVisit");
        navigator->moveNext();
        QCOMPARE(window().m_intVisitID, qint64(11));
        QCOMPARE(navigator->caption(), QStringLiteral("Visit 2 of 3"));
        QCOMPARE(window().chargeList().chargeCount(), 0);
        navigator->moveLast();
        QCOMPARE(window().m_intVisitID, qint64(12));
        QCOMPARE(navigator->caption(), QStringLiteral("Visit 3 of 3"));
        QCOMPARE(label(2), QStringLiteral("99231"));
        // Past the last visit: nothing changes.
        navigator->moveNext();
        QCOMPARE(window().m_intVisitID, qint64(12));
        QCOMPARE(navigator->caption(), QStringLiteral("Visit 3 of 3"));
        navigator->moveFirst();
        // Stepping back from the first visit is ignored in the same way as stepping on from the
        // last.
        navigator->movePrevious();
        QCOMPARE(window().m_intVisitID, qint64(10));
        QCOMPARE(navigator->caption(), QStringLiteral("Visit 1 of 3"));
    }

    // Each of the three saves has one more entry filled in than the one before. Since a save stops
    // at the first missing entry, three saves give exactly three prompts, and their order is the
    // order of the checks: date, physician, CPT code.
    void theSaveChecksInOrderAndARefusalStillMarksTheWindowChanged() {
        open(10);
        button("cmdAddCharge")->click();
        button("cmdSaveCharge")->click();
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/20/2005"));
        button("cmdSaveCharge")->click();
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("drdemo"));
        button("cmdSaveCharge")->click();
        QCOMPARE(prompts().texts(),
                 QStringList({kProcedureDateRequired, kChargingPhysicianRequired, kCptCodeRequired}));
        for (const PromptRecord& record : prompts().records) {
            QCOMPARE(record.icon, PromptIcon::None);
            QCOMPARE(record.buttons, PromptButtons::Ok);
            QCOMPARE(record.title, QStringLiteral("Brevoro"));
        }
        // The flag is set although nothing was written; the count of 3 below is still the
        // fixture's charges 100, 101 and 120.
        QVERIFY(window().RefreshNeeded);
        QCOMPARE(window().editMode(), int(frmCharges::AddMode));
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_T"), QStringLiteral("3"));
    }

    // The date is older than those of both other charges, so the new charge sorts to row 2. That
    // shows the window finds the saved charge by its identifier and does not simply select the
    // first row.
    void anInsertedChargeHoldsTheEntryAndBecomesTheCurrentRow() {
        open(10);
        button("cmdAddCharge")->click();
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("02/20/2005")); // older than both others
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("Park, Helen"));
        type("ssoledbcboCPT_Code_NV", "99232");
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QStringLiteral("99232"));
        type("ssoledbcboICD91_Code_NV", "486");
        // With slot 2 empty, the code typed in slot 3 must be stored in ICD2_ID, and ICD3_ID and
        // ICD4_ID get the blank row, 1.
        type("ssoledbcboICD93_Code_NV", "V58.61"); // slot 2 left empty
        button("cmdSaveCharge")->click();
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        // The new charge is expected to have the highest identifier, above the fixture's 120.
        const QString id = stored("SELECT MAX(Charge_ID) FROM Charge_T");
        // rows() joins the columns with a bar. The modifier was not chosen and is stored as the
        // blank row 1, the date is stored year first, and the two empty fields at the end are the
        // attending physician and the responsibility, whose controls are hidden in both modes.
        QCOMPARE(m_env.db->rows(
                     QStringLiteral("SELECT Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, "
                                    "ICD4_ID, Charging_Physician_NV, Procedure_Date_SD, Record_Status_IN, "
                                    "Attending_NV, Responsibility_NV FROM Charge_T WHERE Charge_ID = ") +
                     id),
                 QStringList({QStringLiteral("10|%1|1|%2|%3|1|1|Park, Helen|2005-02-20|1||")
                                  .arg(codeId("lkCPT_T", "99232"), codeId("lkICD_T", "486"),
                                       codeId("lkICD_T", "V58.61"))}));
        // The time of the update depends on the clock, so the test asks only that there is one.
        QVERIFY(!stored("SELECT Last_Update_Date_DT FROM Charge_T WHERE Charge_ID = " + id).isEmpty());
        QCOMPARE(window().editMode(), int(frmCharges::ViewMode));
        QCOMPARE(window().chargeList().chargeId(window().currentChargeRow()), id.toLongLong());
        QCOMPARE(window().currentChargeRow(), 2);
        QCOMPARE(label(0), QStringLiteral("02/20/2005"));
        // After a save the default moves to Add and not to Edit, so Enter starts the next charge.
        QVERIFY(button("cmdAddCharge")->isDefault());
        QVERIFY(window().RefreshNeeded);
    }

    // Return is sent to the combo's edit field and not to the button, so the key has to get from
    // there to Save. The visit starts without charges, and a count of 1 also shows that one key
    // press does not save twice.
    void enterInACodeListSavesTheCharge() {
        open(11);
        button("cmdAddCharge")->click();
        fillNewCharge("99232");
        QTest::keyClick(combo("ssoledbcboCPT_Code_NV")->lineEdit(), Qt::Key_Return);
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_T WHERE Visit_ID = 11"), QStringLiteral("1"));
        QCOMPARE(window().editMode(), int(frmCharges::ViewMode));
    }

    void editingKeepsEveryStoredCodeTheUserDidNotChange() {
        // A code of another year is in no pick list; the charge keeps it when only the date changes.
        const qint64 oldCode =
            m_env.db->insert("INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) "
                             "VALUES ('99299', 'Old year', 2004)",
                             {});
        // Done before open(), so the window loads the charge with the unlisted code already in
        // place.
        m_env.db->exec(QStringLiteral("UPDATE Charge_T SET CPT_ID = %1 WHERE Charge_ID = 100").arg(oldCode));
        open(10);
        button("cmdEditCharge")->click();
        // The CPT combo is left alone. Its code cannot be found in the pick list, so a save that
        // looked up each text again would lose it; the stored identifier has to be written back.
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/06/2005"));
        button("cmdSaveCharge")->click();
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(
            m_env.db->rows("SELECT CPT_ID, ICD1_ID, ICD2_ID, Procedure_Date_SD, Charging_Physician_NV FROM "
                           "Charge_T WHERE Charge_ID = 100"),
            QStringList({QStringLiteral("%1|%2|%3|2005-03-06|Dr Demo")
                             .arg(oldCode)
                             .arg(codeId("lkICD_T", "428.0"), codeId("lkICD_T", "427.31"))}));
        // A changed combo takes the listed code.
        button("cmdEditCharge")->click();
        // The field still holds 99299, and type() would add the new digits to it.
        combo("ssoledbcboCPT_Code_NV")->lineEdit()->clear();
        type("ssoledbcboCPT_Code_NV", "99231");
        button("cmdSaveCharge")->click();
        QCOMPARE(stored("SELECT CPT_ID FROM Charge_T WHERE Charge_ID = 100"), codeId("lkCPT_T", "99231"));
        // With the date 03/06 the charge is still newer than the one of 03/01, so it keeps row 0.
        QCOMPARE(window().currentChargeRow(), 0);
    }

    void aChargeWhoseCodeRowIsMissingIsShownAndCanBeDeleted() {
        // No CPT row has identifier 9999. The charge must still be listed, with a substitute text
        // for its code, or the user could never select it to delete it.
        m_env.db->exec("UPDATE Charge_T SET CPT_ID = 9999 WHERE Charge_ID = 101");
        open(10);
        QCOMPARE(window().chargeList().chargeCount(), 2);
        auto* grid = find<QTableView>("ssugChargeList");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(label(2), kUnknownCode);
        // The answers are used in order: the first click on Delete is cancelled and the second is
        // confirmed.
        prompts().answers = {PromptAnswer::Cancel, PromptAnswer::Ok};
        button("cmdDeleteCharge")->click();
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_T WHERE Charge_ID = 101"), QStringLiteral("1"));
        // A cancelled delete leaves both the record and the flag untouched; the flag is set once
        // the record is really gone.
        QVERIFY(!window().RefreshNeeded);
        button("cmdDeleteCharge")->click();
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(prompts().records[0].text,
                 QStringLiteral("Are you sure you want to delete this Charge record?"));
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QCOMPARE(prompts().records[0].icon, PromptIcon::Question);
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_T WHERE Charge_ID = 101"), QStringLiteral("0"));
        QCOMPARE(window().chargeList().chargeCount(), 1);
        QVERIFY(window().RefreshNeeded);
        QVERIFY(button("cmdAddCharge")->isDefault());
    }

    // A refresh in the middle of an entry must update the list without touching the mode or the
    // entry row, otherwise a HotSync would wipe out what the user is typing.
    void aHotSyncRefreshKeepsTheChargeBeingTyped() {
        open(10);
        button("cmdAddCharge")->click();
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/21/2005"));
        type("ssoledbcboCPT_Code_NV", "99232");
        // Written behind the window's back, as a HotSync would do it, so the window can learn of
        // it only through the refresh. The list then grows from 2 charges to 3.
        m_env.db->exec("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
                       "Charging_Physician_NV) VALUES (10, 2, 1, 1, '2005-03-07', 'hpark')");
        refreshOpenWindows(); // what the HotSync notice does
        QCOMPARE(window().chargeList().chargeCount(), 3);
        QCOMPARE(window().editMode(), int(frmCharges::AddMode));
        QVERIFY(button("cmdSaveCharge")->isVisibleTo(&window()));
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QStringLiteral("03/21/2005"));
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QStringLiteral("99232"));
        // In view mode the refresh shows the list's first charge.
        button("cmdCancelCharge")->click();
        // The new date makes charge 101 the newest, so it moves to the top of the list and the
        // labels have to change to it.
        m_env.db->exec("UPDATE Charge_T SET Procedure_Date_SD = '2005-12-31' WHERE Charge_ID = 101");
        refreshOpenWindows();
        QCOMPARE(label(0), QStringLiteral("12/31/2005"));
    }

    void pickingAPhysicianShowsLastCommaFirstOrTheUserName() {
        open(10);
        button("cmdAddCharge")->click();
        MultiColumnCombo* physicians = combo("ssoledbcboCharging_Physician_Name_NV");
        QCOMPARE(physicians->list()->rowCount(), 3); // hidden names are offered too
        // The drop-down shows the user names alone, as wide as the combo.
        QVERIFY(physicians->isColumnHidden(0) && !physicians->isColumnHidden(1) &&
                physicians->isColumnHidden(2));
        QCOMPARE(physicians->columnWidth(1), physicians->width());
        // In list order: drdemo has null names and falls back to the user name, hpark gives last
        // name, comma, first name, and blank has empty names that are not null, so just the comma
        // and space remain.
        const QStringList expected = {"drdemo", "Park, Helen", ", "};
        for (int row = 0; row < 3; ++row) {
            pick("ssoledbcboCharging_Physician_Name_NV", row);
            QCOMPARE(physicians->Text(), expected[row]);
        }
        // A name added since the window opened is offered after the next pick.
        m_env.db->exec(
            "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Hidden_BT) VALUES ('newdoc', 0)");
        // The pick makes the window read the physicians again, so the list goes from 3 names to 4
        // without the window being reopened.
        pick("ssoledbcboCharging_Physician_Name_NV", 0);
        QCOMPARE(physicians->list()->rowCount(), 4);
    }

    void pickingACodeShowsItsDescription() {
        open(10);
        button("cmdAddCharge")->click();
        // Typing completes the number but leaves the description empty; it is filled in by a pick
        // from the list.
        type("ssoledbcboICD91_Code_NV", "428");
        QCOMPARE(combo("ssoledbcboICD91_Code_NV")->Text(), QStringLiteral("428.0"));
        QCOMPARE(find<QPlainTextEdit>("txtICD91_Description_NV")->toPlainText(), QString());
        // The row is looked up from the completed text, so the test does not depend on where 428.0
        // stands in the list.
        const int row = combo("ssoledbcboICD91_Code_NV")->rowOfText();
        pick("ssoledbcboICD91_Code_NV", row);
        QCOMPARE(find<QPlainTextEdit>("txtICD91_Description_NV")->toPlainText(),
                 stored("SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_Number_NV = '428.0'"));
        // The drop-down shows number and description under their captions.
        MultiColumnCombo* cpt = combo("ssoledbcboCPT_Code_NV");
        QVERIFY(cpt->isColumnHidden(0) && !cpt->isColumnHidden(1) && !cpt->isColumnHidden(2));
        QCOMPARE(cpt->columnCaption(1), QStringLiteral("CPT Code"));
        QCOMPARE(combo("ssoledbcboModifier_NV")->columnCaption(2), QStringLiteral("Modifer Description"));
    }

    void theDateButtonStartsOnTheFieldsDateOrTodayAndCancelKeepsIt() {
        open(10);
        button("cmdAddCharge")->click();
        QStringList starts;
        bool cancel = false;
        // Runs in the user's place whenever the calendar is shown: it notes the date the calendar
        // starts on, selects the 17th and presses a button. It captures cancel by reference, so
        // setting it below makes the second run press Command2 instead of Command1.
        ScopedModalShowHandler play([&](QWidget& dialog) {
            auto* calendar = testing::child<QCalendarWidget>(dialog, "Calendar");
            starts << datetext::shortDate(calendar->selectedDate());
            calendar->setSelectedDate(QDate(2005, 3, 17));
            testing::child<QPushButton>(dialog, cancel ? "Command2" : "Command1")->click();
        });
        button("cmdProcedureDate")->click();
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QStringLiteral("03/17/2005"));
        cancel = true;
        button("cmdProcedureDate")->click();
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QStringLiteral("03/17/2005"));
        // The first start date is today's, because the field of a new charge is empty. The second
        // is the date the first run put into the field.
        QCOMPARE(starts, QStringList({DateNow(), QStringLiteral("03/17/2005")}));
        // The global must be empty again and the calendar unloaded, so a date from this use cannot
        // turn up in the next one.
        QCOMPARE(g_strCalendarDate, QString());
        QVERIFY(!FormSlot<frmCalendar>::isLoaded());
    }

    void anEditButtonOpensItsEditorAndReadsItsListAgain() {
        open(10);
        button("cmdAddCharge")->click();
        type("ssoledbcboICD92_Code_NV", "486");
        const int before = combo("ssoledbcboICD91_Code_NV")->list()->rowCount();
        QStringList opened;
        // Notes which editor was opened and adds a code while it is open, as a user would do in
        // it.
        ScopedModalShowHandler play([&](QWidget& dialog) {
            opened << dialog.objectName();
            m_env.db->exec("INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES ('999.1', "
                           "'New', 2005)");
        });
        // The third slot's button is used, but the first and fourth lists are checked and the
        // second slot holds the typed code: the slots share one code table, so one editor must
        // renew the lists of the others too.
        find<QToolButton>("cmdICD3Edit")->click();
        QCOMPARE(opened, QStringList({"frmICD9Codes"}));
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        for (const char* name : {"ssoledbcboICD91_Code_NV", "ssoledbcboICD94_Code_NV"})
            QCOMPARE(combo(name)->list()->rowCount(), before + 1);
        QCOMPARE(combo("ssoledbcboICD92_Code_NV")->Text(), QStringLiteral("486"));
        QCOMPARE(window().editMode(), int(frmCharges::AddMode));
        // The CPT and modifier buttons open their own editors.
        find<QToolButton>("cmdCPTEdit")->click();
        // The handler runs for these two editors as well and adds further ICD rows, so from here
        // only the names of the opened editors are compared.
        find<QToolButton>("cmdModEdit")->click();
        QCOMPARE(opened, QStringList({"frmICD9Codes", "frmCPTCodes", "frmModifiers"}));
    }

    void aClosedEditorsListIsReadAgainWhileTheEntryStays() {
        open(10);
        button("cmdAddCharge")->click();
        type("ssoledbcboICD92_Code_NV", "486");
        const int before = combo("ssoledbcboICD91_Code_NV")->list()->rowCount();
        m_env.db->exec(
            "INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES ('999.1', 'New', 2005)");
        // Asks for the reload directly, without an editor. The new row must reach the lists while
        // the typed 486 and the mode stay, and the captions checked below must outlast the reload.
        window().reloadCodeList(cmd::ICD9List);
        for (const char* name : {"ssoledbcboICD91_Code_NV", "ssoledbcboICD94_Code_NV"})
            QCOMPARE(combo(name)->list()->rowCount(), before + 1);
        QCOMPARE(combo("ssoledbcboICD92_Code_NV")->Text(), QStringLiteral("486"));
        QCOMPARE(window().editMode(), int(frmCharges::AddMode));
        QCOMPARE(combo("ssoledbcboICD91_Code_NV")->columnCaption(1), QStringLiteral("ICD9 Code"));
        auto* edit = find<QToolButton>("cmdICD3Edit");
        QCOMPARE(edit->toolTip(), QStringLiteral("Edit ICD9 List"));
        QCOMPARE(edit->accessibleName(), edit->toolTip());
    }

    void printShowsTheVisitsChargeReportOverTheWindow() {
        open(10);
        // Starts at a value no report is expected to have, so the check below also fails if the
        // viewer is never shown.
        qint32 type = -1;
        bool report = false;
        QWidget* owner = nullptr;
        const auto keep = frmReport::modalShow();
        // Replaces the step that shows the viewer, so no modal window waits for a user. The values
        // are copied out inside the call because the viewer is unloaded by the time the click
        // returns.
        frmReport::modalShow() = [&](frmReport& viewer, QWidget* over) {
            type = viewer.reportType();
            report = viewer.shownReport() != nullptr;
            owner = over;
        };
        button("cmdPrint")->click();
        // Put back before the first check. A failing check leaves the test at once, and a later
        // test would then call a function that refers to local variables that no longer exist.
        frmReport::modalShow() = keep;
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(type, 5);
        QVERIFY(report);
        QCOMPARE(owner, &window());
        QVERIFY(!FormSlot<frmReport>::isLoaded());
        QCOMPARE(visitReportFormula(10), QStringLiteral("{Visit_T.Visit_ID} = 10"));
    }

    void aFailedRefreshNamesTheVisitAndTheOperation() {
        open(10);
        // With its table renamed, the refresh fails in the database itself, which is the kind of
        // error the wrapped text is meant for.
        m_env.db->exec("ALTER TABLE Charge_T RENAME TO Charge_Gone");
        try {
            window().ChargesRefreshData(7);
            QFAIL("the refresh succeeded without its table");
        } catch (const BrevoroError& e) {
            QCOMPARE(e.number(), errnum::kChargesRefresh);
            // The source carries the visit shown, 10, and the argument passed, 7, so a report of
            // the error tells which refresh it was.
            QVERIFY(e.source().startsWith(QStringLiteral("ChargesRefreshData(10,7).")));
            QVERIFY(e.description().startsWith(
                QStringLiteral("An unexpected error occurred while refreshing the Charge data:\r\n\r\n")));
            QVERIFY(
                e.description().contains(QStringLiteral("\r\nMod: frmCharges\rSub: ChargesRefreshData\r\n")));
        }
        // Opening fails the same way, with the window's module and ShowForm named at the end.
        releaseAllForms();
        try {
            // The error passes through two layers: ShowForm adds its own lines after the text of
            // the refresh and keeps the error number, hence the check of the end here and of the
            // start above.
            window().ShowForm(nullptr, 4, 10, 1);
            QFAIL("the window opened without its table");
        } catch (const BrevoroError& e) {
            QCOMPARE(e.number(), errnum::kChargesRefresh);
            QVERIFY(e.description().endsWith(QStringLiteral("\r\nModule: frmCharges\r\nSub: ShowForm\r\n")));
        }
        QVERIFY(!window().isVisible());
    }

    void theGridShowsTheDefaultLayoutAndKeepsItsFile() {
        m_env.db->exec(
            "UPDATE lkICD_T SET ICD_Desc_NV = 'Acute myocardial infarction ab' WHERE ICD_Number_NV = "
            "'428.0'");
        open(10);
        auto* grid = find<QTableView>("ssugChargeList");
        QHeaderView* header = grid->horizontalHeader();
        QStringList shown;
        // Goes through the columns by their place on screen and maps each to its section, so the
        // expected captions are in the order the user sees, with hidden columns left out.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (!header->isSectionHidden(section))
                shown << grid->model()->headerData(section, Qt::Horizontal).toString();
        }
        QCOMPARE(shown, QStringList({"Date", "CPT Code", "CPT Desc", "Mod #", "ICD Code", "ICD Desc"}));
        const QString path = gridlayoutfile::pathFor(kChargeGridListName);
        // init() removed the file, so its presence shows that opening the window wrote it.
        QVERIFY(QFile::exists(path));
        // The cell has one line for each code. The first belongs to 428.0, whose 30 characters are
        // cut to 25 at the default width.
        QCOMPARE(window().chargeList().value(0, chargefield::IcdCodesDesc).toString().section('\r', 0, 0),
                 QStringLiteral("Acute myocardial infarcti"));
        // Row 1 is charge 101, which has no ICD code, so both computed cells show their texts for
        // none.
        QCOMPARE(window().chargeList().value(1, chargefield::IcdCodesNumber).toString(), QStringLiteral("0"));
        QCOMPARE(window().chargeList().value(1, chargefield::IcdCodesDesc).toString(),
                 QStringLiteral("No Code(s) Entered"));

        // A width saved in the layout file is used at the next opening: all 30 characters show.
        releaseAllForms();
        // The form was released first, so the next open() builds a new window that has to read the
        // changed file. Loading relies on the file that was found to exist above.
        GridLayout saved = *gridlayoutfile::load(path);
        // The descriptions are cut when the list is filled and not when it is drawn, so the saved
        // width has to be known by then for the model itself to hold the full text.
        saved.bands[0].find(chargefield::IcdCodesDesc)->width = 3300;
        QVERIFY(gridlayoutfile::save(path, saved));
        open(10);
        QCOMPARE(window().chargeList().value(0, chargefield::IcdCodesDesc).toString().section('\r', 0, 0),
                 QStringLiteral("Acute myocardial infarction ab"));
    }
};

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ChargeWindowTest)
#include "tst_charge_window.moc"
