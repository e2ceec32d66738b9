// The six lookup-list editors driven by their control names over a fixture database, with scripted
// prompts.
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/lists/frmMedications.h"
#include "desktop/lists/frmPhysicians.h"
#include "desktop/lists/frmUsernames.h"
#include "desktop/lists/frmVisitTypes.h"
#include "list_editor_fixture_support.h"
#include "support/FixtureDb.h"
#include "support/InjectedFault.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace brevoro;

namespace {
using Opener = test::ListEditorOpener;
// Returns a callable instead of the window itself. Qt Test runs a _data function before init, when
// no database is connected yet, so the window may only be fetched once the test body calls the
// opener.
template <typename Form> Opener opener() {
    return test::listEditorOpener<Form>();
}

// Rows each list holds at the start, in key order.
const QString kFixtureRows = QStringLiteral(
    "INSERT INTO lkMedication_T (Medication_Desc_NV) VALUES ('Aspirin 81 mg'), ('Heparin'), ('Warfarin');"
    "INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('North'), ('South'), ('East');"
    "INSERT INTO lkVisit_Type_T (Visit_Type_Desc_NV) VALUES ('Consult'), ('Follow-up'), ('Admission');"
    "INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Penicillin'), ('Latex'), ('Codeine');"
    "INSERT INTO lkPhysician_T (Physician_Last_Name_NV, Physician_First_Name_NV) VALUES "
    "('Alvarez', 'Maria'), ('Brennan', 'Thomas'), ('Chu', 'Linda');"
    "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Charging_Physician_FirstName_NV, "
    "Charging_Physician_LastName_NV, Hidden_BT) VALUES ('Dr Demo', NULL, NULL, 0), "
    "('hpark', 'Helen', 'Park', 0), ('Dr Former', NULL, NULL, 1);");
} // namespace

// Each test, and each data row, runs between init and cleanup with its own database and newly
// created windows. A test fetches a window from its FormSlot, calls load and show, works it
// through controls found by object name, then compares the window, the shared result sets and the
// stored rows. The helpers stand above the private slots because Qt Test would run a parameterless
// void slot such as addOpeners as a test.
class ListEditorsTest : public QObject {
    Q_OBJECT

    test::ListEditorFixture m_fixture;
    // Borrowed from m_fixture, which owns the database. It is valid only from init to cleanup.
    test::FixtureDb* m_db = nullptr;

    // A test puts answers in before the click that asks; they are used in order. records keeps the
    // prompts that were shown, so an empty list proves that nothing was asked.
    ScriptedPrompts& prompts() { return m_fixture.prompts(); }
    // Finds a descendant by object name and by type, so a control of another class counts as
    // missing too. qFatal ends the whole run, not just the current test, which is why callers use
    // the result without a null check.
    template <typename W = QWidget> W* control(QWidget& window, const QString& name) {
        W* w = window.findChild<W*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // The name is the object name, not the caption: on the charging physicians window the button
    // reading "Hide" is cmdDelete.
    QPushButton* button(QWidget& window, const char* name) {
        return control<QPushButton>(window, QLatin1String(name));
    }
    // Takes the box name from the window's own specification, so the same call serves the
    // different editors. field must be a valid index into spec().fields; on the physicians window
    // 0 is the last name and 1 the first name.
    QLineEdit* box(frmListEditor& window, int field = 0) {
        return control<QLineEdit>(window, window.spec().fields[field].textBoxName);
    }
    QTableView* grid(QWidget& window) { return control<QTableView>(window, QStringLiteral("ssugList")); }
    // The texts of one column of a table, in key order.
    QStringList stored(const QString& table, const QString& column, const QString& key) {
        // Reads through the fixture and not through the window's result set, so it shows what was
        // really written. The parts go into the SQL as they are, which lets callers pass count(*)
        // as the column with 1 as the sort key and get a single text such as "3".
        return m_db->execScalarColumn(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(column, table, key));
    }
    QString boxText(frmListEditor& window) { return box(window)->text(); }
    QStringList shownCaptions(QTableView& view) {
        QStringList captions;
        const QHeaderView& header = *view.horizontalHeader();
        // Walks the columns in the order they appear on screen and maps each to its logical index,
        // since the hidden state and the model's header data are kept by logical index. Hidden
        // columns, such as the physicians' key, are left out.
        for (int visual = 0; visual < header.count(); ++visual) {
            const int logical = header.logicalIndex(visual);
            if (!header.isSectionHidden(logical))
                captions << view.model()->headerData(logical, Qt::Horizontal).toString();
        }
        return captions;
    }
    // The files outlive a window, so one left behind would give the next test its column widths. A
    // file that does not exist is no problem, because the result of remove is not looked at.
    void removeLayoutFiles() {
        for (const ListEditorSpec* spec : allListEditorSpecs())
            QFile::remove(gridlayoutfile::pathFor(spec->layoutListName));
    }
    // Fills the table for tests that need an Add button. The charging physicians window is not
    // among the rows, as it offers only Show, Hide and Close. The column name must match the one
    // in QFETCH.
    void addOpeners() {
        QTest::addColumn<Opener>("open");
        QTest::newRow("frmMedications") << opener<frmMedications>();
        QTest::newRow("frmLocations") << opener<frmLocations>();
        QTest::newRow("frmVisitTypes") << opener<frmVisitTypes>();
        QTest::newRow("frmAllergies") << opener<frmAllergies>();
        QTest::newRow("frmPhysicians") << opener<frmPhysicians>();
    }

private slots:
    // Runs once, before the first init, and switches QStandardPaths to its test locations. The
    // layout files are deleted around each test, so the switch has to come before the first
    // deletion.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // The database must be open before a window is loaded. The rows get keys 1 to 3 in the
        // order of the inserts, which the tests rely on when they sort by key.
        m_fixture.start(test::FixtureDb::WithCodes, kFixtureRows);
        m_db = &m_fixture.db();
        removeLayoutFiles();
    }

    void cleanup() {
        // Stopping comes first because releasing a window writes its layout file. Removing the
        // files before that would leave new ones behind for the next test.
        m_fixture.stop();
        m_db = nullptr;
        removeLayoutFiles();
    }

    // --- what each window shows ----------------------------------------------------------------------
    void eachWindowShowsItsList_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("layoutFile");
        QTest::addColumn<QString>("firstRow");
        // The captions visible while browsing, in the order findChildren returns the buttons. Save
        // and Cancel exist too but are hidden until an entry is being edited, so they do not
        // appear here.
        const QStringList editButtons{"Add", "Delete", "Edit", "Close"};
        QTest::newRow("frmMedications")
            << opener<frmMedications>() << "Medications" << QStringList{"Medication:"}
            << QStringList{"txtMedication_NV"} << QStringList{"Medication"} << editButtons << "cmdAdd"
            << "GridLayoutMedicationList.grd"
            << "Aspirin 81 mg";
        QTest::newRow("frmLocations")
            << opener<frmLocations>() << "Locations" << QStringList{"Location:"}
            << QStringList{"txtLocation_NV"} << QStringList{"Location"} << editButtons << "cmdAdd"
            << "GridLayoutLocationList.grd"
            << "North";
        QTest::newRow("frmVisitTypes")
            << opener<frmVisitTypes>() << "Visit Types" << QStringList{"Visit Type:"}
            << QStringList{"txtVisit_Type_NV"} << QStringList{"VisitType"} << editButtons << "cmdAdd"
            << "GridLayoutVisitTypeList.grd"
            << "Consult";
        QTest::newRow("frmAllergies")
            << opener<frmAllergies>() << "Allergies" << QStringList{"Allergy:"}
            << QStringList{"txtAllergy_NV"} << QStringList{"Allergy"} << editButtons << "cmdAdd"
            << "GridLayoutAllergyList.grd"
            << "Penicillin";
        QTest::newRow("frmPhysicians")
            << opener<frmPhysicians>() << "Referring/PCP" << QStringList{"Last Name:", "First Name:"}
            << QStringList{"txtPhysician_Last_Name_NV", "txtPhysician_First_Name_NV"}
            << QStringList{"Last Name", "First Name"} << editButtons << "cmdAdd"
            << "GridLayoutPhysicianList.grd"
            << "Alvarez";
        // The odd one out: two columns, no Add or Edit, and cmdShow as the default button. Its
        // list also holds the names marked hidden, which the second column tells apart.
        QTest::newRow("frmUsernames")
            << opener<frmUsernames>() << "Charging Physicians" << QStringList{"Username:"}
            << QStringList{"txtUsername_NV"} << QStringList{"Username", "Hidden"}
            << QStringList{"Show", "Hide", "Close"} << "cmdShow"
            << "GridLayoutUsernameList.grd"
            << "Dr Demo";
    }
    void eachWindowShowsItsList() {
        QFETCH(Opener, open);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, layoutFile);
        QFETCH(QString, firstRow);
        frmListEditor& window = open();
        // Set on purpose before loading, so that the later comparison with false proves that load
        // clears the flag.
        window.RefreshNeeded = true;
        window.load();
        window.show();
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.RefreshNeeded, false);
        QStringList labelTexts;
        // The field labels share one object name, so findChildren collects them all; for
        // physicians the last name label has to come before the first name label.
        for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("lblFieldLabel")))
            labelTexts << label->text();
        QCOMPARE(labelTexts, labels);
        for (const QString& name : boxes) {
            QLineEdit* edit = control<QLineEdit>(window, name);
            QVERIFY(!edit->isEnabled());
            // 32767 is the length limit a QLineEdit starts with. A smaller value shows that the
            // editor set a limit of its own for this box.
            QVERIFY2(edit->maxLength() > 0 && edit->maxLength() < 32767, qPrintable(name));
        }
        QCOMPARE(boxText(window), firstRow);
        QCOMPARE(shownCaptions(*grid(window)), headers);
        QStringList shownButtons;
        // isVisible is true only once the window itself is shown, so this filter depends on the
        // show call above.
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisible())
                shownButtons << b->text();
        QCOMPARE(shownButtons, buttons);
        QVERIFY(control<QPushButton>(window, defaultButton)->isDefault());
        QVERIFY(control<QFrame>(window, QStringLiteral("fraRecord"))->isVisible());
        QCOMPARE(QFileInfo(window.layoutFilePath()).fileName(), layoutFile);
        // init removed the file, so finding it here means that opening the window wrote one.
        QVERIFY(QFile::exists(window.layoutFilePath()));
        // The default look: bold 9-point rows.
        QVERIFY(grid(window)->font().bold());
        QCOMPARE(grid(window)->font().pointSize(), 9);
        QVERIFY(prompts().records.isEmpty());
    }

    // --- legibility ----------------------------------------------------------------------------------
    void eachWindowIsLegibleAndNamedInEachMode_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("button"); // what puts the window in its mode; empty: browse
        QTest::addColumn<bool>("smallest");  // at its smallest size, else at its designed size
        const std::pair<const char*, Opener> windows[] = {
            {"frmMedications", opener<frmMedications>()}, {"frmLocations", opener<frmLocations>()},
            {"frmVisitTypes", opener<frmVisitTypes>()},   {"frmAllergies", opener<frmAllergies>()},
            {"frmPhysicians", opener<frmPhysicians>()},   {"frmUsernames", opener<frmUsernames>()},
        };
        // Each mode is paired with the button that leads to it. Five windows with three modes and
        // two sizes give 30 rows, and the charging physicians add two more, 32 in all.
        const std::pair<const char*, const char*> modes[] = {{"browse", ""}, {"edit", "cmdEdit"}, {"add", "cmdAdd"}};
        for (const auto& [name, open] : windows)
            for (const auto& [mode, button] : modes) {
                // *button is the first character of the name, which is zero for browse. The
                // charging physicians window therefore keeps its browse rows and skips edit and
                // add, whose buttons it does not show.
                if (QLatin1String(name) == QLatin1String("frmUsernames") && *button)
                    continue; // one state only
                for (bool smallest : {false, true})
                    QTest::addRow("%s %s %s", name, mode, smallest ? "smallest" : "designed size")
                        << open << QString::fromLatin1(button) << smallest;
            }
    }
    void eachWindowIsLegibleAndNamedInEachMode() {
        QFETCH(Opener, open);
        QFETCH(QString, button);
        QFETCH(bool, smallest);
        frmListEditor& window = open();
        window.load();
        testing::showForInput(window);
        // One pixel is less than the window accepts, so it settles at its minimum size. The resize
        // comes before the mode button, so the mode is entered at the small size.
        if (smallest)
            window.resize(1, 1);
        if (!button.isEmpty())
            testing::press(window, qPrintable(button));
        // Lets pending layout and resize events run, so that the measurements below see the final
        // geometry.
        QApplication::processEvents();
        const QStringList problems = testing::legibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Each label stands level with its box, as tall as its text.
        for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("lblFieldLabel"))) {
            // The buddy link is what ties a label to its box, so a label without one fails here
            // before its position is compared.
            QWidget* box = label->buddy();
            QVERIFY(box);
            // One pixel of difference is allowed because QRect::center works in whole pixels and
            // rounds when the heights differ by an odd number.
            QVERIFY2(qAbs(label->geometry().center().y() - box->geometry().center().y()) <= 1,
                     qPrintable(label->text()));
            QVERIFY(label->height() >= label->fontMetrics().height());
        }
    }

    // --- editing -------------------------------------------------------------------------------------
    void addSavesTheEntryAsTyped_data() { addOpeners(); }
    void addSavesTheEntryAsTyped() {
        QFETCH(Opener, open);
        frmListEditor& window = open();
        window.load();
        window.show();
        const ListEditorSpec& spec = window.spec();
        // The count doubles as the expected index of the new row: with three rows before, the list
        // ends up with four and the current row is 3.
        const int before = window.list()->recordCount();
        button(window, "cmdAdd")->click();
        QCOMPARE(window.mode(), frmListEditor::Add);
        QVERIFY(button(window, "cmdSave")->isVisible() && button(window, "cmdSave")->isDefault());
        // While an entry is open, Close and the grid are disabled, so the user cannot move to
        // another row in the middle of it.
        QVERIFY(!button(window, "cmdClose")->isEnabled());
        QVERIFY(!grid(window)->isEnabled());
        QVERIFY(boxText(window).isEmpty());
        // A blank entry stays in add mode without a word from a single-field list.
        for (int i = 0; i < spec.fields.size(); ++i)
            box(window, i)->setText(QStringLiteral("  "));
        // Only single-field lists are tried here. A blank physician entry brings up a prompt,
        // which would break the check for an empty record list; physiciansNeedBothNamesInTurn
        // covers that case.
        if (spec.fields.size() == 1) {
            button(window, "cmdSave")->click();
            QCOMPARE(window.mode(), frmListEditor::Add);
            QVERIFY(prompts().records.isEmpty());
        }
        // The boxes still hold the two blanks set above, and the typed keys are added after them.
        // Field 0 becomes "  Entry 0 ", and the outer spaces are expected in the database as well:
        // blanks are ignored when judging emptiness but not removed on saving.
        for (int i = 0; i < spec.fields.size(); ++i)
            QTest::keyClicks(box(window, i), QStringLiteral("Entry %1 ").arg(i));
        button(window, "cmdSave")->click();
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QVERIFY(window.RefreshNeeded);
        QVERIFY(button(window, "cmdAdd")->isDefault());
        QCOMPARE(window.list()->recordCount(), before + 1);
        QCOMPARE(window.list()->currentRow(), before);
        QCOMPARE(grid(window)->currentIndex().row(), before);
        // The first column of the specification is the sort key here, so last() picks the row just
        // added.
        for (int i = 0; i < spec.fields.size(); ++i)
            QCOMPARE(stored(spec.table, spec.fields[i].column, spec.columns[0].field).last(),
                     QStringLiteral("  Entry %1 ").arg(i));
        // The shared list result set holds the new row for every pick list bound to it.
        QCOMPARE(deBrevoroPC::instance().rs(spec.listCommand).recordCount(), before + 1);
    }

    void editWritesOnlyTheCurrentRowAndCancelDropsTyping() {
        frmListEditor& window = FormSlot<frmLocations>::get();
        window.load();
        window.show();
        // Moving the grid's current index is what a click on a row would do; the box has to
        // follow, as the next comparison shows.
        grid(window)->setCurrentIndex(grid(window)->model()->index(1, 1));
        QCOMPARE(boxText(window), QStringLiteral("South"));
        button(window, "cmdEdit")->click();
        QCOMPARE(window.mode(), frmListEditor::Edit);
        // This changes only the box. Cancel must bring back "South" from the row, leave the table
        // as it was and not raise RefreshNeeded.
        box(window)->setText(QStringLiteral("Southeast"));
        button(window, "cmdCancel")->click();
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QCOMPARE(boxText(window), QStringLiteral("South"));
        QVERIFY(!window.RefreshNeeded);
        QCOMPARE(stored("lkLocation_T", "Location_Desc_NV", "Location_ID"),
                 QStringList({"North", "South", "East"}));

        button(window, "cmdEdit")->click();
        box(window)->setText(QStringLiteral("South Wing"));
        QTest::keyClick(box(window), Qt::Key_Return); // Save is the default button while editing
        QCOMPARE(window.mode(), frmListEditor::Browse);
        // The whole column is compared, not just the edited row, to prove that the neighbours
        // "North" and "East" were not touched.
        QCOMPARE(stored("lkLocation_T", "Location_Desc_NV", "Location_ID"),
                 QStringList({"North", "South Wing", "East"}));
        QVERIFY(window.RefreshNeeded);
    }

    // RefreshNeeded reports that a save was carried out, not that a value differs. Code that waits
    // for the flag therefore refreshes after an unchanged save too.
    void editSavedWithoutAChangeStillAsksForARefresh() {
        frmListEditor& window = FormSlot<frmPhysicians>::get();
        window.load();
        window.show();
        button(window, "cmdEdit")->click();
        button(window, "cmdSave")->click();
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QVERIFY(window.RefreshNeeded);
        QCOMPARE(stored("lkPhysician_T", "Physician_Last_Name_NV", "Physician_ID"),
                 QStringList({"Alvarez", "Brennan", "Chu"}));
    }

    void cancelingAnAddShowsThePreviousRowAgain() {
        frmListEditor& window = FormSlot<frmAllergies>::get();
        window.load();
        window.show();
        // Row 2 is "Codeine". Starting away from the first row shows that Cancel returns to the
        // row that was current before Add and not simply to the top.
        grid(window)->setCurrentIndex(grid(window)->model()->index(2, 1));
        button(window, "cmdAdd")->click();
        QTest::keyClicks(box(window), QStringLiteral("Sulfa"));
        button(window, "cmdCancel")->click();
        QCOMPARE(boxText(window), QStringLiteral("Codeine"));
        QCOMPARE(window.list()->recordCount(), 3);
        QCOMPARE(stored("lkAllergy_T", "count(*)", "1"), QStringList({"3"}));
    }

    void physiciansNeedBothNamesInTurn() {
        frmListEditor& window = FormSlot<frmPhysicians>::get();
        window.load();
        window.show();
        button(window, "cmdAdd")->click();
        // The first Save finds both boxes empty and asks for the last name only. With "Dunn"
        // typed, the second Save gets as far as the first name, so two prompts are recorded in
        // that order.
        button(window, "cmdSave")->click();
        QTest::keyClicks(box(window, 0), QStringLiteral("Dunn"));
        button(window, "cmdSave")->click();
        QCOMPARE(prompts().texts(), QStringList({"Last name is required.  Enter last name to save.",
                                                 "First name is required.  Enter first name to save."}));
        for (const PromptRecord& r : prompts().records) {
            QCOMPARE(r.title, QStringLiteral("Save Error"));
            QCOMPARE(r.icon, PromptIcon::Information);
            QCOMPARE(r.buttons, PromptButtons::Ok);
        }
        QCOMPARE(window.mode(), frmListEditor::Add);
        // The focus goes to the box that is still missing. focusWidget gives the window's own
        // focus child, so the check does not depend on the window being active on the desktop.
        QCOMPARE(window.focusWidget(), box(window, 1));
        QVERIFY(!window.RefreshNeeded);
        QCOMPARE(stored("lkPhysician_T", "count(*)", "1"), QStringList({"3"}));
    }

    void duplicateEntriesAreAccepted() {
        frmListEditor& window = FormSlot<frmMedications>::get();
        window.load();
        window.show();
        button(window, "cmdAdd")->click();
        // Differs from the stored "Heparin" only in case. It must be added as a fourth row without
        // a question, so the editor does no duplicate check.
        QTest::keyClicks(box(window), QStringLiteral("heparin"));
        button(window, "cmdSave")->click();
        QCOMPARE(stored("lkMedication_T", "Medication_Desc_NV", "Medication_ID"),
                 QStringList({"Aspirin 81 mg", "Heparin", "Warfarin", "heparin"}));
        QVERIFY(prompts().records.isEmpty());
    }

    void aRefusedSaveKeepsTheEntryAndTellsWhy() {
        // Makes inserts into this one table fail from here on, so the error comes from the
        // database and not from the entry check.
        test::failWrites(m_db->path(), QStringLiteral("lkVisit_Type_T"), QStringLiteral("INSERT"));
        frmListEditor& window = FormSlot<frmVisitTypes>::get();
        window.load();
        window.show();
        button(window, "cmdAdd")->click();
        QTest::keyClicks(box(window), QStringLiteral("Telehealth"));
        button(window, "cmdSave")->click();
        QCOMPARE(prompts().records.size(), 1);
        const PromptRecord& r = prompts().records[0];
        QVERIFY2(
            r.text.startsWith(QStringLiteral("An unexpected error occurred when saving the record:\r\n\r\n")),
            qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("injected fault"), Qt::CaseInsensitive),
                 qPrintable(r.text));
        QVERIFY(r.text.contains(QStringLiteral("Source: cmdSave_Click.")));
        QCOMPARE(r.icon, PromptIcon::Exclamation);
        QCOMPARE(r.title, QStringLiteral("Brevoro"));
        // After a failed write the window stays in add mode with the text still in its box, so the
        // user can press Save again without typing it anew.
        QCOMPARE(window.mode(), frmListEditor::Add);
        QCOMPARE(boxText(window), QStringLiteral("Telehealth"));
        QVERIFY(!window.RefreshNeeded);

        // With inserts working again, a second click is enough: the same entry is stored and the
        // window returns to browsing.
        test::healWrites(m_db->path(), QStringLiteral("lkVisit_Type_T"), QStringLiteral("INSERT"));
        button(window, "cmdSave")->click();
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QCOMPARE(stored("lkVisit_Type_T", "Visit_Type_Desc_NV", "Visit_Type_ID").last(),
                 QStringLiteral("Telehealth"));
    }

    void aTextLongerThanItsColumnCannotBeTyped() {
        frmListEditor& window = FormSlot<frmAllergies>::get();
        window.load();
        window.show();
        button(window, "cmdAdd")->click();
        // Types five characters more than fit. Real key events are needed here, since they go
        // through the box the way a user's typing does; the surplus is dropped.
        QTest::keyClicks(box(window), QString(box(window)->maxLength() + 5, u'x'));
        QCOMPARE(boxText(window).size(), box(window)->maxLength());
    }

    // --- deleting ------------------------------------------------------------------------------------
    void deleteMovesToTheFollowingRowOrTheLast_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("currentAfter");
        QTest::addColumn<QStringList>("left");
        // Deleting row 0 moves "South" up into its place, so the index stays 0. Deleting row 2
        // leaves nothing after it, so the current row falls back to the new last one, "South" at
        // index 1.
        QTest::newRow("first row") << 0 << "South" << QStringList{"South", "East"};
        QTest::newRow("last row") << 2 << "South" << QStringList{"North", "South"};
    }
    void deleteMovesToTheFollowingRowOrTheLast() {
        QFETCH(int, row);
        QFETCH(QString, currentAfter);
        QFETCH(QStringList, left);
        frmListEditor& window = FormSlot<frmLocations>::get();
        window.load();
        window.show();
        grid(window)->setCurrentIndex(grid(window)->model()->index(row, 1));
        // One answer for each of the two clicks below: the first is declined and must leave three
        // rows, the second goes through.
        prompts().answers = {PromptAnswer::Cancel, PromptAnswer::Ok};
        button(window, "cmdDelete")->click();
        QCOMPARE(stored("lkLocation_T", "count(*)", "1"), QStringList({"3"}));
        QVERIFY(!window.RefreshNeeded);
        button(window, "cmdDelete")->click();
        QCOMPARE(prompts().texts(), QStringList(2, "Are you sure you want to delete this record?"));
        QCOMPARE(prompts().records[0].icon, PromptIcon::Question);
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QCOMPARE(stored("lkLocation_T", "Location_Desc_NV", "Location_ID"), left);
        QCOMPARE(boxText(window), currentAfter);
        // Checks the grid apart from the box, because the marked row and the text shown could
        // otherwise drift apart after the deletion.
        QCOMPARE(grid(window)->currentIndex().row(), left.indexOf(currentAfter));
        QVERIFY(window.RefreshNeeded);
    }

    void deletingTheOnlyRowLeavesAnEmptyListToAddTo() {
        // Leaves only "Penicillin", whose key is 1. This must happen before load, or the window
        // would start with three rows.
        m_db->exec(QStringLiteral("DELETE FROM lkAllergy_T WHERE Allergy_ID > 1"));
        frmListEditor& window = FormSlot<frmAllergies>::get();
        window.load();
        window.show();
        prompts().answers = {PromptAnswer::Ok};
        button(window, "cmdDelete")->click();
        QCOMPARE(window.list()->recordCount(), 0);
        QCOMPARE(window.mode(), frmListEditor::Browse);
        // With no row there is nothing to show or change, so the record frame, Edit and Delete
        // disappear, while Add stays as the way back.
        QVERIFY(!control<QFrame>(window, QStringLiteral("fraRecord"))->isVisible());
        QVERIFY(!button(window, "cmdEdit")->isVisible());
        QVERIFY(!button(window, "cmdDelete")->isVisible());
        QVERIFY(button(window, "cmdAdd")->isVisible());
        QCOMPARE(prompts().records.size(), 1); // no error

        button(window, "cmdAdd")->click();
        // Add has to bring the frame back even though the list is still empty, because the box to
        // type in stands inside it.
        QVERIFY(control<QFrame>(window, QStringLiteral("fraRecord"))->isVisible());
        QTest::keyClicks(box(window), QStringLiteral("Latex"));
        button(window, "cmdSave")->click();
        QVERIFY(button(window, "cmdEdit")->isVisible());
        QVERIFY(button(window, "cmdDelete")->isVisible());
        QCOMPARE(stored("lkAllergy_T", "Allergy_Desc_NV", "Allergy_ID"), QStringList({"Latex"}));
    }

    // --- hiding and showing charging physicians --------------------------------------------------------
    void hideAndShowWalkDownTheList() {
        frmListEditor& window = FormSlot<frmUsernames>::get();
        window.load();
        window.show();
        // Reads the flags afresh on each call, in key order: Dr Demo, hpark, Dr Former. They start
        // as 0, 0, 1.
        auto hidden = [&] { return stored("lkCharging_Physician_T", "Hidden_BT", "Charging_Physician_ID"); };

        // Only the first question has a scripted answer. The second Hide below finds the list used
        // up and is expected to count as confirmed.
        prompts().answers = {PromptAnswer::Cancel};
        button(window, "cmdDelete")->click(); // Hide, declined
        QCOMPARE(hidden(), QStringList({"0", "0", "1"}));
        QCOMPARE(boxText(window), QStringLiteral("Dr Demo"));
        QVERIFY(!window.RefreshNeeded);

        button(window, "cmdDelete")->click(); // Hide, confirmed: the next row becomes current
        QCOMPARE(prompts().texts(), QStringList(2, "Are you sure you want to hide this record?"));
        QCOMPARE(hidden(), QStringList({"1", "0", "1"}));
        QCOMPARE(boxText(window), QStringLiteral("hpark"));
        QVERIFY(window.RefreshNeeded);
        // The selection is checked as well as the box, because the highlighted row must move along
        // with the current one.
        QVERIFY(grid(window)->selectionModel()->isRowSelected(1, {}));

        button(window, "cmdShow")->click(); // Show asks nothing and stores False again on a visible row
        // Still the two questions from Hide, so Show went ahead without asking.
        QCOMPARE(prompts().records.size(), 2);
        QCOMPARE(hidden(), QStringList({"1", "0", "1"}));
        QCOMPARE(boxText(window), QStringLiteral("Dr Former"));

        button(window, "cmdShow")->click(); // on the last row the last row stays current
        QCOMPARE(hidden(), QStringList({"1", "0", "0"}));
        QCOMPARE(boxText(window), QStringLiteral("Dr Former"));
        // The model column is looked up by field name. In that column a hidden name reads as
        // checked: Dr Former has just been shown and is unchecked, while Dr Demo, hidden earlier,
        // stays checked.
        const QModelIndex mark = grid(window)->model()->index(2, window.list()->fieldIndex("Hidden_BT"));
        QCOMPARE(mark.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(grid(window)->model()->index(0, mark.column()).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        // This window never opens its box for typing; the name is only displayed, also after Show
        // and Hide.
        QVERIFY(!box(window)->isEnabled());
    }

    void enterPressesTheDefaultButton() {
        frmListEditor& names = FormSlot<frmUsernames>::get();
        names.load();
        names.show();
        grid(names)->setFocus();
        // Row 2 is "Dr Former", the one name that starts hidden, so a working Show turns the
        // stored flags from 0, 0, 1 into three zeros.
        grid(names)->setCurrentIndex(grid(names)->model()->index(2, 1));
        QTest::keyClick(grid(names), Qt::Key_Return); // Show: the hidden name is shown without a question
        QCOMPARE(stored("lkCharging_Physician_T", "Hidden_BT", "Charging_Physician_ID"),
                 QStringList({"0", "0", "0"}));
        QVERIFY(prompts().records.isEmpty());

        frmListEditor& locations = FormSlot<frmLocations>::get();
        locations.load();
        locations.show();
        // The key is sent to the grid and not to a button, to show that Return reaches the default
        // button from where the focus normally rests.
        grid(locations)->setFocus();
        QTest::keyClick(grid(locations), Qt::Key_Return); // Add
        QCOMPARE(locations.mode(), frmListEditor::Add);
    }

    void closeRereadsTheNamesThatAreNotHidden() {
        deBrevoroPC& de = deBrevoroPC::instance();
        // Opens the shared set of names in use before the window does anything. It holds two of
        // the three rows, as "Dr Former" is hidden.
        de.run(cmd::Usernames);
        QCOMPARE(de.rs(cmd::Usernames).recordCount(), 2);
        frmListEditor& window = FormSlot<frmUsernames>::get();
        window.load();
        window.show();
        prompts().answers = {PromptAnswer::Ok};
        button(window, "cmdDelete")->click();
        window.close(); // the close box does not reread them
        // One name is hidden by now, yet the shared set still counts two. Only the Close button
        // below reads it again and brings it down to one.
        QCOMPARE(de.rs(cmd::Usernames).recordCount(), 2);
        window.show();
        button(window, "cmdClose")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(de.rs(cmd::Usernames).recordCount(), 1);
    }

    void anEmptyNameListOffersOnlyClose() {
        // Emptied before load, so the window opens on an empty list. Show and Hide act on the
        // current row and therefore vanish together with the frame.
        m_db->exec(QStringLiteral("DELETE FROM lkCharging_Physician_T"));
        frmListEditor& window = FormSlot<frmUsernames>::get();
        window.load();
        window.show();
        QVERIFY(!control<QFrame>(window, QStringLiteral("fraRecord"))->isVisible());
        QVERIFY(!button(window, "cmdDelete")->isVisible());
        QVERIFY(!button(window, "cmdShow")->isVisible());
        QVERIFY(button(window, "cmdClose")->isVisible());
    }

    // --- opening, closing and the layout file ----------------------------------------------------------
    void showFormRereadsTheListAndReturnsOnClose() {
        deBrevoroPC& de = deBrevoroPC::instance();
        // The shared set is filled with three rows first and the fourth is inserted behind its
        // back. Four rows in the window then prove that ShowForm read the list again.
        de.run(cmd::AllergyList);
        m_db->exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Iodine')"));
        QWidget owner;
        // Stays at -1 if the handler is never called, so the comparison with 4 also catches a
        // window that was not shown.
        int rowsShown = -1;
        {
            // Stands in for the user while ShowForm has the window open. The handler has to press
            // Close so that the call can return, and it is in force only inside this block.
            ScopedModalShowHandler driver([&](QWidget& shown) {
                auto& window = static_cast<frmListEditor&>(shown);
                rowsShown = window.list()->recordCount();
                button(window, "cmdClose")->click();
            });
            FormSlot<frmAllergies>::get().ShowForm(&owner);
        }
        QCOMPARE(rowsShown, 4);
        QCOMPARE(de.rs(cmd::AllergyList).recordCount(), 4); // the shared set was read again
        QVERIFY(!FormSlot<frmAllergies>::get().RefreshNeeded);
    }

    void closingWhileEditingWritesNothing() {
        frmListEditor& window = FormSlot<frmMedications>::get();
        window.load();
        window.show();
        button(window, "cmdEdit")->click();
        box(window)->setText(QStringLiteral("Changed"));
        window.close();
        QVERIFY(!window.isVisible());
        // The window object remains in its slot after closing, so it has to leave edit mode here
        // or it would reappear in the middle of an old entry.
        QCOMPARE(window.mode(), frmListEditor::Browse);
        QCOMPARE(stored("lkMedication_T", "Medication_Desc_NV", "Medication_ID").first(),
                 QStringLiteral("Aspirin 81 mg"));
        // The shared result set is checked too, since an edit held there would reach the pick
        // lists even if the table was left alone.
        QCOMPARE(deBrevoroPC::instance().rs(cmd::MedicationList).value(0, "Medication_Desc_NV").toString(),
                 QStringLiteral("Aspirin 81 mg"));
    }

    void theLayoutFileCarriesTheGridToTheNextOpening() {
        const QString path = FormSlot<frmPhysicians>::get().layoutFilePath();
        {
            frmListEditor& window = FormSlot<frmPhysicians>::get();
            window.load();
            window.show();
            QVERIFY(QFile::exists(path));
            const std::optional<GridLayout> first = gridlayoutfile::load(path);
            QVERIFY(first);
            const GridBand& band = first->bands.first();
            // Compared in pixels because the width passes through the grid: at 15 twips a pixel,
            // 1900 is about 126.7 pixels, so the width read back from the file need not be exactly
            // 1900.
            QCOMPARE(twips::toPixels(band.find("Physician_First_Name_NV")->width), twips::toPixels(1900));
            QCOMPARE(band.find("Physician_Last_Name_NV")->caption, QStringLiteral("Last Name"));
            QVERIFY(band.find("Physician_ID")->hidden);
            // The user widens the first-name column; unloading the window keeps it.
            QHeaderView& header = *grid(window)->horizontalHeader();
            // Sections are addressed by logical index, which is the field's index in the result
            // set, so this stays right if the columns are moved.
            header.resizeSection(window.list()->fieldIndex("Physician_First_Name_NV"), 150);
            // Releasing unloads the window, and that writes the layout. The file must be read only
            // after this point to see the new width.
            FormSlot<frmPhysicians>::release();
        }
        // 150 pixels at 15 twips each are 2250 twips.
        QCOMPARE(gridlayoutfile::load(path)->bands.first().find("Physician_First_Name_NV")->width, 2250);
        {
            frmListEditor& window = FormSlot<frmPhysicians>::get();
            window.load();
            window.show();
            QCOMPARE(grid(window)->horizontalHeader()->sectionSize(
                         window.list()->fieldIndex("Physician_First_Name_NV")),
                     150);
            // The window must be gone before the file is damaged, or its unloading would write a
            // sound layout over the damaged one.
            FormSlot<frmPhysicians>::release();
        }
        // A damaged file gives the default layout back, and a sound file replaces it.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a layout");
        damaged.close();
        frmListEditor& window = FormSlot<frmPhysicians>::get();
        window.load();
        window.show();
        QCOMPARE(shownCaptions(*grid(window)), QStringList({"Last Name", "First Name"}));
        // Opening the window has replaced the damaged text: the file loads again and the
        // first-name column is back at its default width instead of the 150 pixels set earlier.
        QCOMPARE(
            twips::toPixels(gridlayoutfile::load(path)->bands.first().find("Physician_First_Name_NV")->width),
            twips::toPixels(1900));
    }

    void theArrangementFollowsTheWindowSize() {
        frmListEditor& window = FormSlot<frmMedications>::get();
        window.load();
        window.show();
        // The minimum outer size 4785 x 4125 twips is the client area 4685 x 3725 twips.
        window.resize(100, 100);
        // 4685 / 15 gives 312 and 3725 / 15 gives 248, with the fractions dropped, so the 100 x
        // 100 asked for is raised to the minimum.
        QCOMPARE(window.size(), QSize(312, 248));
        QCOMPARE(grid(window)->geometry(), QRect(0, 0, 312, 131));
        QCOMPARE(
            grid(window)->horizontalHeader()->sectionSize(window.list()->fieldIndex("Medication_Desc_NV")),
            312);
        // The arrangement's 3480, 3280, 1080 and 315 twips divided by 15, where 3280 / 15 = 218.67
        // becomes 218.
        QCOMPARE(button(window, "cmdClose")->geometry(), QRect(232, 218, 72, 21));
        window.resize(600, 500);
        // 500 pixels are 7500 twips, or 7900 with the 400 outside the client area. The grid gets
        // all but 2150 of that, 5750 twips, which is 383 pixels; the buttons start 105 twips
        // lower, at 390.
        QCOMPARE(grid(window)->geometry().size(), QSize(600, 383));
        QCOMPARE(button(window, "cmdAdd")->y(), 390);
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots. The moc
// file has to be included after it because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(ListEditorsTest)
#include "tst_list_editors.moc"
