// The main window driven by its control names over the small list fixture, with scripted prompts.
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSynchVisitNotice.h"
#include "desktop/details/frmDetails.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/reports/frmPreDefinedReportCriteria.h"
#include "desktop/reports/frmReport.h"
#include "list_fixture_support.h"
#include "main_window_support.h"
#include "desktop/patient_list/HelpDocuments.h"
#include "desktop/patient_list/frmMain.h"
#include "grid_columns_support.h"
#include "support/Legibility.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace brevoro;
using RowKind = PatientVisitGridModel::RowKind;

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so every
// test gets a fresh database, a fresh window and an empty prompt script. The tests act on the
// window through its named controls, then compare the grid's model, the recorded prompts and the
// stored rows.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    // Exists from init to cleanup only; prompts() reaches both the scripted answers and the
    // recorded prompts through it, so it can't be called outside a test.
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
    // Refers to the model inside the current window's grid, so it has to go before that window is
    // released.
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    // Counts the calls of the hook set in initTestCase, which lets Exit and the close box run to
    // their end without stopping the test process.
    int m_programEnds = 0;

    ScriptedPrompts& prompts() { return m_prompts->prompts(); }
    // Asks the slot each time instead of keeping a reference, because reopen() releases the window
    // and a kept reference would dangle.
    frmMain& window() { return FormSlot<frmMain>::get(); }
    PatientVisitGrid& grid() { return window().grid(); }
    const PatientVisitGridModel& model() { return grid().gridModel(); }
    // The object names are what ties these tests to the window: findChild returns null for a name
    // that does not exist, and the callers use the result directly.
    QAction* action(const char* name) { return window().findChild<QAction*>(QString::fromLatin1(name)); }
    QToolButton* button(const char* name) {
        return window().findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // Reads the database through the fixture, not through the window's data environment, so a
    // check sees what was really written and not what the grid believes.
    QString stored(const QString& sql) { return m_db->scalar(sql); }

    // A failed QVERIFY in here leaves only this helper; the calling test goes on with its next
    // line.
    void open(int role = 4) {
        window().ShowForm(role);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
    // A row the rules hide is not in the grid at all.
    bool hidden(const QModelIndex& index) { return !index.isValid(); }
    // Look the index up again after anything that expands, sorts or rereads the list, since rows
    // move and an index taken earlier may then point at another row.
    QModelIndex patient(qint64 id, int column = 0) { return model().patientIndex(id, column); }
    // A visit's row, its patient's visits shown first as a user would (invalid when the rules hide it).
    QModelIndex visit(qint64 id, int column = 0) {
        // A visit has a row only while its patient is expanded, so this lookup changes the grid:
        // asking for visit 11 unfolds patient 1. The patient is found through the tree, which
        // knows the visit even while it is folded away.
        if (PatientVisitTree* tree = model().tree())
            grid().expandPatient(tree->visitValueById(id, QStringLiteral("Patient_ID")).toLongLong());
        return model().visitIndex(id, column);
    }
    int slotOf(int band, const QString& key) { return test::shownSlotOf(model(), band, key); }
    // Layout widths are kept in units of 15 to the pixel, so a section 200 pixels wide is stored
    // as 3000. The key must exist in the band, as the result of find is used unchecked.
    int widthOf(int band, const QString& key) { return model().layout().bands[band].find(key)->width; }
    // Every change of the grid's model is checked by Qt's model tester while the window lives.
    void testTheModel() {
        m_modelTester = std::make_unique<QAbstractItemModelTester>(
            &grid().gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // A new main window, as at the next start of the program.
    void reopen() {
        // The tester goes first because it still points into the model that the release destroys.
        m_modelTester.reset();
        FormSlot<frmMain>::release();
        // Attached before open(), so that the first filling of the grid by ShowForm is checked as
        // well.
        testTheModel();
        open();
    }
    QList<qint64> visitOrder(qint64 patientId) {
        // Reads the order as shown, not as stored: it starts below the patient's caption row and
        // stops at the first row that is not a visit. With patient 1 in row 0 the caption is row
        // 1, and rows 2 and 3 give 10 and 11; the inactive visit 12 has no row.
        QList<qint64> ids;
        grid().expandPatient(patientId);
        const QModelIndex caption = model().captionIndex(patientId);
        for (int r = caption.row() + 1; model().rowKind(r) == RowKind::Visit; ++r)
            ids.append(model().visitIdAt(model().index(r, 0)).value_or(0));
        return ids;
    }
    QList<qint64> patientOrder() {
        // Walks all rows and skips captions and visits, so the result is the same whether patients
        // are folded or expanded.
        QList<qint64> ids;
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().rowKind(r) == RowKind::Patient)
                ids.append(model().patientIdAt(model().index(r, 0)));
        return ids;
    }
    // The header that leads a patient's visits, once the grid has placed it.
    QHeaderView* visitHeader(qint64 patientId) {
        QHeaderView* header = grid().visitHeader(patientId);
        // The grid places the header some time after the expansion, so this waits up to two
        // seconds for it to be visible and have a width. A null result means that it never
        // appeared, and callers check for it before they go on.
        if (header && !QTest::qWaitFor([&] { return header->isVisible() && header->width() > 0; }, 2000))
            return nullptr;
        return header;
    }
    // A header view takes mouse events on its viewport. The section is a logical index, and the
    // click lands four pixels inside its left edge, at half height.
    void clickSection(QHeaderView& header, int section) {
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(section) + 4, header.height() / 2));
    }

private slots:
    // Test mode points the standard paths at separate folders, away from the user's own files.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        frmMain::programEnd() = [this] { ++m_programEnds; };
    }

    // The order matters: the database has to be open and the preferences read before
    // testTheModel(), which creates the window by asking for its grid. The screen width is fixed
    // at 1280 so that the wide arrangement applies on whatever machine runs the test, and it is
    // set anew because some tests change it.
    void init() {
        m_db = test::makeListFixture();
        test::openMainWindowData(*m_db);
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        frmMain::screenWidthSource() = [](const QWidget&) { return 1280; };
        m_programEnds = 0;
        g_blnPocketPC = false;
        testTheModel();
    }

    // Undoes init from the outside in. The modal handler is dropped first because a test that
    // failed early may have left one that refers to its own finished local variables. The tester
    // goes before the window it watches, and the database goes last, once the connection to it is
    // closed.
    void cleanup() {
        modalShowHandler() = nullptr;
        m_modelTester.reset();
        test::closeMainWindowData();
        m_prompts.reset();
        m_db.reset();
    }

    // The same open window is shown a second time with role 0, so this also checks that ShowForm
    // takes rights away again and does not just grant them.
    void theRoleDecidesViewAndTools() {
        open(4);
        QVERIFY(button("cmdView")->isEnabled());
        QVERIFY(window().findChild<QMenu*>("mnuTools")->menuAction()->isVisible());
        QVERIFY(!action("mnuFilePreferences")->isVisible());
        QVERIFY(!action("mnuViewShowAll")->isVisible());
        window().ShowForm(0);
        QVERIFY(!button("cmdView")->isEnabled());
        QVERIFY(!window().findChild<QMenu*>("mnuTools")->menuAction()->isVisible());
    }

    void iconButtonsAreNamedByTheirToolTips() {
        open();
        const QList<QToolButton*> buttons = window().findChildren<QToolButton*>(
            QRegularExpression(QStringLiteral("^cmd")), Qt::FindChildrenRecursively);
        // The fixed count catches a button that lost its "cmd" name and would slip past the loop;
        // adding a button to the window means raising it.
        QCOMPARE(buttons.size(), 7);
        for (const QToolButton* b : buttons) {
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
            QCOMPARE(b->accessibleName(), b->toolTip());
        }
        QCOMPARE(button("cmdView")->accessibleName(), QStringLiteral("View Record Details"));
    }

    void aFailedShowFormIsWrappedAndLeavesTheSplashUp() {
        // Removes the visit and charge tables after the preferences were read but before the list
        // is, so the failure happens inside ShowForm.
        m_db->exec(QStringLiteral("DROP TABLE Charge_T; DROP TABLE Visit_T"));
        g_blnSplashShown = true;
        try {
            window().ShowForm(4);
            // Reached only if nothing was thrown.
            QFAIL("ShowForm succeeded without its visit table");
        } catch (const BrevoroError& e) {
            QVERIFY(e.description().startsWith(
                QStringLiteral("An unexpected error occurred while showing the Main form:\r\n\r\n")));
            QVERIFY(e.description().contains(QStringLiteral("(Number: ")));
            // The source carries the role that was passed in and ends with a dot, after which the
            // source of the inner error follows.
            QVERIFY(e.source().startsWith(QStringLiteral("frmMain.ShowForm(4).")));
        }
        // The flag is still set and the window still hidden: a failed start does not get as far as
        // replacing the splash screen.
        QVERIFY(g_blnSplashShown);
        QVERIFY(!window().isVisible());
        g_blnSplashShown = false;
    }

    void toolsListItemsOpenTheirEditor_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("change"); // the button that changes the list; empty: only looked at
        // Gives twelve rows, each of the six editors once only looked at and once with its
        // changing button pressed. The empty third column is what tells the test which of the two
        // it is running.
        for (const bool change : {false, true}) {
            auto row = [&](const char* item, const char* editor, const char* button) {
                QTest::addRow("%s %s", editor, change ? "changed" : "looked at")
                    << item << editor << (change ? QString::fromLatin1(button) : QString());
            };
            row("mnuToolsLLAdminAllergies", "frmAllergies", "cmdSave");
            row("mnuToolsLLAdminMedication", "frmMedications", "cmdSave");
            row("mnuToolsLLAdminLocation", "frmLocations", "cmdSave");
            row("mnuToolsLLAdminVisitType", "frmVisitTypes", "cmdSave");
            row("mnuToolsLLAdminPhysician", "frmPhysicians", "cmdSave");
            row("mnuUsernames", "frmUsernames", "cmdShow");
        }
    }
    void toolsListItemsOpenTheirEditor() {
        QFETCH(QString, item);
        QFETCH(QString, editor);
        QFETCH(QString, change);
        // Puts one entry into each of the lists, so that every editor opens with a record its
        // buttons can act on.
        m_db->exec(QStringLiteral(
            "INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Latex');"
            "INSERT INTO lkMedication_T (Medication_Desc_NV) VALUES ('Heparin');"
            "INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('North');"
            "INSERT INTO lkVisit_Type_T (Visit_Type_Desc_NV) VALUES ('Consult');"
            "INSERT INTO lkPhysician_T (Physician_Last_Name_NV, Physician_First_Name_NV) VALUES ('Chu', "
            "'Linda');"
            "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Hidden_BT) VALUES ('Dr Demo', 0)"));
        open();
        // A patient that only a refreshed list shows.
        m_db->exec(
            QStringLiteral("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, "
                           "Inactive_BT, Add_To_Palm_BT, Patient_Type_ID) VALUES (5, 'A5', 'Eve', 0, 0, 0)"));
        // The new patient was inserted behind the window's back after the list had been read, so
        // from here on only a reread can bring up row 5.
        QString opened;
        {
            // Stands in for the modal loop: the handler gets the editor in place of a user,
            // presses its buttons and closes it. It has to be in place before the menu item is
            // triggered, and its scope ends before the checks.
            ScopedModalShowHandler drive([&](QWidget& shown) {
                opened = shown.objectName();
                if (!change.isEmpty()) {
                    // Not every editor has an Edit button, so it is pressed only where it is
                    // found.
                    if (auto* edit = shown.findChild<QPushButton*>(QStringLiteral("cmdEdit")))
                        edit->click(); // and Save without a change: the list asks for a refresh all the same
                    shown.findChild<QPushButton*>(change)->click();
                }
                shown.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            });
            action(item.toLatin1().constData())->trigger();
        }
        QCOMPARE(opened, editor);
        QVERIFY(prompts().texts().isEmpty());
        // Patient 5 appears exactly when the changing button was pressed; an editor that was only
        // looked at does not cause a reread.
        QCOMPARE(patient(5).isValid(), !change.isEmpty());
        QVERIFY(!FormSlot<frmAllergies>::isLoaded());
    }

    void aListThatCannotBeReadIsReportedAndItsEditorReleased() {
        open();
        // Dropped after the window is open, so that it is the editor's own read that fails and not
        // the start of the window.
        m_db->exec(QStringLiteral("DROP TABLE lkLocation_T"));
        ScopedModalShowHandler neverShown([](QWidget&) { QFAIL("the editor was shown without its list"); });
        action("mnuToolsLLAdminLocation")->trigger();
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].icon, PromptIcon::Critical);
        // The editor had been created before its list failed to load, and must not stay behind
        // half filled for the next opening.
        QVERIFY(!FormSlot<frmLocations>::isLoaded());
    }

    void theGridShowsCaptionsComputedCellsAndColours() {
        open();
        QCOMPARE(grid().objectName(), QStringLiteral("ssugPatientVisitChargeList"));
        QCOMPARE(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Synch"));
        QCOMPARE(model().headerData(5, Qt::Horizontal).toString(), QStringLiteral("Gender"));
        // Computed from the stored letter: "F" becomes "Female", and the null of patient 4 in the
        // next check becomes an empty cell.
        QCOMPARE(patient(1, slotOf(0, "Display_Gender")).data().toString(), QStringLiteral("Female"));
        QCOMPARE(patient(4, slotOf(0, "Display_Gender")).data().toString(), QString());
        // Visit 10 has charges on 03/01 by "Dr Early" and on 03/05 by "Dr Late"; the later date
        // supplies the cell. Visit 30 has no charges and stays empty.
        QCOMPARE(visit(10, slotOf(1, "Charging_Phy")).data().toString(), QStringLiteral("Dr Late"));
        QCOMPARE(visit(30, slotOf(1, "Charging_Phy")).data().toString(), QString());
        // The caption row of the visit band leads each patient's visits.
        grid().expand(patient(1));
        QCOMPARE(model().rowKind(patient(1).row() + 1), RowKind::VisitCaption);
        QCOMPARE(model().captionIndex(1, 1).data().toString(), QStringLiteral("Charging Physician"));
        QCOMPARE(patient(1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(visit(10).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 220));
    }

    void showInactiveRecordsTogglesRowsAndSetting() {
        open();
        // Two different cases: patient 2 is inactive itself, while visit 12 is an inactive visit
        // of an active patient whose other visits stay in view.
        QVERIFY(hidden(patient(2)));
        QVERIFY(hidden(visit(12)));
        QVERIFY(!hidden(visit(10)));
        QVERIFY(!action("mnuViewInactiveRecs")->isChecked());

        // One trigger has to keep four things in step: the menu item's tick, the check box, the
        // stored preference and the rows in the grid. The second trigger checks the way back.
        action("mnuViewInactiveRecs")->trigger();
        QVERIFY(action("mnuViewInactiveRecs")->isChecked());
        QVERIFY(window().findChild<QCheckBox*>("Check1")->isChecked());
        QCOMPARE(stored("SELECT Archive_Records_BT FROM Prefs_T"), QStringLiteral("1"));
        QVERIFY(!hidden(patient(2)));
        QVERIFY(!hidden(visit(12)));
        QCOMPARE(patient(2).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

        action("mnuViewInactiveRecs")->trigger();
        QVERIFY(!action("mnuViewInactiveRecs")->isChecked());
        QVERIFY(!window().findChild<QCheckBox*>("Check1")->isChecked());
        QCOMPARE(stored("SELECT Archive_Records_BT FROM Prefs_T"), QStringLiteral("0"));
        QVERIFY(hidden(patient(2)));
    }

    void commandsSetTheirStatusPairs() {
        open();
        // Each opening of the details window: the patient and visit it shows and the modes it opened in.
        QStringList openings;
        // Records each opening as "patient/visit patientMode,visitMode" and returns without
        // showing anything, so the commands run on as if the user had closed the window at once.
        modalShowHandler() = [&](QWidget& dialog) {
            auto* details = qobject_cast<frmDetails*>(&dialog);
            QVERIFY(details);
            openings << QStringLiteral("%1/%2 %3,%4")
                            .arg(details->records().patientId())
                            .arg(details->records().visitId())
                            .arg(details->patientMode())
                            .arg(details->visitMode());
        };
        // View without an active row opens nothing.
        grid().setCurrentIndex({});
        // Called directly, so the command itself must cope with there being no current row.
        window().cmdView_Click();
        QVERIFY(openings.isEmpty());

        grid().expandAll();
        grid().activate(visit(11));
        // Taken after expandAll, when the row has its final place. A real double click begins with
        // a single one, so both are sent.
        const QPoint cell = grid().visualRect(visit(11, 2)).center();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell);
        // Exactly one opening shows that the single click did not open the details by itself.
        QCOMPARE(openings, QStringList({QStringLiteral("1/11 2,6")}));
        QCOMPARE(window().patientStatus(), 2);
        QCOMPARE(window().visitStatus(), 6);
        QVERIFY(!FormSlot<frmDetails>::isLoaded()); // View unloads the details window

        // Each command leaves its own pair of patient and visit status: 2 and 6 for View above, 0
        // and 7 for a new patient, 3 and 4 for a new visit. The details window must have opened in
        // the same pair.
        button("cmdAddPatient")->click();
        QCOMPARE(window().patientStatus(), 0);
        QCOMPARE(window().visitStatus(), 7);
        grid().activate(patient(1));
        button("cmdAddVisit")->click();
        QCOMPARE(window().patientStatus(), 3);
        QCOMPARE(window().visitStatus(), 4);
        // Skips the opening made by View, which was compared above.
        QCOMPARE(openings.mid(1), QStringList({QStringLiteral("1/10 0,7"), QStringLiteral("1/10 3,4")}));
        QVERIFY(prompts().texts().isEmpty());
        // The handler refers to the local list of openings, which ends with this test.
        modalShowHandler() = nullptr;
    }

    // A patient added with a visit in the details window shows its expand arrow as soon as the window
    // closes: a click on the arrow shows the new visit under it.
    void aPatientAddedWithAVisitShowsItsArrowAtOnce() {
        // The location has to be in its list before the details window offers it, as the visit
        // below is entered with "South".
        m_db->exec(QStringLiteral("INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('South')"));
        open();
        {
            ScopedModalShowHandler drive([](QWidget& shown) {
                // The handler is given whatever is shown modally; anything but the details window
                // is let through untouched.
                if (shown.objectName() != QLatin1String("frmDetails"))
                    return;
                shown.findChild<QLineEdit*>(QStringLiteral("txtPatient_Account_NV"))->setText(QStringLiteral("N1"));
                shown.findChild<QLineEdit*>(QStringLiteral("txtLast_Name_NV"))->setText(QStringLiteral("Newman"));
                shown.findChild<QLineEdit*>(QStringLiteral("txtFirst_Name_NV"))->setText(QStringLiteral("Nia"));
                // The patient is saved before the visit is entered, because a visit row needs the
                // key of its patient.
                shown.findChild<QPushButton*>(QStringLiteral("cmdSavePatient"))->click();
                shown.findChild<MultiColumnCombo*>(QStringLiteral("ssoledbcboLocation_NV"))
                    ->setText(QStringLiteral("South"));
                shown.findChild<QPushButton*>(QStringLiteral("cmdSaveVisit"))->click();
                shown.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            });
            button("cmdAddPatient")->click();
        }
        QVERIFY(prompts().texts().isEmpty());
        // The database chose the new keys, so they are read back through the account number typed
        // above.
        const qint64 id = stored("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = 'N1'").toLongLong();
        const qint64 visitId = stored(QStringLiteral("SELECT Visit_ID FROM Visit_T WHERE Patient_ID = %1").arg(id))
                                   .toLongLong();
        QVERIFY(visitId > 0);
        // The row number stays right after the expansion below, since the new rows are inserted
        // under it.
        const int row = patient(id).row();
        QVERIFY(model().hasShownVisits(id));
        QHeaderView* strip = grid().branchStrip();
        grid().scrollTo(patient(id));
        // The strip beside the grid has one section for each row, so the section's position gives
        // the height and half the strip's width the middle of the arrow.
        const QPoint arrow(strip->width() / 2, strip->sectionViewportPosition(row) + strip->sectionSize(row) / 2);
        // Lightness runs from 0 to 255: under 100 there is a dark arrow at this point, while over
        // 150, as for patient 4 below, there is plain background.
        QVERIFY(strip->viewport()->grab().toImage().pixelColor(arrow).lightness() < 100); // the arrow is drawn
        const int dunn = patient(4).row(); // a patient without visits has no arrow
        QVERIFY(strip->viewport()->grab().toImage().pixelColor(arrow.x(), strip->sectionViewportPosition(dunn) +
                                                                              strip->sectionSize(dunn) / 2)
                    .lightness() > 150);
        // Clicks three pixels below the top of the row, off the arrow's middle, so the row's whole
        // part of the strip has to react.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                          QPoint(strip->width() / 2, strip->sectionViewportPosition(row) + 3));
        // The caption comes directly under the patient and the first visit under the caption,
        // hence row + 1 and row + 2.
        QCOMPARE(model().rowKind(row + 1), RowKind::VisitCaption);
        QCOMPARE(model().visitIdAt(model().index(row + 2, 0)), std::optional<qint64>(visitId));
    }

    // What a reader sees and a screen reader says of the window, with the visits folded and shown: every
    // input named, every caption and header (the visit band's too) within its room, and the Gender
    // column wide enough for its longest word.
    void theWindowIsLegibleFoldedAndExpanded() {
        open();
        // Comparing with an empty list makes a failure print the first problem found and not just
        // a false.
        QCOMPARE(testing::legibilityProblems(window()), QStringList());
        button("cmdExpandAll")->click();
        QCOMPARE(testing::legibilityProblems(window()), QStringList());
        QHeaderView* visits = visitHeader(1);
        QVERIFY(visits);
        QStringList problems;
        // The visit header is also checked on its own, under its own name in the messages.
        testing::legibility_detail::checkHeader(visits, QStringLiteral("visitBandHeader"), problems);
        QCOMPARE(problems, QStringList());
        // Fixed-form values are shown whole: the gender word, a date, a date with its time, in both bands.
        const int margin = grid().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid()) + 1;
        // A cell loses the margin on both sides, so a text needs its own width plus twice the
        // margin. The samples below are long values of their kind, such as a two-digit month, day
        // and hour.
        auto fits = [&](const QString& text, int width) {
            return grid().fontMetrics().horizontalAdvance(text) + 2 * margin <= width;
        };
        QVERIFY(fits(QStringLiteral("Unspecified"), grid().columnWidth(slotOf(0, "Display_Gender"))));
        QVERIFY(fits(QStringLiteral("12/31/1960"), grid().columnWidth(slotOf(0, "DOB_SD"))));
        QVERIFY(fits(QStringLiteral("12/31/2005 12:59:59 PM"), grid().columnWidth(slotOf(0, "Last_Update_Date_DT"))));
        QVERIFY(fits(QStringLiteral("(555) 201-3456"), grid().columnWidth(slotOf(0, "Phone_NV"))));
        QVERIFY(fits(QStringLiteral("12/31/2005"), visits->sectionSize(slotOf(1, "DOA_SD"))));
        // Measured on the visit's cell and not through the grid's column width, which belongs to
        // the patient band.
        QVERIFY(fits(QStringLiteral("12/31/2005"), grid().visualRect(visit(10, slotOf(1, "Discharge_SD"))).width()));
    }

    // The line under the menu bar runs the window's whole width: nothing stacked above it covers it.
    void nothingCoversTheMenuBarsUnderline() {
        open();
        auto* line = window().findChild<QFrame*>(QStringLiteral("Line1"));
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->width(), line->parentWidget()->width());
        const QObjectList siblings = line->parentWidget()->children();
        // Qt keeps sibling widgets in stacking order, the topmost last, so only those after the
        // line in the list can cover it.
        for (qsizetype i = siblings.indexOf(line) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (above && above->isVisible())
                QVERIFY2(!above->geometry().intersects(line->geometry()), qPrintable(above->objectName()));
        }
    }

    void addVisitRefusesAnInactivePatient() {
        open();
        // Inactive rows have to be shown first, or visit 20 of the inactive patient 2 would have
        // no row to activate.
        action("mnuViewInactiveRecs")->trigger();
        grid().activate(visit(20)); // a visit row: its patient is the current one
        action("mnuFileAddVisit")->trigger();
        // One prompt and no more: the command stops at the refusal and goes on to nothing that
        // would ask again.
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].title, QStringLiteral("Inactive Record"));
        QCOMPARE(prompts().records[0].text,
                 QStringLiteral("Patient is marked as Inactive.  Mark record as Active to add a visit."));
        QCOMPARE(prompts().records[0].icon, PromptIcon::Information);
    }

    void deleteKeyAsksFirstAndDeletesInOrder() {
        open();
        grid().activate(visit(10));
        grid().setFocus();
        // Scripted before the key press, because the command asks for its answer while the key is
        // being handled.
        prompts().answers = {PromptAnswer::Cancel};
        QTest::keyClick(&window(), Qt::Key_Delete);
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].text,
                 QStringLiteral("WARNING ANY CHARGES WILL BE LOST.  THIS OPERATION CAN NOT BE UNDONE.\r\n"
                                "Are you sure you want to delete this record?"));
        QCOMPARE(prompts().records[0].buttons, PromptButtons::OkCancel);
        QCOMPARE(prompts().records[0].icon, PromptIcon::Exclamation);
        // Cancel leaves the visit in place, which is what gives the second key press something to
        // delete.
        QCOMPARE(stored("SELECT count(*) FROM Visit_T WHERE Visit_ID = 10"), QStringLiteral("1"));

        prompts().answers = {PromptAnswer::Ok};
        QTest::keyClick(&window(), Qt::Key_Delete);
        // Checked in both tables: the visit's charges 100 and 101 have to go with it.
        QCOMPARE(stored("SELECT count(*) FROM Visit_T WHERE Visit_ID = 10"), QStringLiteral("0"));
        QCOMPARE(stored("SELECT count(*) FROM Charge_T WHERE Visit_ID = 10"), QStringLiteral("0"));
        QVERIFY(!visit(10).isValid()); // the list was read again

        // The second way in, through the shortcut menu, and now on a patient row: visits 11 and 12
        // lose their charges too, although 12 is inactive and not shown.
        grid().activate(patient(1));
        prompts().answers = {PromptAnswer::Ok};
        action("mnuShortCutDeleteRecord")->trigger();
        QCOMPARE(stored("SELECT count(*) FROM Patient_T WHERE Patient_ID = 1"), QStringLiteral("0"));
        QCOMPARE(stored("SELECT count(*) FROM Charge_T WHERE Visit_ID IN (11, 12)"), QStringLiteral("0"));
    }

    void activateButtonInactivatesThePatientAndItsVisits() {
        open();
        grid().expand(patient(1));
        grid().activate(patient(1));
        // The button serves both directions, and this property tells which one it offers; false
        // means that a click would inactivate the current record.
        QVERIFY(!button("cmdActivate")->property("showsActivate").toBool());
        button("cmdActivate")->click();
        QCOMPARE(stored("SELECT Inactive_BT FROM Patient_T WHERE Patient_ID = 1"), QStringLiteral("1"));
        // Three because visits 10 and 11 have just been set and visit 12 was inactive already.
        QCOMPARE(stored("SELECT sum(Inactive_BT) FROM Visit_T WHERE Patient_ID = 1"), QStringLiteral("3"));
        // The button now offers the way back, even though the record it acted on has left the
        // grid.
        QVERIFY(button("cmdActivate")->property("showsActivate").toBool());
        QVERIFY(hidden(patient(1))); // inactive records are not shown
    }

    void handheldFlagByButtonAndByClick() {
        open();
        grid().activate(patient(1));
        button("cmdToPalm")->click();
        QCOMPARE(stored("SELECT Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = 1"), QStringLiteral("1"));
        // Flagging a patient unfolds its visits, so that the ones to synchronise can be picked
        // next, and brings up the advice window.
        QVERIFY(grid().isExpanded(patient(1)));
        QVERIFY(FormSlot<frmSynchVisitNotice>::isLoaded());
        QCOMPARE(patient(1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 192));

        // A command closes the advice first.
        window().CheckTopForm();
        QVERIFY(!FormSlot<frmSynchVisitNotice>::isLoaded());

        // A click on this cell toggles the flag directly, without the button. The lookup also
        // makes sure that the row is unfolded before its rectangle is asked for.
        const QModelIndex synch = visit(11, slotOf(1, "Add_To_Palm_BT"));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(synch).center());
        // In the order 10, 11, 12: only the clicked visit is flagged. Flagging the patient earlier
        // has not spread to its visits.
        QCOMPARE(stored("SELECT group_concat(Add_To_Palm_BT) FROM (SELECT Add_To_Palm_BT FROM Visit_T WHERE "
                        "Patient_ID = 1 ORDER BY Visit_ID)"),
                 QStringLiteral("0,1,0"));
        QVERIFY(prompts().texts().isEmpty());

        // Visit 12 is inactive, so it has to be made visible before the command can refuse it.
        action("mnuViewInactiveRecs")->trigger();
        grid().expand(patient(1));
        grid().activate(visit(12));
        button("cmdToPalm")->click();
        QCOMPARE(prompts().texts(),
                 QStringList({QStringLiteral(
                     "Record is marked as Inactive.  Mark record as Active to add to palm.")}));
    }

    void narrowScreensPutTheLegendAlongTheBottom() {
        // Set before open(), so the window is first laid out for the narrow screen.
        frmMain::screenWidthSource() = [](const QWidget&) { return 1023; };
        open();
        window().resize(1000, 600);
        window().applyLayout();
        auto* frame = window().findChild<QFrame*>("Frame1");
        QWidget* client = frame->parentWidget();
        // The layout is worked out in finer units than pixels, so the strip may miss the bottom
        // edge by one pixel of rounding.
        QVERIFY(client->height() - (frame->y() + frame->height()) <= 1); // a strip along the bottom
        QCOMPARE(frame->width(), client->width());
        QVERIFY(frame->y() > client->height() / 2);
        QCOMPARE(frame->x(), 0);
        QVERIFY(grid().geometry().bottom() <= frame->y() + 1);

        // The same window goes over to the wide arrangement without being opened again;
        // applyLayout reads the screen width each time.
        frmMain::screenWidthSource() = [](const QWidget&) { return 1024; };
        window().applyLayout();
        QCOMPARE(frame->y(), 0);
        QVERIFY(frame->x() > client->width() / 2);
    }

    void closeAndExitRewriteTheLayoutFileAndEndTheProgram() {
        open();
        const QString path = window().layoutFilePath();
        QVERIFY(QFile::exists(path)); // written by the binding
        // Removed so that finding the file again proves that the command wrote it; the close box
        // gets the same treatment below.
        QFile::remove(path);
        action("mnuFileExit")->trigger();
        QVERIFY(QFile::exists(path));
        // The hook only counts, so the window survives Exit and can be closed as well, which
        // raises the count to 2.
        QCOMPARE(m_programEnds, 1);
        QFile::remove(path);
        window().close();
        QVERIFY(QFile::exists(path));
        QCOMPARE(m_programEnds, 2);
    }

    void reportItemsCheckTheirPreconditions() {
        open();
        // Takes the current row away, since the report needs a patient to run on.
        grid().setCurrentIndex({});
        action("mnuReportCurrentSelectedPatient")->trigger();
        QCOMPARE(prompts().records.last().title, QStringLiteral("No Current Record"));
        QCOMPARE(prompts().records.last().text,
                 QStringLiteral("No current record selected.  Select a record to run this report."));

        // A visit row reports its patient, in a viewer modal over this window.
        grid().activate(visit(10));
        QWidget* owner = nullptr;
        QStringList shown;
        // The viewer is examined inside this hook, while it is still loaded; after the command
        // returns its slot is empty, as checked below.
        frmReport::modalShow() = [&](frmReport& viewer, QWidget* viewerOwner) {
            owner = viewerOwner;
            if (viewer.reportType() == 5 && viewer.shownReport())
                shown = viewer.shownReport()->page(0).textsOf(QStringLiteral("GroupHeader0"));
        };
        action("mnuReportCurrentSelectedPatient")->trigger();
        QCOMPARE(owner, &window());
        QVERIFY(shown.contains(QStringLiteral("Able, Ann")));
        QVERIFY(!FormSlot<frmReport>::isLoaded());

        // Deleted from the charges up to the patients, so that no row is left pointing at a
        // missing parent.
        m_db->exec(QStringLiteral("DELETE FROM Charge_T; DELETE FROM Visit_T; DELETE FROM Patient_T"));
        // Two steps in this order: the refresh reads the now empty tables, and the rebind hands
        // the result to the grid.
        window().MainRefreshData();
        window().MainRebindData();
        action("mnu_Report_Custom")->trigger();
        QCOMPARE(prompts().records.last().title, QStringLiteral("No Records"));
        QCOMPARE(prompts().records.last().text, QStringLiteral("There are no records to run a report on."));
    }

    void codeReportsOpenTheViewerWithTheDialogsCriteria() {
        open();
        frmPreDefinedReportCriteria::modalShow() = [](frmPreDefinedReportCriteria& dialog, QWidget*) {
            // Picks the code in the first row of the list, from its column 1. With no location
            // chosen the report runs on the code alone.
            dialog.ssoledbcboCPT_Code_NV->setText(dialog.ssoledbcboCPT_Code_NV->listValue(0, 1).toString());
            dialog.cmbLocation->setCurrentIndex(-1);
            dialog.cmdRunReport_Click();
        };
        action("mnuCPTCodeEquals")->trigger();
        // Unlike the patient report, this viewer stays open after the command returns, and so it
        // is looked for among the open viewers and closed here.
        QCOMPARE(frmReport::openViewers().size(), 1);
        frmReport* viewer = frmReport::openViewers()[0];
        QCOMPARE(viewer->reportType(), 4);
        QVERIFY(viewer->shownReport()->page(0).textsOf().contains(QStringLiteral("CPT Code Report")));
        QVERIFY(!FormSlot<frmPreDefinedReportCriteria>::isLoaded());
        viewer->close();

        // Cancelled: no viewer.
        frmPreDefinedReportCriteria::modalShow() = [](frmPreDefinedReportCriteria& dialog, QWidget*) {
            dialog.cmdCancel_Click();
        };
        action("mnuICD9CodeEquals")->trigger();
        // Deletions that Qt has put off are carried out now, so that a viewer closed above cannot
        // still be counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frmReport::openViewers().isEmpty());
        QVERIFY(prompts().records.isEmpty());
    }

    void colourPickersWriteTheChosenColourOrNothing() {
        open();
        const QString before = stored("SELECT To_HH_Color_IN FROM Prefs_T");
        // No value stands for a cancelled colour dialog, which must leave the stored number as it
        // was.
        prompts().colors = {std::nullopt};
        QTest::mouseClick(window().findChild<QLabel*>("picToPalm"), Qt::LeftButton);
        QCOMPARE(stored("SELECT To_HH_Color_IN FROM Prefs_T"), before);

        prompts().colors = {QColor(0, 0, 255)};
        QTest::mouseClick(window().findChild<QLabel*>("picArchiveRecs"), Qt::LeftButton);
        // Blue sits in the third byte of the stored number: 255 * 65536 = 16711680.
        QCOMPARE(stored("SELECT Archive_Rec_Color_IN FROM Prefs_T"), QStringLiteral("16711680"));
        QVERIFY(window().findChild<QLabel*>("picArchiveRecs")->styleSheet().contains("#0000ff"));
        // Shows the inactive patient 2, so that the new colour can be seen on a row of the grid
        // and not just on the swatch.
        action("mnuViewInactiveRecs")->trigger();
        QCOMPARE(patient(2).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
    }

    void aMissingDocumentIsNamedWithItsPath() {
        open();
        // The installation's Docs folder exists; the documents in it do not.
        QVERIFY(QDir().mkpath(helpdocs::docsFolder()));
        // Decides which quick start document is asked for, here the one ending in "_ppc".
        g_blnPocketPC = true;
        action("mnuQuickStart")->trigger();
        const QString path = helpdocs::documentPath(QStringLiteral("quickstart_ppc.pdf"));
        QCOMPARE(prompts().records.last().title, QStringLiteral("Attached File Does Not Exist"));
        QCOMPARE(prompts().records.last().text,
                 QStringLiteral("Quick Start help file does not exist in the specified directory: ") + path +
                     ".");
        // Put back before the second document, whose message must name its own file.
        g_blnPocketPC = false;
        action("mnudlAcrobat")->trigger();
        QCOMPARE(prompts().records.last().text,
                 QStringLiteral("Acrobat help file does not exist in the specified directory: ") +
                     helpdocs::documentPath(QStringLiteral("dlacro.html")) + ".");
    }

    void rightButtonOnTheGridOpensTheShortcutMenu() {
        open();
        auto* menu = window().findChild<QMenu*>("mnuShortCut");
        // The left button on the same spot comes first, to show that it is the button that matters
        // and not the place.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!menu->isVisible());
        QTest::mouseClick(grid().viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(menu->isVisible());
        menu->close();
    }

    void theFileMenuPopsUpOnlyOverTheWindowsOwnSurface_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("rightButton");
        QTest::addColumn<bool>("popsUp");
        // The band behind the buttons, right of the last button: the window's surface.
        QTest::newRow("surface, right") << "frmMainClient" << QPoint(900, 20) << true << true;
        // The same point with the left button; the remaining rows use the right button on child
        // widgets, where the menu must stay away.
        QTest::newRow("surface, left") << "frmMainClient" << QPoint(900, 20) << false << false;
        QTest::newRow("button") << "cmdAddPatient" << QPoint(5, 5) << true << false;
        QTest::newRow("legend") << "Frame1" << QPoint(2, 2) << true << false;
        QTest::newRow("legend swatch") << "picToPalm" << QPoint(3, 3) << true << false;
    }

    void theFileMenuPopsUpOnlyOverTheWindowsOwnSurface() {
        QFETCH(QString, target);
        QFETCH(QPoint, at);
        QFETCH(bool, rightButton);
        QFETCH(bool, popsUp);
        open();
        // Made wide enough for the point (900, 20) to lie on the bare surface, between the buttons
        // on the left and the legend on the right.
        window().resize(1400, 700);
        window().applyLayout();
        auto* fileMenu = window().findChild<QMenu*>("mnuFile");
        auto* widget = window().findChild<QWidget*>(target);
        QVERIFY(widget);
        QTest::mouseClick(widget, rightButton ? Qt::RightButton : Qt::LeftButton, {}, at);
        QTRY_COMPARE(fileMenu->isVisible(), popsUp);
        fileMenu->close();
    }

    void sortingByAHeaderKeepsVisitsUnderTheirPatients() {
        open();
        const int lastName = slotOf(0, "Last_Name_NV");
        // Raises the header's signal directly, without a mouse, so only the sorting that hangs on
        // it is tested here.
        grid().header()->sectionClicked(lastName);
        grid().header()->sectionClicked(lastName); // descending
        // Descending by last name gives Dunn, Cole, Able, that is patients 4, 3 and 1 in rows 0 to
        // 2 while all are folded.
        QCOMPARE(model().patientIdAt(model().index(0, 0)), 4);
        QCOMPARE(model().patientIdAt(model().index(2, 0)), 1); // the inactive patient is not shown
        grid().expand(patient(1));
        // Two rows below the patient, past the caption: the visits moved along with patient 1 and
        // kept their own order.
        QCOMPARE(model().visitIdAt(model().index(patient(1).row() + 2, 0)), std::optional<qint64>(10));
    }

    void aVisitHeaderSortsTheVisitsWithinTheirPatients() {
        open();
        grid().expandAll();
        QHeaderView* header = visitHeader(1);
        QVERIFY(header);
        QCOMPARE(header->objectName(), QStringLiteral("visitBandHeader"));
        grid().activate(visit(10));
        // Taken before the sort, to show afterwards that sorting visits does not move patients.
        const QList<qint64> patients = patientOrder();
        const int location = slotOf(1, "Location_NV");

        clickSection(*header, location);
        QCOMPARE(visitOrder(1), QList<qint64>({10, 11})); // North, South
        // A second click on the same column turns the order round: South (11) before North (10).
        clickSection(*header, location);
        QCOMPARE(visitOrder(1), QList<qint64>({11, 10}));
        QCOMPARE(grid().visitSortOrder(), Qt::DescendingOrder);
        QCOMPARE(patientOrder(), patients); // patients keep their places
        // The active row follows the record and not the position: visit 10 moved down one row and
        // is still the current one.
        QCOMPARE(model().visitIdAt(grid().activeRow()), std::optional<qint64>(10)); // still the active row
        // Every patient's visit header shows the sort; the patient header does not.
        QCOMPARE(visitHeader(3)->sortIndicatorSection(), location);
        QCOMPARE(visitHeader(3)->sortIndicatorOrder(), Qt::DescendingOrder);
        // A section of -1 means that no indicator is shown, so the patient header does not claim a
        // sort that belongs to the visits.
        QCOMPARE(grid().header()->sortIndicatorSection(), -1);

        // Sorting the patients afterwards keeps each patient's visits in their sorted order.
        grid().header()->sectionClicked(slotOf(0, "Last_Name_NV"));
        QCOMPARE(visitOrder(1), QList<qint64>({11, 10}));
        // Compares places on the screen as well: visit 11 is drawn directly below the caption, not
        // just listed first in the model.
        QCOMPARE(grid().visualRect(visit(11)).top(),
                 grid().visualRect(model().index(patient(1).row() + 2, 0)).top());
    }

    void theVisitHeaderFollowsTheMouseOntoACaptionRow() {
        open();
        grid().expandAll();
        auto* header = grid().viewport()->findChild<QHeaderView*>(QStringLiteral("visitBandHeader"));
        QVERIFY(header);
        // Taken after expandAll, which gives patient 3 its caption row.
        const QRect caption3 = grid().visualRect(model().captionIndex(3));
        QTest::mouseMove(grid().viewport(), caption3.center());
        QTRY_VERIFY(header->isVisible());
        // The header covers the caption row exactly, so its sections can be clicked and dragged
        // there; over a patient row it disappears again.
        QCOMPARE(header->geometry(), caption3);
        QTest::mouseMove(grid().viewport(), grid().visualRect(patient(4)).center());
        QTRY_VERIFY(!header->isVisible());
    }

    void eachBandsColumnsAreSizedOnTheirOwn() {
        open();
        grid().expandAll();
        QHeaderView* visits1 = visitHeader(1);
        QHeaderView* visits3 = visitHeader(3);
        QVERIFY(visits1 && visits3);
        const int ptAcct = slotOf(0, "Patient_Account_NV");
        const int chargingPhy = slotOf(1, "Charging_Phy");
        // Makes the test meaningful: both columns share one grid column, so a width kept per grid
        // column would change the two together.
        QCOMPARE(ptAcct, chargingPhy); // the same slot in both bands
        // Each band starts with its own width from the default layout.
        QCOMPARE(grid().header()->sectionSize(ptAcct), 1500 / 15);
        // Whole-number division: 2500 / 15 is 166 pixels.
        QCOMPARE(visits1->sectionSize(chargingPhy), 2500 / 15);

        grid().header()->resizeSection(ptAcct, 200);
        QCOMPARE(widthOf(0, "Patient_Account_NV"), 200 * 15);
        // Still 2500 and not 166 * 15 = 2490, so the untouched band has not been written back from
        // its rounded pixel width.
        QCOMPARE(widthOf(1, "Charging_Phy"), 2500);
        QCOMPARE(visits1->sectionSize(chargingPhy), 2500 / 15);

        visits1->resizeSection(chargingPhy, 300);
        QCOMPARE(widthOf(1, "Charging_Phy"), 300 * 15);
        // Resizing the header over patient 1 changes the width for the band, so the header over
        // patient 3 has to follow.
        QCOMPARE(visits3->sectionSize(chargingPhy), 300);
        QCOMPARE(grid().visualRect(visit(30, chargingPhy)).width(), 300); // every patient's visits follow
        QCOMPARE(grid().header()->sectionSize(ptAcct), 200);
        QCOMPARE(widthOf(0, "Patient_Account_NV"), 200 * 15);
        // The visit cells stand under their own header.
        const QRect cell = grid().visualRect(visit(10, chargingPhy));
        QCOMPARE(cell.width(), 300);
        // The header's sections count from its own left edge, so that edge is added before
        // comparing with the cell.
        QCOMPARE(cell.left(), visits1->geometry().left() + visits1->sectionViewportPosition(chargingPhy));
    }

    void eachBandsColumnsAreMovedOnTheirOwn() {
        open();
        grid().expandAll();
        QHeaderView* visits1 = visitHeader(1);
        QVERIFY(visits1);
        // The order of the patient columns before anything is moved, kept to show that the visit
        // band's move leaves it alone.
        const QStringList patientKeys = [&] {
            QStringList keys;
            for (const GridColumn& c : model().layout().bands[0].shown())
                keys.append(c.key);
            return keys;
        }();

        visits1->moveSection(slotOf(1, "Location_NV"), 0); // as a drag of the section would
        QCOMPARE(slotOf(1, "Location_NV"), 0);
        QCOMPARE(slotOf(1, "Add_To_Palm_BT"), 1);
        QCOMPARE(model().layout().bands[0].shown().first().key, patientKeys.first());
        QCOMPARE(visitHeader(3)->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Location"));
        // The move is carried over into the band's layout and the header itself goes back to its
        // natural order. Left in both places, the move would be applied twice.
        QCOMPARE(visits1->visualIndex(0), 0); // the header shows the band's order in its natural one
        QCOMPARE(visit(10, 0).data().toString(), QStringLiteral("North"));
        // A click on the moved column reaches the visit's own cell, and the Synch cell still toggles.
        QCOMPARE(grid().indexAt(grid().visualRect(visit(10, 0)).center()), visit(10, 0));
        // Found by key, since the Synch column of the visits has moved from slot 0 to slot 1.
        const QModelIndex synch = visit(11, slotOf(1, "Add_To_Palm_BT"));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(synch).center());
        QCOMPARE(stored("SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = 11"), QStringLiteral("1"));

        // The opposite direction: now the patient band changes and the visit band has to stay as
        // it is.
        grid().header()->moveSection(slotOf(0, "Last_Name_NV"), 1);
        QCOMPARE(slotOf(0, "Last_Name_NV"), 1);
        QCOMPARE(slotOf(1, "Location_NV"), 0); // the visit band keeps its order
        QCOMPARE(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
    }

    void theLayoutFileKeepsBothBandsForTheNextStart() {
        open();
        grid().expandAll();
        QHeaderView* visits1 = visitHeader(1);
        QVERIFY(visits1);
        // A width and a position are changed in each band, so that losing either kind in either
        // band shows up after the restart.
        grid().header()->resizeSection(slotOf(0, "DOB_SD"), 90);
        grid().header()->moveSection(slotOf(0, "Phone_NV"), 1);
        visits1->resizeSection(slotOf(1, "Room_NV"), 120);
        visits1->moveSection(slotOf(1, "Visit_Type_Desc_NV"), 0);
        // A copy, because the window and its model are gone by the time it is compared.
        const GridLayout changed = model().layout();

        window().close(); // the close box saves the layout
        QCOMPARE(m_programEnds, 1);
        reopen();
        // Compares the whole layout; the checks that follow show that the headers really apply it.
        QCOMPARE(model().layout(), changed);
        QCOMPARE(grid().header()->sectionSize(slotOf(0, "DOB_SD")), 90);
        QCOMPARE(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Phone"));
        grid().expandAll();
        QCOMPARE(visitHeader(1)->sectionSize(slotOf(1, "Room_NV")), 120);
        QCOMPARE(visitHeader(1)->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Visit Type"));
    }

    // The list reads only the columns its default layout shows; a layout file that shows a column the
    // default hides (the allergies, a visit's notes) shows its values all the same.
    void aLayoutFileShowingAHiddenColumnShowsItsValues() {
        open();
        // A copy to edit: the running window is left as it is, and only the file tells the next
        // window to show the two columns.
        GridLayout layout = model().layout();
        layout.bands[0].find(QStringLiteral("Allergies_NV"))->hidden = false;
        layout.bands[1].find(QStringLiteral("Notes_NV"))->hidden = false;
        gridlayoutfile::save(window().layoutFilePath(), layout);
        // Written before reopen(), because the values are read when the new window opens.
        m_db->exec(QStringLiteral("UPDATE Patient_T SET Allergies_NV = 'Penicillin' WHERE Patient_ID = 4;"
                                  "UPDATE Visit_T SET Notes_NV = 'Seen twice' WHERE Visit_ID = 11"));
        reopen();
        QCOMPARE(model().data(patient(4, slotOf(0, QStringLiteral("Allergies_NV")))).toString(),
                 QStringLiteral("Penicillin"));
        QCOMPARE(model().data(visit(11, slotOf(1, QStringLiteral("Notes_NV")))).toString(),
                 QStringLiteral("Seen twice"));
        // A column that was visible all along still has its value after the extra ones were added.
        QCOMPARE(model().data(visit(10, slotOf(1, QStringLiteral("Location_NV")))).toString(),
                 QStringLiteral("North"));
    }

    void aClickOnAPatientHeaderSortsAscendingFirstThenDescending() {
        open();
        const int lastName = slotOf(0, "Last_Name_NV");
        clickSection(*grid().header(), lastName);
        // Patient 2 would come between Able and Cole but is inactive and has no row.
        QCOMPARE(patientOrder(), QList<qint64>({1, 3, 4})); // Able, Cole, Dunn
        QCOMPARE(grid().header()->sortIndicatorOrder(), Qt::AscendingOrder);
        clickSection(*grid().header(), lastName);
        QCOMPARE(patientOrder(), QList<qint64>({4, 3, 1}));
        QCOMPARE(grid().header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void aFinishedHotSyncRefreshesTheRunningWindow() {
        open();
        QCOMPARE(window().findChild<QTimer*>("tmrSynch")->interval(), 2000);
        // Stands in for a finished synchronisation: a new patient and the raised flag. The
        // patient's inactive flag is not given, and the row shows all the same.
        m_db->exec(QStringLiteral("INSERT INTO Patient_T (Patient_ID, Last_Name_NV) VALUES (5, 'Eve');"
                                  "UPDATE Prefs_T SET Refresh_Status_BT = 1"));
        // Six seconds leave room for three turns of the two-second timer.
        QTRY_VERIFY_WITH_TIMEOUT(patient(5).isValid(), 6000);
        // The flag is taken back after the refresh; left standing, it would call for another one
        // at the next turn.
        QTRY_COMPARE_WITH_TIMEOUT(stored("SELECT Refresh_Status_BT FROM Prefs_T"), QStringLiteral("0"), 3000);
    }
};

// Creates the application object that widgets need and then runs the slots. The class is declared
// in a source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
