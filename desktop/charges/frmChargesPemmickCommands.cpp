// The commands of the smaller charge window: add, cancel, delete, save, the procedure date picker and
// print.
#include "common/ColumnNames.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeEntryControls.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/charges/ChargeWrites.h"
#include "desktop/charges/frmChargesPemmick.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/reports/frmReport.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brevoro {

namespace {
constexpr qint32 kVisitChargeReport = 5;
} // namespace

void frmChargesPemmick::cmdAddCharge_Click() {
    SetChargeEditStatus(AddMode);
    // The entry row starts empty; the grid and the view labels keep showing the list.
    pvProcedureDate->setText(QString());
    ssoledbcboCharging_Physician_Name_NV->setText(QString());
    for (CodeRow& code : m_codes) {
        code.combo->setText(QString());
        code.description->clear();
    }
    ssoledbcboAttending_Physician_Name_NV->setText(QString());
    cmbResponsibility->setCurrentText(QString());
    m_intEditMode = AddMode;
    makeDefault(cmdSaveCharge);
    pvProcedureDate->setFocus();
}

void frmChargesPemmick::cmdCancelCharge_Click() {
    for (int i = 0; i < 3; ++i) // CPT, modifier, first ICD-9
        m_codes[i].combo->setText(QString());
    m_intEditMode = ViewMode;
    ChargesRefreshData(0);
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

void frmChargesPemmick::cmdDeleteCharge_Click() {
    if (!charges::deleteChargeWhenConfirmed(this, *m_charges, m_currentRow))
        return;
    ChargesRefreshData(0);
    RefreshNeeded = true;
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

charges::ChargeEntry frmChargesPemmick::readEntry() const {
    charges::ChargeEntry entry;
    entry.procedureDateText = pvProcedureDate->Text();
    entry.chargingPhysician = ssoledbcboCharging_Physician_Name_NV->Text();
    for (int i = 0; i < charges::kCodeRows; ++i)
        charges::codeAt(entry, i) = charges::codeChoice(*m_codes[i].combo);
    return entry;
}

void frmChargesPemmick::saveCharge() {
    const QDateTime stamp = QDateTime::currentDateTime();
    // Save while no charge is being added only marks the window as changed.
    if (m_intEditMode != AddMode)
        return;
    // A typed text that is no date stays in its box for the user to mend; nothing is written.
    if (pvProcedureDate->refusedAtSave(this, kProgramTitle))
        return;
    const charges::ChargeCheck check = charges::checkChargeEntry(readEntry());
    if (check.refusal) {
        msgBox(*check.refusal, PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
        return;
    }
    const qint64 added = charges::insertCharge(deBrevoroPC::instance(), m_intVisitID, check.values, stamp);
    m_intEditMode = ViewMode;
    ChargesRefreshData(0);
    // The new charge becomes the one shown, in its place among the others.
    const int row = m_charges->rowOfCharge(added);
    if (row >= 0)
        showChargeRow(row);
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

void frmChargesPemmick::cmdSaveCharge_Click() {
    try {
        saveCharge();
        RefreshNeeded = true;
    } catch (BrevoroError& e) {
        wrapForMethod(e, QStringLiteral("cmdSaveCharge"), charges::kSaveErrorHeader,
                      deBrevoroPC::instance().BrevoroConnPC().errors());
        msgBox(e.description(), PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

void frmChargesPemmick::cmdProcedureDate_Click() {
    charges::pickProcedureDate(this, *pvProcedureDate);
}

void frmChargesPemmick::cmdPrint_Click() {
    FormSlot<frmReport>::get().ShowForm(this, charges::visitReportFormula(m_intVisitID), kVisitChargeReport);
    FormSlot<frmReport>::release();
}

} // namespace brevoro
