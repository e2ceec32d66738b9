// The report viewer and the print options dialog over the report fixture, driven by control names.
#include "common/Error.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/reports/frmPrintOptions.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportTemplates.h"
#include "desktop/reports/frmReport.h"
#include "report_fixture_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace brevoro;

namespace {
// Enough charges that laying them out takes the viewer's background layout several steps, each as long
// as a step may take, also on a fast machine.
constexpr int kChargesForManySteps = 30000;
} // namespace

// Drives frmReport and frmPrintOptions through their named actions and buttons, then checks the
// laid-out pages, labels, prompts or written files. Qt Test runs init() and cleanup() around each
// test and each row of its _data() table, so every row starts with a fresh fixture database, empty
// form slots and a new prompt guard. The viewer gets only a formula and a report type, so a test
// that swaps m_db must also set g_strDatabasePath before loading. A test that prints first
// installs its own printerSetup() hook, which stands in for the printer dialog.
class ReportViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    // Held from init() to cleanup(). Tests queue answers to file prompts in prompts().files before
    // the command that asks, and read what was shown from prompts().records or texts().
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
    // One directory for the whole run, not one per test: a file written by one row is still there
    // for the next, so a test that depends on a file being absent removes it first.
    QTemporaryDir m_dir;

    // Closing only schedules a window's deletion. Delivering the DeferredDelete events here, with
    // no event loop running, destroys the windows at once, so that a following openViewers() no
    // longer lists them.
    static void closeViewers() {
        for (frmReport* viewer : frmReport::openViewers())
            viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // The path is set before any form exists, so that the first report a test loads already reads
    // this fixture.
    void init() {
        m_db = test::makeReportFixture();
        g_strDatabasePath = m_db->path();
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
    }
    // Windows go first, then the forms still in their slots, and the prompt guard last, so that a
    // prompt raised while something closes still meets the script. The database stays until the
    // next init() replaces it.
    void cleanup() {
        closeViewers();
        releaseAllForms();
        m_prompts.reset();
    }

    // Types 16 and -1 lie just outside the range 0 to 15 that the other tests draw on, and carry a
    // usable formula, so only the type can be what stops the report. The first two rows do the
    // reverse: a known type with nothing in the formula.
    void blankFormulaOrUnknownTypeShowsNoReport_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("type");
        QTest::newRow("empty") << QString() << 5;
        QTest::newRow("spaces") << QStringLiteral("   ") << 0;
        QTest::newRow("type 16") << QStringLiteral("{Patient_T.Patient_ID} = 1") << 16;
        QTest::newRow("type -1") << QStringLiteral("{Patient_T.Patient_ID} = 1") << -1;
    }
    void blankFormulaOrUnknownTypeShowsNoReport() {
        QFETCH(QString, formula);
        QFETCH(int, type);
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(formula, type);
        QCOMPARE(viewer.reportType(), type);
        QVERIFY(!viewer.shownReport());
        // Printing and exporting a viewer without a report do nothing.
        bool asked = false;
        // The assignment is also the return value: a print started by mistake would be both
        // recorded and allowed to go ahead.
        frmReport::printerSetup() = [&](QPrinter&, QWidget*) { return asked = true; };
        viewer.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
        viewer.findChild<QAction*>(QStringLiteral("actExport"))->trigger();
        QVERIFY(!asked);
        QVERIFY(m_prompts->prompts().records.isEmpty());
    }

    // Counterpart of the "spaces" row above: blanks around a formula are harmless, while blanks
    // alone count as no formula.
    void formulaWithSpacesReachesTheReport() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("  {Patient_T.Patient_ID} = 2  "), 5);
        QVERIFY(viewer.shownReport());
        QVERIFY(viewer.shownReport()->page(0).textsOf().contains(QStringLiteral("O'Brien, Pat")));
        // The window's own caption, whichever report it shows.
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Report"));
    }

    // release() empties the slot without closing the window, so the next get() makes a new viewer.
    // Without it the second ShowForm() would reuse the first window and the list would hold one
    // viewer instead of two. The list is in order of opening, which is why open[0] is the 99221
    // report.
    void eachModelessReportGetsItsOwnWindow() {
        FormSlot<frmReport>::get().ShowForm(nullptr, QStringLiteral("{lkCPT_T.CPT_Number_NV} = '99221'"), 4);
        FormSlot<frmReport>::release();
        FormSlot<frmReport>::get().ShowForm(nullptr, QStringLiteral("{lkCPT_T.CPT_Number_NV} = '99231'"), 4);
        FormSlot<frmReport>::release();
        const QList<frmReport*> open = frmReport::openViewers();
        QCOMPARE(open.size(), 2);
        QVERIFY(open[0]->isVisible() && open[1]->isVisible());
        QVERIFY(open[0]->shownReport()->page(0).textsOf().contains(
            QStringLiteral("CPT 99221  First hospital day")));
        QVERIFY(open[1]->shownReport()->page(0).textsOf().contains(
            QStringLiteral("CPT 99231  Follow-up hospital day")));
        // Close hides the first one for good; the second stays.
        QTest::mouseClick(open[0]->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        // The closed window leaves the list only when its deletion is delivered. The local list
        // still holds its old pointer, so the count comes from a new call to openViewers().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frmReport::openViewers().size(), 1);
    }

    // The formula names a table alias that the type 0 report does not have. ShowForm() must pass
    // the error on with its own module and sub at the end of the description, and must leave no
    // half-opened viewer behind.
    void aFormulaTheReportCannotApplyGoesToTheCaller() {
        try {
            FormSlot<frmReport>::get().ShowForm(nullptr, QStringLiteral("{lkICD_T_1.ICD_Number_NV} = '486'"),
                                                0);
            QFAIL("no error");
        } catch (const BrevoroError& e) {
            QVERIFY(e.description().startsWith(
                QStringLiteral("This field name is not known: {lkICD_T_1.ICD_Number_NV}")));
            QVERIFY(e.description().endsWith(QStringLiteral("\r\nModule: frmReport\r\nSub: ShowForm\r\n")));
        }
        QVERIFY(frmReport::openViewers().isEmpty());
    }

    void printButtonSetsUpThePrinterThenPrints() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Patient_T.Patient_ID} = 1"), 5);
        const QString path = m_dir.filePath(QStringLiteral("printed.pdf"));
        int asked = 0;
        frmReport::printerSetup() = [&](QPrinter& printer, QWidget* parent) {
            ++asked;
            // QCOMPARE leaves its function with a plain return when it fails, which does not
            // compile in a lambda returning bool. The inner lambda returns void, so the failure is
            // recorded and the hook carries on.
            [&] { QCOMPARE(parent, &viewer); }();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        viewer.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(QFile(path).size() > 0);
        // A cancelled set-up prints nothing.
        QFile::remove(path);
        // Returning false stands for a cancelled dialog. The earlier PDF was removed just before,
        // so a file at that path could only come from a new print.
        frmReport::printerSetup() = [&](QPrinter&, QWidget*) { return false; };
        viewer.crvReport_PrintButtonClicked();
        QVERIFY(!QFile::exists(path));
    }

    // The printer stand-in takes the pages as a PDF, with the range a user chose in the print dialog.
    void printPrintsOnlyThePagesChosen_data() {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("sheets");
        QTest::newRow("all") << int(QPrinter::AllPages) << 1 << 3 << 3;
        QTest::newRow("2 to 2") << int(QPrinter::PageRange) << 2 << 2 << 1;
        QTest::newRow("2 to 3") << int(QPrinter::PageRange) << 2 << 3 << 2;
        QTest::newRow("current page") << int(QPrinter::CurrentPage) << 1 << 3 << 1;
    }
    void printPrintsOnlyThePagesChosen() {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, sheets);
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Patient_T.Last_Name_NV} LIKE '*e*'"), 12);
        // The ranges in the table assume three pages; this check fails first if the fixture
        // changes, before a wrong sheet count can mislead.
        QCOMPARE(viewer.shownReport()->pageCount(), 3);
        const QString path = m_dir.filePath(QStringLiteral("range.pdf"));
        frmReport::printerSetup() = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPrintRange(QPrinter::PrintRange(range));
            printer.setFromTo(from, to);
            return true;
        };
        viewer.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each page object in the PDF has this type entry. The newline in the search text keeps
        // out the page tree's "/Type /Pages", which would otherwise add to the count.
        QCOMPARE(file.readAll().count("/Type /Page\n"), sheets);
    }

    void pageButtonsMoveThroughThePages() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.resize(900, 700);
        viewer.load(QStringLiteral("{Patient_T.Last_Name_NV} LIKE '*e*'"), 12);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* label = viewer.findChild<QLabel*>(QStringLiteral("lblPage"));
        QCOMPARE(label->text(), QStringLiteral("Page 1 of 3"));
        // Pending events are handled after each command, so the view has settled before the page
        // number and label are read.
        const auto trigger = [&](const char* name) {
            viewer.findChild<QAction*>(QLatin1String(name))->trigger();
            QApplication::processEvents();
        };
        trigger("actNextPage");
        QCOMPARE(viewer.currentPage(), 2);
        QCOMPARE(label->text(), QStringLiteral("Page 2 of 3"));
        trigger("actLastPage");
        // Next page on the last page must stay there: the label still reads 3 of 3.
        trigger("actNextPage");
        QCOMPARE(label->text(), QStringLiteral("Page 3 of 3"));
        trigger("actPreviousPage");
        QCOMPARE(viewer.currentPage(), 2);
        // Changing the zoom alters the height of every page on screen, yet the viewer must stay on
        // page 2 and not drift to a neighbour.
        trigger("actWholePage");
        QCOMPARE(viewer.currentPage(), 2);
        trigger("actFirstPage");
        QCOMPARE(label->text(), QStringLiteral("Page 1 of 3"));
        // Printing the current page prints the page the user is looking at.
        trigger("actNextPage");
        const QString path = m_dir.filePath(QStringLiteral("current.pdf"));
        frmReport::printerSetup() = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPrintRange(QPrinter::CurrentPage);
            return true;
        };
        viewer.crvReport_PrintButtonClicked();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("/Type /Page\n"), 1);
    }

    void exportWritesThePdfTheUserNames() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Visit_T.Visit_ID} = 10"), 5);
        const QString path = m_dir.filePath(QStringLiteral("export.pdf"));
        // Queued before the command, because the export asks for its file name while the action is
        // being triggered.
        m_prompts->prompts().files.append(path);
        viewer.findChild<QAction*>(QStringLiteral("actExport"))->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        // A file that cannot be written is reported.
        m_prompts->prompts().files.append(m_dir.filePath(QStringLiteral("missing/folder/x.pdf")));
        viewer.exportToPdf();
        QVERIFY(m_prompts->prompts().texts().last().startsWith(
            QStringLiteral("The report could not be written")));
    }

    // A report of many pages: the viewer shows its first page at once, and the user pages on into pages
    // not laid out yet; each is the page of the whole report. Once every page is laid out, the first page
    // and the label give the count of pages, and the last page the totals of every row.
    void showsTheFirstPageBeforeTheRestAreLaidOut() {
        m_db = std::make_unique<test::FixtureDb>(test::FixtureDb::SchemaOnly);
        test::fillManyCharges(*m_db);
        g_strDatabasePath = m_db->path();
        const QString formula = QStringLiteral("{Charge_T.Charging_Physician_NV} = 'Smith, John'");
        // The yardstick: the same template, formula and date, made outside the viewer, so each
        // page the viewer lays out piecemeal can be compared with the page of a complete report.
        const report::ReportDocument whole =
            report::makeReport(m_db->path(), report::reportTemplate(QStringLiteral("rptBrevoro30")), formula,
                               QDate::currentDate());
        const int count = int(whole.pageCount());
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.resize(900, 700);
        viewer.load(formula, 0);
        // A reference to the viewer's own document, not a copy, so later checks see it grow as
        // pages are added.
        const report::ReportDocument& shown = *viewer.shownReport();
        QVERIFY(!shown.isLaidOut());
        const int early = int(shown.pagesLaidOut());
        // The loop below walks two pages past those already laid out and must still leave some
        // over. With 4 pages ready out of 20, it would visit pages 2 to 6 and the layout would
        // remain unfinished.
        QVERIFY2(early >= 1 && early + 2 < count, qPrintable(QStringLiteral("%1 of %2 pages").arg(early).arg(count)));
        auto* label = viewer.findChild<QLabel*>(QStringLiteral("lblPage"));
        QCOMPARE(label->text(), QStringLiteral("Page 1"));
        // Until the layout ends, a page footer cannot know the total, so the count is cut from the
        // reference: "Page 3 of 12" becomes "Page 3".
        const auto withoutCount = [](QStringList texts) {
            return texts.replaceInStrings(QRegularExpression(QStringLiteral(" of \\d+$")), QString());
        };
        // Page numbers here start at 1, while pageSoFar() and page() count from 0. The loop runs
        // no event loop between commands, so a page beyond the first batch has to be laid out by
        // the next-page command itself, not by the background steps.
        for (int page = 2; page <= early + 2; ++page) {
            viewer.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
            QCOMPARE(viewer.currentPage(), page);
            QCOMPARE(label->text(), QStringLiteral("Page %1").arg(page));
            QCOMPARE(shown.pageSoFar(page - 1).textsOf(), withoutCount(whole.page(page - 1).textsOf()));
        }
        QVERIFY(!shown.isLaidOut());
        // The rest is laid out between the user's events.
        QTRY_VERIFY(shown.isLaidOut());
        // The user's place is kept when the layout finishes; only the total is added to the label.
        QCOMPARE(label->text(), QStringLiteral("Page %1 of %2").arg(early + 2).arg(count));
        QVERIFY(shown.pageSoFar(0).textsOf(QStringLiteral("PageFooter")).contains(QStringLiteral("Page 1 of %1").arg(count)));
        QVERIFY(shown.pageSoFar(count - 1).textsOf(QStringLiteral("ReportFooter")).contains(QStringLiteral("Charges: 168")));
        // Now compared without cutting anything: pages read earlier without a total must have
        // received it as well.
        for (int page = 0; page < count; ++page)
            QCOMPARE(shown.pageSoFar(page).textsOf(), whole.page(page).textsOf());
        viewer.findChild<QAction*>(QStringLiteral("actLastPage"))->trigger();
        QCOMPARE(label->text(), QStringLiteral("Page %1 of %1").arg(count));
    }

    // A report long enough for many steps of the background layout, opened as the Reports menu opens it,
    // in a viewer window of its own: the steps follow one another between the events until the count of
    // pages is final, and then the viewer lets go of its read of the database.
    void theBackgroundLayoutRunsToTheLastPageAndReleasesTheRead() {
        m_db = std::make_unique<test::FixtureDb>(test::FixtureDb::SchemaOnly);
        test::fillChargesInBulk(*m_db, kChargesForManySteps);
        g_strDatabasePath = m_db->path();
        const QString formula = QStringLiteral("{Charge_T.Charging_Physician_NV} = 'Smith, John'");
        const int count = int(report::makeReport(m_db->path(), report::reportTemplate(QStringLiteral("rptBrevoro30")),
                                                 formula, QDate::currentDate())
                                  .pageCount());
        // Taken after the reference report is made and before the viewer opens, so any difference
        // later is the connection the viewer holds. The last check expects exactly this list
        // again.
        const QStringList connections = QSqlDatabase::connectionNames();

        FormSlot<frmReport>::get().ShowForm(nullptr, formula, 0);
        QCOMPARE(frmReport::openViewers().size(), 1);
        frmReport& viewer = *frmReport::openViewers().first();
        int steps = 0;
        // Counts steps by listening to the viewer's own layout timer, each timeout being one step.
        connect(viewer.findChild<QTimer*>(QStringLiteral("tmrLayOut")), &QTimer::timeout, this, [&] { ++steps; });
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const report::ReportDocument& shown = *viewer.shownReport();
        QVERIFY(!shown.isLaidOut());
        QVERIFY2(QSqlDatabase::connectionNames() != connections, "the viewer holds no read of the report");

        // The wait is 20 seconds instead of the macro's usual 5, as there are many rows to lay
        // out. The message says how far the layout came, which tells a chain that stopped from one
        // that is merely slow.
        QTRY_VERIFY2_WITH_TIMEOUT(shown.isLaidOut(),
                                  qPrintable(QStringLiteral("the background layout stopped after %1 steps, at page %2")
                                                 .arg(steps)
                                                 .arg(shown.pagesLaidOut())),
                                  20000);
        QVERIFY2(steps >= 3, qPrintable(QStringLiteral("laid out in %1 steps: too few rows to show that "
                                                       "each step starts the next").arg(steps)));
        QCOMPARE(int(shown.pagesLaidOut()), count);
        QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("lblPage"))->text(),
                 QStringLiteral("Page 1 of %1").arg(count));
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
    }

    // Printed or exported at once, before the viewer laid out the rest: every page, each with its count.
    void printAndExportWaitForEveryPage_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("print") << QStringLiteral("actPrint");
        QTest::newRow("export") << QStringLiteral("actExport");
    }
    void printAndExportWaitForEveryPage() {
        QFETCH(QString, command);
        m_db = std::make_unique<test::FixtureDb>(test::FixtureDb::SchemaOnly);
        test::fillManyCharges(*m_db);
        g_strDatabasePath = m_db->path();
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Visit_T.Location_NV} = 'Ward 1'"), 12);
        // Without this the test could pass on a report that was already complete, and would show
        // nothing about waiting.
        QVERIFY(!viewer.shownReport()->isLaidOut());
        const QString path = m_dir.filePath(command + QStringLiteral(".pdf"));
        frmReport::printerSetup() = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        // Only the export asks for a file name; the print row gets the same path through the
        // printer hook.
        m_prompts->prompts().files.append(path);
        viewer.findChild<QAction*>(command)->trigger();
        QVERIFY(viewer.shownReport()->isLaidOut());
        QCOMPARE(viewer.shownReport()->pageCount(), 6); // one patient a page
        QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("Page 1 of 6"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("/Type /Page\n"), 6);
    }

    // The pages name patients, birth dates and diagnoses: whatever the umask, the exported file is the
    // owner's alone, a new one and one the user chose to replace alike.
    void exportedPdfIsTheOwnersAlone_data() {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("new file") << false;
        QTest::newRow("file replaced") << true;
    }
    void exportedPdfIsTheOwnersAlone() {
        QFETCH(bool, fileThere);
        const QString path = m_dir.filePath(QStringLiteral("private.pdf"));
        // The directory outlives the row, so a file from an earlier row would turn the "new file"
        // case into a replacement.
        QFile::remove(path);
        if (fileThere) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier export");
            old.close();
            // Mode 0644, readable by everyone: if the export merely wrote into the existing file,
            // these permissions would remain and the check for 0600 would fail.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        // With umask 022 an ordinary new file gets 0666 less 022, that is 0644, so 0600 can only
        // come from the export itself. The umask belongs to the whole process and is put back
        // before the first check, since a failing check returns at once.
        const mode_t umaskBefore = ::umask(022);
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Visit_T.Visit_ID} = 10"), 5);
        m_prompts->prompts().files.append(path);
        viewer.findChild<QAction*>(QStringLiteral("actExport"))->trigger();
        ::umask(umaskBefore);
        struct stat written {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &written), 0);
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
        QCOMPARE(written.st_mode & 0777, mode_t(0600));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        // Nothing is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("private.pdf*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("private.pdf")});
    }

    // Reports are kept by type, not by design. If types 5 and 0 shared one entry, the last load
    // would show O'Brien, Pat from type 0. An empty formula brings back a report here only because
    // type 5 was loaded before; in a new viewer it shows none.
    void typesSharingADesignKeepTheirOwnReports() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.load(QStringLiteral("{Patient_T.Patient_ID} = 1"), 5);
        viewer.load(QStringLiteral("{Patient_T.Patient_ID} = 2"), 0);
        QVERIFY(viewer.shownReport()->page(0).textsOf().contains(QStringLiteral("O'Brien, Pat")));
        viewer.load(QString(), 5); // kept type 5 again: its own report, made earlier
        QVERIFY(viewer.shownReport()->page(0).textsOf().contains(QStringLiteral("Able, Ann")));
    }

    void shrinkingTheWindowKeepsTheLayoutSane() {
        frmReport& viewer = FormSlot<frmReport>::get();
        viewer.show();
        viewer.resize(800, 600);
        auto* close = viewer.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        // QRect::right() is x + width - 1, so an 8 pixel margin in an 800 pixel window puts the
        // button's right edge at 791.
        QCOMPARE(close->geometry().right(), 800 - 8 - 1);
        QCOMPARE(viewer.findChild<QWidget*>(QStringLiteral("crvReport"))->height(), close->y() - 8);
        // Far smaller than the button and its margins: placing it by plain subtraction would give
        // negative coordinates.
        viewer.resize(20, 20);
        QVERIFY(close->x() >= 0 && close->y() >= 0);
    }

    // ---- print options ------------------------------------------------------------------------

    void printOptionsMapTheChoiceToAType_data() {
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("onePerPage");
        QTest::addColumn<int>("opened");
        QTest::newRow("0 multiple") << 0 << false << 0;
        QTest::newRow("0 one") << 0 << true << 12;
        QTest::newRow("6 multiple") << 6 << false << 6;
        QTest::newRow("6 one") << 6 << true << 13;
        QTest::newRow("14 multiple") << 14 << false << 14;
        QTest::newRow("14 one") << 14 << true << 15;
        QTest::newRow("2 stays open") << 2 << true << -1;
    }
    void printOptionsMapTheChoiceToAType() {
        QFETCH(int, kept);
        QFETCH(bool, onePerPage);
        QFETCH(int, opened);
        frmPrintOptions& dialog = FormSlot<frmPrintOptions>::get();
        // The form in the slot outlives a single use, so load() has to set the choice back to the
        // first button; the check after show() relies on this.
        dialog.radioPrintOptions[1]->setChecked(true); // a choice left from an earlier use
        dialog.load(QStringLiteral("{Patient_T.Last_Name_NV} LIKE 'A*'"), kept);
        dialog.show();
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radioPrintOptions_0"))->isChecked());
        if (onePerPage)
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("radioPrintOptions_1")),
                              Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        const QList<frmReport*> open = frmReport::openViewers();
        if (opened < 0) {
            QVERIFY(open.isEmpty());
            QVERIFY(dialog.isVisible());
            return;
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0]->reportType(), opened);
        // The dialog must give up the slot once the viewer is open, so that the next report gets a
        // window of its own.
        QVERIFY(!FormSlot<frmReport>::isLoaded());
    }

    // An empty formula still opens a viewer, only without a report. That viewer is closed midway
    // so that the empty list after Cancel says something about Cancel alone.
    void printOptionsPassAnEmptyFormulaOnAndCancelOpensNothing() {
        frmPrintOptions& dialog = FormSlot<frmPrintOptions>::get();
        dialog.load(QString(), 0);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(frmReport::openViewers().size(), 1);
        QVERIFY(!frmReport::openViewers()[0]->shownReport());
        closeViewers();
        dialog.load(QStringLiteral("{Patient_T.Patient_ID} = 1"), 0);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(frmReport::openViewers().isEmpty());
    }

    // Where ShowForm() throws to its caller, the dialog is that caller: it has to catch the error
    // and show it as one prompt. An exception that escaped cmdOK_Click() would fail the test.
    void printOptionsShowAViewerErrorAndGoOn() {
        frmPrintOptions& dialog = FormSlot<frmPrintOptions>::get();
        dialog.load(QStringLiteral("{lkCPT_T.Nothing_NV} = 'x'"), 0);
        dialog.cmdOK_Click();
        QCOMPARE(m_prompts->prompts().records.size(), 1);
        QVERIFY(
            m_prompts->prompts().records[0].text.contains(QStringLiteral("This field name is not known")));
        QVERIFY(frmReport::openViewers().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(ReportViewerTest)
#include "tst_report_viewer.moc"
