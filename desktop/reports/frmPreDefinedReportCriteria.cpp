/*
 * Collects the criteria for a CPT or ICD-9 code report in one reusable modal dialog. ShowForm
 * prepares the dialog for the wanted code type and then shows it, and the Run Report and Cancel
 * handlers record the outcome and hide it. The results stay in the controls and in bCancelButton,
 * so the caller must read them before the next load resets them. The code type kept by load
 * decides which of the two code boxes is validated and focused.
 */
#include "desktop/reports/frmPreDefinedReportCriteria.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/reports/ReportDialogSupport.h"
#include "desktop/reports/TwipsRect.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace brevoro {

namespace {
// A code pick list: the number shown and typed ahead, its description beside it in the drop-down.
void setUpCodeBox(MultiColumnCombo* box, const QString& command, const QString& codeCaption,
                  const QString& descriptionCaption) {
    // openList's result is handed over by address, so it must be an object that outlives this
    // call.
    box->setList(&reportdialog::openList(command));
    box->setBoundColumn(0);
    box->setDisplayColumn(1);
    // With 0, 3 and 4 hidden, the code in column 1 and the description in column 2 are what the
    // user sees. Column 0 is still the bound one.
    for (int hidden : {0, 3, 4})
        box->setColumnHidden(hidden, true);
    box->setColumnCaption(1, codeCaption);
    box->setColumnCaption(2, descriptionCaption);
    // The description takes whatever width the code column leaves, so a change to column 1's width
    // has to come before this line.
    box->setColumnWidth(2, box->dropDownWidth() - box->columnWidth(1));
    box->setTypeAhead(true);
}
} // namespace

// Members are initialised in the order the header declares them. optReportOptionsFrame must stay
// declared ahead of optReportOptions, because the radio buttons take it as their parent.
frmPreDefinedReportCriteria::frmPreDefinedReportCriteria()
    : lblLabel(reportdialog::named<QLabel>(this, "lblLabel", QStringLiteral("CPT Code:"))),
      ssoledbcboCPT_Code_NV(new MultiColumnCombo(QStringLiteral("ssoledbcboCPT_Code_NV"), this)),
      ssoledbcboICD9_Code_NV(new MultiColumnCombo(QStringLiteral("ssoledbcboICD9_Code_NV"), this)),
      lblLocation(reportdialog::named<QLabel>(this, "lblLocation", QStringLiteral("Location:"))),
      cmbLocation(reportdialog::named<QComboBox>(this, "cmbLocation")),
      lblChargingPhysician(
          reportdialog::named<QLabel>(this, "lblChargingPhysician", QStringLiteral("Charging Physician:"))),
      cmbChargingPhysician(new MultiColumnCombo(QStringLiteral("cmbChargingPhysician"), this)),
      Label5(reportdialog::named<QLabel>(this, "Label5", QStringLiteral("Procedure Start Date:"))),
      txtProcedureStartDate(new DateEdit(QStringLiteral("txtProcedureStartDate"), this)),
      cmdProcStartDate(reportdialog::named<QPushButton>(this, "cmdProcStartDate", QStringLiteral("..."))),
      Label3(reportdialog::named<QLabel>(this, "Label3", QStringLiteral("Procedure End Date:"))),
      txtProcedureEndDate(new DateEdit(QStringLiteral("txtProcedureEndDate"), this)),
      cmdProcEndDate(reportdialog::named<QPushButton>(this, "cmdProcEndDate", QStringLiteral("..."))),
      cmdRunReport(reportdialog::named<QPushButton>(this, "cmdRunReport", QStringLiteral("Run Report"))),
      cmdCancel(reportdialog::named<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"))),
      Text1(reportdialog::named<QLineEdit>(this, "Text1")),
      optReportOptionsFrame(reportdialog::named<QGroupBox>(this, "optReportOptionsFrame")),
      optReportOptions{reportdialog::named<QRadioButton>(optReportOptionsFrame, "optReportOptions_0",
                                                         QStringLiteral("All patients")),
                       reportdialog::named<QRadioButton>(optReportOptionsFrame, "optReportOptions_1"),
                       reportdialog::named<QRadioButton>(optReportOptionsFrame, "optReportOptions_2")} {
    setObjectName(QStringLiteral("frmPreDefinedReportCriteria"));
    setWindowTitle(QStringLiteral("CPT Report"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips::toPixels(10680), twips::toPixels(2412));

    // The two code boxes lie on the same row, one over the other; load shows one and hides the
    // other.
    ssoledbcboCPT_Code_NV->setGeometry(twipsRect(2160, 120, 8415, 315));
    ssoledbcboICD9_Code_NV->setGeometry(twipsRect(2145, 120, 8415, 315));
    cmbLocation->setGeometry(twipsRect(2145, 480, 3495, 315));
    cmbChargingPhysician->setGeometry(twipsRect(2160, 840, 3495, 315));
    txtProcedureStartDate->setGeometry(twipsRect(2145, 1200, 1575, 315));
    cmdProcStartDate->setGeometry(twipsRect(3825, 1200, 255, 255));
    txtProcedureEndDate->setGeometry(twipsRect(2145, 1560, 1575, 315));
    cmdProcEndDate->setGeometry(twipsRect(3825, 1560, 255, 255));
    cmdRunReport->setGeometry(twipsRect(8280, 2040, 1080, 315));
    cmdCancel->setGeometry(twipsRect(9480, 2040, 1080, 315));
    reportdialog::fitCaption(*cmdRunReport);
    reportdialog::fitCaption(*cmdCancel);
    // Each sum comes to 1995 twips, for example 1065 + 930 and 1185 + 810, so the five labels line
    // up on one edge just left of the boxes at 2145 and 2160.
    reportdialog::placeLabel(*lblLabel, 1065 + 930, 120);
    reportdialog::placeLabel(*lblLocation, 1185 + 810, 480);
    reportdialog::placeLabel(*lblChargingPhysician, 300 + 1695, 840);
    reportdialog::placeLabel(*Label5, 120 + 1875, 1200);
    reportdialog::placeLabel(*Label3, 195 + 1800, 1560);
    reportdialog::nameByLabel(*lblLocation, *cmbLocation);
    reportdialog::nameByLabel(*lblChargingPhysician, *cmbChargingPhysician);
    reportdialog::nameByLabel(*Label5, *txtProcedureStartDate);
    reportdialog::nameByLabel(*Label3, *txtProcedureEndDate);
    cmdProcStartDate->setAccessibleName(QStringLiteral("Choose the Procedure Start Date"));
    cmdProcEndDate->setAccessibleName(QStringLiteral("Choose the Procedure End Date"));

    // The code goes back to the caller in a box below the dialog's visible area; the report options were
    // never offered to the user.
    Text1->setGeometry(twipsRect(6360, 2880, 2775, 285));
    Text1->hide();
    optReportOptions[0]->setChecked(true);
    optReportOptionsFrame->hide();

    // The date boxes are filled only by their "..." buttons.
    txtProcedureStartDate->lineEdit()->setReadOnly(true);
    txtProcedureEndDate->lineEdit()->setReadOnly(true);
    // Enter then acts as Run Report.
    cmdRunReport->setDefault(true);
    // Matches the initial m_codeType of 0, the CPT report.
    ssoledbcboICD9_Code_NV->hide();

    connectHandler(cmdRunReport, &QPushButton::clicked, this,
                   &frmPreDefinedReportCriteria::cmdRunReport_Click, QStringLiteral("cmdRunReport_Click"));
    connectHandler(cmdCancel, &QPushButton::clicked, this, &frmPreDefinedReportCriteria::cmdCancel_Click,
                   QStringLiteral("cmdCancel_Click"));
    connectHandler(
        cmdProcStartDate, &QPushButton::clicked, this,
        [this] { reportdialog::pickDate(this, *txtProcedureStartDate); },
        QStringLiteral("cmdProcStartDate_Click"));
    connectHandler(
        cmdProcEndDate, &QPushButton::clicked, this,
        [this] { reportdialog::pickDate(this, *txtProcedureEndDate); },
        QStringLiteral("cmdProcEndDate_Click"));
    connectHandler(
        cmbChargingPhysician, &MultiColumnCombo::picked, this,
        [this] { reportdialog::chargingPhysicianPicked(*cmbChargingPhysician); },
        QStringLiteral("cmbChargingPhysician_Click"));

    // Runs once for each dialog object. Later shows refresh the locations through clearCriteria,
    // but the code and physician lists are set up only here.
    runEventHandler(this, [&] { Form_Load(); });
}

void frmPreDefinedReportCriteria::Form_Load() {
    fillLocations();
    setUpCodeBox(ssoledbcboCPT_Code_NV, cmd::CPTList, QStringLiteral("CPT Code"),
                 QStringLiteral("CPT Description"));
    setUpCodeBox(ssoledbcboICD9_Code_NV, cmd::ICD9List, QStringLiteral("ICD9 Code"),
                 QStringLiteral("ICD9 Description"));
    reportdialog::setUpChargingPhysicianBox(*cmbChargingPhysician);
}

// An open LocationList is closed before it is run again, so that the box is filled from a fresh
// query.
void frmPreDefinedReportCriteria::fillLocations() {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::LocationList))
        de.close(cmd::LocationList);
    const ResultSet& locations = de.run(cmd::LocationList);
    cmbLocation->clear();
    for (int row = 0; row < locations.recordCount(); ++row)
        cmbLocation->addItem(locations.value(row, col::Location_Desc_NV).toString());
    // Qt selects the first item added to an empty combo box. Setting -1 undoes that, since the
    // location is optional and a preselected one would narrow the report unasked.
    cmbLocation->setCurrentIndex(-1);
}

// Criteria left from a dialog that was closed without a report would silently narrow the next one, so
// every report starts from empty boxes and the current locations, as a new dialog does.
void frmPreDefinedReportCriteria::clearCriteria() {
    // The hidden code box is emptied too, so a code typed for one report type does not reappear
    // when the dialog next shows that type.
    for (MultiColumnCombo* box : {ssoledbcboCPT_Code_NV, ssoledbcboICD9_Code_NV, cmbChargingPhysician})
        box->setText(QString());
    fillLocations();
    txtProcedureStartDate->setDate(QDate());
    txtProcedureEndDate->setDate(QDate());
    Text1->clear();
}

// Returns a reference to one function shared by all dialogs of this class. A replacement assigned
// through it stays in force until another is assigned.
std::function<void(frmPreDefinedReportCriteria&, QWidget*)>& frmPreDefinedReportCriteria::modalShow() {
    static std::function<void(frmPreDefinedReportCriteria&, QWidget*)> show =
        [](frmPreDefinedReportCriteria& dialog, QWidget* owner) { showModal(dialog, owner); };
    return show;
}

// Resets the outcome of the previous show before anything else, as a flag left by Cancel would
// make the next run look cancelled. The first call skips clearCriteria because the constructor has
// just filled the lists and left the boxes empty.
void frmPreDefinedReportCriteria::load(int CodeType) {
    bCancelButton = false;
    if (m_shown)
        clearCriteria();
    m_shown = true;
    m_codeType = CodeType;
    if (CodeType == 0) {
        lblLabel->setText(QStringLiteral("CPT Code:"));
        // An earlier ICD-9 show may have moved the label, so its place is set again along with the
        // caption.
        reportdialog::placeLabel(*lblLabel, 1065 + 930, 120);
        ssoledbcboICD9_Code_NV->hide();
        ssoledbcboCPT_Code_NV->show();
        reportdialog::nameByLabel(*lblLabel, *ssoledbcboCPT_Code_NV);
        setWindowTitle(QStringLiteral("CPT Report"));
    } else if (CodeType == 1) {
        // The longer caption keeps its right edge in line with "Location:".
        lblLabel->setText(QStringLiteral("ICD-9 Code:"));
        // The new caption's width must be applied before the next line reads width().
        lblLabel->adjustSize();
        // With lblLocation at x 100 and 60 wide, a label 80 wide goes to 100 - (80 - 60) = 80, and
        // both end at 160.
        lblLabel->move(lblLocation->x() - (lblLabel->width() - lblLocation->width()), lblLabel->y());
        ssoledbcboICD9_Code_NV->show();
        ssoledbcboCPT_Code_NV->hide();
        reportdialog::nameByLabel(*lblLabel, *ssoledbcboICD9_Code_NV);
        setWindowTitle(QStringLiteral("ICD-9 Report"));
    }
}

// The inner block destroys the WaitCursor before the modal show starts, so it covers only the
// loading and not the time the user spends in the dialog.
void frmPreDefinedReportCriteria::ShowForm(QWidget* p_frmOwner, int CodeType) {
    {
        WaitCursor wait;
        load(CodeType);
    }
    modalShow()(*this, p_frmOwner);
}

// Null for a code type other than 0 or 1; callers must test for it.
MultiColumnCombo* frmPreDefinedReportCriteria::codeBox() const {
    if (m_codeType == 0)
        return ssoledbcboCPT_Code_NV;
    if (m_codeType == 1)
        return ssoledbcboICD9_Code_NV;
    return nullptr;
}

// A missing box or a code of spaces only brings up the message and leaves the dialog open for
// another try. The code is trimmed for this test alone; Text1 receives it as it stands in the box.
void frmPreDefinedReportCriteria::cmdRunReport_Click() {
    const QString code = codeBox() ? codeBox()->Text() : QString();
    if (code.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Select a code from the list to run the report"), PromptButtons::Ok,
               PromptIcon::Information, QStringLiteral("No Code Selected"), this);
        return;
    }
    // Filled before hide, so the code is in place by the time the caller goes on.
    Text1->setText(code);
    hide();
}

// The flag is set before hide for the same reason. Text1 is not touched, so it holds no code from
// this show.
void frmPreDefinedReportCriteria::cmdCancel_Click() {
    bCancelButton = true;
    hide();
}

void frmPreDefinedReportCriteria::Form_Activate() {
    if (MultiColumnCombo* box = codeBox())
        box->setFocus();
}

// ActivationChange is sent both when the window gains and when it loses activation; the
// isActiveWindow test lets only the gain through. Focus therefore returns to the code box whenever
// the user comes back from another window.
void frmPreDefinedReportCriteria::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

} // namespace brevoro
