// The code report and custom report dialogs over the report fixture, driven by control names, with the
// date picker, the print options and the viewer's modal show replaced where a user would act.
#include "common/Utilities.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/reports/ReportDialogSupport.h"
#include "desktop/reports/frmPreDefinedReportCriteria.h"
#include "desktop/reports/frmPrintOptions.h"
#include "desktop/reports/frmReport.h"
#include "desktop/reports/frmReportCriteria.h"
#include "report_fixture_support.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace brevoro;

// Runs the two report criteria dialogs end to end, from typed text and button clicks to the prompt
// shown or the text printed in the viewer. Before each test, init builds a new fixture database,
// points the program's connection and the global path at it, and installs scripted prompts and a
// scripted date picker. A test then gets its dialog from codeDialog or customDialog, acts on the
// controls found by child, and reads the outcome from prompts, from the dialog's criteria or from
// reportTexts. Afterwards cleanup closes the viewers and releases the forms, so no window passes
// into the next test.
class ReportDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    // Held by pointer so that it lives exactly from init to cleanup; prompts() dereferences it and
    // may be called only between the two.
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
    // The start date handed to the picker at each call, in call order.
    QStringList m_pickerStarts;
    // Answers for the picker, used up from the front. An entry without a value plays a cancelled
    // pick, and so does an empty list.
    QList<std::optional<QString>> m_picks;

    ScriptedPrompts& prompts() { return m_prompts->prompts(); }
    // Finds a control by type and object name together, so the right name on another widget class
    // also counts as missing. A miss ends the whole run through qFatal: QVERIFY leaves its
    // function without a value and so cannot be used in one that returns a pointer.
    template <typename W> static W* child(QWidget& parent, const char* name) {
        W* w = parent.findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Sends a real press and release instead of calling the handler, so a disabled button would
    // not react.
    static void click(QWidget& parent, const char* name) {
        QTest::mouseClick(child<QPushButton>(parent, name), Qt::LeftButton);
    }
    // Gathers the texts of every page of every open viewer into one list, which lets a test search
    // a report without knowing on which page a text falls. Viewers that show no report are
    // skipped. Tests name a band where the place matters and leave it out to look through the
    // report as a whole.
    static QStringList reportTexts(const QString& band = {}) {
        QStringList texts;
        for (frmReport* viewer : frmReport::openViewers())
            if (viewer->shownReport())
                for (qsizetype p = 0; p < viewer->shownReport()->pageCount(); ++p)
                    texts += viewer->shownReport()->page(p).textsOf(band);
        return texts;
    }
    // Code type 0 is the CPT report and 1 the ICD-9 report. The type is loaded before the dialog
    // is shown, as it decides the caption and which code box is visible.
    frmPreDefinedReportCriteria& codeDialog(int codeType) {
        auto& dialog = FormSlot<frmPreDefinedReportCriteria>::get();
        dialog.load(codeType);
        dialog.show();
        return dialog;
    }
    frmReportCriteria& customDialog() {
        auto& dialog = FormSlot<frmReportCriteria>::get();
        dialog.show();
        return dialog;
    }

private slots:
    // The order matters: the database must exist before the connection opens it, and the
    // connection, path, prompts and picker must all be in place before a test creates its first
    // dialog.
    void init() {
        m_db = test::makeReportFixture();
        // The report fixture fills visits but not the location lookup table, so the two entries of
        // the location list come from here.
        m_db->exec(
            QStringLiteral("INSERT INTO lkLocation_T (Location_Desc_NV) VALUES ('ICU'), ('North ICU')"));
        // Drops what the previous test left open on its own database before the shared connection
        // moves to the new file.
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        // Set apart from the connection above, and again for each test, because
        // aViewerFailureIsShownAndTheDialogEnds changes this path alone.
        g_strDatabasePath = m_db->path();
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        m_pickerStarts.clear();
        m_picks.clear();
        // The lambda reads the members when it is called, so a test may fill m_picks at any time
        // before it clicks a date button.
        reportdialog::datePicker() = [this](QWidget*, const QString& start) -> std::optional<QString> {
            m_pickerStarts.append(start);
            // The check for an empty list is needed because takeFirst must not be called on one.
            return m_picks.isEmpty() ? std::nullopt : m_picks.takeFirst();
        };
    }
    void cleanup() {
        for (frmReport* viewer : frmReport::openViewers())
            viewer->close();
        // A closed window may be deleted only through a posted event. Sending those events now,
        // for all objects, completes such deletions before the forms are released and the next
        // test counts open viewers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseAllForms();
        // The prompts go last, so a message raised while windows close still reaches the script.
        m_prompts.reset();
    }

    // ---- code report dialog ---------------------------------------------------------------------

    void codeTypeChoosesCaptionLabelAndBox() {
        auto& cpt = codeDialog(0);
        QCOMPARE(cpt.windowTitle(), QStringLiteral("CPT Report"));
        QCOMPARE(child<QLabel>(cpt, "lblLabel")->text(), QStringLiteral("CPT Code:"));
        QVERIFY(child<MultiColumnCombo>(cpt, "ssoledbcboCPT_Code_NV")->isVisible());
        QVERIFY(!child<MultiColumnCombo>(cpt, "ssoledbcboICD9_Code_NV")->isVisible());
        auto& icd = codeDialog(1);
        QCOMPARE(icd.windowTitle(), QStringLiteral("ICD-9 Report"));
        auto* label = child<QLabel>(icd, "lblLabel");
        QCOMPARE(label->text(), QStringLiteral("ICD-9 Code:"));
        // The ICD-9 caption is longer than the CPT one, so the label must stay aligned at its
        // right edge with the label of the location box.
        QCOMPARE(label->geometry().right(), child<QLabel>(icd, "lblLocation")->geometry().right());
        QVERIFY(child<MultiColumnCombo>(icd, "ssoledbcboICD9_Code_NV")->isVisible());
        QVERIFY(!child<MultiColumnCombo>(icd, "ssoledbcboCPT_Code_NV")->isVisible());
    }

    // Typing completes to the first code that fits and selects the added part, so the next key
    // replaces it. With 250.00, 401.9 and 486 in the table, "4" gives "401.9" with "01.9"
    // selected; "8" then overwrites the selection, and "48" completes to "486".
    void codeBoxCompletesTypedCodes() {
        auto& dialog = codeDialog(1);
        auto* box = child<MultiColumnCombo>(dialog, "ssoledbcboICD9_Code_NV");
        QTest::keyClicks(box->lineEdit(), QStringLiteral("4"));
        QCOMPARE(box->Text(), QStringLiteral("401.9"));
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("01.9"));
        QTest::keyClicks(box->lineEdit(), QStringLiteral("8"));
        QCOMPARE(box->Text(), QStringLiteral("486"));
    }

    // Covers both ends of a run in one dialog. A code of blanks counts as none: the user gets a
    // message, the dialog stays open and Text1 stays empty. With a real code the dialog hides,
    // Text1 holds the code and bCancelButton stays false.
    void runReportNeedsACodeThenHandsItOver() {
        auto& dialog = codeDialog(0);
        child<MultiColumnCombo>(dialog, "ssoledbcboCPT_Code_NV")->setText(QStringLiteral("   "));
        click(dialog, "cmdRunReport");
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].text, QStringLiteral("Select a code from the list to run the report"));
        QCOMPARE(prompts().records[0].title, QStringLiteral("No Code Selected"));
        QCOMPARE(prompts().records[0].icon, PromptIcon::Information);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Text1->text().isEmpty());

        child<MultiColumnCombo>(dialog, "ssoledbcboCPT_Code_NV")->setText(QStringLiteral("99231"));
        click(dialog, "cmdRunReport");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Text1->text(), QStringLiteral("99231"));
        QVERIFY(!dialog.bCancelButton);
    }

    // After the dialog has hidden, bCancelButton is what tells a cancel from a run; Text1 must
    // stay empty as well.
    void cancelLeavesNoCriteria() {
        auto& dialog = codeDialog(0);
        click(dialog, "cmdCancel");
        QVERIFY(dialog.bCancelButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Text1->text().isEmpty());
    }

    // A combo box that is filled normally makes its first entry current. Here nothing may be
    // chosen, so a user who ignores the list does not limit the report to "ICU" unawares.
    void locationsAreListedWithNoneChosen() {
        auto& dialog = codeDialog(0);
        auto* locations = child<QComboBox>(dialog, "cmbLocation");
        QCOMPARE(locations->count(), 2);
        QCOMPARE(locations->itemText(1), QStringLiteral("North ICU"));
        QVERIFY(locations->currentText().isEmpty());
        QVERIFY(!locations->isEditable());
    }

    // The box is read-only, so the picker is the way a user fills it.
    void dateButtonsFillTheirBoxesThroughThePicker() {
        auto& dialog = codeDialog(0);
        auto* start = child<DateEdit>(dialog, "txtProcedureStartDate");
        QVERIFY(start->lineEdit()->isReadOnly());
        // The first click gets a date, the second a cancel.
        m_picks = {QStringLiteral("02/03/2005"), std::nullopt};
        click(dialog, "cmdProcStartDate");
        QCOMPARE(start->Text(), QStringLiteral("02/03/2005"));
        click(dialog, "cmdProcStartDate"); // cancelled: the box keeps its date
        QCOMPARE(start->Text(), QStringLiteral("02/03/2005"));
        // An empty box starts the picker at today's date, a filled one at the date it holds, which
        // is why the second start is the date picked first.
        QCOMPARE(m_pickerStarts, (QStringList{DateNow(), QStringLiteral("02/03/2005")}));
    }

    // The second row has NULL for both names, so the user name has to stand in for the display
    // name.
    void pickedChargingPhysicianShowsByName_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both names") << QStringLiteral("jsmith") << QStringLiteral("Smith, John");
        QTest::newRow("no names") << QStringLiteral("kdoe") << QStringLiteral("kdoe");
    }
    // Plays a pick in two steps, since the handler expects the physician's identifier in the box
    // and replaces it with the name to show.
    void pickedChargingPhysicianShowsByName() {
        QFETCH(QString, userName);
        QFETCH(QString, shown);
        auto& dialog = codeDialog(0);
        auto* box = child<MultiColumnCombo>(dialog, "cmbChargingPhysician");
        // The fixture inserts physicians without giving identifiers, so the database assigns them
        // and the test has to look them up.
        const QString id = m_db->scalar(
            QStringLiteral(
                "SELECT Charging_Physician_ID FROM lkCharging_Physician_T WHERE Charging_Physician_NV = '%1'")
                .arg(userName));
        box->setText(id); // a pick leaves the identifier, then the handler runs
        emit box->picked(0);
        QCOMPARE(box->Text(), shown);
        // A physician deleted meanwhile keeps the identifier.
        m_db->exec(QStringLiteral("DELETE FROM lkCharging_Physician_T"));
        box->setText(id);
        emit box->picked(0);
        QCOMPARE(box->Text(), id);
    }

    // ---- custom report dialog -------------------------------------------------------------------

    void opensWithFirstEntriesAndNothingTicked() {
        auto& dialog = customDialog();
        for (const char* mode : {"cmbPatientAccount", "cmbLastName", "cmbLocation"})
            QCOMPARE(child<QComboBox>(dialog, mode)->currentText(), QStringLiteral("Is Equal To"));
        QCOMPARE(child<QComboBox>(dialog, "cmbCharge")->currentText(), QStringLiteral("CPT"));
        QVERIFY(!child<QCheckBox>(dialog, "btnCondensed")->isChecked());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Report Criteria"));
        // "Condensed Format" stands just above Run Report, on its left edge, clear of the frames.
        auto* condensed = child<QCheckBox>(dialog, "btnCondensed");
        QCOMPARE(condensed->x(), child<QPushButton>(dialog, "btnOK")->x());
        QVERIFY(condensed->geometry().bottom() < child<QPushButton>(dialog, "btnOK")->y());
        QVERIFY(condensed->y() > child<QWidget>(dialog, "Frame2")->geometry().bottom());
    }

    // Four charges carry 99221: 100, 200, 210 and 300. Charge 210 belongs to an inactive visit and
    // 300 to an inactive patient, which leaves a total of 2. With the charge type left at CPT, the
    // viewer opens as report type 2.
    void aCodeOpensTheViewerWithInactiveRecordsLeftOut() {
        auto& dialog = customDialog();
        child<QLineEdit>(dialog, "txtCharge")->setText(QStringLiteral("99221"));
        click(dialog, "btnOK");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(frmReport::openViewers().size(), 1);
        QCOMPARE(frmReport::openViewers()[0]->reportType(), 2);
        // Comparing the whole filtered list, not just looking for the text, also proves that the
        // total is printed once.
        QCOMPARE(reportTexts(QStringLiteral("ReportFooter")).filter(QStringLiteral("Charges:")),
                 QStringList{QStringLiteral("Charges: 2")});
    }

    // Without a code the print options decide the report: the second option together with
    // Condensed Format gives report type 15. The last name is matched with "Is Equal To", so
    // "Able" keeps Able, Ann and drops O'Brien, Pat.
    void withoutACodeThePrintOptionsChooseTheLayout() {
        // Changes from -1 to 0 when the replaced modal show runs, which proves that the print
        // options were reached.
        qint32 keptType = -1;
        frmPrintOptions::modalShow() = [&](frmPrintOptions& options, QWidget*) {
            // The options are shown without blocking, because a modal loop would never get to the
            // clicks that follow; they must be visible to take mouse clicks.
            options.show();
            QTest::mouseClick(options.radioPrintOptions[1], Qt::LeftButton);
            QTest::mouseClick(options.cmdOK, Qt::LeftButton);
            keptType = 0;
        };
        auto& dialog = customDialog();
        child<QCheckBox>(dialog, "btnCondensed")->setChecked(true);
        child<QLineEdit>(dialog, "txtLastName")->setText(QStringLiteral("Able"));
        click(dialog, "btnOK");
        QCOMPARE(keptType, 0);
        QCOMPARE(frmReport::openViewers().size(), 1);
        QCOMPARE(frmReport::openViewers()[0]->reportType(), 15);
        QVERIFY(reportTexts(QStringLiteral("GroupHeader0")).contains(QStringLiteral("Able, Ann")));
        QVERIFY(!reportTexts().contains(QStringLiteral("O'Brien, Pat")));
    }

    // Charges store their physician either as the display name or as the user name, and one pick
    // must find both. Picking jsmith gives charges 100 and 200 by name and 101 by user name, three
    // in all; the charges of kdoe stay out.
    void physicianPickedByNameFindsChargesStoredByUserName() {
        // Accepts the print options as they open, since the layout does not matter here.
        frmPrintOptions::modalShow() = [](frmPrintOptions& options, QWidget*) { options.cmdOK_Click(); };
        auto& dialog = customDialog();
        auto* box = child<MultiColumnCombo>(dialog, "cmbChargingPhysician");
        box->setText(m_db->scalar(QStringLiteral("SELECT Charging_Physician_ID FROM lkCharging_Physician_T "
                                                 "WHERE Charging_Physician_NV = 'jsmith'")));
        emit box->picked(0);
        QCOMPARE(box->Text(), QStringLiteral("Smith, John"));
        click(dialog, "btnOK");
        const QStringList details = reportTexts(QStringLiteral("Detail"));
        QCOMPARE(details.count(QStringLiteral("Smith, John")), 2); // charges 100 and 200
        QCOMPARE(details.count(QStringLiteral("jsmith")), 1);      // charge 101, stored by the handheld
        QVERIFY(reportTexts().contains(QStringLiteral("Charges: 3")));
    }

    // The two rows that cross a year tell a comparison of dates from one of text: as text,
    // "12/15/2005" sorts after "01/10/2006", so the first row would be refused and the second
    // accepted. Equal dates and a missing end date are both allowed.
    void dischargeDatesOutOfOrderAreRefused_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in order across years") << "12/15/2005"
                                               << "01/10/2006" << false;
        QTest::newRow("reversed") << "01/10/2006"
                                  << "12/15/2005" << true;
        QTest::newRow("equal") << "12/15/2005"
                               << "12/15/2005" << false;
        QTest::newRow("start only") << "12/15/2005"
                                    << "" << false;
    }
    void dischargeDatesOutOfOrderAreRefused() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, refused);
        // The print options return with nothing chosen. That is enough here, as the test looks
        // only at whether the dialog closed and what it said.
        frmPrintOptions::modalShow() = [](frmPrintOptions&, QWidget*) {};
        auto& dialog = customDialog();
        child<DateEdit>(dialog, "txtDischargeStartDate")->setText(start);
        child<DateEdit>(dialog, "txtDischargeEndDate")->setText(end);
        click(dialog, "btnOK");
        // A refused dialog stays open and an accepted one hides, so its visibility must equal the
        // expected refusal.
        QCOMPARE(dialog.isVisible(), refused);
        if (refused) {
            QCOMPARE(prompts().records.size(), 1);
            QCOMPARE(prompts().records[0].text,
                     QStringLiteral("The Start Discharge must be before the End Discharge date."));
            QCOMPARE(prompts().records[0].title, QStringLiteral("Brevoro: Notice"));
            QCOMPARE(prompts().records[0].icon, PromptIcon::None);
            // The refused date stays in its box for the user to correct.
            QCOMPARE(child<DateEdit>(dialog, "txtDischargeStartDate")->Text(), start);
        } else {
            QVERIFY(prompts().records.isEmpty());
        }
    }

    // There is no month 31. The message must name the box and quote the text as typed, so that the
    // user can tell which of the four dates to correct.
    void aTypedTextThatIsNoDateIsRefusedWithAMessage() {
        auto& dialog = customDialog();
        child<DateEdit>(dialog, "txtProcedureEndDate")->setText(QStringLiteral("31/31/2005"));
        // A valid code is given as well, so the bad date alone is what keeps the viewer from
        // opening.
        child<QLineEdit>(dialog, "txtCharge")->setText(QStringLiteral("99221"));
        click(dialog, "btnOK");
        QVERIFY(dialog.isVisible());
        QVERIFY(frmReport::openViewers().isEmpty());
        QCOMPARE(prompts().records.size(), 1);
        QCOMPARE(prompts().records[0].text,
                 QStringLiteral(
                     "The Procedure End Date \"31/31/2005\" is not a date.  Enter a date as MM/DD/YYYY."));
        QCOMPARE(prompts().records[0].title, QStringLiteral("Brevoro: Notice"));
    }

    // The charge type box takes typed text. A text that is none of its entries gives chargeType
    // -1, and Run Report then neither opens a viewer, shows a message nor closes the dialog.
    void aCodeWithTypedChargeTypeDoesNothing() {
        auto& dialog = customDialog();
        auto* type = child<QComboBox>(dialog, "cmbCharge");
        // The box opens with "CPT" in it, which has to go before the keys are typed.
        type->lineEdit()->clear();
        QTest::keyClicks(type->lineEdit(), QStringLiteral("HCPCS"));
        child<QLineEdit>(dialog, "txtCharge")->setText(QStringLiteral("99221"));
        click(dialog, "btnOK");
        QVERIFY(dialog.isVisible());
        QVERIFY(frmReport::openViewers().isEmpty());
        QVERIFY(prompts().records.isEmpty());
        QCOMPARE(dialog.criteria().chargeType, -1);
    }

    // Clearing puts the match and charge type lists back to their first entry, index 0, instead of
    // leaving them blank. Condensed Format is a choice of layout, not a criterion, and stays
    // ticked.
    void clearEmptiesEveryBoxButKeepsCondensed() {
        auto& dialog = customDialog();
        for (const char* box : {"txtPatientAccount", "txtLastName", "txtCharge", "txtLocation"})
            child<QLineEdit>(dialog, box)->setText(QStringLiteral("x"));
        for (const char* box :
             {"txtDischargeStartDate", "txtDischargeEndDate", "txtProcedureStartDate", "txtProcedureEndDate"})
            child<DateEdit>(dialog, box)->setText(QStringLiteral("x"));
        // Typing into the match box leaves a text that is no entry, so clearing has to restore
        // both the text and the index, which are checked separately below.
        QTest::keyClicks(child<QComboBox>(dialog, "cmbLastName")->lineEdit(), QStringLiteral("typed"));
        child<QComboBox>(dialog, "cmbCharge")->setCurrentIndex(1);
        child<MultiColumnCombo>(dialog, "cmbChargingPhysician")->setText(QStringLiteral("kdoe"));
        child<QCheckBox>(dialog, "btnCondensed")->setChecked(true);
        click(dialog, "btnClear");
        const CustomReportCriteria c = dialog.criteria();
        QVERIFY(c.account.text.isEmpty() && c.lastName.text.isEmpty() && c.location.text.isEmpty());
        QVERIFY(c.chargeCode.isEmpty() && c.chargingPhysician.isEmpty());
        QVERIFY(c.dischargeStart.isEmpty() && c.dischargeEnd.isEmpty() && c.procedureStart.isEmpty() &&
                c.procedureEnd.isEmpty());
        QCOMPARE(c.lastName.mode, 0);
        QCOMPARE(c.chargeType, 0);
        QCOMPARE(child<QComboBox>(dialog, "cmbLastName")->currentText(), QStringLiteral("Is Equal To"));
        QVERIFY(c.condensed);
    }

    // Only the global path points to a missing file; the shared connection opened in init stays on
    // the fixture. The error therefore comes from opening the viewer, and the dialog has to report
    // it and close all the same.
    void aViewerFailureIsShownAndTheDialogEnds() {
        g_strDatabasePath = m_db->dir() + QStringLiteral("/missing.db");
        auto& dialog = customDialog();
        child<QLineEdit>(dialog, "txtCharge")->setText(QStringLiteral("99221"));
        click(dialog, "btnOK");
        QCOMPARE(prompts().records.size(), 1);
        const PromptRecord& shown = prompts().records[0];
        // The fixed parts of the message are checked one by one, because the error text between
        // them depends on the database engine.
        QVERIFY(shown.text.startsWith(
            QStringLiteral("An unexpected error occurred when the Print button was clicked:\r\n")));
        QVERIFY(shown.text.contains(QStringLiteral("Module: frmReport\r\nSub: ShowForm")));
        QVERIFY(shown.text.contains(QStringLiteral(", Source: ..")));
        QCOMPARE(shown.icon, PromptIcon::Exclamation);
        QCOMPARE(shown.title, QStringLiteral("Brevoro"));
        QVERIFY(!dialog.isVisible());
    }

    // The name list is opened here by hand, so the test does not rest on the dialog having opened
    // it.
    void closeOpensNothingAndClosesThePhysicianNameList() {
        auto& dialog = customDialog();
        deBrevoroPC::instance().open(QStringLiteral("SelectChargingPhysician"));
        click(dialog, "btnCancel");
        QVERIFY(!dialog.isVisible());
        QVERIFY(!deBrevoroPC::instance().isOpen(QStringLiteral("SelectChargingPhysician")));
        QVERIFY(frmReport::openViewers().isEmpty());
        // Closing it again, with the list already closed, is no error.
        dialog.show();
        click(dialog, "btnCancel");
        QVERIFY(prompts().records.isEmpty());
    }

    // ---- every dialog and the viewer, as a reader sees and a screen reader speaks them -----------

    void everyInputIsNamedAndEveryCaptionFits_data() {
        QTest::addColumn<QString>("window");
        // Names and controls alternate in one flat list, so each list must have an even length;
        // the test reads it two at a time. Rows with an empty list check only that the captions
        // fit.
        QTest::addColumn<QStringList>("spoken"); // control, then the name a screen reader says for it
        QTest::newRow("custom report")
            << QStringLiteral("custom")
            << QStringList{"txtPatientAccount", "Patient Account #", "cmbPatientAccount", "Patient Account # Match",
                           "cmbCharge", "Charge Code Type", "txtDischargeStartDate", "Discharge Start Date",
                           "txtProcedureEndDate", "Procedure End Date", "Command1", "Choose the Procedure End Date"};
        QTest::newRow("CPT code report") << QStringLiteral("cpt")
                                         << QStringList{"ssoledbcboCPT_Code_NV", "CPT Code", "txtProcedureStartDate",
                                                        "Procedure Start Date", "cmbChargingPhysician",
                                                        "Charging Physician"};
        QTest::newRow("ICD-9 code report") << QStringLiteral("icd")
                                           << QStringList{"ssoledbcboICD9_Code_NV", "ICD-9 Code", "cmbLocation",
                                                          "Location"};
        QTest::newRow("print options") << QStringLiteral("options") << QStringList{};
        QTest::newRow("viewer with a report") << QStringLiteral("viewer") << QStringList{};
        QTest::newRow("viewer without a report") << QStringLiteral("empty viewer") << QStringList{};
    }
    // Builds the window that the row names, shows it and runs the same checks on each: first the
    // legibility of everything in it, then the spoken names.
    void everyInputIsNamedAndEveryCaptionFits() {
        QFETCH(QString, window);
        QFETCH(QStringList, spoken);
        QWidget* shown = nullptr;
        if (window == QLatin1String("custom")) {
            shown = &customDialog();
        } else if (window == QLatin1String("cpt") || window == QLatin1String("icd")) {
            shown = &codeDialog(window == QLatin1String("cpt") ? 0 : 1);
        } else if (window == QLatin1String("options")) {
            // The print options have to be loaded before they are shown, here with no selection.
            FormSlot<frmPrintOptions>::get().load(QString(), 0);
            shown = &FormSlot<frmPrintOptions>::get();
        } else {
            frmReport& viewer = FormSlot<frmReport>::get();
            viewer.resize(900, 700);
            // Patient 1 has two active visits with charges, so the viewer has content to lay out.
            // The other row passes an empty selection, to check the window without a report.
            viewer.load(window == QLatin1String("viewer") ? QStringLiteral("{Patient_T.Patient_ID} = 1")
                                                           : QString(),
                        5);
            shown = &viewer;
        }
        testing::showForInput(*shown);
        const QStringList problems = testing::legibilityProblems(*shown);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
        for (qsizetype i = 0; i + 1 < spoken.size(); i += 2) {
            auto* input = shown->findChild<QWidget*>(spoken[i]);
            QVERIFY2(input, qPrintable(spoken[i]));
            QCOMPARE(input->accessibleName(), spoken[i + 1]);
            // In an editable combo box the keyboard focus is in the inner line edit, so that must
            // carry the name too. A plain list, such as the location list of the code dialog, has
            // no line edit and is skipped.
            if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit())
                QCOMPARE(combo->lineEdit()->accessibleName(), spoken[i + 1]);
            // The same holds for a date box, whose text sits in a line edit of its own.
            if (auto* date = qobject_cast<DateEdit*>(input))
                QCOMPARE(date->lineEdit()->accessibleName(), spoken[i + 1]);
        }
    }
};

// Creates the application object that widgets need, then runs the private slots in the order they
// are declared, with init and cleanup around each test and each data row.
QTEST_MAIN(ReportDialogsTest)
#include "tst_report_dialogs.moc"
