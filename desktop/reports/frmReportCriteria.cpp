/*
 * Collects free criteria for a charge report and passes them on to the report viewer or the print
 * options. The constructor places the controls, connects their handlers and ends with Form_Load,
 * which sets the choice boxes to their first entry. Run Report checks the dates, reads the
 * controls through criteria() and lets customreport::build turn them into a request, whose target
 * decides which form opens. The criteria live only in the controls and are read afresh at each
 * run. The Run Report and Close handlers catch BrevoroError themselves and show it in a message.
 */
#include "desktop/reports/frmReportCriteria.h"

#include "common/Error.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/reports/ReportDialogSupport.h"
#include "desktop/reports/TwipsRect.h"
#include "desktop/reports/frmPrintOptions.h"
#include "desktop/reports/frmReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevoro {

namespace {
// Every label of the dialog ends on one line, whatever its caption's width.
constexpr int kLabelRight = 2115;

// The first entry is the default, because Form_Load and btnClear_Click choose entry 0. Putting
// another entry first changes what an untouched row asks for.
const QStringList kMatchModes{QStringLiteral("Is Equal To"), QStringLiteral("Begins With"),
                              QStringLiteral("Ends With"), QStringLiteral("Contains")};
// Offered in place of the match modes in the charge code row. "CPT" is the default, being entry 0.
const QStringList kChargeTypes{QStringLiteral("CPT"), QStringLiteral("ICD-9")};
const QString kNotice = QStringLiteral("Brevoro: Notice");

// A date frame: "Start Date:" and "End Date:" with their boxes and "..." buttons. Both frames say "Start
// Date" and "End Date", so each box is named with its frame's subject ("Discharge Start Date").
void layOutDateFrame(QGroupBox* frame, const QString& subject, DateEdit* start, QPushButton* startButton,
                     DateEdit* end, QPushButton* endButton) {
    // One row for each date, so both rows go through the same steps. The tops are in twips and
    // relative to the frame, not to the dialog.
    const struct {
        const char* caption;
        int top;
        DateEdit* box;
        QPushButton* button;
    } rows[] = {{"Start Date:", 360, start, startButton}, {"End Date:", 960, end, endButton}};
    for (const auto& row : rows) {
        auto* label = new QLabel(QLatin1String(row.caption), frame); // owned by the frame
        // The label has to take its final size before the move, because its x is worked out from
        // its width so that it ends 6 pixels left of the box. If the box starts at pixel 96 and
        // the label is 60 wide, the label goes to 30. The 4 pixels added to the top lower the
        // caption towards the text in the box.
        label->adjustSize();
        label->move(twips::toPixels(1440) - 6 - label->width(), twips::toPixels(row.top) + 4);
        label->setBuddy(row.box);
        row.box->setGeometry(twipsRect(1440, row.top, 2295, 375));
        row.button->setGeometry(twipsRect(3840, row.top, 255, 255));
        // chopped(1) drops the colon of the caption: "Discharge", a space and "Start Date:"
        // without its last character. The button beside the box then becomes "Choose the Discharge
        // Start Date", which tells the four "..." buttons apart.
        const QString name = subject + u' ' + QLatin1String(row.caption).chopped(1);
        reportdialog::nameInput(*row.box, name);
        row.button->setAccessibleName(QStringLiteral("Choose the ") + name);
    }
}
} // namespace

// The members are created in the order the class declares them. Frame1 and Frame2 must stay
// declared before the date boxes and buttons inside them, which take the frame as their parent.
frmReportCriteria::frmReportCriteria()
    : lblPatientAccount(
          reportdialog::named<QLabel>(this, "lblPatientAccount", QStringLiteral("Patient Account #:"))),
      cmbPatientAccount(reportdialog::named<QComboBox>(this, "cmbPatientAccount")),
      txtPatientAccount(reportdialog::named<QLineEdit>(this, "txtPatientAccount")),
      Label4(reportdialog::named<QLabel>(this, "Label4", QStringLiteral("Last Name:"))),
      cmbLastName(reportdialog::named<QComboBox>(this, "cmbLastName")),
      txtLastName(reportdialog::named<QLineEdit>(this, "txtLastName")),
      lblCharge(reportdialog::named<QLabel>(this, "lblCharge", QStringLiteral("Charge Code:"))),
      cmbCharge(reportdialog::named<QComboBox>(this, "cmbCharge")),
      txtCharge(reportdialog::named<QLineEdit>(this, "txtCharge")),
      lblLocation(reportdialog::named<QLabel>(this, "lblLocation", QStringLiteral("Location:"))),
      cmbLocation(reportdialog::named<QComboBox>(this, "cmbLocation")),
      txtLocation(reportdialog::named<QLineEdit>(this, "txtLocation")),
      lblChargingPhysician(
          reportdialog::named<QLabel>(this, "lblChargingPhysician", QStringLiteral("Charging Physician:"))),
      cmbChargingPhysician(new MultiColumnCombo(QStringLiteral("cmbChargingPhysician"), this)),
      Frame1(reportdialog::named<QGroupBox>(this, "Frame1", QStringLiteral("Discharge Dates Between"))),
      txtDischargeStartDate(new DateEdit(QStringLiteral("txtDischargeStartDate"), Frame1)),
      cmdDischargeStartDate(
          reportdialog::named<QPushButton>(Frame1, "cmdDischargeStartDate", QStringLiteral("..."))),
      txtDischargeEndDate(new DateEdit(QStringLiteral("txtDischargeEndDate"), Frame1)),
      cmdDischargeEndDate(
          reportdialog::named<QPushButton>(Frame1, "cmdDischargeEndDate", QStringLiteral("..."))),
      Frame2(reportdialog::named<QGroupBox>(this, "Frame2", QStringLiteral("Procedure Dates Between"))),
      txtProcedureStartDate(new DateEdit(QStringLiteral("txtProcedureStartDate"), Frame2)),
      Command2(reportdialog::named<QPushButton>(Frame2, "Command2", QStringLiteral("..."))),
      txtProcedureEndDate(new DateEdit(QStringLiteral("txtProcedureEndDate"), Frame2)),
      Command1(reportdialog::named<QPushButton>(Frame2, "Command1", QStringLiteral("..."))),
      btnOK(reportdialog::named<QPushButton>(this, "btnOK", QStringLiteral("&Run Report"))),
      btnClear(reportdialog::named<QPushButton>(this, "btnClear", QStringLiteral("&Clear"))),
      btnCancel(reportdialog::named<QPushButton>(this, "btnCancel", QStringLiteral("Close"))),
      btnCondensed(reportdialog::named<QCheckBox>(this, "btnCondensed", QStringLiteral("Condensed Format"))) {
    setObjectName(QStringLiteral("frmReportCriteria"));
    setWindowTitle(QStringLiteral("Report Criteria"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The four rows that pair a choice box with a text box, 480 twips apart from 120 on. The
    // charging physician has no choice box and is placed separately as the fifth row, at 120 + 4 *
    // 480 = 2040.
    const struct Row {
        QLabel* label;
        QComboBox* mode;
        QLineEdit* text;
        int top;
    } rows[] = {{lblPatientAccount, cmbPatientAccount, txtPatientAccount, 120},
                {Label4, cmbLastName, txtLastName, 600},
                {lblCharge, cmbCharge, txtCharge, 1080},
                {lblLocation, cmbLocation, txtLocation, 1560}};
    for (const Row& row : rows) {
        reportdialog::placeLabel(*row.label, kLabelRight, row.top);
        row.mode->setGeometry(twipsRect(2280, row.top, 2415, 315));
        row.text->setGeometry(twipsRect(4920, row.top, 4335, 375));
        reportdialog::makeChoiceBox(*row.mode, row.mode == cmbCharge ? kChargeTypes : kMatchModes);
        // The label names the text box; the choice before it says how the text is to match (or, for
        // the charge code, which kind of code it is).
        reportdialog::nameByLabel(*row.label, *row.text);
        // Reads the name that nameByLabel has just given the text box, so it has to come after
        // that call.
        reportdialog::nameInput(*row.mode, row.text->accessibleName() +
                                               (row.mode == cmbCharge ? QStringLiteral(" Type")
                                                                      : QStringLiteral(" Match")));
    }
    reportdialog::placeLabel(*lblChargingPhysician, kLabelRight, 2040);
    reportdialog::nameByLabel(*lblChargingPhysician, *cmbChargingPhysician);
    cmbChargingPhysician->setGeometry(twipsRect(2280, 2040, 3015, 315));

    // The frames end a little above the buttons so that "Condensed Format" fits between them.
    Frame1->setGeometry(twipsRect(240, 2520, 4335, 1395));
    Frame2->setGeometry(twipsRect(4800, 2520, 4335, 1395));
    layOutDateFrame(Frame1, QStringLiteral("Discharge"), txtDischargeStartDate, cmdDischargeStartDate,
                    txtDischargeEndDate, cmdDischargeEndDate);
    layOutDateFrame(Frame2, QStringLiteral("Procedure"), txtProcedureStartDate, Command2, txtProcedureEndDate,
                    Command1);
    // The space is tight: the frames end at 2520 + 1395 = 3915 and the buttons start at 4200,
    // while this box runs from 3930 to 4185. Moving any of the three means checking the other two.
    btnCondensed->setGeometry(twipsRect(5040, 3930, 1935, 255));
    // Only the width may grow, for a font in which the caption needs more than 1935 twips. The
    // height stays as set, to keep clear of the buttons.
    btnCondensed->resize(qMax(btnCondensed->width(), btnCondensed->sizeHint().width()),
                         btnCondensed->height());
    btnOK->setGeometry(twipsRect(5040, 4200, 1215, 375));
    btnClear->setGeometry(twipsRect(6480, 4200, 1215, 375));
    btnCancel->setGeometry(twipsRect(7920, 4200, 1215, 375));
    // Enter runs the report from the other input controls that do not take the key themselves.
    btnOK->setDefault(true);
    // The height is the top of the button row, the height of a button and a margin of 120, 4695
    // twips in all. A lower button row needs the same change here.
    setFixedSize(twips::toPixels(9372), twips::toPixels(4200 + 375 + 120));

    connectHandler(btnOK, &QPushButton::clicked, this, &frmReportCriteria::btnOK_Click,
                   QStringLiteral("btnOK_Click"));
    connectHandler(btnClear, &QPushButton::clicked, this, &frmReportCriteria::btnClear_Click,
                   QStringLiteral("btnClear_Click"));
    connectHandler(btnCancel, &QPushButton::clicked, this, &frmReportCriteria::btnCancel_Click,
                   QStringLiteral("btnCancel_Click"));
    // Pairs each "..." button with the box it fills. In the procedure frame Command2 belongs to
    // the start date and Command1 to the end date, so the numbers do not follow the order on
    // screen.
    for (auto [button, box] :
         {std::pair{cmdDischargeStartDate, txtDischargeStartDate},
          std::pair{cmdDischargeEndDate, txtDischargeEndDate}, std::pair{Command2, txtProcedureStartDate},
          std::pair{Command1, txtProcedureEndDate}}) {
        // The lambda captures this plain pointer, since a structured binding cannot be captured
        // before C++20.
        DateEdit* target = box;
        connectHandler(
            button, &QPushButton::clicked, this, [this, target] { reportdialog::pickDate(this, *target); },
            button->objectName() + QStringLiteral("_Click"));
    }
    connectHandler(
        cmbChargingPhysician, &MultiColumnCombo::picked, this,
        [this] { reportdialog::chargingPhysicianPicked(*cmbChargingPhysician); },
        QStringLiteral("cmbChargingPhysician_Click"));

    // Comes last because Form_Load chooses entry 0 of boxes that makeChoiceBox must have filled by
    // then.
    runEventHandler(this, [&] { Form_Load(); });
}

void frmReportCriteria::Form_Load() {
    for (QComboBox* box : {cmbPatientAccount, cmbLastName, cmbLocation, cmbCharge})
        reportdialog::choose(*box, 0);
    reportdialog::setUpChargingPhysicianBox(*cmbChargingPhysician);
}

std::function<void(frmReportCriteria&, QWidget*)>& frmReportCriteria::modalShow() {
    // The function is kept in a static and returned by reference, so assigning to it changes how
    // every later ShowForm shows the dialog, whichever instance it is called on.
    static std::function<void(frmReportCriteria&, QWidget*)> show =
        [](frmReportCriteria& dialog, QWidget* owner) { showModal(dialog, owner); };
    return show;
}

void frmReportCriteria::ShowForm(QWidget* p_frmOwner) {
    // Nothing is reset here. Emptying the controls is left to btnClear_Click.
    modalShow()(*this, p_frmOwner);
}

// Only copies what the controls hold and checks nothing; btnOK_Click tests the dates before this
// is called. Dates go over as text, and an empty control goes over as it is.
CustomReportCriteria frmReportCriteria::criteria() const {
    CustomReportCriteria c;
    // Each of these pairs holds the text first and the match mode second. The charge code is kept
    // in two separate fields below, because its choice box gives the kind of code and not a way of
    // matching.
    c.account = {txtPatientAccount->text(), reportdialog::chosenEntry(*cmbPatientAccount)};
    c.lastName = {txtLastName->text(), reportdialog::chosenEntry(*cmbLastName)};
    c.location = {txtLocation->text(), reportdialog::chosenEntry(*cmbLocation)};
    c.dischargeStart = txtDischargeStartDate->Text();
    c.dischargeEnd = txtDischargeEndDate->Text();
    c.chargingPhysician = cmbChargingPhysician->Text();
    c.procedureStart = txtProcedureStartDate->Text();
    c.procedureEnd = txtProcedureEndDate->Text();
    c.chargeCode = txtCharge->text();
    c.chargeType = reportdialog::chosenEntry(*cmbCharge);
    c.condensed = btnCondensed->isChecked();
    return c;
}

QList<DateEdit*> frmReportCriteria::dateBoxes() const {
    // Also the order in which datesReadAsDates checks the boxes, and so decides which of several
    // bad dates is reported first.
    return {txtDischargeStartDate, txtDischargeEndDate, txtProcedureStartDate, txtProcedureEndDate};
}

// A date in any typed form ("03102005", "3/10/2005") is read; a text that is no date is named to the user
// and stays in its box to be mended, and nothing is run.
bool frmReportCriteria::datesReadAsDates() {
    // Stops at the first box refused, so the user gets one message at a time even when several
    // dates are wrong.
    for (DateEdit* box : dateBoxes())
        if (box->refusedAtSave(this, kNotice))
            return false;
    return true;
}

void frmReportCriteria::btnOK_Click() {
    // Has to come first: the date() calls below can be relied on only once each text has been read
    // as a date.
    if (!datesReadAsDates())
        return;
    const QDate start = txtDischargeStartDate->date();
    const QDate end = txtDischargeEndDate->date();
    // Compared only when both dates are given, so a range left open at either end passes. Equal
    // dates pass too: 3/10/2005 to 3/10/2005 is a range of one day.
    if (start.isValid() && end.isValid() && end < start) {
        msgBox(QStringLiteral("The Start Discharge must be before the End Discharge date."),
               PromptButtons::Ok, PromptIcon::None, kNotice, this);
        return;
    }
    try {
        runReport();
    } catch (BrevoroError& e) {
        // Puts ".." before the source, so the message shows that the error came up through this
        // handler. Only BrevoroError is caught; an exception of another type leaves the method.
        e.setSource(QStringLiteral("..") + e.source());
        msgBox(QStringLiteral("An unexpected error occurred when the Print button was clicked:") + kCrLf +
                   e.description() + kCrLf + kCrLf +
                   QStringLiteral("(Number: %1, Source: %2)").arg(e.number()).arg(e.source()),
               PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

void frmReportCriteria::runReport() {
    const CustomReportRequest request = customreport::build(criteria());
    // There is no default case, so a compiler that checks switches over enums can point out a
    // target added later without a case here.
    switch (request.target) {
    case CustomReportRequest::Target::Nothing:
        // Leaves the dialog visible with its criteria, since hide() is called only in the cases
        // that open another form.
        return;
    case CustomReportRequest::Target::Viewer:
        // Hidden first, so that the criteria dialog does not stay on screen beside the report. It
        // is hidden, not destroyed, and can still be passed on as the owner.
        hide();
        FormSlot<frmReport>::get().ShowForm(this, request.formula, request.rptType);
        // The slot's instance is no longer needed once ShowForm returns: a modal viewer has been
        // closed by then, and a modeless one is a separate object with its own lifetime.
        FormSlot<frmReport>::release();
        return;
    case CustomReportRequest::Target::PrintOptions:
        hide();
        // The print options open the viewer themselves, so nothing comes back to be handled here.
        // The type passed is only a starting point, as the user's choice there settles which
        // report opens.
        FormSlot<frmPrintOptions>::get().ShowForm(this, request.formula, request.rptType);
        FormSlot<frmPrintOptions>::release();
        return;
    }
}

void frmReportCriteria::btnClear_Click() {
    const std::pair<QLineEdit*, QComboBox*> rows[] = {{txtPatientAccount, cmbPatientAccount},
                                                      {txtLastName, cmbLastName},
                                                      {txtLocation, cmbLocation},
                                                      {txtCharge, cmbCharge}};
    for (auto [text, mode] : rows) {
        text->clear();
        // Back to the same entry that Form_Load chooses, so a cleared row asks for the same match
        // as in a new dialog.
        reportdialog::choose(*mode, 0);
    }
    cmbChargingPhysician->setText(QString());
    for (DateEdit* date : dateBoxes())
        date->setDate(QDate());
}

void frmReportCriteria::btnCancel_Click() {
    try {
        deBrevoroPC& de = deBrevoroPC::instance();
        // Asked first, because the command need not be open when the user closes the dialog.
        if (de.isOpen(cmd::SelectChargingPhysician))
            de.close(cmd::SelectChargingPhysician);
        // Comes after the command is closed: if that throws, the dialog stays on screen and the
        // message appears over it. Hiding also leaves the instance and the contents of its
        // controls in place.
        hide();
    } catch (BrevoroError& e) {
        e.setSource(QStringLiteral(".cmdCancel_Click().") + e.source());
        msgBox(QStringLiteral("An unexpected error has occurred attempting to cancel:") + kCrLf +
                   e.description() + kCrLf +
                   QStringLiteral("(Number: %1, Source: %2)").arg(e.number()).arg(e.source()),
               PromptButtons::Ok, PromptIcon::Critical, kProgramTitle, this);
    }
}

} // namespace brevoro
