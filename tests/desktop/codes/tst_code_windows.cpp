// The three code-table windows and the two favourites windows driven by their control names over a
// small code fixture, with scripted prompts.
#include "code_windows_support.h"
#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmCPTFavorites.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/codes/frmSelectSpeciality.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"
#include "support/Legibility.h"
#include "support/InjectedFault.h"
#include "support/UserInput.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace brevoro;

namespace {

// The code tables' rows. Favourites: ICD-9 2 and 3 of 2005 (3
// flagged) and 4 of 2004; CPT 1 and 2 of 2005 (2 flagged) and 3 without a year.
const QString kCodeFixture =
    testing::kCodeTableRows +
    QStringLiteral(
        "INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES "
        "(2, '001.1', 'Fav A', 0, 2005), (3, '001.2', 'Fav B', 1, 2005), (4, '009.9', 'Fav old', 0, 2004);"
        "INSERT INTO lkPalmCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN) VALUES "
        "(1, '10001', 'Fav one', 0, 2005), (2, '10002', 'Fav two', 1, 2005), (3, '10099', 'No year', 0, "
        "NULL)");

// What differs between the three code-table windows, so that one test body can serve them. It is
// separate from testing::CodeWindowCase, which covers the favourites windows too and has no prompt
// texts. The window is held as a function, so it is fetched when a test row runs and not when the
// rows are built; cleanup releases the forms between rows.
struct CodeWindowCase {
    std::function<CodeTableWindow&()> window;
    // emptyCode and emptyDesc are the full prompts expected when that box is empty on Save.
    // oldCode is the number of the 2004 row, which the table holds but the opening list leaves
    // out.
    QString caption, table, key, numberColumn, yearColumn, codeBox, descBox, emptyCode, emptyDesc, oldCode;
};

// The values follow the field order of CodeWindowCase. After the function they are all strings, so
// two swapped values still compile and show up only as a failing test.
CodeWindowCase cptCase() {
    return {[]() -> CodeTableWindow& { return FormSlot<frmCPTCodes>::get(); },
            "CPT Codes",
            "lkCPT_T",
            "CPT_ID",
            "CPT_Number_NV",
            "CPT_Year_IN",
            "txtCPT_Code_NV",
            "txtCPT_Description_NV",
            "The CPT code is required.  Enter the CPT code to save.",
            "The CPT description is required.  Enter the description to save.",
            "10009"};
}
// The ICD-9 prompts say "code number" where the CPT ones say "code", which is why the texts are
// kept per window and not built from a pattern.
CodeWindowCase icdCase() {
    return {[]() -> CodeTableWindow& { return FormSlot<frmICD9Codes>::get(); },
            "ICD9 Codes",
            "lkICD_T",
            "ICD_ID",
            "ICD_Number_NV",
            "ICD_Year_IN",
            "txtICD9_Code_NV",
            "txtICD9_Description_NV",
            "The ICD-9 code number is required.  Enter the ICD-9 code number to save.",
            "The ICD-9 code description is required.  Enter the ICD-9 code description to save.",
            "009.9"};
}
// The modifier window shares the "code number" wording of the ICD-9 prompts, but its code box is
// named without "Code".
CodeWindowCase modifierCase() {
    return {[]() -> CodeTableWindow& { return FormSlot<frmModifiers>::get(); },
            "Modifiers",
            "lkModifier_T",
            "Modifier_ID",
            "Modifier_Number_NV",
            "Modifier_Year_IN",
            "txtModifier_NV",
            "txtModifier_Description_NV",
            "The Modifier code number is required.  Enter the Modifier code number to save.",
            "The Modifier code description is required.  Enter the Modifier code description to save.",
            "99"};
}

} // namespace

// Lets the struct travel through addColumn and QFETCH. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CodeWindowCase)

class CodeWindowsTest : public QObject {
    Q_OBJECT

    testing::CodeWindowFixture m_fixture;

    // Valid between init and cleanup, because the guard behind it is created by the fixture's
    // start and destroyed by its stop.
    ScriptedPrompts& prompts() { return m_fixture.prompts(); }
    // Reads through the fixture and not through the window's recordset, so a check sees what was
    // written and not what the window shows.
    QString stored(const QString& sql) { return m_fixture.db().scalar(sql); }
    QStringList column(const QString& sql) { return m_fixture.db().execScalarColumn(sql); }

    // Matches both type and name. A miss ends the whole test run at once with the control's name,
    // where a null pointer would crash later without saying which control was meant.
    template <typename T> static T* child(QWidget& window, const QString& name) {
        T* widget = window.findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    static void click(QWidget& window, const char* name) {
        QTest::mouseClick(child<QPushButton>(window, QString::fromLatin1(name)), Qt::LeftButton);
    }
    static QTableView* grid(QWidget& window) { return child<QTableView>(window, QStringLiteral("ssugList")); }
    static void selectAll(QWidget& window) { grid(window)->selectAll(); }
    // Selects through the selection model, without mouse events, so the cell-click behaviour of
    // the window stays out of the test. The selection is cleared first because Select adds to what
    // is already selected.
    static void selectRows(QWidget& window, const QList<int>& rows) {
        QTableView* view = grid(window);
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static int gridRows(QWidget& window) { return grid(window)->model()->rowCount(); }
    // prepare comes before show, as in the other tests here that open a window. Waiting for
    // exposure matters to clickCell, which needs a grid that has been laid out.
    static void open(CodeTableWindow& window) {
        window.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Finds a column by its header, so the tests do not depend on column positions. Gives -1 if no
    // header matches.
    static int columnOf(QWidget& window, const QString& caption) {
        QAbstractItemModel* model = grid(window)->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view, whose origin differs by the headers. The cell has to be scrolled into view for the
    // click to land on it.
    static void clickCell(QWidget& window, int row, int column) {
        QTableView* view = grid(window);
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    // Must run before the first init: the fixture's start deletes the application data folder with
    // its contents. Test mode points that location to a separate test folder, without which the
    // user's own files would be removed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls init and cleanup around each data row as well as each test function. A row
    // therefore starts with a fresh database, no layout file and no prompts recorded by the row
    // before it.
    void init() { m_fixture.start(kCodeFixture); }
    void cleanup() { m_fixture.stop(); }

    // The column name "c" must equal the variable name in QFETCH. Other tests call this function
    // to run over the same three windows.
    void codeWindows_data() {
        QTest::addColumn<CodeWindowCase>("c");
        QTest::newRow("CPT") << cptCase();
        QTest::newRow("ICD9") << icdCase();
        QTest::newRow("Modifier") << modifierCase();
    }

    // The list shows the year's codes without the blank row; empty fields are refused in order.
    void codeWindows() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = c.window();
        open(window);
        QCOMPARE(window.windowTitle(), c.caption);
        // The code table holds six filled rows, ids 2 to 7. Five are of 2005; the sixth, of 2004,
        // is not listed.
        QCOMPARE(gridRows(window), 5);
        QCOMPARE(child<QLineEdit>(window, c.codeBox)->maxLength(), 20);

        click(window, "cmdAdd");
        // The mode numbers these tests rely on are 0 for browsing, 1 for editing and 2 for adding.
        QCOMPARE(window.mode(), 2);
        click(window, "cmdSave");
        child<QLineEdit>(window, c.codeBox)->setText(QStringLiteral("N1"));
        click(window, "cmdSave");
        // The first Save met two empty boxes but named only the code; the second, with "N1"
        // entered, named the description. So one Save reports one missing field, and the window
        // stays in add mode for the user to go on.
        QCOMPARE(prompts().texts(), (QStringList{c.emptyCode, c.emptyDesc}));
        QCOMPARE(prompts().records[0].title, QStringLiteral("Required Fields"));
        QCOMPARE(window.mode(), 2);

        child<QLineEdit>(window, c.descBox)->setText(QStringLiteral("New code"));
        click(window, "cmdSave");
        QCOMPARE(window.mode(), 0);
        // The test enters no year, so 2005 was filled in by the save. That also puts the new row
        // within the listed year, and the list grows from 5 to 6.
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'N1'")
                            .arg(c.yearColumn, c.table, c.numberColumn)),
                 QStringLiteral("2005"));
        QCOMPARE(gridRows(window), 6);
    }

    void aCodeOfAnotherYearIsADuplicate_data() { codeWindows_data(); }
    // The list does not show the 2004 code, so the duplicate test has to look at the table itself.
    // For CPT, "10009" is refused although the rows on screen end at "10005".
    void aCodeOfAnotherYearIsADuplicate() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = c.window();
        open(window);
        const QString before = stored(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table));
        click(window, "cmdAdd");
        child<QLineEdit>(window, c.codeBox)->setText(c.oldCode);
        child<QLineEdit>(window, c.descBox)->setText(QStringLiteral("Again"));
        click(window, "cmdSave");
        QCOMPARE(prompts().texts(), QStringList{QStringLiteral("The code ") + c.oldCode +
                                                QStringLiteral(" already exists, code will not be saved")});
        QCOMPARE(prompts().records[0].title, QStringLiteral("Duplicate Record"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), before);
        // A duplicate ends add mode, unlike an empty field, which leaves the window in mode 2.
        QCOMPARE(window.mode(), 0);
    }

    void deletingFiveCodesKeepsTheTwoInUse_data() { codeWindows_data(); }
    // The five listed rows have ids 2 to 6. Charges refer to 3 and 5, so 2, 4 and 6 go. For ICD-9,
    // id 3 is used only in a charge's third diagnosis slot, so a test of the first slot alone
    // would delete it.
    void deletingFiveCodesKeepsTheTwoInUse() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = c.window();
        open(window);
        // The answer has to be scripted before the click, because the confirmation is asked while
        // the click is being handled. The message about codes in use comes second, at index 1.
        prompts().answers = {PromptAnswer::Yes};
        selectAll(window);
        click(window, "cmdDelete");
        // value(1) gives an empty string if the second prompt did not come, so the comparison
        // fails cleanly where an index past the end would crash.
        QCOMPARE(prompts().texts().value(1), QStringLiteral("2 code(s) are in use and cannot be deleted."));
        QCOMPARE(prompts().records.value(1).title,
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        // Id 7 is still there because it was not listed and so not selected. The condition leaves
        // out the blank row with id 1.
        QCOMPARE(column(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > 1 ORDER BY %1").arg(c.key, c.table)),
                 (QStringList{"3", "5", "7"}));
        QCOMPARE(gridRows(window), 2);
        // Keeping two of the five does not cancel the refresh: three codes did go.
        QVERIFY(window.RefreshNeeded);
    }

    void searchFindsEveryYearAndSpacesRunNothing_data() { codeWindows_data(); }
    // First a search of spaces, which counts as empty, then a real one. The real search must go
    // beyond the listed year, because its match is the 2004 row.
    void searchFindsEveryYearAndSpacesRunNothing() {
        QFETCH(CodeWindowCase, c);
        CodeTableWindow& window = c.window();
        open(window);
        child<QLineEdit>(window, QStringLiteral("txtSearch"))->setText(QStringLiteral("   "));
        click(window, "cmdGo");
        QCOMPARE(gridRows(window), 5);
        // The press of Go hides Add even though nothing was searched, and Reset has no search to
        // undo. isHidden reads the button's own state, whatever its parents do.
        QVERIFY(child<QPushButton>(window, QStringLiteral("cmdReset"))->isHidden());
        QVERIFY(child<QPushButton>(window, QStringLiteral("cmdAdd"))->isHidden());

        // The spaces around the word are dropped and case is ignored: " old " finds "Old year". No
        // other description or number in the three tables contains it.
        child<QLineEdit>(window, QStringLiteral("txtSearch"))->setText(QStringLiteral(" old "));
        click(window, "cmdGo");
        QCOMPARE(gridRows(window), 1);
        QCOMPARE(child<QLineEdit>(window, c.codeBox)->text(), c.oldCode);
        QVERIFY(!child<QPushButton>(window, QStringLiteral("cmdReset"))->isHidden());
        click(window, "cmdReset");
        QCOMPARE(gridRows(window), 5);
        QVERIFY(child<QPushButton>(window, QStringLiteral("cmdReset"))->isHidden());
    }

    // The saved number, 10001, is in the table already, on the very row being edited. A duplicate
    // test that ran here would find it and refuse the save, so the empty prompt list shows that it
    // was skipped.
    void editingTheDescriptionSkipsTheDuplicateTest() {
        frmCPTCodes& window = FormSlot<frmCPTCodes>::get();
        open(window);
        // No row is clicked first: opening the window has made the first one, id 2, the current
        // row.
        click(window, "cmdEdit");
        child<QLineEdit>(window, QStringLiteral("txtCPT_Description_NV"))->setText(QStringLiteral("Renamed"));
        click(window, "cmdSave");
        QVERIFY(prompts().texts().isEmpty());
        QCOMPARE(stored(QStringLiteral("SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = 2")),
                 QStringLiteral("Renamed"));

        // Cancel after an edit gives the row back its stored values.
        click(window, "cmdEdit");
        child<QLineEdit>(window, QStringLiteral("txtCPT_Description_NV"))
            ->setText(QStringLiteral("Thrown away"));
        click(window, "cmdCancel");
        QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtCPT_Description_NV"))->text(),
                 QStringLiteral("Renamed"));
        QCOMPARE(stored(QStringLiteral("SELECT CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = 2")),
                 QStringLiteral("Renamed"));
    }

    // Covers both send buttons. The message counts added and present codes separately, and its
    // second sentence is left out when none was present.
    void sendingToTheFavouritesCountsThosePresent() {
        frmCPTCodes& window = FormSlot<frmCPTCodes>::get();
        open(window);
        selectRows(window, {0, 1, 2}); // 10001 and 10002 are favourites of 2005 already
        click(window, "cmdCpyToCPTFavorites");
        QCOMPARE(prompts().texts(),
                 QStringList{
                     "1 CPT code(s) added to Favorites List.\r2 CPT code(s) already exist in the Favorites "
                     "List and were not added."});
        // Code 10003 is the one that was added. As a favourite it has the year 2005 and starts
        // with its sync flag off.
        QCOMPARE(
            stored("SELECT CPT_Year_IN || ':' || CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_Number_NV = '10003'"),
            QStringLiteral("2005:0"));

        frmICD9Codes& icd = FormSlot<frmICD9Codes>::get();
        open(icd);
        // Rows 2 and 3 are 001.3 and 001.4, neither of them a favourite yet, so both are added.
        selectRows(icd, {2, 3});
        click(icd, "cmdCpyToDiagnosis");
        QCOMPARE(prompts().texts().last(), QStringLiteral("2 ICD code(s) added to Favorites List."));
        // Sending is no change of the favourites: Close records none.
        click(icd, "cmdClose");
        QCOMPARE(stored("SELECT UpdateFavorites FROM DEVICESYNCINFO"), QStringLiteral("0"));
    }

    // Add followed by Cancel saves nothing, yet Close writes 1. What counts for this window is
    // that add mode was entered, not that a row was stored.
    void icd9WindowRecordsAChangeOfTheFavouritesOnClose() {
        frmICD9Codes& window = FormSlot<frmICD9Codes>::get();
        open(window);
        click(window, "cmdAdd");
        click(window, "cmdCancel");
        click(window, "cmdClose");
        QCOMPARE(stored("SELECT UpdateFavorites FROM DEVICESYNCINFO"), QStringLiteral("1"));
    }

    // The flags are read as one string of id:flag pairs, so each check also shows that the other
    // rows kept theirs. The subquery puts the ids in order before they are joined. Id 1 is the
    // blank row and id 4 the favourite of 2004; the list shows ids 2 and 3.
    void favouriteFlags() {
        frmEMICDCodes& window = FormSlot<frmEMICDCodes>::get();
        open(window);
        QCOMPARE(gridRows(window), 2);
        const QString flags = QStringLiteral("SELECT group_concat(EM_ID || ':' || EM_Sync_BT, ' ') FROM "
                                             "(SELECT * FROM lkPalmEM_T ORDER BY EM_ID)");
        // Row 0 is id 2. Id 3 was flagged from the start, so the result shows both as 1.
        selectRows(window, {0});
        click(window, "cmdSync");
        QCOMPARE(stored(flags), QStringLiteral("1:0 2:1 3:1 4:0"));
        selectRows(window, {0, 1});
        click(window, "cmdUnSync");
        QCOMPARE(stored(flags), QStringLiteral("1:0 2:0 3:0 4:0"));
        click(window, "cmdSyncAll"); // every year, but never the blank row
        QCOMPARE(stored(flags), QStringLiteral("1:0 2:1 3:1 4:1"));
        // Set directly in the database, because cmdSyncAll leaves the blank row alone. Without
        // this, the next check could not tell whether cmdUnSyncAll reaches that row.
        m_fixture.db().exec(QStringLiteral("UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE EM_ID = 1"));
        click(window, "cmdUnSyncAll"); // every row, the blank one too
        QCOMPARE(stored(flags), QStringLiteral("1:0 2:0 3:0 4:0"));
        click(window, "cmdClose");
        QCOMPARE(stored("SELECT UpdateFavorites FROM DEVICESYNCINFO"), QStringLiteral("1"));
    }

    // A click in a "Synch" cell flips what is stored, also when a HotSync changed it since the list was read.
    void theSynchCellFlipsTheStoredFlag() {
        frmCPTFavorites& window = FormSlot<frmCPTFavorites>::get();
        open(window);
        const int synch = columnOf(window, QStringLiteral("Synch"));
        QVERIFY(synch >= 0);
        const int row = grid(window)->model()->index(0, 0).row();
        // The id is read from the recordset at the grid's row, so the test does not depend on
        // which favourite is listed first.
        const QString id = window.adodcList.Recordset()->value(row, QStringLiteral("CPT_ID")).toString();
        const QString read = QStringLiteral("SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_ID = ") + id;
        const QString before = stored(read);
        // Changes the flag behind the window's back. If 0 was stored, the database now holds 1
        // while the grid still shows 0; the click must turn the stored 1 back into 0. A click that
        // went by the grid would write 1 and fail.
        m_fixture.db().exec(
            QStringLiteral("UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1 - CPT_Sync_BT WHERE CPT_ID = ") + id);
        clickCell(window, row, synch);
        QCOMPARE(stored(read), before);
        // The cell must show the new stored value as well, or the grid and the database would
        // disagree after the click.
        QCOMPARE(grid(window)->model()->index(row, synch).data(Qt::CheckStateRole).toInt() == Qt::Checked,
                 before == QStringLiteral("1"));
        // A click in another column must leave the flag as it is.
        clickCell(window, row, columnOf(window, QStringLiteral("CPT Code")));
        QCOMPARE(stored(read), before);
        // CPT favourites never record a change of the favourites.
        click(window, "cmdSyncAll");
        // Three covers the whole fixture: the two favourites of 2005 and the one without a year,
        // which is not among the year's codes.
        QCOMPARE(stored("SELECT COUNT(*) FROM lkPalmCPT_T WHERE CPT_Sync_BT = 1"), QStringLiteral("3"));
        click(window, "cmdClose");
        QCOMPARE(stored("SELECT UpdateFavorites FROM DEVICESYNCINFO"), QStringLiteral("0"));
    }

    // Saving a new favourite writes to two tables: the favourite itself, and a row in the ICD code
    // table if the number is not held there.
    void aSavedFavouriteCompletesTheCodeTable() {
        frmEMICDCodes& window = FormSlot<frmEMICDCodes>::get();
        open(window);
        click(window, "cmdAdd");
        child<QLineEdit>(window, QStringLiteral("txtEM_Code_NV"))->setText(QStringLiteral("777.7"));
        child<QLineEdit>(window, QStringLiteral("txtEM_Description_NV"))->setText(QStringLiteral("Lucky"));
        click(window, "cmdSave");
        QCOMPARE(
            stored("SELECT ICD_Desc_NV || ':' || ICD_Year_IN FROM lkICD_T WHERE ICD_Number_NV = '777.7'"),
            QStringLiteral("Lucky:2005"));
        QCOMPARE(
            stored("SELECT EM_Year_IN || ':' || EM_Sync_BT FROM lkPalmEM_T WHERE EM_Number_NV = '777.7'"),
            QStringLiteral("2005:0"));
        QVERIFY(window.RefreshNeeded);

        // A favourite whose number the code table holds in any year adds nothing there.
        click(window, "cmdAdd");
        child<QLineEdit>(window, QStringLiteral("txtEM_Code_NV"))->setText(QStringLiteral("009.9"));
        child<QLineEdit>(window, QStringLiteral("txtEM_Description_NV"))->setText(QStringLiteral("Again"));
        click(window, "cmdSave");
        QCOMPARE(stored("SELECT COUNT(*) FROM lkICD_T WHERE ICD_Number_NV = '009.9'"), QStringLiteral("1"));
        // Two rows, because 009.9 was already a favourite of 2004. Here a number of another year
        // is no bar to saving, unlike in the code-table windows, which refuse it as a duplicate.
        QCOMPARE(stored("SELECT COUNT(*) FROM lkPalmEM_T WHERE EM_Number_NV = '009.9'"), QStringLiteral("2"));
    }

    // The default width of a column gives way to its caption: "Modifier Code" is never cut.
    void theLayoutFileIsWrittenAndReadBack() {
        // A pointer and not a reference, because the window is released halfway and a second one
        // takes its place.
        frmModifiers* window = &FormSlot<frmModifiers>::get();
        open(*window);
        QHeaderView* header = grid(*window)->horizontalHeader();
        const int code = columnOf(*window, QStringLiteral("Modifier Code"));
        QVERIFY(header->sectionSize(code) >= 100);
        header->resizeSection(code, 180);
        // Releasing the form ends the first window, so the 180 pixels found below can only have
        // come through the stored layout.
        FormSlot<frmModifiers>::release();
        window = &FormSlot<frmModifiers>::get();
        open(*window);
        QCOMPARE(grid(*window)->horizontalHeader()->sectionSize(code), 180);
    }

    // A HotSync while a favourite is edited: the list keeps its row, the user's description and the
    // HotSync's code and flag are both saved, onto the row the user chose.
    void aHotSyncDuringAnEditKeepsBothChanges() {
        frmEMICDCodes& window = FormSlot<frmEMICDCodes>::get();
        window.prepare();
        testing::showForInput(window);
        QTableView& view = *grid(window);
        const int codeColumn = testing::columnCaptioned(view, QStringLiteral("ICD-9 Code"));
        // Makes sure that row 1 is the favourite with id 3, since the update below and the final
        // check go by that id.
        QCOMPARE(testing::shownText(view, 1, QStringLiteral("ICD-9 Code")), QStringLiteral("001.2"));
        testing::clickRow(view, 1, codeColumn);
        testing::press(window, "cmdEdit");
        testing::typeInto(*child<QLineEdit>(window, QStringLiteral("txtEM_Description_NV")),
                          QStringLiteral("Typed during the HotSync"));

        // Changes fields the user has not touched, code and flag, and adds a favourite, so the
        // reread list differs from the one the edit began with.
        m_fixture.db().exec(
            QStringLiteral("UPDATE lkPalmEM_T SET EM_Sync_BT = 0, EM_Number_NV = '001.25' WHERE EM_ID = 3;"
                           "INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) "
                           "VALUES (8, '486', 'Pneumonia', 1, 2005)"));
        // The refresh must not end the edit. The code box takes the new 001.25, while the
        // description box keeps the typed text.
        refreshOpenWindows();
        QCOMPARE(window.mode(), 1);
        QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtEM_Code_NV"))->text(), QStringLiteral("001.25"));
        QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtEM_Description_NV"))->text(),
                 QStringLiteral("Typed during the HotSync"));

        testing::press(window, "cmdSave");
        QVERIFY(prompts().texts().isEmpty());
        // Rows 2, 4 and 8 are compared too, to show that the save touched id 3 alone. No prompt
        // came, because user and HotSync had changed different fields.
        QCOMPARE(
            m_fixture.db().rows(QStringLiteral("SELECT * FROM lkPalmEM_T WHERE EM_ID > 1 ORDER BY EM_ID")),
            (QStringList{"2|001.1|Fav A|0|2005|0", "3|001.25|Typed during the HotSync|0|2005|0",
                         "4|009.9|Fav old|0|2004|0", "8|486|Pneumonia|1|2005|0"}));
        // An edited favourite is not added to the code table, unlike a new one, and neither is the
        // row that came with the HotSync.
        QCOMPARE(stored("SELECT COUNT(*) FROM lkICD_T WHERE ICD_Number_NV IN ('001.25', '486')"),
                 QStringLiteral("0"));
    }

    // Where the HotSync and the user changed one field, the user is asked before anything is written.
    void anEditAndAHotSyncOfOneFieldAskFirst() {
        // The same conflict is answered twice in one edit: No must leave both the database and the
        // edit standing, so that a second Save can ask again and be answered with Yes.
        frmEMICDCodes& window = FormSlot<frmEMICDCodes>::get();
        window.prepare();
        testing::showForInput(window);
        QTableView& view = *grid(window);
        testing::clickRow(view, 1, testing::columnCaptioned(view, QStringLiteral("ICD-9 Code")));
        testing::press(window, "cmdEdit");
        testing::typeInto(*child<QLineEdit>(window, QStringLiteral("txtEM_Description_NV")),
                          QStringLiteral("Mine"));
        m_fixture.db().exec(
            QStringLiteral("UPDATE lkPalmEM_T SET EM_Desc_NV = 'From the handheld' WHERE EM_ID = 3"));
        refreshOpenWindows();

        const QString row3 =
            QStringLiteral("SELECT EM_Number_NV || '|' || EM_Desc_NV FROM lkPalmEM_T WHERE EM_ID = 3");
        // The stored text stays and the window remains in mode 1, so the user can still change the
        // entry or save it later.
        prompts().answers = {PromptAnswer::No};
        testing::press(window, "cmdSave");
        QCOMPARE(
            prompts().texts(),
            QStringList{"While you were editing, this record was changed in the database (by a HotSync):\r\n"
                        "\r\nDescription is now \"From the handheld\"; you typed \"Mine\".\r\n\r\n"
                        "Save what you typed over it?"});
        QCOMPARE(prompts().records[0].icon, PromptIcon::Question);
        QCOMPARE(stored(row3), QStringLiteral("001.2|From the handheld"));
        QCOMPARE(window.mode(), 1);

        // Now the typed text replaces the stored one and the edit ends. Id 2 is checked as well,
        // because a save that lost its row after the refresh could have written to the first one.
        prompts().answers = {PromptAnswer::Yes};
        testing::press(window, "cmdSave");
        QCOMPARE(stored(row3), QStringLiteral("001.2|Mine"));
        QCOMPARE(stored("SELECT EM_Desc_NV FROM lkPalmEM_T WHERE EM_ID = 2"), QStringLiteral("Fav A"));
        QCOMPARE(window.mode(), 0);
    }

    void aFailedSaveWritesNothing_data() {
        QTest::addColumn<testing::CodeWindowCase>("c");
        QTest::addColumn<QString>("refusedTable"); // a write the database refuses: its table and event
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("tableNow");
        QTest::addColumn<QStringList>("expected");
        // The rows below pick windows by position: 0 is CPT Codes and 3 is ICD-9 Favorites. A
        // change of order in codeWindowCases would pair them with the wrong tables and queries.
        const auto cases = testing::codeWindowCases();
        // The code is written before the description: a refused description must take the code back too.
        QTest::newRow("edit of code and description")
            << cases[0]
            << "lkCPT_T" << "UPDATE OF CPT_Desc_NV"
            << false
            << "SELECT CPT_Number_NV || '|' || CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID > 1 ORDER BY CPT_ID"
            << QStringList{"10001|Alpha", "10002|Beta",    "10003|Gamma",
                           "10004|Delta", "10005|Epsilon", "10009|Old year"};
        // A new favourite and its code in the code table are one save.
        QTest::newRow("favourite and its code")
            << cases[3]
            << "lkICD_T" << "INSERT"
            << true << "SELECT COUNT(*) FROM lkPalmEM_T WHERE EM_Number_NV = 'N9'" << QStringList{"0"};
    }
    // The refusal is set up before the window opens, then an entry is typed and saved. The error
    // prompt, the table's content and the window's state are checked in turn.
    void aFailedSaveWritesNothing() {
        QFETCH(testing::CodeWindowCase, c);
        QFETCH(QString, refusedTable);
        QFETCH(QString, refusal);
        QFETCH(bool, adding);
        QFETCH(QString, tableNow);
        QFETCH(QStringList, expected);
        test::failWrites(m_fixture.db().path(), refusedTable, refusal);
        CodeTableWindow& window = c.open();
        window.prepare();
        testing::showForInput(window);
        QTableView& view = *grid(window);
        if (adding) {
            testing::press(window, "cmdAdd");
        } else {
            // Row 2 is 10003, Gamma. If the code had been kept while the description was refused,
            // the table would now show N9 in its place.
            testing::clickRow(view, 2, testing::columnCaptioned(view, c.codeCaption));
            testing::press(window, "cmdEdit");
        }
        testing::typeInto(*child<QLineEdit>(window, c.codeBox), QStringLiteral("N9"));
        testing::typeInto(*child<QLineEdit>(window, c.descBox), QStringLiteral("Refused"));
        testing::press(window, "cmdSave");
        QCOMPARE(prompts().records.size(), 1);
        // Only the start of the message is compared, since the rest depends on the error that was
        // raised.
        QVERIFY(prompts().texts()[0].startsWith(
            QStringLiteral("An unexpected error occurred when saving the record:")));
        QCOMPARE(prompts().records[0].icon, PromptIcon::Exclamation);
        QCOMPARE(column(tableNow), expected);
        // The window is as the failure found it: the user can change the entry and save again.
        QCOMPARE(window.mode(), adding ? 2 : 1);
        QCOMPARE(child<QLineEdit>(window, c.codeBox)->text(), QStringLiteral("N9"));
        QCOMPARE(child<QLineEdit>(window, c.descBox)->text(), QStringLiteral("Refused"));
    }

    // Five windows in five modes give 25 rows, each named after its window and mode, so a failure
    // says where to look.
    void legibility_data() {
        QTest::addColumn<testing::CodeWindowCase>("c");
        QTest::addColumn<QString>("mode");
        for (const testing::CodeWindowCase& c : testing::codeWindowCases())
            for (const char* mode : {"browse", "add", "edit", "search", "search then click"})
                QTest::newRow(qPrintable(c.name + QStringLiteral(": ") + QLatin1String(mode)))
                    << c << QString::fromLatin1(mode);
    }

    // Every input has a name, and every caption, button and header fits, in each mode, at the size the
    // window opens with, 10305 by 6600 twips (also its smallest), and when the user tries to make it
    // smaller.
    void legibility() {
        QFETCH(testing::CodeWindowCase, c);
        QFETCH(QString, mode);
        CodeTableWindow& window = c.open();
        window.prepare();
        testing::showForInput(window);
        QTableView& view = *grid(window);
        const int codeColumn = testing::columnCaptioned(view, c.codeCaption);
        if (mode == QLatin1String("add")) {
            testing::press(window, "cmdAdd");
            // Twenty wide letters, as many as the code boxes of the code-table windows accept, are
            // the hardest text to fit.
            testing::typeInto(*child<QLineEdit>(window, c.codeBox), QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
        } else if (mode == QLatin1String("edit")) {
            testing::clickRow(view, 1, codeColumn);
            testing::press(window, "cmdEdit");
        } else if (mode.startsWith(QLatin1String("search"))) {
            // The letter "a" occurs in at least two rows of each window's table, so row 1 exists
            // for the click that may follow.
            testing::typeInto(*child<QLineEdit>(window, QStringLiteral("txtSearch")), QStringLiteral("a"));
            testing::press(window, "cmdGo");
            if (mode.endsWith(QLatin1String("click")))
                testing::clickRow(view, 1, codeColumn);
        }
        // A check that fails inside a helper returns from that helper only. Stopping here keeps a
        // window in the wrong mode from being judged.
        if (QTest::currentTestFailed())
            return;
        QStringList problems = testing::legibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The columns fit the grid: no click on a row scrolls the code column's caption out of sight.
        QVERIFY(view.horizontalHeader()->length() <= view.viewport()->width());
        // The size asked for lies below the minimum, so Qt holds the window at its minimum size.
        // The pending events are handled first, so that the layout has settled before the second
        // check.
        window.resize(200, 150);
        QApplication::processEvents();
        QCOMPARE(window.size(), window.minimumSize());
        problems = testing::legibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // What a screen reader says on entering each input: the words of the label beside it.
    void screenReaderNames_data() {
        QTest::addColumn<testing::CodeWindowCase>("c");
        QTest::addColumn<QStringList>("names");
        const auto cases = testing::codeWindowCases();
        QTest::newRow("CPT Codes") << cases[0] << QStringList{"CPT Code:", "Description:", "Search:"};
        QTest::newRow("ICD9 Codes") << cases[1] << QStringList{"ICD9 Code:", "Description:", "Search:"};
        QTest::newRow("Modifiers") << cases[2] << QStringList{"Modifier:", "Description:", "Search:"};
        QTest::newRow("ICD-9 Favorites")
            << cases[3] << QStringList{"ICD-9 Code:", "Description:", "Search:", "Synch"};
        QTest::newRow("CPT Favorites")
            << cases[4] << QStringList{"CPT Code:", "Description:", "Search:", "Synch"};
    }
    void screenReaderNames() {
        // The favourites windows have one input more, the sync check box, so their expected lists
        // hold four names instead of three. The order of the inputs has to match the order of the
        // names.
        QFETCH(testing::CodeWindowCase, c);
        QFETCH(QStringList, names);
        CodeTableWindow& window = c.open();
        window.prepare();
        testing::showForInput(window);
        QStringList inputs{c.codeBox, c.descBox, QStringLiteral("txtSearch")};
        if (c.favourites)
            inputs << QStringLiteral("chkSync");
        QStringList spoken;
        for (const QString& input : inputs) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child<QWidget>(window, input));
            // An input without an accessible interface adds an empty string, so the list keeps its
            // length and the comparison fails at that input.
            spoken << (face ? face->text(QAccessible::Name) : QString());
        }
        QCOMPARE(spoken, names);
    }

    // OK without a choice must leave the picker open and the preferences untouched. Once a listed
    // specialty is entered, OK closes the picker and stores that specialty's table name.
    void theSpecialtyPickerNeedsAChoice() {
        frmSelectSpeciality picker;
        picker.prepare();
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        click(picker, "cmdOK");
        QVERIFY(picker.isVisible());
        QCOMPARE(stored("SELECT count(*) FROM Prefs_T WHERE CPT_Speciality_DB_NV IS NULL"), QStringLiteral("1"));
        child<MultiColumnCombo>(picker, QStringLiteral("SSOleDBCombo1"))
            ->setText(QStringLiteral("Pulmonology"));
        click(picker, "cmdOK");
        QVERIFY(!picker.isVisible());
        QCOMPARE(stored("SELECT ICD_Speciality_DB_NV FROM Prefs_T"), QStringLiteral("spPulmonology_ICD_T"));
    }
};

// Supplies main with an application object. The moc output is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CodeWindowsTest)
#include "tst_code_windows.moc"
