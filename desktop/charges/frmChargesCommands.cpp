// The charge window's commands: add, edit, cancel, delete, save, the procedure date picker, print and
// close.
#include "common/ColumnNames.h"
#include "common/Utilities.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeEntryControls.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/charges/ChargeWrites.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"
#include "desktop/reports/frmReport.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brevoro {

namespace {
constexpr qint32 kNoCurrentRecord = 3021;
constexpr qint32 kChargeReport = 5;
} // namespace

void frmCharges::cmdAddCharge_Click() {
    SetChargeEditStatus(AddMode);
    pvProcedureDate->setText(QString());
    ssoledbcboCharging_Physician_Name_NV->setText(QString());
    for (CodeRow* code : {&m_cpt, &m_modifier, &m_icd[0], &m_icd[1], &m_icd[2], &m_icd[3]}) {
        code->combo->setText(QString());
        code->description->clear();
        code->stored.reset();
    }
    ssoledbcboAttending_Physician_Name_NV->setText(QString());
    cmbResponsibility->setCurrentText(QString());
    m_intEditMode = AddMode;
    m_editChargeId.reset();
    makeDefault(cmdSaveCharge);
    pvProcedureDate->setFocus();
}

void frmCharges::cmdEditCharge_Click() {
    SetChargeEditStatus(EditChargeMode);
    m_intEditMode = EditChargeMode;
    m_editChargeId.reset();
    if (m_currentRow >= 0)
        m_editChargeId = m_charges->chargeId(m_currentRow);
    // Each code combo shows the charge's own code and keeps it unless the user changes the text, also
    // when the code is not in the list (another year's code, or one a handheld added).
    for (CodeRow* code : {&m_cpt, &m_modifier, &m_icd[0], &m_icd[1], &m_icd[2], &m_icd[3]}) {
        code->stored.reset();
        const QString number = m_charges->text(m_currentRow, code->numberField);
        if (m_currentRow >= 0 && !number.isEmpty())
            code->stored = {m_charges->value(m_currentRow, code->idField).toLongLong(), number};
        code->combo->setTypeAhead(false);
        code->combo->setText(number);
        code->combo->setTypeAhead(true);
    }
    makeDefault(cmdSaveCharge);
    pvProcedureDate->setFocus();
}

void frmCharges::cmdCancelCharge_Click() {
    for (CodeRow* code : {&m_cpt, &m_modifier, &m_icd[0]})
        code->combo->setText(QString());
    // View mode first, so that the refresh shows the list's first charge in view mode.
    m_intEditMode = ViewMode;
    m_editChargeId.reset();
    ChargesRefreshData(0);
    makeDefault(cmdEditCharge);
}

void frmCharges::cmdDeleteCharge_Click() {
    if (!charges::deleteChargeWhenConfirmed(this, *m_charges, m_currentRow))
        return;
    ChargesRefreshData(0);
    RefreshNeeded = true;
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

charges::ChargeEntry frmCharges::readEntry() const {
    charges::ChargeEntry entry;
    entry.procedureDateText = pvProcedureDate->Text();
    entry.chargingPhysician = ssoledbcboCharging_Physician_Name_NV->Text();
    const auto choice = [](const CodeRow& code) {
        charges::CodeChoice chosen = charges::codeChoice(*code.combo);
        if (code.stored && chosen.text == code.stored->second)
            chosen.id = code.stored->first;
        return chosen;
    };
    entry.cpt = choice(m_cpt);
    entry.modifier = choice(m_modifier);
    for (int i = 0; i < charges::kIcdSlots; ++i)
        entry.icd[i] = choice(m_icd[i]);
    return entry;
}

void frmCharges::saveCharge() {
    const QDateTime now = QDateTime::currentDateTime();
    if (m_intEditMode != AddMode && m_intEditMode != EditChargeMode)
        return;
    const charges::ChargeCheck check = charges::checkChargeEntry(readEntry());
    if (check.refusal) {
        msgBox(*check.refusal, PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
        return;
    }
    deBrevoroPC& de = deBrevoroPC::instance();
    if (m_intEditMode == AddMode) {
        const qint64 chargeId = charges::insertCharge(de, m_intVisitID, check.values, now);
        m_intEditMode = ViewMode;
        ChargesRefreshData(0);
        const int row = m_charges->rowOfCharge(chargeId);
        if (row >= 0)
            chargeRowActivated(row);
    } else {
        if (!m_editChargeId)
            throw BrevoroError(kNoCurrentRecord,
                               QStringLiteral("Either BOF or EOF is True, or the current record "
                                              "has been deleted. Requested operation requires a "
                                              "current record."));
        const qint64 chargeId = *m_editChargeId;
        charges::updateCharge(de, chargeId, m_intVisitID, check.values, now);
        m_intEditMode = ViewMode;
        m_editChargeId.reset();
        ChargesRefreshData(chargeId);
    }
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

void frmCharges::cmdSaveCharge_Click() {
    try {
        saveCharge();
        RefreshNeeded = true;
    } catch (BrevoroError& e) {
        charges::wrapChargeError(e, QStringLiteral("cmdSaveCharge"), charges::kSaveErrorHeader,
                                 QStringLiteral("Mod: "), QStringLiteral("cmdSaveCharge"),
                                 deBrevoroPC::instance().BrevoroConnPC().errors(), e.number());
        msgBox(e.description(), PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

void frmCharges::cmdProcedureDate_Click() {
    charges::pickProcedureDate(this, *pvProcedureDate);
}

void frmCharges::cmdClose_Click() {
    hide();
}

void frmCharges::cmdPrint_Click() {
    FormSlot<frmReport>::get().ShowForm(this, charges::visitReportFormula(m_intVisitID), kChargeReport);
    FormSlot<frmReport>::release();
}

} // namespace brevoro
