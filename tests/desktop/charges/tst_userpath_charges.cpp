// Both charge windows driven only as a user drives them: clicks on a charge that is not the first, picks
// from the drop-down lists, typed codes and dates, the buttons. Each road ends with the charge rows
// checked column by column, the rows the user did not touch included.
#include "charge_window_support.h"
#include "desktop/charges/ChargeEditMerge.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/charges/frmChargesPemmick.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SyncRefresh.h"
#include "support/Controls.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace brevoro;
using testing::pickRow;
using testing::press;
using testing::typeInto;

namespace {

// Every column a charge window writes, for one charge.
const QString kChargeColumns = QStringLiteral(
    "SELECT Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, Procedure_Date_SD, "
    "Charging_Physician_NV, Record_Status_IN, Attending_NV, Responsibility_NV FROM Charge_T ");

// The two charge windows, opened on a visit of the fixture's patient and shown for input.
using Opener = std::function<QWidget&(qint64 visit)>;

QWidget& openCharges(qint64 visit) {
    frmCharges& window = FormSlot<frmCharges>::get();
    window.load(4, visit, 1);
    return window;
}

QWidget& openPemmick(qint64 visit) {
    frmChargesPemmick& window = FormSlot<frmChargesPemmick>::get();
    window.load(visit);
    return window;
}

// A prompt service whose first message fails with an exception that is not the system's own error, as a
// failure deep in a library would; later messages are recorded as usual.
class FailingOncePrompts : public ScriptedPrompts {
public:
    PromptAnswer message(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                         PromptButtons buttons, PromptAnswer defaultAnswer) override {
        if (!m_failed) {
            m_failed = true;
            throw std::runtime_error("the message could not be shown");
        }
        return ScriptedPrompts::message(parent, title, text, icon, buttons, defaultAnswer);
    }

private:
    bool m_failed = false;
};

} // namespace

Q_DECLARE_METATYPE(Opener)

class UserPathCharges : public QObject {
    Q_OBJECT

    test::ChargeWindowEnv m_env;
    QWidget* m_window = nullptr;

    ScriptedPrompts& prompts() { return m_env.prompts->prompts(); }
    QString stored(const QString& sql) { return m_env.db->scalar(sql); }
    QStringList rows(const QString& where) { return m_env.db->rows(kChargeColumns + where); }
    QString idOf(const char* table, const char* prefix, const QString& number) {
        return stored(QStringLiteral("SELECT %1_ID FROM %2 WHERE %1_Number_NV = '%3'")
                          .arg(QLatin1String(prefix), QLatin1String(table), number));
    }
    template <typename T = QWidget> T* find(const char* name) { return testing::child<T>(*m_window, name); }
    MultiColumnCombo* combo(const char* name) { return find<MultiColumnCombo>(name); }
    QTableView* grid() { return find<QTableView>("ssugChargeList"); }

    void show(QWidget& window) {
        m_window = &window;
        testing::showForInput(window);
    }
    // A code picked from a drop-down list: the list's row, and the code number it shows.
    QString pick(const char* comboName, int listRow) {
        MultiColumnCombo* list = combo(comboName);
        const QString number = list->listValue(listRow, 1).toString();
        pickRow(*list, listRow);
        return number;
    }
    // The grid's "CPT Code" column: the second it shows; -1 when it shows fewer.
    int cptColumn() {
        QHeaderView* header = grid()->horizontalHeader();
        int shown = 0;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column) && shown++ == 1)
                return column;
        }
        return -1;
    }
    // A click on a charge's "CPT Code" cell, as the grid shows it.
    void clickCharge(int row) {
        const int column = cptColumn();
        QVERIFY2(column >= 0, "the grid shows no CPT Code column");
        testing::clickRow(*grid(), row, column);
    }
    // Charge 101 after an edit to 03/02/2005 (its modifier 25 kept, no other ICD-9 code); the update
    // writes an empty attending physician and responsibility and leaves the record status alone.
    QStringList editedCharge101(const QString& cpt, const QString& icd1Id) {
        return {QStringLiteral("101|10|%1|%2|%3|1|1|1|2005-03-02|Park, Helen|NULL||")
                    .arg(idOf("lkCPT_T", "CPT", cpt), idOf("lkModifier_T", "Modifier", QStringLiteral("25")),
                         icd1Id)};
    }
    void typeDate(const QString& text) { typeInto(*find<DateEdit>("pvProcedureDate")->lineEdit(), text); }
    // The "CPT Code" cell of every charge, top to bottom, as the grid shows them.
    QStringList shownCpts() {
        QStringList cpts;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            cpts << grid()->model()->index(row, cptColumn()).data().toString();
        return cpts;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_env.start(); }
    void cleanup() {
        m_window = nullptr;
        m_env.stop();
    }

    // The charge window's edit road: a click on the second charge, a code picked, a code typed, the date
    // typed, Save.
    void editingTheSecondChargeWritesWhatTheUserPickedAndTyped() {
        const QStringList untouched = rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID");
        show(openCharges(10));
        clickCharge(1);
        press(*m_window, "cmdEditCharge");
        const QString icd = pick("ssoledbcboICD91_Code_NV", 3);
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        typeDate(QStringLiteral("03/02/2005"));
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(rows("WHERE Charge_ID = 101"),
                 editedCharge101(QStringLiteral("99232"), idOf("lkICD_T", "ICD", icd)));
        QCOMPARE(rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID"), untouched);
    }

    void addingAChargeWritesEveryColumn_data() {
        QTest::addColumn<Opener>("open");
        QTest::newRow("frmCharges") << Opener(openCharges);
        QTest::newRow("frmChargesPemmick") << Opener(openPemmick);
    }

    // Add: the date typed, the physician and an ICD-9 code picked, the CPT code typed, Save.
    void addingAChargeWritesEveryColumn() {
        QFETCH(Opener, open);
        const QStringList before = rows("ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        press(*m_window, "cmdAddCharge");
        typeDate(QStringLiteral("03/20/2005"));
        pick("ssoledbcboCharging_Physician_Name_NV", 0);
        const QString physician = combo("ssoledbcboCharging_Physician_Name_NV")->Text();
        QVERIFY(!physician.isEmpty());
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        const QString icd = pick("ssoledbcboICD91_Code_NV", 1);
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(
            rows("WHERE Charge_ID NOT IN (100, 101, 120) ORDER BY Charge_ID"),
            QStringList({stored("SELECT MAX(Charge_ID) FROM Charge_T") +
                         QStringLiteral("|10|%1|1|%2|1|1|1|2005-03-20|%3|1||")
                             .arg(idOf("lkCPT_T", "CPT", "99232"), idOf("lkICD_T", "ICD", icd), physician)}));
        QCOMPARE(rows("WHERE Charge_ID IN (100, 101, 120) ORDER BY Charge_ID"), before);
    }

    void escapeInViewModeLeavesTheWindowOpen_data() { addingAChargeWritesEveryColumn_data(); }

    // Esc in view mode does nothing: the window has no cancel button, Close is the way out.
    void escapeInViewModeLeavesTheWindowOpen() {
        QFETCH(Opener, open);
        const QStringList before = rows("ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        testing::pressKey(*m_window, Qt::Key_Escape);
        QVERIFY2(m_window->isVisible(), "Esc closed the charge window");
        QCOMPARE(find<QLabel>("Label2(2)")->text(), QStringLiteral("99222"));
        press(*m_window, "cmdClose");
        QVERIFY(!m_window->isVisible());
        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(rows("ORDER BY Charge_ID"), before);
    }

    void tabGoesFromCodeBoxToCodeBox_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("command"); // opens the entry row
        QTest::newRow("frmCharges editing") << Opener(openCharges) << "cmdEditCharge";
        QTest::newRow("frmCharges adding") << Opener(openCharges) << "cmdAddCharge";
        QTest::newRow("frmChargesPemmick adding") << Opener(openPemmick) << "cmdAddCharge";
    }

    // Tab from the CPT code of the second charge, edited, or of a charge added, goes down the code boxes one by one,
    // as a coder types a charge's codes; the edit buttons come after the last code box. Nothing is written.
    void tabGoesFromCodeBoxToCodeBox() {
        QFETCH(Opener, open);
        QFETCH(QString, command);
        const QStringList before = rows("ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        press(*m_window, qPrintable(command));
        QTest::mouseClick(combo("ssoledbcboCPT_Code_NV")->lineEdit(), Qt::LeftButton);
        // The control that has the focus: a combo box's text part counts as the combo box.
        const auto focused = [this] {
            QWidget* widget = QApplication::focusWidget();
            while (widget && widget != m_window && widget->objectName().isEmpty())
                widget = widget->parentWidget();
            return widget ? widget->objectName() : QString();
        };
        QStringList visited{focused()};
        for (int step = 0; step < 6; ++step) {
            testing::pressKey(*m_window, Qt::Key_Tab);
            visited << focused();
        }
        QCOMPARE(visited, QStringList({"ssoledbcboCPT_Code_NV", "ssoledbcboModifier_NV", "ssoledbcboICD91_Code_NV",
                                       "ssoledbcboICD92_Code_NV", "ssoledbcboICD93_Code_NV",
                                       "ssoledbcboICD94_Code_NV", "cmdCPTEdit"}));
        press(*m_window, "cmdCancelCharge");
        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(rows("ORDER BY Charge_ID"), before);
    }

    void aProcedureDateThatIsNoDateIsRefusedAndKept_data() { addingAChargeWritesEveryColumn_data(); }

    // An impossible day typed as the procedure date: the save says which box holds no date, writes
    // nothing, and leaves the typed text for the user to mend.
    void aProcedureDateThatIsNoDateIsRefusedAndKept() {
        QFETCH(Opener, open);
        const QStringList before = rows("ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        press(*m_window, "cmdAddCharge");
        typeDate(QStringLiteral("02/30/2005"));
        pick("ssoledbcboCharging_Physician_Name_NV", 0);
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().texts(), QStringList({DateEdit::notADateText(QStringLiteral("Procedure Date"),
                                                                        QStringLiteral("02/30/2005"))}));
        QCOMPARE(find<DateEdit>("pvProcedureDate")->lineEdit()->text(), QStringLiteral("02/30/2005"));
        QCOMPARE(rows("ORDER BY Charge_ID"), before);
    }

    void deletingTheSecondChargeLeavesTheOthers_data() { addingAChargeWritesEveryColumn_data(); }

    void deletingTheSecondChargeLeavesTheOthers() {
        QFETCH(Opener, open);
        const QStringList others = rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdDeleteCharge");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().texts(),
                 QStringList({QStringLiteral("Are you sure you want to delete this Charge record?")}));
        QCOMPARE(rows("WHERE Charge_ID = 101"), QStringList());
        QCOMPARE(rows("ORDER BY Charge_ID"), others);
    }

    // A HotSync adds an ICD-9 code to the charge being edited; the user changed only the date. The save
    // keeps both: the typed date and the HotSync's code.
    void anEditKeepsTheCodeAHotSyncAddedMeanwhile() {
        show(openCharges(10));
        clickCharge(1);
        press(*m_window, "cmdEditCharge");
        typeDate(QStringLiteral("03/02/2005"));
        const QString added = idOf("lkICD_T", "ICD", QStringLiteral("486"));
        m_env.db->exec(QStringLiteral("UPDATE Charge_T SET ICD1_ID = %1 WHERE Charge_ID = 101").arg(added));
        refreshOpenWindows(); // what the HotSync notice does
        QCOMPARE(combo("ssoledbcboICD91_Code_NV")->Text(), QStringLiteral("486"));
        QCOMPARE(find<DateEdit>("pvProcedureDate")->lineEdit()->text(), QStringLiteral("03/02/2005"));
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(rows("WHERE Charge_ID = 101"), editedCharge101(QStringLiteral("99222"), added));
    }

    // A HotSync writes a second ICD-9 code to the charge being edited and ends; its notice comes with the
    // poll's next tick, after the user, who changed only the date, has pressed Save. Both are stored.
    void aSaveKeepsWhatAHotSyncWroteBeforeItsNoticeCame() {
        const QString first = idOf("lkICD_T", "ICD", QStringLiteral("428.0"));
        m_env.db->exec(QStringLiteral("UPDATE Charge_T SET ICD1_ID = %1 WHERE Charge_ID = 101").arg(first));
        const QStringList untouched = rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID");
        show(openCharges(10));
        clickCharge(1);
        press(*m_window, "cmdEditCharge");
        typeDate(QStringLiteral("03/02/2005"));
        const QString second = idOf("lkICD_T", "ICD", QStringLiteral("486"));
        m_env.db->exec(QStringLiteral("UPDATE Charge_T SET ICD2_ID = %1 WHERE Charge_ID = 101").arg(second));
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(
            rows("WHERE Charge_ID = 101"),
            QStringList({QStringLiteral("101|10|%1|%2|%3|%4|1|1|2005-03-02|Park, Helen|NULL||")
                             .arg(idOf("lkCPT_T", "CPT", QStringLiteral("99222")),
                                  idOf("lkModifier_T", "Modifier", QStringLiteral("25")), first, second)}));
        QCOMPARE(rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID"), untouched);
    }

    // The user picks a first ICD-9 code while a HotSync writes another there: nothing is written until the
    // user, told of it, says which stays.
    void aFieldBothChangedIsWrittenOnlyAfterTheUserIsTold() {
        show(openCharges(10));
        clickCharge(1);
        press(*m_window, "cmdEditCharge");
        const QString picked = pick("ssoledbcboICD91_Code_NV", 2);
        const QString hotSyncs = idOf("lkICD_T", "ICD", QStringLiteral("486"));
        QVERIFY(picked != QStringLiteral("486"));
        m_env.db->exec(
            QStringLiteral("UPDATE Charge_T SET ICD1_ID = %1 WHERE Charge_ID = 101").arg(hotSyncs));
        refreshOpenWindows();
        QCOMPARE(combo("ssoledbcboICD91_Code_NV")->Text(), picked);
        const QStringList afterHotSync = rows("ORDER BY Charge_ID");

        prompts().answers << PromptAnswer::Cancel;
        press(*m_window, "cmdSaveCharge");
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QVERIFY(prompts().records[0].text.contains(QStringLiteral("ICD9 Code 1")));
        QCOMPARE(rows("ORDER BY Charge_ID"), afterHotSync);
        QCOMPARE(static_cast<frmCharges*>(m_window)->editMode(), int(frmCharges::EditChargeMode));

        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stored("SELECT ICD1_ID FROM Charge_T WHERE Charge_ID = 101"),
                 idOf("lkICD_T", "ICD", picked));
        QCOMPARE(rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID"),
                 afterHotSync.filter(QRegularExpression(QStringLiteral("^(100|120)\\|"))));
    }

    void anEditOfAChargeDeletedMeanwhileIsKeptForTheUserToAdd_data() {
        QTest::addColumn<bool>("noticeBeforeSave");
        // Another PC deletes it, and a HotSync's notice reads the list again before Save.
        QTest::newRow("hotSyncNoticeBeforeSave") << true;
        // Another PC deletes it: this window hears nothing until Save.
        QTest::newRow("anotherPcUnnoticed") << false;
    }

    // The second of three charges is deleted while the user edits it. Save writes nothing and says so,
    // the grid drops the charge, and what the user typed stays in the entry row; the next Save adds it as
    // a new charge. The other charges are untouched throughout.
    void anEditOfAChargeDeletedMeanwhileIsKeptForTheUserToAdd() {
        QFETCH(bool, noticeBeforeSave);
        m_env.db->exec(QStringLiteral(
            "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
            "Procedure_Date_SD, Charging_Physician_NV) VALUES "
            "(102, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99231'), 1, 1, 1, '2005-02-20', "
            "'Dr Demo')"));
        const QStringList others = rows("WHERE Charge_ID <> 101 ORDER BY Charge_ID");
        const QString everyColumn = QStringLiteral("SELECT * FROM Charge_T ORDER BY Charge_ID");
        show(openCharges(10));
        QCOMPARE(shownCpts(), QStringList({"99223", "99222", "99231"}));
        clickCharge(1); // charge 101
        press(*m_window, "cmdEditCharge");
        const QString icd = pick("ssoledbcboICD91_Code_NV", 3);
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        typeDate(QStringLiteral("03/02/2005"));
        m_env.db->exec(QStringLiteral("DELETE FROM Charge_T WHERE Charge_ID = 101"));
        const QStringList afterDelete = m_env.db->rows(everyColumn);
        if (noticeBeforeSave)
            refreshOpenWindows(); // what the HotSync notice does
        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().texts(), QStringList({charges::kEditedChargeDeleted}));
        QCOMPARE(prompts().records[0].buttons, PromptButtons::Ok);
        QCOMPARE(prompts().records[0].icon, PromptIcon::None);
        QCOMPARE(prompts().records[0].title, kProgramTitle);
        QCOMPARE(m_env.db->rows(everyColumn), afterDelete);
        QCOMPARE(shownCpts(), QStringList({"99223", "99231"}));
        const QStringList typed = {QStringLiteral("03/02/2005"),
                                   QStringLiteral("Park, Helen"),
                                   QStringLiteral("99232"),
                                   QStringLiteral("25"),
                                   icd,
                                   QString()};
        const auto entryRow = [this] {
            return QStringList(
                {find<DateEdit>("pvProcedureDate")->lineEdit()->text(),
                 combo("ssoledbcboCharging_Physician_Name_NV")->Text(),
                 combo("ssoledbcboCPT_Code_NV")->Text(), combo("ssoledbcboModifier_NV")->Text(),
                 combo("ssoledbcboICD91_Code_NV")->Text(), combo("ssoledbcboICD92_Code_NV")->Text()});
        };
        QVERIFY2(combo("ssoledbcboCPT_Code_NV")->isVisible(), "the entry row was closed with the save");
        QCOMPARE(entryRow(), typed);
        QCOMPARE(static_cast<frmCharges*>(m_window)->editMode(), int(frmCharges::AddMode));

        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(rows("WHERE Charge_ID <> 101 AND Charge_ID NOT IN (100, 102, 120) ORDER BY Charge_ID"),
                 QStringList({stored("SELECT MAX(Charge_ID) FROM Charge_T") +
                              QStringLiteral("|10|%1|%2|%3|1|1|1|2005-03-02|Park, Helen|1||")
                                  .arg(idOf("lkCPT_T", "CPT", QStringLiteral("99232")),
                                       idOf("lkModifier_T", "Modifier", QStringLiteral("25")),
                                       idOf("lkICD_T", "ICD", icd))}));
        QCOMPARE(rows("WHERE Charge_ID IN (100, 101, 102, 120) ORDER BY Charge_ID"), others);
        QCOMPARE(shownCpts(), QStringList({"99223", "99232", "99231"}));
        QCOMPARE(find<QLabel>("Label2(2)")->text(), QStringLiteral("99232"));
    }

    void aSaveIntoAVisitDeletedMeanwhileWritesNothing_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("editing"); // the second charge edited, else a charge added
        QTest::addColumn<QString>("told");
        QTest::newRow("frmCharges editing the second charge")
            << Opener(openCharges) << true
            << "Procedure Date: 03/02/2005\r\nCharging Physician: Park, Helen\r\nCPT Code: 99232\r\n"
               "Modifier: 25";
        QTest::newRow("frmCharges adding") << Opener(openCharges) << false
                                           << "Procedure Date: 03/20/2005\r\nCharging Physician: drdemo\r\n"
                                              "CPT Code: 99232";
        QTest::newRow("frmChargesPemmick adding")
            << Opener(openPemmick) << false
            << "Procedure Date: 03/20/2005\r\nCharging Physician: drdemo\r\nCPT Code: 99232";
    }

    // Another PC deletes the visit with its charges (Delete Record) while the user edits or adds one of
    // its charges. Save tells the user, showing what was typed, and writes nothing: no charge is stored
    // under the missing visit, and the other visits' charges are untouched.
    void aSaveIntoAVisitDeletedMeanwhileWritesNothing() {
        QFETCH(Opener, open);
        QFETCH(bool, editing);
        QFETCH(QString, told);
        const QStringList otherVisits = rows("WHERE Visit_ID <> 10 ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1);
        if (editing) {
            press(*m_window, "cmdEditCharge");
        } else {
            press(*m_window, "cmdAddCharge");
            pick("ssoledbcboCharging_Physician_Name_NV", 0);
        }
        typeDate(editing ? QStringLiteral("03/02/2005") : QStringLiteral("03/20/2005"));
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        m_env.db->exec(QStringLiteral("DELETE FROM Charge_T WHERE Visit_ID = 10; "
                                      "DELETE FROM Visit_T WHERE Visit_ID = 10"));
        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().texts(), QStringList({charges::kVisitDeletedWhileEntering + told}));
        QVERIFY2(!prompts().texts().first().contains(QStringLiteral("HotSync")),
                 "the message names a HotSync, which deletes no charge of the desktop");
        QCOMPARE(prompts().records[0].buttons, PromptButtons::Ok);
        QCOMPARE(prompts().records[0].title, kProgramTitle);
        QCOMPARE(rows("WHERE Visit_ID = 10"), QStringList());
        QCOMPARE(rows("WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)"), QStringList());
        QCOMPARE(rows("ORDER BY Charge_ID"), otherVisits);
        QVERIFY2(find<QWidget>("cmdAddCharge")->isVisible(), "the window stayed in its entry mode");
        QCOMPARE(grid()->model()->rowCount(), 0);

        // A second Save is not offered; Add and Save again still write nothing under the missing visit.
        press(*m_window, "cmdAddCharge");
        typeDate(QStringLiteral("03/21/2005"));
        pick("ssoledbcboCharging_Physician_Name_NV", 0);
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99231"));
        prompts().answers << PromptAnswer::Ok;
        press(*m_window, "cmdSaveCharge");
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(rows("ORDER BY Charge_ID"), otherVisits);
    }

    // Three charges of one day and one without a date: the list shows the newest day first, a day's
    // charges in the order they were entered and the charge without a date last, before an edit of the
    // second and after it, whichever engine keeps the rows.
    void chargesOfOneDayKeepTheirPlacesAfterAnEdit() {
        m_env.db->exec(QStringLiteral(
            "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
            "Procedure_Date_SD, "
            "Charging_Physician_NV) VALUES "
            "(102, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99231'), 1, 1, 1, '2005-03-05', "
            "'Dr Demo'), "
            "(103, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99233'), 1, 1, 1, '2005-03-05', "
            "'Dr Demo'), "
            "(104, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99238'), 1, 1, 1, NULL, 'Dr "
            "Demo')"));
        const QStringList others = rows("WHERE Charge_ID <> 102 ORDER BY Charge_ID");
        show(openCharges(10));
        QCOMPARE(shownCpts(), QStringList({"99223", "99231", "99233", "99222", "99238"}));
        clickCharge(1);
        press(*m_window, "cmdEditCharge");
        typeInto(*combo("ssoledbcboCPT_Code_NV"), QStringLiteral("99232"));
        press(*m_window, "cmdSaveCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 0);
        QCOMPARE(shownCpts(), QStringList({"99223", "99232", "99233", "99222", "99238"}));
        QCOMPARE(stored("SELECT CPT_ID FROM Charge_T WHERE Charge_ID = 102"),
                 idOf("lkCPT_T", "CPT", QStringLiteral("99232")));
        QCOMPARE(rows("WHERE Charge_ID <> 102 ORDER BY Charge_ID"), others);
    }

    void theIcdColumnsShowWholeCaptionsInTheirLargerFont_data() { addingAChargeWritesEveryColumn_data(); }

    // The columns of the charge list have 9-point headers, the two that gather a charge's ICD-9 codes
    // 11-point ones, all on dark blue; where a caption would not fit its column in that font, the column
    // is wider. A click on the second charge shows it.
    void theIcdColumnsShowWholeCaptionsInTheirLargerFont() {
        QFETCH(Opener, open);
        show(open(10));
        clickCharge(1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(find<QLabel>("Label2(2)")->text(), QStringLiteral("99222"));
        QHeaderView* header = grid()->horizontalHeader();
        QStringList captions;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QVariant font = grid()->model()->headerData(column, Qt::Horizontal, Qt::FontRole);
            captions << QStringLiteral("%1 %2pt")
                            .arg(grid()->model()->headerData(column, Qt::Horizontal).toString())
                            .arg(font.value<QFont>().pointSize());
        }
        QCOMPARE(captions, QStringList({"Date 9pt", "CPT Code 9pt", "CPT Desc 9pt", "Mod # 9pt",
                                        "ICD Code 11pt", "ICD Desc 11pt"}));
        QCOMPARE(testing::headerBackColour(*grid()), QColor(2, 2, 182));
        const QStringList cut = testing::legibilityProblems(*m_window).filter(QStringLiteral("header"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void aClickAfterTheListWasReadAgainPicksThatCharge_data() { addingAChargeWritesEveryColumn_data(); }

    // The grid is read again after a delete and after a HotSync; each time a click on the second charge
    // makes that charge the one the next command acts on.
    void aClickAfterTheListWasReadAgainPicksThatCharge() {
        QFETCH(Opener, open);
        m_env.db->exec(QStringLiteral(
            "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
            "Procedure_Date_SD, "
            "Charging_Physician_NV) VALUES "
            "(102, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99231'), 1, 1, 1, '2005-02-20', "
            "'Dr Demo'), "
            "(103, 10, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99233'), 1, 1, 1, '2005-02-10', "
            "'Dr Demo')"));
        const QStringList kept = rows("WHERE Charge_ID IN (100, 103, 120) ORDER BY Charge_ID");
        show(open(10));
        clickCharge(1); // charge 101
        prompts().answers << PromptAnswer::Ok << PromptAnswer::Ok;
        press(*m_window, "cmdDeleteCharge");
        refreshOpenWindows(); // what the HotSync notice does
        QCOMPARE(shownCpts(), QStringList({"99223", "99231", "99233"}));
        clickCharge(1); // charge 102 now
        QCOMPARE(find<QLabel>("Label2(2)")->text(), QStringLiteral("99231"));
        press(*m_window, "cmdDeleteCharge");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(rows("ORDER BY Charge_ID"), kept);
        QCOMPARE(shownCpts(), QStringList({"99223", "99233"}));
    }

    void aFailureThatIsNotTheSystemsOwnIsReportedAndTheWindowGoesOn_data() {
        addingAChargeWritesEveryColumn_data();
    }

    // Save refused by its check shows a message; here showing it fails with a foreign exception. The one
    // event handler reports it, the program goes on, and nothing is written.
    void aFailureThatIsNotTheSystemsOwnIsReportedAndTheWindowGoesOn() {
        QFETCH(Opener, open);
        const QStringList before = rows("ORDER BY Charge_ID");
        auto failing = std::make_unique<FailingOncePrompts>();
        FailingOncePrompts* service = failing.get();
        auto previous = PromptService::install(std::move(failing));
        show(open(10));
        clickCharge(1);
        press(*m_window, "cmdAddCharge");
        press(*m_window, "cmdSaveCharge");
        const QList<PromptRecord> shown = service->records;
        PromptService::install(std::move(previous));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, PromptIcon::Critical);
        QVERIFY(shown[0].text.contains(QStringLiteral("the message could not be shown")));
        QVERIFY(m_window->isVisible());
        QVERIFY(find<QWidget>("cmdSaveCharge")->isVisible());
        QCOMPARE(rows("ORDER BY Charge_ID"), before);
    }
};

QTEST_MAIN(UserPathCharges)
#include "tst_userpath_charges.moc"
