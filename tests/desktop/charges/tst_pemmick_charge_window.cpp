// The smaller charge window (one visit, add and delete only), reached the way a caller would: through
// its one program-wide instance, loaded for a visit, driven by control names with scripted prompts.
#include "charge_window_support.h"
#include "common/ColumnNames.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeGridLayout.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/frmChargesPemmick.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"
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

// Each test opens the window through the helpers below, works its controls by name and then
// compares three things: what the window shows, what Charge_T holds and which prompts were
// recorded. The shared environment supplies the database and the scripted prompts, so a test can
// set answers beforehand and read the texts afterwards.
class PemmickChargeWindowTest : public QObject {
    Q_OBJECT

    test::ChargeWindowEnv m_env;

    ScriptedPrompts& prompts() { return m_env.prompts->prompts(); }
    // Asks the slot each time instead of keeping a pointer, so no helper holds on to a window from
    // an earlier test.
    frmChargesPemmick& window() { return FormSlot<frmChargesPemmick>::get(); }
    // Controls are found by object name and type. The Latin-1 copy is a temporary that lives just
    // until the call ends, which is long enough for the lookup.
    template <typename T = QWidget> T* find(const QString& name) {
        return testing::child<T>(window(), name.toLatin1().constData());
    }
    QPushButton* button(const char* name) { return find<QPushButton>(QString::fromLatin1(name)); }
    MultiColumnCombo* combo(const QString& name) { return find<MultiColumnCombo>(name); }
    // The index is part of the object name: label(4) looks for "Label2(4)". These labels show the
    // current charge in view mode.
    QString label(int index) { return find<QLabel>(QStringLiteral("Label2(%1)").arg(index))->text(); }
    QString stored(const QString& sql) { return m_env.db->scalar(sql); }
    // Looks the id up by its code number, so the expected rows need not repeat ids from the
    // fixture.
    QString icdId(const char* number) {
        return stored(QStringLiteral("SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '%1'").arg(number));
    }
    // Counts the whole table, not one visit. The fixture starts with 3 charges, 2 of them on visit
    // 10, so "3" in the tests means that nothing was added or deleted.
    QString chargeCount() { return stored(QStringLiteral("SELECT COUNT(*) FROM Charge_T")); }

    // Loads first and shows second, then waits until the window is exposed. A failure of that wait
    // ends this helper but not the test that called it.
    void open(qint64 visit = 10) {
        window().load(visit);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
    // Sends real key presses to the combo's edit part, so its completion takes part: typing "999"
    // can end as "999.1". Setting the text directly would skip that. The focus is set first, as
    // for a user.
    void type(const QString& comboName, const QString& keys) {
        MultiColumnCombo* c = combo(comboName);
        c->lineEdit()->setFocus();
        QTest::keyClicks(c->lineEdit(), keys);
    }
    // Add, then the entry row of a new charge: a date, a charging physician and a CPT code.
    void startCharge(const QString& date = QStringLiteral("03/20/2005")) {
        // Has to come first: the entry controls are hidden until the window is in add mode.
        // Nothing is saved here; the caller adds what it needs and presses cmdSaveCharge itself.
        button("cmdAddCharge")->click();
        find<DateEdit>("pvProcedureDate")->setText(date);
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("drdemo"));
        type("ssoledbcboCPT_Code_NV", "99232");
    }
    QStringList visibleOf(const QStringList& names) { return test::visibleOf(window(), names); }
    // Returns the column captions from left to right as the user sees them, and on request their
    // widths in pixels. Both lists are filled in step, so widths[4] belongs to the fifth caption
    // returned.
    QStringList shownGridColumns(QList<int>* widths = nullptr) {
        auto* grid = find<QTableView>("ssugChargeList");
        QHeaderView* header = grid->horizontalHeader();
        QStringList shown;
        for (int visual = 0; visual < header->count(); ++visual) {
            // The loop counts positions on screen, while the model and the hidden flag go by
            // logical section. Without this mapping a moved column would be reported in the wrong
            // place.
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section))
                continue;
            shown << grid->model()->headerData(section, Qt::Horizontal).toString();
            if (widths)
                *widths << header->sectionSize(section);
        }
        return shown;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this pair around each test function and each data row. The tests depend on
    // that fresh start, since several rename Charge_T or add rows, and others count on exactly 3
    // charges.
    void init() { m_env.start(); }
    void cleanup() { m_env.stop(); }

    // Visit 10 has two charges listed newest first, so row 0 is the one of 03/05/2005 and row 1
    // the older one by "Park, Helen".
    void opensOnTheVisitsNewestChargeInView() {
        open(10);
        QCOMPARE(window().windowTitle(), QStringLiteral("Charges"));
        QCOMPARE(window().m_intVisitID, qint64(10));
        QVERIFY(!window().RefreshNeeded);
        QCOMPARE(window().chargeList().chargeCount(), 2);
        QCOMPARE(window().currentChargeRow(), 0);
        QCOMPARE(label(0), QStringLiteral("03/05/2005"));
        QCOMPARE(label(1), QStringLiteral("Dr Demo"));
        QCOMPARE(label(2), QStringLiteral("99223"));
        QCOMPARE(label(4), QStringLiteral("428.0"));
        QCOMPARE(label(5), QStringLiteral("427.31"));
        QCOMPARE(find<QPlainTextEdit>("txtICD91_Description_NV")->toPlainText(),
                 stored("SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_Number_NV = '428.0'"));
        // These depend on there being a current charge; the next test checks the opposite for a
        // visit without any.
        QVERIFY(button("cmdPrint")->isEnabled());
        QVERIFY(button("cmdDeleteCharge")->isVisibleTo(&window()));
        QVERIFY(button("cmdAddCharge")->isDefault());
        // Activating another row of the grid shows that charge.
        auto* grid = find<QTableView>("ssugChargeList");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(window().currentChargeRow(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().value(0).row(), 1);
        QCOMPARE(label(1), QStringLiteral("Park, Helen"));
        QCOMPARE(label(3), QStringLiteral("25"));
    }

    // Printing is refused by disabling its button, deleting by hiding its button, so the two are
    // checked differently. Adding must stay possible, as it is the way out of the empty state.
    void aVisitWithoutChargesCanNeitherPrintNorDelete() {
        open(11);
        QCOMPARE(window().chargeList().chargeCount(), 0);
        QVERIFY(!button("cmdPrint")->isEnabled());
        QVERIFY(!button("cmdDeleteCharge")->isVisibleTo(&window()));
        QVERIFY(button("cmdAddCharge")->isVisibleTo(&window()));
        QCOMPARE(label(0), QString());
    }

    void theModesShowAndHideTheirControls() {
        // Holds more names than either expected list uses. Label2(8), Label2(9), the attending
        // controls and cmbResponsibility are in neither, which proves that they are not visible in
        // view or add mode.
        const QStringList controls = {"ssugChargeList",
                                      "pvProcedureDate",
                                      "cmdProcedureDate",
                                      "ssoledbcboCharging_Physician_Name_NV",
                                      "ssoledbcboCPT_Code_NV",
                                      "ssoledbcboModifier_NV",
                                      "ssoledbcboICD91_Code_NV",
                                      "ssoledbcboICD94_Code_NV",
                                      "cmdCPTEdit",
                                      "cmdModEdit",
                                      "cmdICD1Edit",
                                      "cmdICD4Edit",
                                      "Label2(0)",
                                      "Label2(7)",
                                      "Label2(8)",
                                      "Label2(9)",
                                      "txtCPT_Description_NV",
                                      "cmdAddCharge",
                                      "cmdDeleteCharge",
                                      "cmdSaveCharge",
                                      "cmdCancelCharge",
                                      "cmdVerifyCharge",
                                      "cmdVerifyAll",
                                      "ssoledbcboAttending_Physician_Name_NV",
                                      "cmdAttendingEdit",
                                      "cmbResponsibility"};
        // Both expected lists follow the order of the list above, because comparing two
        // QStringLists depends on order. A control added here must go in at the same relative
        // place.
        const QStringList viewShown = {"ssugChargeList",        "Label2(0)",    "Label2(7)",
                                       "txtCPT_Description_NV", "cmdAddCharge", "cmdDeleteCharge",
                                       "cmdVerifyCharge",       "cmdVerifyAll"};
        // Verification buttons and the grid are shown in both modes, while Add and Delete give way
        // to Save and Cancel. The edit controls take the place of the view labels.
        const QStringList addShown = {"ssugChargeList",
                                      "pvProcedureDate",
                                      "cmdProcedureDate",
                                      "ssoledbcboCharging_Physician_Name_NV",
                                      "ssoledbcboCPT_Code_NV",
                                      "ssoledbcboModifier_NV",
                                      "ssoledbcboICD91_Code_NV",
                                      "ssoledbcboICD94_Code_NV",
                                      "cmdCPTEdit",
                                      "cmdModEdit",
                                      "cmdICD1Edit",
                                      "cmdICD4Edit",
                                      "txtCPT_Description_NV",
                                      "cmdSaveCharge",
                                      "cmdCancelCharge",
                                      "cmdVerifyCharge",
                                      "cmdVerifyAll"};
        open(10);
        QCOMPARE(visibleOf(controls), viewShown);
        QVERIFY(find("ssugChargeList")->isEnabled());

        button("cmdAddCharge")->click();
        QCOMPARE(window().editMode(), int(frmChargesPemmick::AddMode));
        QCOMPARE(visibleOf(controls), addShown);
        // The grid stays visible but disabled while adding, so the current charge cannot be
        // changed under an unfinished entry.
        QVERIFY(!find("ssugChargeList")->isEnabled());
        QVERIFY(!button("cmdClose")->isEnabled() && !button("cmdPrint")->isEnabled());
        // Enter follows the mode: it saves while adding and starts a new charge while viewing, so
        // the default must move and not be held by both.
        QVERIFY(button("cmdSaveCharge")->isDefault() && !button("cmdAddCharge")->isDefault());
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QString());
        QCOMPARE(combo("ssoledbcboCharging_Physician_Name_NV")->Text(), QString());
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QString());
        QCOMPARE(find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText(), QString());
        // The view labels keep showing the list's charge.
        QCOMPARE(label(2), QStringLiteral("99223"));

        // The verification buttons do nothing, in either mode; Esc throws no entry away.
        type("ssoledbcboCPT_Code_NV", "99232");
        button("cmdVerifyCharge")->click();
        button("cmdVerifyAll")->click();
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(window().isVisible());
        QCOMPARE(window().editMode(), int(frmChargesPemmick::AddMode));
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QStringLiteral("99232"));
        QVERIFY(prompts().records.isEmpty());

        // Cancel rereads the list, writes nothing and returns to view.
        button("cmdCancelCharge")->click();
        QCOMPARE(window().editMode(), int(frmChargesPemmick::ViewMode));
        QCOMPARE(visibleOf(controls), viewShown);
        QVERIFY(button("cmdAddCharge")->isDefault());
        // Still the 3 charges of the fixture, and RefreshNeeded stays false: a cancelled entry
        // tells the caller of no change.
        QCOMPARE(chargeCount(), QStringLiteral("3"));
        QVERIFY(!window().RefreshNeeded);
        button("cmdVerifyAll")->click();
        QCOMPARE(visibleOf(controls), viewShown);

        // Another mode, or no list bound, leaves every control as it is.
        window().SetChargeEditStatus(4);
        QCOMPARE(visibleOf(controls), viewShown);
        window().adodcChargeList.unbind();
        window().SetChargeEditStatus(frmChargesPemmick::AddMode);
        QCOMPARE(visibleOf(controls), viewShown);
    }

    // Each press of Save stops at the first missing item, in the order date, physician, CPT code.
    // The test fills one gap at a time, so three presses leave exactly three prompts.
    void theSaveChecksComeInOrderAndRefuseWithTheirTexts() {
        open(10);
        // View mode hides this button, so the test shows it to press it outside add mode.
        button("cmdSaveCharge")->setVisible(true);
        button("cmdSaveCharge")->click(); // not adding: only marks the window changed
        QVERIFY(prompts().records.isEmpty());
        QVERIFY(window().RefreshNeeded);
        // Cleared so that the check near the end of the test can tell what the refused saves do to
        // the flag.
        window().RefreshNeeded = false;

        button("cmdAddCharge")->click();
        type("ssoledbcboCPT_Code_NV", "99232");
        button("cmdSaveCharge")->click(); // neither date nor physician: the date's text alone
        find<DateEdit>("pvProcedureDate")->setText(QStringLiteral("03/20/2005"));
        button("cmdSaveCharge")->click();
        combo("ssoledbcboCharging_Physician_Name_NV")->setText(QStringLiteral("drdemo"));
        // Takes the code out again now that date and physician are set. A modifier and an ICD code
        // are typed instead, which shows that they do not stand in for the CPT code.
        combo("ssoledbcboCPT_Code_NV")->lineEdit()->clear();
        type("ssoledbcboModifier_NV", "25");
        type("ssoledbcboICD91_Code_NV", "486");
        button("cmdSaveCharge")->click();
        // Compared letter for letter and in order, so spelling and double spaces count. The first
        // press lacked the physician too, yet it gave the date's text alone.
        QCOMPARE(
            prompts().texts(),
            QStringList(
                {QStringLiteral("Procedure Date is required.  Select a Procedure Date in order to save."),
                 QStringLiteral("Charging Physicain is required.  Select a Charging Physician in "
                                "order to save."),
                 QStringLiteral("A CPT code is needed to add a charge.  Select a CPT code from the "
                                "list in order to save.")}));
        for (const PromptRecord& record : prompts().records) {
            QCOMPARE(record.buttons, PromptButtons::Ok);
            QCOMPARE(record.icon, PromptIcon::None);
            QCOMPARE(record.title, kProgramTitle);
        }
        QCOMPARE(chargeCount(), QStringLiteral("3"));
        // Refused saves mark the window changed as well, although the count above shows that
        // nothing was stored. A failed insert does not, as a later test checks.
        QVERIFY(window().RefreshNeeded);
        QCOMPARE(window().editMode(), int(frmChargesPemmick::AddMode));
        QCOMPARE(combo("ssoledbcboICD91_Code_NV")->Text(), QStringLiteral("486"));
    }

    void aSavedChargeStoresItsColumnsAndBecomesTheCurrentRow() {
        open(10);
        startCharge(QStringLiteral("03/03/2005")); // between the two charges of the visit
        type("ssoledbcboICD91_Code_NV", "486");
        button("cmdSaveCharge")->click();
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        // The new charge is taken to be the one with the highest Charge_ID, which is why the id is
        // read right after the save.
        const QString id = stored("SELECT MAX(Charge_ID) FROM Charge_T");
        // Reads the row back as text with its columns joined by bars. The modifier and the second
        // ICD slot were left empty and are stored as id 1, not as null. The date typed as
        // 03/03/2005 is stored as 2005-03-03, and the two bars at the end stand before the empty
        // attending and responsibility columns.
        QCOMPARE(m_env.db->rows(
                     "SELECT Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, Charging_Physician_NV, "
                     "Procedure_Date_SD, Record_Status_IN, Attending_NV, Responsibility_NV FROM Charge_T "
                     "WHERE Charge_ID = " +
                     id),
                 QStringList({QStringLiteral("10|%1|1|%2|1|drdemo|2005-03-03|1||")
                                  .arg(stored("SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99232'"),
                                       icdId("486"))}));
        // Checked for being present, not for its value.
        QVERIFY(!stored("SELECT Last_Update_Date_DT FROM Charge_T WHERE Charge_ID = " + id).isEmpty());
        QCOMPARE(window().editMode(), int(frmChargesPemmick::ViewMode));
        // The list is newest first, so 03/03/2005 lands between the 03/05 charge in row 0 and the
        // older one. The window must follow the saved charge to row 1 and not fall back to the
        // top.
        QCOMPARE(window().currentChargeRow(), 1);
        QCOMPARE(window().chargeList().chargeId(1), id.toLongLong());
        QCOMPARE(label(0), QStringLiteral("03/03/2005"));
        QVERIFY(button("cmdAddCharge")->isDefault());
        QVERIFY(button("cmdDeleteCharge")->isVisibleTo(&window()));
        QVERIFY(window().RefreshNeeded);
    }

    // Each row pairs the codes typed into the four slots with the codes expected in ICD1_ID to
    // ICD4_ID. Gaps close towards slot 1 and the order of the codes is kept.
    void theIcdSlotsAreStoredWithoutGapsOrLosses_data() {
        QTest::addColumn<QStringList>("typed"); // slot 1 to 4; empty for a slot left empty
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("all four") << QStringList{"428.0", "427.31", "486", "V58.61"}
                                  << QStringList{"428.0", "427.31", "486", "V58.61"};
        // Here 486 typed in slot 2 ends in slot 1, and the other three are stored as empty.
        QTest::newRow("first empty, second filled")
            << QStringList{"", "486", "", ""} << QStringList{"486", "", "", ""};
        QTest::newRow("third empty, fourth filled")
            << QStringList{"428.0", "427.31", "", "V58.61"} << QStringList{"428.0", "427.31", "V58.61", ""};
        // A charge without any ICD code is still accepted; only date, physician and CPT code are
        // checked before saving.
        QTest::newRow("none") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
    }

    void theIcdSlotsAreStoredWithoutGapsOrLosses() {
        QFETCH(QStringList, typed);
        // This local list hides the member function of the same name inside the test. The helper
        // icdId still reaches the function, because it is a member itself.
        QFETCH(QStringList, stored);
        open(10);
        startCharge();
        // The index starts at 0 and the control names at 1, so typed[1] goes into
        // ssoledbcboICD92_Code_NV. Empty entries are skipped and leave their combo untouched.
        for (int slot = 0; slot < 4; ++slot)
            if (!typed[slot].isEmpty())
                type(QStringLiteral("ssoledbcboICD9%1_Code_NV").arg(slot + 1), typed[slot]);
        button("cmdSaveCharge")->click();
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        // Turns the expected numbers into ids, with 1 for an empty slot. For the row with 486
        // alone this gives the id of 486 followed by three times 1.
        QStringList expected;
        for (const QString& number : stored)
            expected << (number.isEmpty() ? QStringLiteral("1") : icdId(qPrintable(number)));
        QCOMPARE(m_env.db->rows("SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Charge_ID = "
                                "(SELECT MAX(Charge_ID) FROM Charge_T)"),
                 QStringList({expected.join('|')}));
    }

    // Both ids are too large for a signed 16-bit integer, which ends at 32767. Cut to 16 bits,
    // visit 70000 would become 4464 and ICD id 40000 would become -25536, so any narrowing on the
    // way shows in the stored row.
    void identifiersBeyondSixteenBitsAreKept() {
        // Goes in before the window is opened, so the new ICD code is there when the window loads
        // its lists.
        m_env.db->exec(
            "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV) VALUES (2, 'B2', 'Big');"
            "INSERT INTO Visit_T (Visit_ID, Patient_ID, Inactive_BT) VALUES (70000, 2, 0);"
            "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES "
            "(40000, '999.9', 'Large id', 2005)");
        FormSlot<frmChargesPemmick>::get();
        open(70000);
        startCharge();
        type("ssoledbcboICD91_Code_NV", "999.9");
        button("cmdSaveCharge")->click();
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(m_env.db->rows("SELECT Visit_ID, ICD1_ID FROM Charge_T WHERE Visit_ID = 70000"),
                 QStringList({QStringLiteral("70000|40000")}));
        // Read from the view label after the save, so the large id must also survive the way back
        // from the table to the screen.
        QCOMPARE(label(4), QStringLiteral("999.9"));
    }

    // The table is renamed after the window has loaded and the entry is complete, so the failure
    // comes from the save itself. The rows stay countable under the new name.
    void aFailedInsertShowsTheSaveErrorAndKeepsTheEntry() {
        open(10);
        startCharge();
        m_env.db->exec("ALTER TABLE Charge_T RENAME TO Charge_Gone");
        button("cmdSaveCharge")->click();
        QCOMPARE(prompts().records.size(), 1);
        const PromptRecord& shown = prompts().records[0];
        // Only the fixed start of the text and the source part are compared, because the
        // database's own message stands between or around them.
        QVERIFY2(shown.text.startsWith(
                     QStringLiteral("An unexpected error occurred when saving the record:\r\n\r\n")),
                 qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral(", Source: cmdSaveCharge.")), qPrintable(shown.text));
        QCOMPARE(shown.icon, PromptIcon::Exclamation);
        QCOMPARE(shown.title, kProgramTitle);
        QCOMPARE(window().editMode(), int(frmChargesPemmick::AddMode));
        // Nothing was stored, so the caller is told of no change. Add mode and the typed code must
        // stay, so that the user can try again.
        QVERIFY(!window().RefreshNeeded);
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->Text(), QStringLiteral("99232"));
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_Gone"), QStringLiteral("3"));
    }

    void aFailedRefreshNamesTheVisitAndTheOperation() {
        open(10);
        m_env.db->exec("ALTER TABLE Charge_T RENAME TO Charge_Gone");
        // Called directly and not through a button, so the error reaches the test as an exception
        // and not as a prompt.
        try {
            window().ChargesRefreshData(7);
            QFAIL("the refresh succeeded without its table");
        } catch (const BrevoroError& e) {
            QCOMPARE(e.number(), errnum::kChargesRefresh);
            // The source carries the visit and the argument: visit 10 was opened and 7 was passed,
            // which gives (10,7).
            QVERIFY(e.source().startsWith(QStringLiteral("ChargesRefreshData(10,7).")));
            QVERIFY(e.description().startsWith(
                QStringLiteral("An unexpected error occurred while refreshing the Charge data:\r\n\r\n")));
        }
    }

    void deleteAsksAndDeletesOnlyOnOk() {
        open(10);
        // Used up in order: the first press of Delete gets Cancel, the second gets Ok.
        prompts().answers = {PromptAnswer::Cancel, PromptAnswer::Ok};
        button("cmdDeleteCharge")->click();
        QCOMPARE(chargeCount(), QStringLiteral("3"));
        QVERIFY(!window().RefreshNeeded);
        button("cmdDeleteCharge")->click();
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(prompts().records[0].text,
                 QStringLiteral("Are you sure you want to delete this Charge record?"));
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QCOMPARE(prompts().records[0].icon, PromptIcon::Question);
        // Charge 100 is the current row when the window opens on visit 10, so it is the one that
        // goes.
        QCOMPARE(stored("SELECT COUNT(*) FROM Charge_T WHERE Charge_ID = 100"), QStringLiteral("0"));
        QCOMPARE(window().chargeList().chargeCount(), 1);
        // After the delete the window shows the remaining charge of the visit, whose CPT code is
        // 99222, and not the deleted one with 99223.
        QCOMPARE(label(2), QStringLiteral("99222"));
        QVERIFY(window().RefreshNeeded);
    }

    void printShowsTheVisitsChargeReportModallyOverTheWindow() {
        open(10);
        // The start values differ from the expected ones, so the checks fail if the viewer is not
        // shown at all.
        qint32 type = -1;
        bool report = false;
        QWidget* owner = nullptr;
        // Copies the current function before it is replaced. modalShow gives access to one shared
        // setting, and the replacement refers to locals of this test, so it must be put back
        // before the test ends.
        const auto keep = frmReport::modalShow();
        frmReport::modalShow() = [&](frmReport& viewer, QWidget* over) {
            // Takes down the facts while the viewer is at hand, and leaves the checks to the code
            // after the click.
            type = viewer.reportType();
            report = viewer.shownReport() != nullptr;
            owner = over;
        };
        button("cmdPrint")->click();
        frmReport::modalShow() = keep;
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(type, 5);
        QVERIFY(report);
        // The viewer must be given this window as its owner, so that it opens over it.
        QCOMPARE(owner, &window());
    }

    void theChargingPhysiciansAreTheUserNamesNotHidden() {
        open(10);
        button("cmdAddCharge")->click();
        MultiColumnCombo* physicians = combo("ssoledbcboCharging_Physician_Name_NV");
        QCOMPARE(physicians->list()->rowCount(), 2); // hpark is hidden
        // Of the three columns just column 1 is shown in the drop-down, and it fills the width of
        // the combo.
        QVERIFY(physicians->isColumnHidden(0) && !physicians->isColumnHidden(1) &&
                physicians->isColumnHidden(2));
        QCOMPARE(physicians->columnWidth(1), physicians->width());
        // A pick shows and stores the user name, even where the physician's names are known.
        m_env.db->exec("UPDATE lkCharging_Physician_T SET Charging_Physician_FirstName_NV = 'Dan', "
                       "Charging_Physician_LastName_NV = 'Demo' WHERE Charging_Physician_NV = 'drdemo'");
        physicians->setCurrentIndex(0); // what a click in the drop-down does
        // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so the
        // test sends it itself. Without it, whatever the window does on a pick would not run.
        emit physicians->activated(0);
        QCOMPARE(physicians->Text(), QStringLiteral("drdemo"));
        // Picking a code fills its description; typing alone does not.
        type("ssoledbcboCPT_Code_NV", "99232");
        QCOMPARE(find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText(), QString());
        // Finds the row that matches the typed 99232 and reports it as picked; this is the step
        // that fills the description.
        emit combo("ssoledbcboCPT_Code_NV")->activated(combo("ssoledbcboCPT_Code_NV")->rowOfText());
        QCOMPARE(find<QPlainTextEdit>("txtCPT_Description_NV")->toPlainText(),
                 stored("SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_Number_NV = '99232'"));
    }

    // The third slot's button is pressed while the second slot holds a code. So the test sees both
    // that the other slots' lists are reread and that an entry in one of them survives it.
    void anIcdEditButtonReattachesAllFourIcdListsAndKeepsTheEntry() {
        open(10);
        button("cmdAddCharge")->click();
        type("ssoledbcboICD92_Code_NV", "486");
        // Counted before the code window opens, as the base for the comparison afterwards.
        const int icdCodes = combo("ssoledbcboICD91_Code_NV")->list()->rowCount();
        const int cptCodes = combo("ssoledbcboCPT_Code_NV")->list()->rowCount();
        QString editor;
        {
            // Runs in place of the user while the code window is up. The braces around it end its
            // life right after the click, so it cannot answer a later dialog.
            ScopedModalShowHandler codeWindow([&](QWidget& shown) {
                editor = shown.objectName();
                // What the user adds in the ICD-9 code window while it is open.
                m_env.db->exec(
                    "INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES ('999.1', 'New', "
                    "2005)");
            });
            find<QToolButton>("cmdICD3Edit")->click();
        }
        QVERIFY2(prompts().records.isEmpty(), qPrintable(prompts().texts().join('\n')));
        QCOMPARE(editor, QStringLiteral("frmICD9Codes"));
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(combo(QStringLiteral("ssoledbcboICD9%1_Code_NV").arg(slot))->list()->rowCount(),
                     icdCodes + 1);
        // The ICD button must leave the CPT list as it was.
        QCOMPARE(combo("ssoledbcboCPT_Code_NV")->list()->rowCount(), cptCodes);
        QCOMPARE(combo("ssoledbcboICD92_Code_NV")->Text(), QStringLiteral("486"));
        QCOMPARE(window().editMode(), int(frmChargesPemmick::AddMode));
        // Typing 999 completes to 999.1, the code added a moment ago, so the new row is not just
        // counted but can be reached by typing.
        type("ssoledbcboICD93_Code_NV", "999");
        QCOMPARE(combo("ssoledbcboICD93_Code_NV")->Text(), QStringLiteral("999.1"));
    }

    void theDatePickerStartsAtTodayAndACancelChangesNothing() {
        open(10);
        button("cmdAddCharge")->click();
        QDate shownAt;
        // The handler refers to this flag and does not copy it, so the same handler cancels the
        // first picker and accepts the second once the flag is turned.
        bool cancel = true;
        ScopedModalShowHandler picker([&](QWidget& shown) {
            auto* calendar = testing::child<QCalendarWidget>(shown, "Calendar");
            shownAt = calendar->selectedDate();
            // A date is chosen in both runs, also before Cancel. The empty field after the first
            // run therefore shows that Cancel drops a choice that was really made.
            calendar->setSelectedDate(QDate(2005, 3, 9));
            // Command1 is OK, Command2 Cancel.
            testing::child<QPushButton>(shown, cancel ? "Command2" : "Command1")->click();
        });
        button("cmdProcedureDate")->click();
        QCOMPARE(shownAt, QDate::currentDate());
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QString());
        cancel = false;
        button("cmdProcedureDate")->click();
        QCOMPARE(find<DateEdit>("pvProcedureDate")->Text(), QStringLiteral("03/09/2005"));
    }

    void theGridShowsTheDefaultLayoutAndItsIcdCells() {
        // The description is 30 characters long so that it meets the cut for the default column
        // width. Charge 102 is dated before the other two and so becomes row 2. Its slots 1 and 3
        // hold codes and slot 2 holds id 1, the empty one.
        m_env.db->exec(
            "UPDATE lkICD_T SET ICD_Desc_NV = 'Acute myocardial infarction ab' WHERE ICD_Number_NV = "
            "'428.0';"
            // Charge 101: no code in slot 1, a code in slot 2 (kept, not hidden behind the gap).
            "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, "
            "ICD4_ID, Procedure_Date_SD, Charging_Physician_NV) VALUES "
            "(102, 10, 2, 1, (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = 'V58.61'), 1, "
            " (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '486'), 1, '2005-02-01', 'drdemo')");
        open(10);
        QList<int> widths;
        QCOMPARE(shownGridColumns(&widths),
                 QStringList({"Date", "CPT Code", "CPT Desc", "Mod #", "ICD Code", "ICD Desc"}));
        // The default widths are given in twips, 1440 to the inch, and converted as the window's
        // are. At 96 pixels to the inch 1200 twips make 80 pixels.
        QList<int> expected;
        for (int twipsWide : {1200, 1150, 2600, 800, 1100, 2800})
            expected << twips::toPixels(twipsWide);
        // "ICD Code" in its 11-point header needs more than its 1100 twips: the column gives way.
        QVERIFY2(widths.value(4) >= expected[4], qPrintable(QString::number(widths.value(4))));
        // The fifth column was checked on its own above as a minimum. Setting it to the expected
        // value lets the other five be compared exactly in one step.
        widths[4] = expected[4];
        QCOMPARE(widths, expected);
        // Opening the window is enough to create the layout file; it does not wait for the window
        // to close.
        QVERIFY(QFile::exists(gridlayoutfile::pathFor(kChargeGridListName)));
        const ChargeListModel& list = window().chargeList();
        // One cell holds all codes of a charge, parted by carriage returns, with slot 1 first. The
        // description cell is built in the same way, which is why its first section is compared
        // next.
        QCOMPARE(list.value(0, chargefield::IcdCodesNumber).toString(), QStringLiteral("428.0\r427.31"));
        // At the default 2800 twips the 30 characters are cut to 25, ending in "infarcti".
        QCOMPARE(list.value(0, chargefield::IcdCodesDesc).toString().section('\r', 0, 0),
                 QStringLiteral("Acute myocardial infarcti"));
        // A charge without codes gets these fixed texts in place of an empty cell.
        QCOMPARE(list.value(1, chargefield::IcdCodesNumber).toString(), QStringLiteral("0"));
        QCOMPARE(list.value(1, chargefield::IcdCodesDesc).toString(), QStringLiteral("No Code(s) Entered"));
        // A V code is a code; the code after the empty slot is shown too.
        QCOMPARE(list.value(2, chargefield::IcdCodesNumber).toString(), QStringLiteral("V58.61\r486"));
    }

    void theGridLayoutFileIsSharedWithTheChargeWindow() {
        // A layout the charge window saved: ICD Desc wider, CPT Desc hidden.
        const QString path = gridlayoutfile::pathFor(kChargeGridListName);
        // Starts from the default band and changes two columns, so any other difference in the
        // grid would point to the loading and not to the test's data.
        GridLayout saved;
        saved.bands.append(defaultChargeGridBand());
        saved.bands[0].find(chargefield::IcdCodesDesc)->width = 3300;
        saved.bands[0].find(col::CPT_Desc_NV)->hidden = true;
        // Must be written before the window opens, since the layout is taken over at that point.
        QVERIFY(gridlayoutfile::save(path, saved));
        m_env.db->exec(
            "UPDATE lkICD_T SET ICD_Desc_NV = 'Acute myocardial infarction ab' WHERE ICD_Number_NV = "
            "'428.0'");
        open(10);
        QList<int> widths;
        QCOMPARE(shownGridColumns(&widths),
                 QStringList({"Date", "CPT Code", "Mod #", "ICD Code", "ICD Desc"}));
        QCOMPARE(widths.last(), twips::toPixels(3300));
        // With 3300 twips the same 30 characters fit whole, where the default width cuts them to
        // 25. The cut thus follows the width in the file and not a fixed length.
        QCOMPARE(window().chargeList().value(0, chargefield::IcdCodesDesc).toString().section('\r', 0, 0),
                 QStringLiteral("Acute myocardial infarction ab"));
        // Closing the window writes the file again.
        QVERIFY(QFile::remove(path));
        // The file was removed just before, so finding it afterwards proves that closing wrote it.
        window().close();
        QVERIFY(QFile::exists(path));
        // The width must be the 3300 that was loaded, not the default 2800: closing saves the
        // layout in use.
        QCOMPARE(gridlayoutfile::load(path)->bands[0].find(chargefield::IcdCodesDesc)->width, 3300);
    }
};

// Supplies main with an application object for the widgets. The moc include after it is needed
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(PemmickChargeWindowTest)
#include "tst_pemmick_charge_window.moc"
