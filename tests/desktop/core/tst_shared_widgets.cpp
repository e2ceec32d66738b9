// The shared widgets driven by their control names as a window's test drives them: the multi-column
// combo (pick, type-ahead, rebinding) and the record navigator. The date edit has its own test.
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/RecordNavigator.h"
#include "desktop/core/ResultSet.h"
#include "tests/support/Controls.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brevoro;

namespace {

using brevoro::testing::child;

// A code list as the code commands return it: identifier, number, description, year, inactive flag.
void loadCodes(ResultSet& rs, const QList<QPair<int, QString>>& codes) {
    // The pair (10, "120") becomes the row 10, "120", "Description of 120", 2005, false. The tests
    // address these columns by position, 0 to 4, so their order matters.
    QVector<QVariantList> rows;
    for (const auto& [id, number] : codes)
        rows.append({id, number, QStringLiteral("Description of ") + number, 2005, false});
    rs.load({QStringLiteral("CPT_ID"), QStringLiteral("CPT_Number_NV"), QStringLiteral("CPT_Desc_NV"),
             QStringLiteral("CPT_Year_IN"), QStringLiteral("CPT_Inactive_BT")},
            rows);
}

// Clicks a row of the open drop-down, as the user picks it.
void pickRow(MultiColumnCombo& combo, int row) {
    // A failed wait in this helper returns only from the helper; the calling test goes on to its
    // own comparisons.
    combo.showPopup();
    QTableView* view = combo.dropDownView();
    QTRY_VERIFY(view->isVisible());
    // Aims at the display column because the bound one may be hidden, and a hidden column has no
    // rectangle to click.
    const QModelIndex index = view->model()->index(row, combo.displayColumn());
    const QRect rect = view->visualRect(index);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
}

} // namespace

// Exercises MultiColumnCombo and RecordNavigator in a real, shown window. init() gives every test
// the same combo over three codes, 120, 125 and 130 with identifiers 10, 11 and 12; tests needing
// other data reload that set or build a further widget in the same window. Text() is compared with
// the display column and Value() with the bound one, so a test shows both what the user sees and
// what would be stored.
class SharedWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // A child of the window, like the combo, so that both go when the window is reset.
        codes = new ResultSet(QStringLiteral("rsCPTList"), window.get());
        loadCodes(*codes,
                  {{10, QStringLiteral("120")}, {11, QStringLiteral("125")}, {12, QStringLiteral("130")}});
        combo = new MultiColumnCombo(QStringLiteral("ssoledbcboCPT_Code_NV"), window.get());
        combo->setList(codes);
        // Value() comes from the identifier in column 0, hidden below, while column 1 supplies the
        // text that is shown and searched.
        combo->setBoundColumn(0);
        combo->setDisplayColumn(1);
        combo->setColumnHidden(0, true);
        combo->setColumnCaption(1, QStringLiteral("CPT Code"));
        combo->setColumnCaption(2, QStringLiteral("CPT Description"));
        combo->setColumnHidden(3, true);
        combo->setColumnHidden(4, true);
        combo->setTypeAhead(true);
        layout->addWidget(combo);
        window->show();
        // Keyboard focus and the drop-down need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Also deletes codes and combo through their parent; both pointers are stale until the next
    // init().
    void cleanup() { window.reset(); }

    // Typing 1 shows 120 with "20" selected, so the next key replaces the completed part. 2 gives
    // "12" and again 120; 7 would give "127", which no code starts with, and is dropped; 5 gives
    // 125 in full; 9 is dropped again.
    void typingCompletesSelectsAndDropsCharacters() {
        auto& box = *child<MultiColumnCombo>(*window, "ssoledbcboCPT_Code_NV");
        QSignalSpy edited(&box, &MultiColumnCombo::edited);
        box.lineEdit()->setFocus();
        QTest::keyClick(box.lineEdit(), Qt::Key_1);
        QCOMPARE(box.Text(), QStringLiteral("120"));
        QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("20"));
        QTest::keyClick(box.lineEdit(), Qt::Key_2);
        QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("0"));
        QTest::keyClick(box.lineEdit(), Qt::Key_7); // no code continues 127
        QCOMPARE(box.Text(), QStringLiteral("120"));
        QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("0"));
        QTest::keyClick(box.lineEdit(), Qt::Key_5);
        QCOMPARE(box.Text(), QStringLiteral("125"));
        QVERIFY(!box.lineEdit()->hasSelectedText());
        QTest::keyClick(box.lineEdit(), Qt::Key_9); // the same text again
        QCOMPARE(box.Text(), QStringLiteral("125"));
        QCOMPARE(box.Value().toInt(), 11);
        QCOMPARE(codes->currentRow(), 1);
        // One signal for each of the keys 1, 2, 7, 5 and 9: a dropped key counts as an edit too,
        // even where the text ends up unchanged.
        QCOMPARE(edited.count(), 5);

        QTest::keyClick(box.lineEdit(), Qt::Key_Backspace); // deleting never searches
        QCOMPARE(box.Text(), QStringLiteral("12"));
        // "12" is only the start of codes and not a code itself, so no row stands behind the text.
        QVERIFY(box.Value().isNull());
    }

    // Every code of a list like the installed ICD-9 codes, typed key by key as a person types it, ends
    // as that code: a longer code under a shorter one with the same start (427.31 under 427.1) included.
    void typingEachKeyOfACodeEndsOnThatCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The index of the expected code in the numbers list of the test; its identifier is 100
        // more.
        QTest::addColumn<int>("row");
        QTest::newRow("427.31 below 427.1") << "427.31" << "427.31" << 4;
        QTest::newRow("427.32 after 427.31") << "427.32" << "427.32" << 5;
        QTest::newRow("427.1 before longer codes") << "427.1" << "427.1" << 3;
        QTest::newRow("428.0 after the 427 block") << "428.0" << "428.0" << 8;
        QTest::newRow("428.23 after 428.21") << "428.23" << "428.23" << 10;
        QTest::newRow("427.3 completes to the first") << "427.3" << "427.31" << 4;
        // At "427." the box shows 427.1; typing 4 over the completed 1 makes "427.4", which no
        // code starts with, so the box falls back to 427.1 in row 3.
        QTest::newRow("427.4 drops the 4") << "427.4" << "427.1" << 3;
    }
    void typingEachKeyOfACodeEndsOnThatCode() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, row);
        // The order matters, as the first code with the typed start wins: "427.3" completes to
        // 427.31 and not to 427.32, which follows it.
        const QStringList numbers{"401.1",  "401.9", "424.1",  "427.1",  "427.31", "427.32",
                                  "427.5",  "427.89", "428.0", "428.21", "428.23", "429.3"};
        // Identifiers start at 100, so that a value mixed up with a row number would show: row 4
        // must give 104.
        QList<QPair<int, QString>> rows;
        for (int i = 0; i < numbers.size(); ++i)
            rows.append({100 + i, numbers[i]});
        loadCodes(*codes, rows);
        combo->setList(codes);
        combo->setText(QStringLiteral("429.3")); // a code shown before the user types over it
        QLineEdit* edit = combo->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus(Qt::MouseFocusReason);
        // Selects the old code whole, so the first typed key replaces it and does not land inside
        // it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QCOMPARE(combo->Text(), shown);
        QCOMPARE(combo->Value().toInt(), 100 + row);
        QCOMPARE(codes->currentRow(), row);
        // Nothing left over runs later and changes the text once the keys are in.
        QApplication::processEvents();
        QCOMPARE(combo->Text(), shown);
    }

    void textSetByCodeIsCompletedWithoutSignals() {
        QSignalSpy edited(combo, &MultiColumnCombo::edited);
        QSignalSpy picked(combo, &MultiColumnCombo::picked);
        // The longest start that any code shares with "12999" is "12", and the first code with it
        // is 120, whose identifier is 10.
        combo->setText(QStringLiteral("12999"));
        QCOMPARE(combo->Text(), QStringLiteral("120"));
        QCOMPARE(combo->Value().toInt(), 10);
        combo->setText(QStringLiteral("130"));
        QCOMPARE(combo->Value().toInt(), 12);
        // Empty text stays empty: it is not completed to the first code, although every code would
        // match it.
        combo->setText(QString());
        QCOMPARE(combo->Text(), QString());
        QCOMPARE(edited.count(), 0);
        QCOMPARE(picked.count(), 0);
    }

    // The signal carries the row in the list, here 2, while Value() gives that row's identifier,
    // 12.
    void pickShowsTheRowAndReportsIt() {
        QSignalSpy picked(combo, &MultiColumnCombo::picked);
        QSignalSpy droppingDown(combo, &MultiColumnCombo::droppingDown);
        pickRow(*combo, 2);
        QCOMPARE(droppingDown.count(), 1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 2);
        QCOMPARE(combo->Text(), QStringLiteral("130"));
        QCOMPARE(combo->Value().toInt(), 12);
    }

    void arrowKeyOpensTheListWithoutChangingTheText() {
        combo->setText(QStringLiteral("125"));
        // Sent to the combo itself and not to its line edit. A plain combo box would step to the
        // next entry on this key; here the list opens with the shown code's row current.
        QTest::keyClick(combo, Qt::Key_Down);
        QTRY_VERIFY(combo->dropDownView()->isVisible());
        QCOMPARE(combo->Text(), QStringLiteral("125"));
        QCOMPARE(combo->dropDownView()->currentIndex().row(), 1);
        combo->hidePopup();
    }

    void dropDownShowsTheCaptionedColumnsOnly() {
        combo->showPopup();
        QTableView* view = combo->dropDownView();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(view->isColumnHidden(0));
        QVERIFY(!view->isColumnHidden(1));
        QVERIFY(!view->isColumnHidden(2));
        QVERIFY(view->isColumnHidden(3));
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("CPT Code"));
        QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CPT Description"));
        combo->hidePopup();
    }

    void rerunListKeepsTextColumnsAndTypeAhead() {
        combo->setText(QStringLiteral("125"));
        // Closing the set takes the rows away, yet the text must survive until the list is bound
        // again.
        codes->close();
        QCOMPARE(combo->Text(), QStringLiteral("125"));
        loadCodes(*codes, {{20, QStringLiteral("125")}, {21, QStringLiteral("200")}});
        combo->setList(codes); // the window binds the list again after running its command
        QCOMPARE(combo->Text(), QStringLiteral("125"));
        // The same code now has identifier 20 where it had 11, so the value must be looked up in
        // the new rows and not kept from the old ones.
        QCOMPARE(combo->Value().toInt(), 20);
        QVERIFY(combo->dropDownView()->isColumnHidden(0));
        QCOMPARE(combo->columnCaption(1), QStringLiteral("CPT Code"));
        // The length of "125". It decides the next step: "2" is a single character against a
        // remembered three and is left as it is, while "20" after it is completed to 200.
        QCOMPARE(combo->typeAheadState().rememberedLength, 3); // not reset by rebinding
        combo->setText(QStringLiteral("2"));
        QCOMPARE(combo->Text(), QStringLiteral("2")); // one character over a longer text does not search
        combo->setText(QStringLiteral("20"));
        QCOMPARE(combo->Text(), QStringLiteral("200"));
    }

    // The combo sits on a plain item model here, and rows are added, changed and removed without
    // calling setList() again, so a search must not rely on what it knew of the earlier rows.
    void typeAheadFindsCodesAddedToOrChangedInTheList() {
        QStandardItemModel list(0, 2);
        for (const char* number : {"120", "130"})
            list.appendRow({new QStandardItem(QStringLiteral("id")), new QStandardItem(QString::fromLatin1(number))});
        // Declared after the list, so it is destroyed first; being a local, it also leaves its
        // parent before cleanup() deletes the window and its children.
        MultiColumnCombo box(QStringLiteral("ssoledbcboModifier_NV"), window.get());
        box.setList(&list);
        box.setDisplayColumn(1);
        box.setTypeAhead(true);
        box.setText(QStringLiteral("14"));
        // Neither 120 nor 130 starts with "14"; the 4 is dropped, and "1" finds 120 first.
        QCOMPARE(box.Text(), QStringLiteral("120"));
        list.appendRow({new QStandardItem(QStringLiteral("id")), new QStandardItem(QStringLiteral("140"))});
        // Emptied before each further search, because the length of the previous text influences
        // whether a new one is searched.
        box.setText(QString());
        box.setText(QStringLiteral("14"));
        QCOMPARE(box.Text(), QStringLiteral("140"));
        // Turns 120 into 150 in place, so the list now reads 150, 130, 140.
        list.setData(list.index(0, 1), QStringLiteral("150"));
        box.setText(QString());
        box.setText(QStringLiteral("15"));
        QCOMPARE(box.Text(), QStringLiteral("150"));
        list.removeRow(0);
        box.setText(QString());
        box.setText(QStringLiteral("15"));
        QCOMPARE(box.Text(), QStringLiteral("130")); // 150 is gone: the 5 is dropped again
    }

    void typingIntoAClosedListChangesNothing() {
        codes->close();
        // With no rows nothing can match, but the character is kept: dropping it would leave the
        // user unable to type at all.
        combo->setText(QStringLiteral("7"));
        QCOMPARE(combo->Text(), QStringLiteral("7"));
    }

    void displayColumnDiffersFromTheBoundColumn() {
        QStandardItemModel genders(0, 2);
        genders.setHorizontalHeaderLabels({QStringLiteral("Gender_TI"), QStringLiteral("Gender")});
        const QStringList names{QStringLiteral("Female"), QStringLiteral("Male"),
                                QStringLiteral("Unspecified")};
        for (int i = 0; i < names.size(); ++i)
            genders.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(names[i])});
        MultiColumnCombo gender(QStringLiteral("ssoledbcboGender_CH"), window.get());
        gender.setList(&genders);
        gender.setBoundColumn(0);
        gender.setDisplayColumn(1);
        window->layout()->addWidget(&gender);
        gender.show();
        pickRow(gender, 1);
        QCOMPARE(gender.Text(), QStringLiteral("Male"));
        QCOMPARE(gender.Value().toString(), QStringLiteral("1"));
        // Searches the bound column, so "2" finds the third row and shows its name.
        gender.setValue(QStringLiteral("2"));
        QCOMPARE(gender.Text(), QStringLiteral("Unspecified"));
        // No row is bound to "9", so the text is emptied and the former "Unspecified" does not
        // stay on screen.
        gender.setValue(QStringLiteral("9"));
        QCOMPARE(gender.Text(), QString());
    }

    void listBoundToAHiddenColumnOpensWithEveryRowInFullWidth() {
        // A physician list: the identifier is bound and hidden, the names are shown; the column widths
        // were set while the combo still had its unlaid-out width.
        QStandardItemModel physicians(0, 3);
        physicians.setHorizontalHeaderLabels(
            {QStringLiteral("Physician_ID"), QStringLiteral("Last"), QStringLiteral("First")});
        for (int i = 1; i <= 4; ++i)
            physicians.appendRow({new QStandardItem(QString::number(i)),
                                  new QStandardItem(QStringLiteral("Last%1").arg(i)),
                                  new QStandardItem(QStringLiteral("First%1").arg(i))});
        const QString longName = QStringLiteral("Bartholomew-Alexander");
        // Replaces the first name of the third physician; the model takes the new item and deletes
        // the old one.
        physicians.setItem(2, 2, new QStandardItem(longName));
        MultiColumnCombo pcp(QStringLiteral("SSOleDBComboPhysician"), window.get());
        pcp.setList(&physicians);
        pcp.setBoundColumn(0);
        pcp.setColumnHidden(0, true);
        // The set widths add up to 60 pixels against a combo at least 300 wide, so the open list
        // has to stretch its columns.
        pcp.setColumnWidth(1, 40);
        pcp.setColumnWidth(2, 20);
        pcp.setMinimumWidth(300);
        window->layout()->addWidget(&pcp);
        pcp.show();
        QTableView* view = pcp.dropDownView();
        // Opened twice because widths worked out from the previous opening's result would grow
        // each time.
        for (int opening = 0; opening < 2; ++opening) {
            pcp.showPopup();
            QTRY_VERIFY(view->isVisible());
            const int last = physicians.rowCount() - 1;
            // The lower edge of the last row must lie within the viewport, which means that all
            // four rows show without scrolling.
            QVERIFY2(view->rowViewportPosition(last) + view->rowHeight(last) <= view->viewport()->height(),
                     "the last row lies outside the open list");
            // The two visible columns fill the list exactly, with neither an empty strip nor a
            // part to scroll to.
            QCOMPARE(view->columnWidth(1) + view->columnWidth(2), view->viewport()->width());
            QVERIFY(view->width() < 2 * pcp.width()); // opening again does not widen the list
            // A name longer than its column's set width is shown whole.
            const QRect cell = view->visualRect(view->model()->index(2, 2));
            QVERIFY2(view->fontMetrics().horizontalAdvance(longName) < cell.width(), "the long name is cut");
            QVERIFY(view->viewport()->rect().contains(cell));
            // No caption was set: the names open without a header of field names over them.
            QVERIFY(view->horizontalHeader()->isHidden());
            QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QString());
            pcp.hidePopup();
        }
    }

    void navigatorMovesItsResultSet() {
        ResultSet visits(QStringLiteral("rsNumVisits"));
        visits.load({QStringLiteral("Visit_ID")}, {{7}, {8}, {9}});
        RecordNavigator adodcVisit(QStringLiteral("adodcVisit"), window.get());
        // Without a result set there is nothing to move in, so the buttons stay disabled until one
        // is bound.
        QVERIFY(!child<QToolButton>(adodcVisit, "cmdNext")->isEnabled());
        QVERIFY(!adodcVisit.holdsResultSet());
        adodcVisit.setRecordset(&visits);
        QVERIFY(adodcVisit.holdsResultSet());
        QVERIFY(child<QToolButton>(adodcVisit, "cmdNext")->isEnabled());

        QList<QPair<RecordNavigator::MoveReason, int>> moves; // reason and the row the handler saw
        connect(&adodcVisit, &RecordNavigator::moveComplete, this, [&](RecordNavigator::MoveReason reason) {
            // Read while the signal is being delivered, when a move past either end still shows;
            // after the click the row is already back inside the set.
            moves.append({reason, visits.currentRow()});
        });
        QTest::mouseClick(child<QToolButton>(adodcVisit, "cmdNext"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(adodcVisit, "cmdLast"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(adodcVisit, "cmdNext"), Qt::LeftButton);
        QCOMPARE(visits.currentRow(), 2); // back on the last row
        QTest::mouseClick(child<QToolButton>(adodcVisit, "cmdFirst"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(adodcVisit, "cmdPrevious"), Qt::LeftButton);
        QCOMPARE(visits.currentRow(), 0); // back on the first row

        using R = RecordNavigator::MoveReason;
        // Starting on row 0 of three: Next reaches 1, Last 2, Next the position after the end, 3,
        // which is then taken back to 2; First gives 0 and Previous the position before the start,
        // -1, taken back to 0.
        const QList<QPair<R, int>> expected{
            {R::Next, 1}, {R::Last, 2}, {R::Next, 3}, {R::First, 0}, {R::Previous, -1}};
        QCOMPARE(moves, expected);

        adodcVisit.setCaption(QStringLiteral("Visit 1 of 3"));
        QCOMPARE(child<QLabel>(adodcVisit, "lblCaption")->text(), QStringLiteral("Visit 1 of 3"));
        for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QVERIFY2(!child<QToolButton>(adodcVisit, name)->accessibleName().isEmpty(), name);
        adodcVisit.unbind();
        QVERIFY(!adodcVisit.holdsResultSet());
    }

private:
    // Owns the widget tree of the current test; the two pointers below are only borrowed from it.
    std::unique_ptr<QWidget> window;
    ResultSet* codes = nullptr;
    MultiColumnCombo* combo = nullptr;
};

QTEST_MAIN(SharedWidgetsTest)
#include "tst_shared_widgets.moc"
