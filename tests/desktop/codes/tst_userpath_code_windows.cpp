// The main roads of the five code windows, walked as a user walks them: clicks on the rows a user picks
// (never the first), presses of the buttons a user can see, keys into the focused box. Each road ends
// with the table read back column by column, the rows the user did not touch included.
#include "code_windows_support.h"
#include "common/Database.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"
#include "support/UserInput.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>

using namespace brevoro;
using namespace brevoro::testing;

namespace {

// The code tables' rows, and five favourites of 2005 and one of another year or none in each favourites
// list, named as the codes are: "ta" finds Beta and Delta, "e" four rows, everywhere.
const QString kFixture =
    testing::kCodeTableRows +
    QStringLiteral(
        "INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES "
        "(2, '001.1', 'Alpha fav', 0, 2005), (3, '001.2', 'Beta fav', 1, 2005), (4, '001.3', 'Gamma fav', 0, "
        "2005), "
        "(5, '001.4', 'Delta fav', 1, 2005), (6, '001.5', 'Epsilon fav', 0, 2005), (7, '009.9', 'Old fav', "
        "0, 2004);"
        "INSERT INTO lkPalmCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN) VALUES "
        "(1, '10001', 'Alpha fav', 0, 2005), (2, '10002', 'Beta fav', 1, 2005), (3, '10003', 'Gamma fav', 0, "
        "2005), "
        "(4, '10004', 'Delta fav', 1, 2005), (5, '10005', 'Epsilon fav', 0, 2005), (6, '10099', 'No year', "
        "0, NULL)");

// A patient with one visit, for the charge window that reads the same code lists.
const QString kPatientWithAVisit =
    QStringLiteral("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV) VALUES "
                   "(1, 'A1', 'Able', 'Ann');"
                   "INSERT INTO Visit_T (Visit_ID, Patient_ID, Inactive_BT) VALUES (1, 1, 0)");

} // namespace

class UserPathCodeWindows : public QObject {
    Q_OBJECT

    testing::CodeWindowFixture m_fixture;

    ScriptedPrompts& prompts() { return m_fixture.prompts(); }

    // Every row of the window's table, each cell written out, keyed by the row's code.
    QMap<QString, QString> tableRows(const CodeWindowCase& c) const {
        QMap<QString, QString> rows;
        const QStringList all = m_fixture.db().rows(
            QStringLiteral("SELECT %1, * FROM %2 ORDER BY %3").arg(c.number, c.table, c.key));
        for (const QString& row : all)
            rows.insert(row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('#') +
                            row.section(QLatin1Char('|'), 1, 1),
                        row.section(QLatin1Char('|'), 1));
        return rows;
    }
    // One row of the table, as "code|description|year", by its code.
    QString entry(const CodeWindowCase& c, const QString& code) const {
        return m_fixture.db()
            .rows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 = '%5'")
                      .arg(c.number, c.description, c.year, c.table, code))
            .join(QLatin1Char(';'));
    }
    // The rows before and after, with the rows of the given codes left out: they must be the same.
    void verifyOthersUntouched(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                               const QStringList& touchedCodes) {
        auto others = [&](QMap<QString, QString> rows) {
            for (auto it = rows.begin(); it != rows.end();)
                it = touchedCodes.contains(it.key().section(QLatin1Char('#'), 0, 0)) ? rows.erase(it) : ++it;
            return rows;
        };
        QCOMPARE(others(after), others(before));
    }

    CodeTableWindow& openWindow(const CodeWindowCase& c) {
        CodeTableWindow& window = c.open();
        window.prepare();
        showForInput(window);
        return window;
    }
    // Clicks the row at `row` and presses Edit; the row's code.
    QString editRow(CodeTableWindow& window, const CodeWindowCase& c, int row) {
        QTableView& grid = *codeGrid(window);
        const QString code = shownText(grid, row, c.codeCaption);
        clickRow(grid, row, columnCaptioned(grid, c.codeCaption));
        press(window, "cmdEdit");
        return code;
    }
    QLineEdit* box(QWidget& window, const QString& name) { return window.findChild<QLineEdit*>(name); }
    // Types the words into the search box and presses Enter, as a user searches.
    void search(QWidget& window, const QString& words) {
        typeInto(*box(window, QStringLiteral("txtSearch")), words);
        pressKey(window, Qt::Key_Return);
    }
    // The codes of the list, top to bottom, as the grid shows them.
    QStringList shownCodes(QTableView& grid, const CodeWindowCase& c) {
        QStringList codes;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            codes << shownText(grid, row, c.codeCaption);
        return codes;
    }
    // The header's sort arrow as a user reads it: "none", or the order and the column's caption.
    QString arrow(QTableView& grid) {
        const QHeaderView& header = *grid.horizontalHeader();
        const int section = header.sortIndicatorSection();
        if (!header.isSortIndicatorShown() || section < 0 || section >= header.count())
            return QStringLiteral("none");
        return QStringLiteral("%1 %2").arg(
            header.sortIndicatorOrder() == Qt::AscendingOrder ? "ascending" : "descending",
            grid.model()->headerData(section, Qt::Horizontal).toString());
    }
    bool visible(QWidget& window, const char* button) {
        auto* b = window.findChild<QPushButton*>(QLatin1String(button));
        return b && b->isVisible();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() { m_fixture.start(kFixture); }
    void cleanup() { m_fixture.stop(); }

    void windows_data() {
        QTest::addColumn<CodeWindowCase>("c");
        for (const CodeWindowCase& c : codeWindowCases())
            QTest::newRow(qPrintable(c.name)) << c;
    }

    // Click the fourth row, Edit: the boxes show that row; Save writes the typed description onto it.
    void editSavesTheClickedRow_data() { windows_data(); }
    void editSavesTheClickedRow() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        const auto before = tableRows(c);
        const QString code = editRow(window, c, 3);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(box(window, c.codeBox)->text(), code);
        typeInto(*box(window, c.descBox), QStringLiteral("Typed by hand"));
        press(window, "cmdSave");
        QVERIFY(prompts().texts().isEmpty());
        QCOMPARE(entry(c, code), code + QStringLiteral("|Typed by hand|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});
        QCOMPARE(window.mode(), 0);
    }

    // Add, type a code and a description, Save: one new row of 2005, nothing else changed.
    void addInsertsOneRow_data() { windows_data(); }
    void addInsertsOneRow() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        const auto before = tableRows(c);
        press(window, "cmdAdd");
        typeInto(*box(window, c.codeBox), QStringLiteral("N77"));
        typeInto(*box(window, c.descBox), QStringLiteral("Added by hand"));
        press(window, "cmdSave");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(prompts().texts().isEmpty());
        QCOMPARE(entry(c, QStringLiteral("N77")), QStringLiteral("N77|Added by hand|2005"));
        verifyOthersUntouched(before, tableRows(c), {QStringLiteral("N77")});
        QCOMPARE(codeGrid(window)->model()->rowCount(), 6);
    }

    // Click the third row, Delete, Yes: that row alone is gone.
    void deleteRemovesTheClickedRow_data() { windows_data(); }
    void deleteRemovesTheClickedRow() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const auto before = tableRows(c);
        const QString code = shownText(grid, 2, c.codeCaption);
        clickRow(grid, 2, columnCaptioned(grid, c.codeCaption));
        prompts().answers = {PromptAnswer::Yes};
        press(window, "cmdDelete");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().texts(), QStringList{"Are you sure you want to delete the selected record(s)?"});
        QCOMPARE(entry(c, code), QString());
        verifyOthersUntouched(before, tableRows(c), {code});
        QCOMPARE(grid.model()->rowCount(), 4);
    }

    // A search of an empty box, then a click on a row: Add, Edit and Delete are back. A search with
    // Enter, a click on the second match, Edit, Save writes that match; a new search brings Reset back,
    // which shows the whole list again.
    void searchEditAndReset_data() { windows_data(); }
    void searchEditAndReset() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const int codeColumn = columnCaptioned(grid, c.codeCaption);
        press(window, "cmdGo");
        QVERIFY(!visible(window, "cmdAdd"));
        clickRow(grid, 1, codeColumn);
        QVERIFY(visible(window, "cmdAdd"));
        QVERIFY(visible(window, "cmdEdit"));
        QVERIFY(visible(window, "cmdDelete"));

        const auto before = tableRows(c);
        search(window, QStringLiteral("ta"));
        QCOMPARE(grid.model()->rowCount(), 2);
        QVERIFY(visible(window, "cmdReset"));
        const QString code = shownText(grid, 1, c.codeCaption);
        clickRow(grid, 1, codeColumn);
        QVERIFY(!visible(window, "cmdReset"));
        press(window, "cmdEdit");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(box(window, c.codeBox)->text(), code);
        typeInto(*box(window, c.descBox), QStringLiteral("Found and changed"));
        press(window, "cmdSave");
        QCOMPARE(entry(c, code), code + QStringLiteral("|Found and changed|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});
        QCOMPARE(grid.model()->rowCount(), 2);

        search(window, QStringLiteral("ta"));
        press(window, "cmdReset");
        QCOMPARE(grid.model()->rowCount(), 5);
        QVERIFY(!visible(window, "cmdReset"));
    }

    // Search with an empty box waits for a click on a row: a click on the row that is already current ends
    // the wait as a click on another does, and Add, Edit and Delete come back on that row.
    void aClickOnTheCurrentRowAfterAnEmptySearch_data() { windows_data(); }
    void aClickOnTheCurrentRowAfterAnEmptySearch() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const int codeColumn = columnCaptioned(grid, c.codeCaption);
        clickRow(grid, 2, codeColumn);
        press(window, "cmdGo");
        QVERIFY(!visible(window, "cmdAdd"));
        QVERIFY(!visible(window, "cmdEdit"));
        QVERIFY(!visible(window, "cmdDelete"));
        QVERIFY(!visible(window, "cmdReset"));

        clickRow(grid, 2, codeColumn);
        QVERIFY2(visible(window, "cmdAdd"), "a click on the current row left Add hidden");
        QVERIFY2(visible(window, "cmdEdit"), "a click on the current row left Edit hidden");
        QVERIFY2(visible(window, "cmdDelete"), "a click on the current row left Delete hidden");
        QCOMPARE(box(window, c.codeBox)->text(), shownText(grid, 2, c.codeCaption));
        QCOMPARE(grid.model()->rowCount(), 5);
        QCOMPARE(window.mode(), 0);
    }

    void headerSorting_data() {
        QTest::addColumn<CodeWindowCase>("c");
        QTest::addColumn<QString>("pickList"); // a pick list of the charge window over the same codes
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        const QMap<QString, QStringList> pickLists = {
            {"CPT Codes", {"ssoledbcboCPT_Code_NV", "1", "10001"}},
            {"ICD9 Codes", {"ssoledbcboICD92_Code_NV", "0", "001.1"}},
            {"Modifiers", {"ssoledbcboModifier_NV", "2", "21"}},
            {"ICD-9 Favorites", {"ssoledbcboICD91_Code_NV", "0", "001.1"}},
            {"CPT Favorites", {"ssoledbcboCPT_Code_NV", "1", "10001"}},
        };
        for (const CodeWindowCase& c : codeWindowCases()) {
            const QStringList& pick = pickLists[c.name];
            QTest::newRow(qPrintable(c.name)) << c << pick[0] << pick[1] << pick[2];
        }
    }

    // The headers are dark blue. Two clicks on the code column's header sort the list ascending, then descending, the header's arrow
    // showing which; the fourth row then edited is the code shown there, and the order lasts over a
    // search and Reset. The charge window's pick lists
    // read the same lists: a typed digit still completes to the first code in ascending order. Opened
    // again, the window lists its codes in the list's own order, without an arrow.
    void headerSorting() {
        QFETCH(CodeWindowCase, c);
        QFETCH(QString, pickList);
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        m_fixture.db().exec(kPatientWithAVisit);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        QStringList ascending = shownCodes(grid, c);
        std::sort(ascending.begin(), ascending.end());
        const QStringList descending(ascending.rbegin(), ascending.rend());
        QCOMPARE(arrow(grid), QStringLiteral("none"));
        QCOMPARE(headerBackColour(grid), QColor(2, 2, 182));

        const int codeColumn = columnCaptioned(grid, c.codeCaption);
        clickHeader(grid, codeColumn);
        QCOMPARE(arrow(grid), QStringLiteral("ascending ") + c.codeCaption);
        QCOMPARE(shownCodes(grid, c), ascending);
        clickHeader(grid, codeColumn);
        QCOMPARE(arrow(grid), QStringLiteral("descending ") + c.codeCaption);
        QCOMPARE(shownCodes(grid, c), descending);

        const auto before = tableRows(c);
        const QString code = editRow(window, c, 3);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(code, descending[3]);
        QCOMPARE(box(window, c.codeBox)->text(), code);
        typeInto(*box(window, c.descBox), QStringLiteral("Sorted and edited"));
        press(window, "cmdSave");
        QCOMPARE(entry(c, code), code + QStringLiteral("|Sorted and edited|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});
        QCOMPARE(shownCodes(grid, c), descending);
        QCOMPARE(arrow(grid), QStringLiteral("descending ") + c.codeCaption);
        // The user's order lasts over a search and Reset, which make the first row shown current.
        search(window, QStringLiteral("e"));
        QStringList matches = shownCodes(grid, c);
        std::sort(matches.begin(), matches.end(), std::greater<>());
        QCOMPARE(shownCodes(grid, c), matches);
        QCOMPARE(box(window, c.codeBox)->text(), matches.first());
        press(window, "cmdReset");
        QCOMPARE(shownCodes(grid, c), descending);
        QCOMPARE(arrow(grid), QStringLiteral("descending ") + c.codeCaption);
        QCOMPARE(box(window, c.codeBox)->text(), descending.first());
        press(window, "cmdClose");
        releaseAllForms();

        frmCharges& charges = FormSlot<frmCharges>::get();
        charges.load(4, 1, 1);
        showForInput(charges);
        press(charges, "cmdAddCharge");
        auto* codes = charges.findChild<MultiColumnCombo*>(pickList);
        QVERIFY(codes);
        typeInto(*codes, typed);
        QVERIFY2(codes->Text() == completed,
                 qPrintable(QStringLiteral("\"%1\" in %2 completed to %3, not to the first code in ascending "
                                           "order, %4")
                                .arg(typed, pickList, codes->Text(), completed)));
        press(charges, "cmdCancelCharge");
        releaseAllForms();

        // Opened again: the list's own order (the favourites' lists have none of their own: the order the
        // database returns them in).
        CodeTableWindow& again = openWindow(c);
        QCOMPARE(arrow(*codeGrid(again)), QStringLiteral("none"));
        const ResultSet& list = deBrevoroPC::instance().rs(again.definition().listCommand);
        QStringList listOrder;
        for (int row = 0; row < list.recordCount(); ++row)
            listOrder << list.value(row, c.number).toString();
        QCOMPARE(shownCodes(*codeGrid(again), c), listOrder);
        if (!c.favourites)
            QCOMPARE(listOrder, ascending);
    }

    // A click on a match that is not the first enters browse mode on it: the boxes show that match,
    // Add, Edit and Delete are back and Reset is gone, while the grid keeps showing the matches.
    void aClickOnAMatchHidesReset_data() { windows_data(); }
    void aClickOnAMatchHidesReset() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        search(window, QStringLiteral("ta"));
        QCOMPARE(grid.model()->rowCount(), 2);
        QVERIFY2(visible(window, "cmdReset"), "a search that ran shows no Reset");
        QCOMPARE(box(window, c.codeBox)->text(), shownText(grid, 0, c.codeCaption));

        clickRow(grid, 1, columnCaptioned(grid, c.descCaption));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!visible(window, "cmdReset"), "Reset is still shown after a click on a match");
        QVERIFY(visible(window, "cmdAdd"));
        QVERIFY(visible(window, "cmdEdit"));
        QVERIFY(visible(window, "cmdDelete"));
        QCOMPARE(box(window, c.codeBox)->text(), shownText(grid, 1, c.codeCaption));
        QCOMPARE(box(window, c.descBox)->text(), shownText(grid, 1, c.descCaption));
        QVERIFY(!box(window, c.codeBox)->isEnabled());
        QCOMPARE(box(window, QStringLiteral("txtSearch"))->text(), QString());
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(window.mode(), 0);
    }

    // Esc does nothing: while editing it neither closes the window nor drops the edit, and in browse mode
    // it does not close the window either (there is no cancel button; Close is the way out).
    void escapeNeitherClosesNorDropsTheEdit_data() { windows_data(); }
    void escapeNeitherClosesNorDropsTheEdit() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const QString code = shownText(grid, 3, c.codeCaption);
        clickRow(grid, 3, columnCaptioned(grid, c.codeCaption));
        press(window, "cmdEdit");
        typeInto(*box(window, c.descBox), QStringLiteral("Kept through Esc"));
        pressKey(window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(window.mode(), 1);
        QCOMPARE(box(window, c.descBox)->text(), QStringLiteral("Kept through Esc"));
        press(window, "cmdSave");
        QCOMPARE(entry(c, code), code + QStringLiteral("|Kept through Esc|2005"));

        const auto before = tableRows(c);
        clickRow(grid, 2, columnCaptioned(grid, c.codeCaption));
        pressKey(window, Qt::Key_Escape);
        QVERIFY2(window.isVisible(), "Esc in browse mode closed the window");
        QCOMPARE(window.mode(), 0);
        QCOMPARE(tableRows(c), before);
        QCOMPARE(m_fixture.db().scalar(QStringLiteral("SELECT UpdateFavorites FROM DEVICESYNCINFO")),
                 QStringLiteral("0"));

        press(window, "cmdClose");
        QVERIFY(!window.isVisible());
        QCOMPARE(m_fixture.db().scalar(QStringLiteral("SELECT UpdateFavorites FROM DEVICESYNCINFO")),
                 c.recordsFavouritesChange ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // The title bar's close box leaves an edit open with what was typed; after Save it closes the window.
    // Only the ICD-9 windows record a change of the favourites (an Edit is one), and the ICD-9 code window
    // only through Close: the close box unloads it without Close's step. The mark is read once the
    // window is closed and released, as its opener releases it.
    void closeBoxAndClose_data() {
        QTest::addColumn<CodeWindowCase>("c");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<QString>("marked");
        const QMap<QString, std::pair<QString, QString>> marks = {
            // window: marked after the close box, after Close
            {"CPT Codes", {"0", "0"}},       {"ICD9 Codes", {"0", "1"}},    {"Modifiers", {"0", "0"}},
            {"ICD-9 Favorites", {"1", "1"}}, {"CPT Favorites", {"0", "0"}},
        };
        for (const CodeWindowCase& c : codeWindowCases()) {
            QTest::addRow("%s by the close box", qPrintable(c.name)) << c << true << marks[c.name].first;
            QTest::addRow("%s by Close", qPrintable(c.name)) << c << false << marks[c.name].second;
        }
    }
    void closeBoxAndClose() {
        QFETCH(CodeWindowCase, c);
        QFETCH(bool, byCloseBox);
        QFETCH(QString, marked);
        const QString mark = QStringLiteral("SELECT UpdateFavorites FROM DEVICESYNCINFO");
        CodeTableWindow& window = openWindow(c);
        const auto before = tableRows(c);
        const QString code = editRow(window, c, 3);
        typeInto(*box(window, c.descBox), QStringLiteral("Typed before closing"));
        if (QTest::currentTestFailed())
            return;
        // The title bar's close box asks the window to close, as close() does.
        window.close();
        QApplication::processEvents();
        QVERIFY2(window.isVisible(), "the close box closed the window in the middle of an edit");
        QCOMPARE(window.mode(), 1);
        QCOMPARE(box(window, c.descBox)->text(), QStringLiteral("Typed before closing"));
        QVERIFY2(m_fixture.db().scalar(mark) == QLatin1String("0"),
                 "a close box that left the window open recorded a change of the favourites");
        press(window, "cmdSave");
        QCOMPARE(entry(c, code), code + QStringLiteral("|Typed before closing|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});

        if (byCloseBox) {
            window.close();
            QApplication::processEvents();
        } else {
            press(window, "cmdClose");
        }
        QVERIFY(!window.isVisible());
        releaseAllForms();
        QVERIFY2(
            m_fixture.db().scalar(mark) == marked,
            qPrintable(QStringLiteral("the favourites' changed mark is %1 after closing %2")
                           .arg(m_fixture.db().scalar(mark), byCloseBox ? "by the close box" : "by Close")));
    }

    // Every mode begins with an empty search box: after a search (the matches shown), after a click on a
    // row, on Add.
    void eachModeEmptiesTheSearchBox_data() { windows_data(); }
    void eachModeEmptiesTheSearchBox() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        QLineEdit& searchBox = *box(window, QStringLiteral("txtSearch"));
        search(window, QStringLiteral("ta"));
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(searchBox.text(), QString());

        typeInto(searchBox, QStringLiteral("not searched"));
        clickRow(grid, 1, columnCaptioned(grid, c.codeCaption));
        QCOMPARE(searchBox.text(), QString());

        typeInto(searchBox, QStringLiteral("not searched"));
        press(window, "cmdAdd");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window.mode(), 2);
        QCOMPARE(searchBox.text(), QString());
        QVERIFY(!searchBox.isEnabled());
    }

    void sendingWindows_data() {
        QTest::addColumn<CodeWindowCase>("c");
        QTest::addColumn<QString>("favourites");
        QTest::addColumn<QString>("favouriteNumber");
        QTest::addColumn<QString>("message");
        for (const CodeWindowCase& c : codeWindowCases()) {
            if (c.sendButton.isEmpty())
                continue;
            const bool cpt = c.table == QLatin1String("lkCPT_T");
            QTest::newRow(qPrintable(c.name))
                << c << (cpt ? "lkPalmCPT_T" : "lkPalmEM_T") << (cpt ? "CPT_Number_NV" : "EM_Number_NV")
                << (cpt ? "1 CPT code(s) added to Favorites List.\r1 CPT code(s) already exist in the "
                          "Favorites "
                          "List and were not added."
                        : "1 ICD code(s) added to Favorites List.\r1 ICD code(s) already exist in the "
                          "Favorites "
                          "List and were not added.");
        }
    }

    // Search "e", pick two of the matches, send them: the one missing from the favourites is added with
    // 2005 and no flag; the window then shows the year's whole list again, without Reset.
    void sendShowsTheWholeListAgain_data() { sendingWindows_data(); }
    void sendShowsTheWholeListAgain() {
        QFETCH(CodeWindowCase, c);
        QFETCH(QString, favourites);
        QFETCH(QString, favouriteNumber);
        QFETCH(QString, message);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const auto before = tableRows(c);
        search(window, QStringLiteral("e"));
        // Beta, Delta, Epsilon and the old year's code; Epsilon and the old one are picked.
        QCOMPARE(grid.model()->rowCount(), 4);
        const int codeColumn = columnCaptioned(grid, c.codeCaption);
        QString added;
        bool first = true;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QString description = shownText(grid, row, c.descCaption);
            if (description != QLatin1String("Epsilon") && description != QLatin1String("Old year"))
                continue;
            if (description == QLatin1String("Old year"))
                added = shownText(grid, row, c.codeCaption);
            clickRow(grid, row, codeColumn, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        QVERIFY(!added.isEmpty());
        const auto favouritesBefore =
            m_fixture.db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(favourites));
        press(window, c.sendButton.toLatin1().constData());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().texts(), QStringList{message});
        // Epsilon (a 2005 favourite already) is left; the old year's code is added.
        const QString syncColumn = favourites == QLatin1String("lkPalmCPT_T") ? "CPT_Sync_BT" : "EM_Sync_BT";
        const QString yearColumn = favourites == QLatin1String("lkPalmCPT_T") ? "CPT_Year_IN" : "EM_Year_IN";
        QCOMPARE(m_fixture.db().rows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 = '%5' AND %3 = 2005")
                                         .arg(favouriteNumber, syncColumn, yearColumn, favourites, added)),
                 QStringList{added + QStringLiteral("|0|2005")});
        const auto favouritesAfter =
            m_fixture.db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(favourites));
        QCOMPARE(favouritesAfter.mid(0, favouritesBefore.size()), favouritesBefore);
        QCOMPARE(favouritesAfter.size(), favouritesBefore.size() + 1);
        QCOMPARE(tableRows(c), before);
        // The search result is gone: the five codes of 2005, in browse mode.
        QCOMPARE(grid.model()->rowCount(), 5);
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            QVERIFY2(shownText(grid, row, c.descCaption) != QLatin1String("Old year"),
                     "a code of another year is still listed after the send");
        QVERIFY(!visible(window, "cmdReset"));
        QVERIFY(visible(window, "cmdAdd"));
        QCOMPARE(window.mode(), 0);
    }

    // Add, type a new code, send the selected codes to the favourites, Save: one row is added; a later
    // Edit and Save of another row adds none.
    void addSendThenEditAddsOnce() {
        const CodeWindowCase c = codeWindowCases().first();
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const int codeColumn = columnCaptioned(grid, c.codeCaption);
        clickRow(grid, 2, codeColumn);
        press(window, "cmdAdd");
        typeInto(*box(window, c.codeBox), QStringLiteral("N88"));
        typeInto(*box(window, c.descBox), QStringLiteral("Added while sending"));
        press(window, "cmdCpyToCPTFavorites");
        press(window, "cmdSave");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(entry(c, QStringLiteral("N88")), QStringLiteral("N88|Added while sending|2005"));

        const auto before = tableRows(c);
        const QString code = shownText(grid, 3, c.codeCaption);
        clickRow(grid, 3, codeColumn);
        press(window, "cmdEdit");
        typeInto(*box(window, c.descBox), QStringLiteral("Edited after"));
        press(window, "cmdSave");
        QCOMPARE(entry(c, code), code + QStringLiteral("|Edited after|2005"));
        QCOMPARE(entry(c, QStringLiteral("N88")), QStringLiteral("N88|Added while sending|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});
    }

    // An edit in progress when codes are sent goes on over the year's whole list with what the user typed,
    // and its Save writes the row being edited: one of the list (the fourth) or a match of another year
    // found by a search, which the save brings into the list with the year 2005.
    void sendDuringAnEditKeepsTheTypedBoxes_data() {
        QTest::addColumn<QString>("searchFor");
        QTest::addColumn<QString>("description"); // of the row edited
        QTest::addColumn<int>("listedAfter");
        QTest::newRow("a row of the list") << QString() << "Delta" << 5;
        QTest::newRow("a match of another year") << "e"
                                                 << "Old year" << 6;
    }
    void sendDuringAnEditKeepsTheTypedBoxes() {
        QFETCH(QString, searchFor);
        QFETCH(QString, description);
        QFETCH(int, listedAfter);
        const CodeWindowCase c = codeWindowCases().first();
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        if (!searchFor.isEmpty()) {
            search(window, searchFor);
        }
        int row = 0;
        while (row < grid.model()->rowCount() && shownText(grid, row, c.descCaption) != description)
            ++row;
        QVERIFY(row > 0 && row < grid.model()->rowCount());
        const auto before = tableRows(c);
        const QStringList favouritesBefore = m_fixture.db().rows(QStringLiteral("SELECT * FROM lkPalmCPT_T"));
        const QString code = editRow(window, c, row);
        typeInto(*box(window, c.descBox), QStringLiteral("Typed before the send"));
        press(window, "cmdCpyToCPTFavorites");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts().texts().size(), 1);
        QCOMPARE(m_fixture.db().rows(QStringLiteral("SELECT * FROM lkPalmCPT_T")).size(),
                 favouritesBefore.size() + (searchFor.isEmpty() ? 0 : 1));
        QCOMPARE(grid.model()->rowCount(), 5);
        QCOMPARE(window.mode(), 1);
        QCOMPARE(box(window, c.codeBox)->text(), code);
        QCOMPARE(box(window, c.descBox)->text(), QStringLiteral("Typed before the send"));
        QVERIFY2(tableRows(c) == before, "the send wrote the row being edited");

        press(window, "cmdSave");
        QCOMPARE(prompts().texts().size(), 1);
        QCOMPARE(entry(c, code), code + QStringLiteral("|Typed before the send|2005"));
        verifyOthersUntouched(before, tableRows(c), {code});
        QCOMPARE(window.mode(), 0);
        QCOMPARE(grid.model()->rowCount(), listedAfter);
    }

    void favouritesWindows_data() {
        QTest::addColumn<CodeWindowCase>("c");
        for (const CodeWindowCase& c : codeWindowCases())
            if (c.favourites)
                QTest::newRow(qPrintable(c.name)) << c;
    }

    // Click the third row, Sync: that favourite alone is marked for the handheld.
    void syncMarksTheClickedFavourite_data() { favouritesWindows_data(); }
    void syncMarksTheClickedFavourite() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = openWindow(c);
        QTableView& grid = *codeGrid(window);
        const QString flag = c.table == QLatin1String("lkPalmEM_T") ? "EM_Sync_BT" : "CPT_Sync_BT";
        m_fixture.db().exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(c.table, flag));
        const auto before = tableRows(c);
        const QString code = shownText(grid, 2, c.codeCaption);
        clickRow(grid, 2, columnCaptioned(grid, c.codeCaption));
        press(window, "cmdSync");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_fixture.db().rows(
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(c.number, c.table, flag)),
                 QStringList{code});
        verifyOthersUntouched(before, tableRows(c), {code});
    }

    // On a server, another PC holds the new code in the code table and then wants the favourite the save
    // is writing: the server ends the save's transaction as the deadlock's victim. The save runs again
    // once the other PC gives up, and writes the typed favourite and one row of its code, nothing twice.
    void aSaveThatLosesADeadlockRunsAgainWhole_data() { favouritesWindows_data(); }
    void aSaveThatLosesADeadlockRunsAgainWhole() {
        QFETCH(CodeWindowCase, c);
        if (!m_fixture.db().onServer())
            QSKIP("a file lets one writer in at a time: no deadlock to lose");
        const bool em = c.table == QLatin1String("lkPalmEM_T");
        const QString codes = em ? QStringLiteral("lkICD_T") : QStringLiteral("lkCPT_T");
        const QString number = em ? QStringLiteral("ICD_Number_NV") : QStringLiteral("CPT_Number_NV");
        const QString codeRows = QStringLiteral("SELECT * FROM %1 WHERE %2 <> 'N77' ORDER BY 1").arg(codes, number);
        const QStringList codesBefore = m_fixture.db().rows(codeRows);
        CodeTableWindow& window = openWindow(c);
        const auto before = tableRows(c);
        const QString code = editRow(window, c, 2);
        typeInto(*box(window, c.codeBox), QStringLiteral("N77"));
        typeInto(*box(window, c.descBox), QStringLiteral("Typed by hand"));
        if (QTest::currentTestFailed())
            return;

        std::atomic<bool> holding = false;
        std::atomic<bool> gotTheFavourite = false;
        QString otherFailure;
        std::thread otherPc([&] {
            DbConnection other(QStringLiteral("other-pc"));
            try {
                other.open(m_fixture.db().path());
                DbConnection::Transaction transaction(other);
                other.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('N77')").arg(codes, number));
                holding = true;
                // Once the save waits for the code, take the favourite the save holds.
                QElapsedTimer waited;
                waited.start();
                while (waited.elapsed() < 10000) {
                    QSqlQuery waiting = other.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"));
                    if (waiting.next() && waiting.value(0).toInt() > 0)
                        break;
                    QThread::msleep(20);
                }
                other.exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = ?").arg(c.table, c.number), {code});
                gotTheFavourite = true;
            } catch (const BrevoroError& e) {
                otherFailure = e.description();
                holding = true;
            }
            // Not committed: the code stays free for the save's second run.
        });
        QElapsedTimer started;
        started.start();
        while (!holding && started.elapsed() < 10000)
            QThread::msleep(5);
        press(window, "cmdSave");
        otherPc.join();
        QCOMPARE(otherFailure, QString());
        QVERIFY(gotTheFavourite); // the other PC went on: the save was the one the server ended
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(entry(c, QStringLiteral("N77")), QStringLiteral("N77|Typed by hand|2005"));
        verifyOthersUntouched(before, tableRows(c), {code, QStringLiteral("N77")});
        QCOMPARE(m_fixture.db().rows(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = 'N77'").arg(number, codes)),
                 QStringList{"N77"});
        QCOMPARE(m_fixture.db().rows(codeRows), codesBefore);
        QCOMPARE(window.mode(), 0);
    }
};

QTEST_MAIN(UserPathCodeWindows)
#include "tst_userpath_code_windows.moc"
