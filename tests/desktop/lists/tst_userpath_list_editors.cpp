// The lookup-list editors as a user drives them: rows walked with the arrow keys and picked with a click,
// buttons pressed, text typed, Esc and Enter; never a slot called or a current row set by the test. Each
// road ends with every column of every row of the list's table compared with what it must hold, the
// rows the user did not touch included.
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/lists/frmMedications.h"
#include "desktop/lists/frmPhysicians.h"
#include "desktop/lists/frmUsernames.h"
#include "desktop/lists/frmVisitTypes.h"
#include "list_editor_fixture_support.h"
#include "support/InjectedFault.h"
#include "support/UserInput.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace brevoro;
using namespace brevoro::testing;

namespace {

using Opener = test::ListEditorOpener;
template <typename Form> Opener opener() {
    return test::listEditorOpener<Form>();
}

enum class Road {
    WalkEditSave,    // arrow keys, a click on the third row, Edit, typing, Save
    Add,             // Add, typing, Enter
    Delete,          // a click on the second row, Delete, OK
    DeleteThenEdit,  // a click on the second row, Delete, OK; a click on the third row left, Edit, Save
    EscWhileEditing, // Edit, typing, Esc (ignored), Enter
    HideThenShow,    // charging physicians: a click on the second row, Hide, OK, Show on the row after
};

const QString kRows = QStringLiteral(
    "INSERT INTO lkMedication_T (Medication_Desc_NV) VALUES ('Aspirin 81 mg'), ('Heparin'), ('Warfarin'), "
    "('Insulin');"
    "INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('North'), ('South'), ('East'), ('West');"
    "INSERT INTO lkVisit_Type_T (Visit_Type_Desc_NV) VALUES ('Consult'), ('Follow-up'), ('Admission'), "
    "('Emergency');"
    "INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Penicillin'), ('Latex'), ('Codeine'), ('Iodine');"
    "INSERT INTO lkPhysician_T (Physician_Last_Name_NV, Physician_First_Name_NV) VALUES "
    "('Alvarez', 'Maria'), ('Brennan', 'Thomas'), ('Chu', 'Linda'), ('Okafor', 'Daniel');"
    "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Charging_Physician_FirstName_NV, "
    "Charging_Physician_LastName_NV, Hidden_BT) VALUES ('Dr Demo', NULL, NULL, 0), "
    "('hpark', 'Helen', 'Park', 0), ('Dr Former', NULL, NULL, 1), ('Dr Locum', NULL, NULL, 0);");

} // namespace

Q_DECLARE_METATYPE(Road)

class UserPathListEditorsTest : public QObject {
    Q_OBJECT

    test::ListEditorFixture m_fixture;
    test::FixtureDb* m_db = nullptr;

    // Every row of the table, in key order, each as its cells.
    QList<QStringList> storedRows(const ListEditorSpec& spec) {
        QList<QStringList> rows;
        const QString key = spec.columns.first().field;
        for (const QString& row :
             m_db->rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(spec.table, key)))
            rows << row.split(u'|');
        return rows;
    }
    QStringList columnNames(const ListEditorSpec& spec) {
        return m_db->execScalarColumn(
            QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(spec.table));
    }
    static QTableView& grid(QWidget& window) {
        return *window.findChild<QTableView*>(QStringLiteral("ssugList"));
    }
    static QLineEdit& box(frmListEditor& window, int field) {
        return *window.findChild<QLineEdit*>(window.spec().fields[field].textBoxName);
    }
    // The first column a user sees in the grid.
    static int shownColumn(QTableView& view) {
        const QHeaderView& header = *view.horizontalHeader();
        for (int visual = 0; visual < header.count(); ++visual)
            if (!header.isSectionHidden(header.logicalIndex(visual)))
                return header.logicalIndex(visual);
        return 0;
    }
    // What a column of the grid shows, top to bottom.
    static QStringList shownTexts(QTableView& view, int column) {
        QStringList texts;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            texts << view.model()->index(row, column).data().toString();
        return texts;
    }
    // The text the first box shows for a stored row.
    static QString shownText(const ListEditorSpec& spec, const QStringList& names, const QStringList& row) {
        return row.value(int(names.indexOf(spec.fields.first().column)));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_fixture.start(test::FixtureDb::SchemaOnly, kRows);
        m_db = &m_fixture.db();
    }

    void cleanup() {
        m_fixture.stop();
        m_db = nullptr;
    }

    void mainRoads_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<Road>("road");
        const std::pair<const char*, Opener> editors[] = {
            {"allergies", opener<frmAllergies>()},     {"locations", opener<frmLocations>()},
            {"medications", opener<frmMedications>()}, {"physicians", opener<frmPhysicians>()},
            {"visit types", opener<frmVisitTypes>()},
        };
        const std::pair<const char*, Road> roads[] = {
            {"arrow keys and a click, edit, save", Road::WalkEditSave},
            {"add", Road::Add},
            {"delete", Road::Delete},
            {"delete, then a click and an edit", Road::DeleteThenEdit},
            {"Esc ignored while editing", Road::EscWhileEditing},
        };
        for (const auto& [editor, open] : editors)
            for (const auto& [name, road] : roads)
                QTest::addRow("%s: %s", editor, name) << open << road;
        QTest::addRow("user names: arrow keys and a click, hide, show")
            << opener<frmUsernames>() << Road::HideThenShow;
    }

    void mainRoads() {
        QFETCH(Opener, open);
        QFETCH(Road, road);
        frmListEditor& window = open();
        const ListEditorSpec& spec = window.spec();
        const QStringList names = columnNames(spec);
        const QList<QStringList> before = storedRows(spec);
        QList<QStringList> expected = before;
        QVERIFY(before.size() == 4);
        const auto cell = [&](const QString& column) { return int(names.indexOf(column)); };

        window.load();
        showForInput(window);
        if (QTest::currentTestFailed())
            return;
        QTableView& list = grid(window);
        const int column = shownColumn(list);

        // The arrow keys walk the list, one row a key, and the focus stays in the grid.
        clickRow(list, 0, column);
        QCOMPARE(QApplication::focusWidget(), &list);
        for (int row : {1, 2, 3, 2}) {
            pressKey(window, row > list.currentIndex().row() ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), &list);
            QCOMPARE(list.currentIndex().row(), row);
            QCOMPARE(box(window, 0).text(), shownText(spec, names, before[row]));
        }

        switch (road) {
        case Road::WalkEditSave: {
            clickRow(list, 0, column);
            clickRow(list, 2, column);
            QCOMPARE(box(window, 0).text(), shownText(spec, names, before[2]));
            press(window, "cmdEdit");
            for (int f = 0; f < spec.fields.size(); ++f) {
                const QString typed = QStringLiteral("Edited %1").arg(f);
                typeInto(box(window, f), typed);
                expected[2][cell(spec.fields[f].column)] = typed;
            }
            press(window, "cmdSave");
            QCOMPARE(window.mode(), frmListEditor::Browse);
            QCOMPARE(list.currentIndex().row(), 2);
            break;
        }
        case Road::Add: {
            press(window, "cmdAdd");
            QStringList added(names.size(), QStringLiteral("NULL"));
            added[cell(spec.columns.first().field)] = QString::number(before.last().first().toInt() + 1);
            for (int f = 0; f < spec.fields.size(); ++f) {
                const QString typed = QStringLiteral("New %1").arg(f);
                typeInto(box(window, f), typed);
                added[cell(spec.fields[f].column)] = typed;
            }
            pressKey(window, Qt::Key_Return); // Save is the default button while adding
            expected << added;
            QCOMPARE(window.mode(), frmListEditor::Browse);
            QCOMPARE(list.currentIndex().row(), 4);
            break;
        }
        case Road::Delete: {
            clickRow(list, 1, column);
            press(window, "cmdDelete");
            QCOMPARE(m_fixture.prompts().texts(),
                     QStringList({QStringLiteral("Are you sure you want to delete this record?")}));
            expected.removeAt(1);
            // The row that followed is current now.
            QCOMPARE(box(window, 0).text(), shownText(spec, names, before[2]));
            QCOMPARE(list.currentIndex().row(), 1);
            break;
        }
        case Road::DeleteThenEdit: {
            // The list is bound again after the delete; the grid still follows the row clicked.
            clickRow(list, 1, column);
            press(window, "cmdDelete");
            expected.removeAt(1);
            clickRow(list, 2, column);
            QCOMPARE(box(window, 0).text(), shownText(spec, names, before[3]));
            press(window, "cmdEdit");
            typeInto(box(window, 0), QStringLiteral("Edited"));
            press(window, "cmdSave");
            expected[2][cell(spec.fields[0].column)] = QStringLiteral("Edited");
            QCOMPARE(list.currentIndex().row(), 2);
            break;
        }
        case Road::EscWhileEditing: {
            clickRow(list, 1, column);
            press(window, "cmdEdit");
            typeInto(box(window, 0), QStringLiteral("Typed"));
            pressKey(window, Qt::Key_Escape);
            QVERIFY(window.isVisible());
            QCOMPARE(window.mode(), frmListEditor::Edit);
            QCOMPARE(box(window, 0).text(), QStringLiteral("Typed"));
            QCOMPARE(storedRows(spec), before);
            pressKey(window, Qt::Key_Return);
            expected[1][cell(spec.fields[0].column)] = QStringLiteral("Typed");
            QCOMPARE(window.mode(), frmListEditor::Browse);
            break;
        }
        case Road::HideThenShow: {
            clickRow(list, 1, column);
            press(window, "cmdDelete"); // Hide
            QCOMPARE(m_fixture.prompts().texts(),
                     QStringList({QStringLiteral("Are you sure you want to hide this record?")}));
            QCOMPARE(list.currentIndex().row(), 2);
            press(window, "cmdShow");
            expected[1][cell(QStringLiteral("Hidden_BT"))] = QStringLiteral("1");
            expected[2][cell(QStringLiteral("Hidden_BT"))] = QStringLiteral("0");
            QCOMPARE(list.currentIndex().row(), 3);
            break;
        }
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedRows(spec), expected);
        QVERIFY(window.RefreshNeeded);

        // Closed and opened again, the editor reads the list anew: every row stands where it stood.
        const QStringList shown = shownTexts(list, column);
        press(window, "cmdClose");
        frmListEditor& again = open();
        again.load();
        showForInput(again);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shownTexts(grid(again), column), shown);
    }

    // The second of a physician's two names cannot be written (a lock that outlasts the wait, a full
    // disk): neither is stored, the message says why, the boxes keep what was typed for another try, and
    // the grid shows what is stored, not the first name half written.
    void aRefusedWriteLeavesTheStoredRowsInTheGrid() {
        frmListEditor& window = opener<frmPhysicians>()();
        const ListEditorSpec& spec = window.spec();
        const QList<QStringList> before = storedRows(spec);
        window.load();
        showForInput(window);
        if (QTest::currentTestFailed())
            return;
        QTableView& list = grid(window);
        const int column = shownColumn(list);
        const QStringList shownBefore = shownTexts(list, column);
        clickRow(list, 2, column);
        press(window, "cmdEdit");
        typeInto(box(window, 0), QStringLiteral("Chung"));
        typeInto(box(window, 1), QStringLiteral("Lin"));
        const QString refused = QStringLiteral("UPDATE OF Physician_First_Name_NV");
        test::failWrites(m_db->path(), spec.table, refused);
        m_fixture.prompts().answers << PromptAnswer::Ok;
        press(window, "cmdSave");
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(m_fixture.prompts().records.size(), 1);
        QVERIFY2(m_fixture.prompts().records[0].text.contains(QStringLiteral("injected fault"),
                                                              Qt::CaseInsensitive),
                 qPrintable(m_fixture.prompts().records[0].text));
        QCOMPARE(storedRows(spec), before);
        QCOMPARE(shownTexts(list, column), shownBefore);
        QCOMPARE(window.mode(), frmListEditor::Edit);
        QCOMPARE(box(window, 0).text(), QStringLiteral("Chung"));
        QCOMPARE(box(window, 1).text(), QStringLiteral("Lin"));

        test::healWrites(m_db->path(), spec.table, refused);
        press(window, "cmdSave");
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QList<QStringList> expected = before;
        const QStringList names = columnNames(spec);
        expected[2][int(names.indexOf(spec.fields[0].column))] = QStringLiteral("Chung");
        expected[2][int(names.indexOf(spec.fields[1].column))] = QStringLiteral("Lin");
        QCOMPARE(storedRows(spec), expected);
        QCOMPARE(shownTexts(list, column)[2], QStringLiteral("Chung"));
    }
};

QTEST_MAIN(UserPathListEditorsTest)
#include "tst_userpath_list_editors.moc"
