/*
 * Runs the behaviour shared by the charge windows: the grid over the charge list, the entry
 * controls beside it, and the save, delete and print commands. A charge travels from the model
 * through entryOfRow into a ChargeEntry and on to the controls by showEntry; readEntry takes the
 * same kind of entry back from them. m_currentRow ties the grid to the entry controls, with -1 for
 * no charge. The controls and the code rows have to be in place before nameInputs,
 * chainCodeBoxesInTabOrder or showChargeRow runs, since these use them directly.
 */
#include "desktop/charges/ChargeWindowBase.h"

#include "common/ColumnNames.h"
#include "desktop/charges/ChargeEditMerge.h"
#include "desktop/charges/ChargeEntryControls.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/core/BoundGrid.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/EscapeKey.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/reports/frmReport.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace brevoro {

namespace {
constexpr qint32 kVisitChargeReport = 5;
} // namespace

ChargeWindowBase::ChargeWindowBase(const QString& name, const QRect& gridGeometry)
    : m_charges(new charges::ChargeListModel(this)) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Charges"));
    // Esc does nothing in any mode: neither window has a cancel button; Close and Cancel are the ways out.
    ignoreEscape(*this);
    // The layouts are in twips for an 8-point font; a larger one would not fit the captions and fields.
    QFont windowFont = font();
    windowFont.setPointSize(8);
    setFont(windowFont);

    // The grid shares its layout file with the other charge window's grid.
    const charges::ChargeGrid grid = charges::makeChargeGrid(this, m_charges, gridGeometry);
    ssugChargeList = grid.view;
    m_gridLayout = grid.layout;
    ssugChargeList->setAccessibleName(QStringLiteral("Charges"));
    // A move of the grid's current row ends in chargeRowActivated. Moves made by selectChargeRow
    // run with the selection model's signals blocked.
    connectHandler(
        ssugChargeList, &BoundGrid::currentSourceRowChanged, this,
        [this](int row) { chargeRowActivated(row); }, QStringLiteral("adodcChargeList_MoveComplete"));
}

ChargeWindowBase::~ChargeWindowBase() = default;

QPushButton* ChargeWindowBase::addButton(const QString& name, const QString& caption,
                                         const QRect& twipsGeometry) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // In a dialog an auto-default button takes over the Enter key when it gets the focus. Switched
    // off, the default stays on the button that makeDefault chose.
    button->setAutoDefault(false);
    button->setGeometry(
        twips::rect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(), twipsGeometry.height()));
    return button;
}

// Creates the attending physician and responsibility inputs and hides them explicitly, so showing
// the window does not bring them up. They have to exist even while hidden, because showChargeRow
// and clearEntry write to them and nameInputs passes them on.
void ChargeWindowBase::buildHiddenRows(int entryLeft, int attendingEditLeft) {
    ssoledbcboAttending_Physician_Name_NV =
        new MultiColumnCombo(QStringLiteral("ssoledbcboAttending_Physician_Name_NV"), this);
    ssoledbcboAttending_Physician_Name_NV->setGeometry(twips::rect(entryLeft, 3720, 3015, 315));
    ssoledbcboAttending_Physician_Name_NV->hide();
    cmdAttendingEdit = new QToolButton(this);
    cmdAttendingEdit->setObjectName(QStringLiteral("cmdAttendingEdit"));
    cmdAttendingEdit->setIcon(charges::listEditIcon());
    cmdAttendingEdit->setToolTip(QStringLiteral("Edit Referring Physician List"));
    cmdAttendingEdit->setAccessibleName(cmdAttendingEdit->toolTip());
    cmdAttendingEdit->setGeometry(twips::rect(attendingEditLeft, 3720, 255, 300));
    cmdAttendingEdit->hide();
    cmbResponsibility = new QComboBox(this);
    cmbResponsibility->setObjectName(QStringLiteral("cmbResponsibility"));
    cmbResponsibility->setEditable(true);
    cmbResponsibility->setGeometry(twips::rect(entryLeft, 4080, 3015, 315));
    cmbResponsibility->hide();
}

// Clears the flag on every other push button below the window, so at most one is the default; a
// null button leaves none.
void ChargeWindowBase::makeDefault(QPushButton* button) {
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(b == button);
}

// rowCaptions holds positions in lblFieldLabel, in the order date, charging physician, attending
// physician, responsibility. The code rows bring their own captions.
void ChargeWindowBase::nameInputs(const std::array<int, 4>& rowCaptions, int designedCaptionTwips,
                                  int designedDateTwips) {
    charges::EntryRows rows;
    rows.dateCaption = lblFieldLabel[rowCaptions[0]];
    rows.date = pvProcedureDate;
    rows.dateButton = cmdProcedureDate;
    rows.physicianCaption = lblFieldLabel[rowCaptions[1]];
    rows.physician = ssoledbcboCharging_Physician_Name_NV;
    rows.attendingCaption = lblFieldLabel[rowCaptions[2]];
    rows.attending = ssoledbcboAttending_Physician_Name_NV;
    rows.responsibilityCaption = lblFieldLabel[rowCaptions[3]];
    rows.responsibility = cmbResponsibility;
    for (int i = 0; i < int(m_codes.size()); ++i) {
        rows.codeCaptions[i] = m_codes[i].caption;
        rows.codes[i] = m_codes[i].combo;
        rows.descriptions[i] = m_codes[i].description;
        // A code row may come without a status image, but its edit button is added unchecked and
        // so must exist.
        if (m_codes[i].status)
            rows.alsoInEntryColumn << m_codes[i].status;
        rows.alsoInEntryColumn << m_codes[i].editButton;
    }
    rows.alsoInEntryColumn << cmdAttendingEdit;
    for (QLabel* display : Label2)
        rows.alsoInEntryColumn << display;
    charges::nameAndFitEntryRows(rows, designedCaptionTwips, designedDateTwips);
}

// Tab runs through all code combos first, then all edit buttons, then all description boxes, not
// row by row. Each call links one widget to the one before it, so the order of the three loops is
// the tab order.
void ChargeWindowBase::chainCodeBoxesInTabOrder() {
    QWidget* previous = m_codes.front().combo;
    const auto follow = [&](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (size_t i = 1; i < m_codes.size(); ++i)
        follow(m_codes[i].combo);
    for (CodeRow& row : m_codes)
        follow(row.editButton);
    for (CodeRow& row : m_codes)
        follow(row.description);
}

// m_currentRow is not changed here and may still number a row of the list shown before;
// selectChargeRow or showChargeRow sets it for the new rows.
void ChargeWindowBase::showChargeList() {
    charges::showChargeList(deBrevoroPC::instance().rs(cmd::QueryChargeList), *m_charges, *m_gridLayout,
                            *ssugChargeList);
}

void ChargeWindowBase::selectChargeRow(int row) {
    // With three charges, rows 0 to 2 are kept; 3 or a negative number becomes -1, which leaves
    // the grid with nothing selected.
    m_currentRow = row >= 0 && row < m_charges->chargeCount() ? row : -1;
    // The grid follows the window here; it is not the user moving the row.
    const QSignalBlocker quiet(ssugChargeList->selectionModel());
    ssugChargeList->clearSelection();
    if (m_currentRow >= 0) {
        ssugChargeList->setCurrentSourceRow(m_currentRow);
        ssugChargeList->selectRow(m_currentRow);
        ssugChargeList->scrollTo(ssugChargeList->model()->index(m_currentRow, 0));
    }
    // The view normally repaints on the selection model's signals. They are blocked here, so
    // without this the old highlight could stay on screen.
    ssugChargeList->viewport()->update();
}

void ChargeWindowBase::showChargeRow(int row) {
    selectChargeRow(row);
    // Reads through m_currentRow, which selectChargeRow has just checked, not through the row
    // passed in. For -1 the model returns empty texts, so the same lines also clear the labels and
    // inputs.
    const auto text = [this](const QString& field) { return m_charges->text(m_currentRow, field); };
    Label2[0]->setText(text(col::Procedure_Date_SD));
    Label2[1]->setText(text(col::Charging_Physician_NV));
    Label2[8]->setText(text(col::Attending_NV));
    Label2[9]->setText(text(col::Responsibility_NV));
    ssoledbcboAttending_Physician_Name_NV->setText(text(col::Attending_NV));
    cmbResponsibility->setCurrentText(text(col::Responsibility_NV));
    for (CodeRow& code : m_codes)
        code.display->setText(text(code.numberField));
    showEntry(entryOfRow(m_currentRow));
}

charges::ChargeEntry ChargeWindowBase::entryOfRow(int row) const {
    charges::ChargeEntry entry;
    entry.procedureDateText = m_charges->text(row, col::Procedure_Date_SD);
    entry.chargingPhysician = m_charges->text(row, col::Charging_Physician_NV);
    for (int i = 0; i < charges::kCodeRows; ++i) {
        const CodeRow& code = m_codes[i];
        // The identifier is taken as the raw value and the number as shown text, so a code missing
        // from its table arrives as "(unknown)" together with its real identifier.
        charges::codeAt(entry, i) = {m_charges->text(row, code.numberField),
                                     m_charges->value(row, code.idField),
                                     m_charges->text(row, code.descField)};
    }
    return entry;
}

void ChargeWindowBase::showEntry(const charges::ChargeEntry& entry) {
    for (const charges::ChargeField field : charges::kChargeFields)
        showField(entry, field);
}

void ChargeWindowBase::showField(const charges::ChargeEntry& entry, charges::ChargeField field) {
    if (field == charges::ChargeField::ProcedureDate) {
        pvProcedureDate->setText(entry.procedureDateText);
        return;
    }
    if (field == charges::ChargeField::ChargingPhysician) {
        ssoledbcboCharging_Physician_Name_NV->setText(entry.chargingPhysician);
        return;
    }
    // A stored code is shown as it is, without completing it, and kept unless the user changes it.
    CodeRow& code = m_codes[charges::codeRowOf(field)];
    const charges::CodeChoice& choice = charges::codeAt(entry, charges::codeRowOf(field));
    // Dropped first, so that the code of the charge shown before cannot be read back for this one.
    // A blank slot or an empty text leaves nothing stored.
    code.stored.reset();
    if (!choice.text.isEmpty() && charges::holdsCode(choice.id))
        code.stored = {choice.id.toLongLong(), choice.text};
    // The earlier setting is remembered and put back rather than switched on, since the combo may
    // already have had type-ahead off.
    const bool typeAhead = code.combo->typeAhead();
    code.combo->setTypeAhead(false);
    code.combo->setText(choice.text);
    code.combo->setTypeAhead(typeAhead);
    code.description->setPlainText(choice.description);
}

charges::ChargeEntry ChargeWindowBase::readEntry() const {
    charges::ChargeEntry entry;
    entry.procedureDateText = pvProcedureDate->Text();
    entry.chargingPhysician = ssoledbcboCharging_Physician_Name_NV->Text();
    for (int i = 0; i < charges::kCodeRows; ++i) {
        const CodeRow& code = m_codes[i];
        charges::CodeChoice chosen = charges::codeChoice(*code.combo);
        // While the text is still the one shown, the stored identifier wins over the list's. A
        // code 57 shown as "(unknown)" is thus read back as 57, though no listed number matches
        // that text; once another number is typed, the identifier found in the list counts.
        if (code.stored && chosen.text == code.stored->second)
            chosen.id = code.stored->first;
        chosen.description = code.description->toPlainText();
        charges::codeAt(entry, i) = chosen;
    }
    return entry;
}

void ChargeWindowBase::clearEntry() {
    // Going through showEntry also drops the stored codes, so a new charge cannot pick up an
    // identifier from the last one. The attending and responsibility inputs are not set by
    // showField and are emptied separately below.
    showEntry(charges::ChargeEntry{});
    ssoledbcboAttending_Physician_Name_NV->setText(QString());
    cmbResponsibility->setCurrentText(QString());
}

// RefreshNeeded is set only when saveCharge returns without an error. The error is caught by
// reference, so wrapSaveError can work on it before its description is shown.
void ChargeWindowBase::cmdSaveCharge_Click() {
    try {
        saveCharge();
        RefreshNeeded = true;
    } catch (BrevoroError& e) {
        wrapSaveError(e);
        msgBox(e.description(), PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

void ChargeWindowBase::cmdDeleteCharge_Click() {
    // When nothing was deleted, the list, the focus and RefreshNeeded stay as they were.
    if (!charges::deleteChargeWhenConfirmed(this, *m_charges, m_currentRow))
        return;
    ChargesRefreshData(0);
    RefreshNeeded = true;
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

// The edit mode is reset and the list refreshed before the message opens, so the window behind it
// is already up to date. The message is built afterwards from typed, which therefore has to be an
// entry read beforehand, independent of what the refresh does to the controls.
void ChargeWindowBase::tellVisitDeleted(const charges::ChargeEntry& typed) {
    m_intEditMode = 0;
    ChargesRefreshData(0);
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
    msgBox(charges::visitDeletedMessage(typed), PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
}

void ChargeWindowBase::cmdProcedureDate_Click() {
    charges::pickProcedureDate(this, *pvProcedureDate);
}

void ChargeWindowBase::cmdPrint_Click() {
    // The formula is built from the visit, not from the selected charge, so the current row has no
    // influence on the report.
    FormSlot<frmReport>::get().ShowForm(this, charges::visitReportFormula(m_intVisitID), kVisitChargeReport);
    FormSlot<frmReport>::release();
}

} // namespace brevoro
