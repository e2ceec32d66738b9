// Each report dialog's main road as a user walks it from the main window: the menu's shortcut, typed
// criteria, rows picked from the lists, the run button or Esc, driven only by input events; then the
// pages the viewer laid out.
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/frmMain.h"
#include "desktop/reports/ReportDialogSupport.h"
#include "desktop/reports/frmPreDefinedReportCriteria.h"
#include "desktop/reports/frmReport.h"
#include "desktop/reports/frmReportCriteria.h"
#include "report_fixture_support.h"
#include "report_input_support.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <deque>

using namespace brevoro;
using namespace brevoro::testing;

class UserPathReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
    // What the user does in each modal dialog, in the order the dialogs open.
    std::deque<std::function<void(QWidget&)>> m_drivers;
    std::unique_ptr<ScopedModalShowHandler> m_modal;
    QStringList m_dialogsShown;

    frmMain& window() { return FormSlot<frmMain>::get(); }
    // The menu command's shortcut, pressed in the main window.
    void shortcut(int key) {
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), static_cast<Qt::Key>(key), Qt::ControlModifier);
        QApplication::processEvents();
    }
    // The one viewer the road opened, when it shows the report type expected.
    static const frmReport* openedViewer(qint32 type) {
        const QList<frmReport*> viewers = frmReport::openViewers();
        return viewers.size() == 1 && viewers[0]->reportType() == type && viewers[0]->shownReport() ? viewers[0]
                                                                                                   : nullptr;
    }
    static QStringList texts(const frmReport& viewer, int page, const QString& band = {}) {
        return viewer.shownReport()->page(page).textsOf(band);
    }
    // The main window opened on the database, as the program starts on it.
    void startOn(std::unique_ptr<test::FixtureDb> db) {
        m_db = std::move(db);
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        deBrevoroPC::instance().open(cmd::Prefs);
        g_strDatabasePath = m_db->path();
        g_blnPocketPC = false;
        QFile::remove(gridlayoutfile::pathFor(QStringLiteral("PatientVisitList")));
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        m_dialogsShown.clear();
        m_drivers.clear();
        m_modal = std::make_unique<ScopedModalShowHandler>([this](QWidget& dialog) {
            m_dialogsShown.append(dialog.objectName());
            if (m_drivers.empty())
                return;
            const auto drive = std::move(m_drivers.front());
            m_drivers.pop_front();
            showForInput(dialog);
            drive(dialog);
        });
        // The date picker's calendar is a window of its own; it answers with the date a user clicks.
        reportdialog::datePicker() = [](QWidget*, const QString&) -> std::optional<QString> {
            return QStringLiteral("01/15/2005");
        };
        window().ShowForm(4);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    // The installed demonstration data in place of the fixture.
    void startOnDemoData() {
        cleanup();
        startOn(std::make_unique<test::FixtureDb>(test::FixtureDb::WithDemo));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        frmMain::programEnd() = [] {};
        frmMain::screenWidthSource() = [](const QWidget&) { return 1280; };
    }

    void init() {
        auto db = test::makeReportFixture();
        db->exec(QStringLiteral("INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('ICU'), ('North ICU')"));
        startOn(std::move(db));
    }

    void cleanup() {
        for (frmReport* viewer : frmReport::openViewers())
            viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_modal.reset();
        releaseAllForms();
        m_prompts.reset();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        m_db.reset();
    }

    // Last names beginning with "O", charged by the second physician of the list, one record per page.
    void customReportThroughThePrintOptions() {
        m_drivers.push_back([](QWidget& w) {
            auto& dialog = static_cast<frmReportCriteria&>(w);
            typeInto(*dialog.txtLastName, QStringLiteral("O"));
            typeInto(*dialog.cmbLastName, QString()); // into the mode's box, then one entry down
            pressKey(dialog, Qt::Key_Down);
            pickRow(*dialog.cmbChargingPhysician, 1);
            QCOMPARE(dialog.cmbLastName->currentText(), QStringLiteral("Begins With"));
            QCOMPARE(dialog.cmbChargingPhysician->Text(), QStringLiteral("kdoe"));
            press(dialog, "btnOK");
        });
        m_drivers.push_back([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("radioPrintOptions_1")), Qt::LeftButton);
            press(dialog, "cmdOK");
        });
        shortcut(Qt::Key_F1);
        QCOMPARE(m_dialogsShown, (QStringList{"frmReportCriteria", "frmPrintOptions"}));
        const frmReport* viewer = openedViewer(12);
        QVERIFY(viewer);
        QCOMPARE(viewer->shownReport()->pageCount(), 1);
        const QStringList page = texts(*viewer, 0);
        QVERIFY2(page.contains(QStringLiteral("O'Brien, Pat")), qPrintable(page.join(u'|')));
        QVERIFY(!page.contains(QStringLiteral("Able, Ann")));
        QCOMPARE(texts(*viewer, 0, QStringLiteral("Detail")).count(QStringLiteral("kdoe")), 1);
        QVERIFY(texts(*viewer, 0, QStringLiteral("Detail")).contains(QStringLiteral("03/01/2005")));
        QVERIFY(texts(*viewer, 0, QStringLiteral("ReportFooter")).contains(QStringLiteral("Charges: 1")));
    }

    // Procedure dates typed as a person types them, without slashes or leading zeros: the boxes read
    // them as dates, show them in the short form, and the report holds exactly the charges from the first
    // day to the last, both included.
    void typedProcedureDatesSelectTheirCharges() {
        QStringList shown;
        m_drivers.push_back([&shown](QWidget& w) {
            auto& dialog = static_cast<frmReportCriteria&>(w);
            typeInto(*dialog.txtProcedureStartDate->lineEdit(), QStringLiteral("1/31/2005"));
            typeInto(*dialog.txtProcedureEndDate->lineEdit(), QStringLiteral("03012005"));
            press(dialog, "btnOK");
            shown = {dialog.txtProcedureStartDate->lineEdit()->text(),
                     dialog.txtProcedureEndDate->lineEdit()->text()};
        });
        m_drivers.push_back([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("radioPrintOptions_1")), Qt::LeftButton);
            press(dialog, "cmdOK");
        });
        shortcut(Qt::Key_F1);
        QCOMPARE(shown, (QStringList{"01/31/2005", "03/01/2005"}));
        QCOMPARE(m_dialogsShown, (QStringList{"frmReportCriteria", "frmPrintOptions"}));
        QVERIFY(m_prompts->prompts().records.isEmpty());
        const frmReport* viewer = openedViewer(12);
        QVERIFY(viewer);
        QStringList dates, patients;
        for (int page = 0; page < viewer->shownReport()->pageCount(); ++page) {
            for (const QString& text : texts(*viewer, page)) {
                if (text.size() == 10 && text[2] == u'/' && text[5] == u'/')
                    dates << text;
                if (text.contains(u',') && !text.contains(u':'))
                    patients << text;
            }
        }
        dates.removeDuplicates();
        dates.sort();
        QCOMPARE(dates, (QStringList{"01/31/2005", "02/01/2005", "03/01/2005"}));
        QVERIFY2(patients.contains(QStringLiteral("Able, Ann")) &&
                     patients.contains(QStringLiteral("O'Brien, Pat")),
                 qPrintable(patients.join(u'|')));
        QVERIFY2(!patients.contains(QStringLiteral("Cole, Cy")), qPrintable(patients.join(u'|')));
    }

    // A discharge date that no calendar has is refused at Run Report, naming its box; the typed text
    // stays there to be mended, the focus on it, and no report is run.
    void anImpossibleDateIsRefusedAndKept() {
        QString kept;
        bool focused = false;
        m_drivers.push_back([&](QWidget& w) {
            auto& dialog = static_cast<frmReportCriteria&>(w);
            typeInto(*dialog.txtDischargeStartDate->lineEdit(), QStringLiteral("01012005"));
            typeInto(*dialog.txtDischargeEndDate->lineEdit(), QStringLiteral("02/30/2026"));
            typeInto(*dialog.txtCharge, QStringLiteral("99221"));
            press(dialog, "btnOK");
            QVERIFY(dialog.isVisible());
            kept = dialog.txtDischargeEndDate->lineEdit()->text();
            focused = dialog.txtDischargeEndDate->lineEdit()->hasFocus();
            press(dialog, "btnCancel");
        });
        shortcut(Qt::Key_F1);
        QCOMPARE(m_prompts->prompts().texts(),
                 QStringList{DateEdit::notADateText(QStringLiteral("Discharge End Date"),
                                                    QStringLiteral("02/30/2026"))});
        QCOMPARE(m_prompts->prompts().records[0].title, QStringLiteral("Brevoro: Notice"));
        QCOMPARE(kept, QStringLiteral("02/30/2026"));
        QVERIFY(focused);
        QCOMPARE(m_dialogsShown, QStringList{"frmReportCriteria"});
        QVERIFY(frmReport::openViewers().isEmpty());
    }

    // A typed code completed by the type-ahead, the second location, a start date from the calendar.
    void cptReportFromTypedCodeLocationAndDate() {
        m_drivers.push_back([](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            typeInto(*dialog.ssoledbcboCPT_Code_NV, QStringLiteral("9922"));
            QCOMPARE(dialog.ssoledbcboCPT_Code_NV->Text(), QStringLiteral("99221"));
            pickItem(*dialog.cmbLocation, 1);
            QCOMPARE(dialog.cmbLocation->currentText(), QStringLiteral("North ICU"));
            press(dialog, "cmdProcStartDate");
            QCOMPARE(dialog.txtProcedureStartDate->Text(), QStringLiteral("01/15/2005"));
            press(dialog, "cmdRunReport");
        });
        shortcut(Qt::Key_F3);
        const frmReport* opened = openedViewer(4);
        QVERIFY(opened);
        const frmReport& viewer = *opened;
        QCOMPARE(texts(viewer, 0, QStringLiteral("GroupHeader0")),
                 QStringList{QStringLiteral("CPT 99221  First hospital day")});
        QCOMPARE(texts(viewer, 0, QStringLiteral("Detail")),
                 (QStringList{"02/01/2005", "O'Brien, Pat", "B200", "North ICU", "401.9", "Smith, John"}));
        QVERIFY(texts(viewer, 0, QStringLiteral("GroupFooter0"))
                    .contains(QStringLiteral("Charges with this code: 1")));
    }

    // A code found in a charge's fourth diagnosis place stands under that code, not the first diagnosis.
    void icd9ReportGroupsByTheCodeSearchedFor() {
        m_drivers.push_back([](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            typeInto(*dialog.ssoledbcboICD9_Code_NV, QStringLiteral("4"));
            QCOMPARE(dialog.ssoledbcboICD9_Code_NV->Text(), QStringLiteral("401.9"));
            pickRow(*dialog.cmbChargingPhysician, 1);
            press(dialog, "cmdRunReport");
        });
        shortcut(Qt::Key_F4);
        const frmReport* opened = openedViewer(3);
        QVERIFY(opened);
        const frmReport& viewer = *opened;
        QCOMPARE(texts(viewer, 0, QStringLiteral("GroupHeader0")),
                 QStringList{QStringLiteral("ICD-9 401.9  Hypertension")});
        QCOMPARE(texts(viewer, 0, QStringLiteral("Detail")),
                 (QStringList{"12/01/2005", "Able, Ann", "A100", "Children's Ward", "99231", "486, 401.9",
                              "kdoe"}));
        QVERIFY(texts(viewer, 0, QStringLiteral("GroupFooter0"))
                    .contains(QStringLiteral("Charges with this code: 1")));
    }

    // Esc leaves the code report dialog without a report; the next code report starts from empty boxes
    // instead of silently keeping the code and location typed before.
    void escapeLeavesNothingForTheNextCodeReport() {
        m_drivers.push_back([](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            typeInto(*dialog.ssoledbcboCPT_Code_NV, QStringLiteral("99231"));
            pickItem(*dialog.cmbLocation, 1);
            press(dialog, "cmdProcEndDate");
            pressKey(dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        QString code = QStringLiteral("unread"), location = code, endDate = code;
        m_drivers.push_back([&](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            code = dialog.ssoledbcboCPT_Code_NV->Text();
            location = dialog.cmbLocation->currentText();
            endDate = dialog.txtProcedureEndDate->Text();
            pressKey(dialog, Qt::Key_Escape);
        });
        shortcut(Qt::Key_F3);
        QVERIFY(frmReport::openViewers().isEmpty());
        shortcut(Qt::Key_F3);
        QCOMPARE(m_dialogsShown.size(), 2);
        QCOMPARE(code, QString());
        QCOMPARE(location, QString());
        QCOMPARE(endDate, QString());
        QVERIFY(frmReport::openViewers().isEmpty());
    }

    // On the demonstration data: a code that shares its start with a shorter code listed before it
    // (427.31 after 427.1), typed key by key, is the code the report is of.
    void demoCodeTypedKeyByKeyIsTheCodeReported_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("charges");
        QTest::newRow("427.31 after 427.1") << "427.31" << "ICD-9 427.31  Atrial fibrillation" << 6;
        QTest::newRow("428.0 after the 427 codes") << "428.0" << "ICD-9 428.0  Congestive heart failure" << 4;
        QTest::newRow("250.02 after 250.00") << "250.02" << "ICD-9 250.02  Diabetes type 2, uncontrolled" << 1;
    }
    void demoCodeTypedKeyByKeyIsTheCodeReported() {
        QFETCH(QString, typed);
        QFETCH(QString, heading);
        QFETCH(int, charges);
        startOnDemoData();
        if (QTest::currentTestFailed())
            return;
        QString shown;
        m_drivers.push_back([&](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            typeInto(*dialog.ssoledbcboICD9_Code_NV, typed);
            shown = dialog.ssoledbcboICD9_Code_NV->Text();
            press(dialog, "cmdRunReport");
        });
        shortcut(Qt::Key_F4);
        QCOMPARE(shown, typed);
        const frmReport* viewer = openedViewer(3);
        QVERIFY(viewer);
        QStringList headings, footers;
        for (int page = 0; page < viewer->shownReport()->pageCount(); ++page) {
            headings += texts(*viewer, page, QStringLiteral("GroupHeader0"));
            footers += texts(*viewer, page, QStringLiteral("GroupFooter0"));
        }
        QCOMPARE(headings, QStringList{heading});
        QVERIFY2(footers.contains(QStringLiteral("Charges with this code: %1").arg(charges)),
                 qPrintable(footers.join(u'|')));
    }

    // On the demonstration data, each code of the code box's list, typed key by key over the one typed
    // before, ends as that code.
    void everyDemoCodeCanBeTyped_data() {
        QTest::addColumn<int>("shortcutKey");
        QTest::newRow("CPT codes") << int(Qt::Key_F3);
        QTest::newRow("ICD-9 codes") << int(Qt::Key_F4);
    }
    void everyDemoCodeCanBeTyped() {
        QFETCH(int, shortcutKey);
        startOnDemoData();
        if (QTest::currentTestFailed())
            return;
        QStringList wrong;
        int typedCodes = 0;
        m_drivers.push_back([&](QWidget& w) {
            auto& dialog = static_cast<frmPreDefinedReportCriteria&>(w);
            MultiColumnCombo* box = dialog.ssoledbcboCPT_Code_NV->isVisible() ? dialog.ssoledbcboCPT_Code_NV
                                                                                : dialog.ssoledbcboICD9_Code_NV;
            const QAbstractItemModel* list = box->list();
            QVERIFY(list);
            for (int row = list->rowCount() - 1; row >= 0; --row) {
                const QString code = box->listValue(row, box->displayColumn()).toString();
                typeInto(*box, code);
                if (QTest::currentTestFailed())
                    return;
                ++typedCodes;
                if (box->Text() != code)
                    wrong.append(code + QStringLiteral(" -> ") + box->Text());
            }
            pressKey(dialog, Qt::Key_Escape);
        });
        shortcut(shortcutKey);
        QVERIFY(typedCodes > 20);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(UserPathReportsTest)
#include "tst_userpath_reports.moc"
