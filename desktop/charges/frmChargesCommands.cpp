// The charge window's commands: add, edit, cancel, delete, save, the procedure date picker, print and
// close.
#include "common/ColumnNames.h"
#include "common/Utilities.h"
#include "desktop/charges/ChargeEditMerge.h"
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
} // namespace

void frmCharges::cmdAddCharge_Click() {
    SetChargeEditStatus(AddMode);
    // A new charge starts with every field empty, the charging physician included.
    clearEntry();
    m_intEditMode = AddMode;
    m_editChargeId.reset();
    m_editBase.reset();
    makeDefault(cmdSaveCharge);
    pvProcedureDate->setFocus();
}

void frmCharges::cmdEditCharge_Click() {
    SetChargeEditStatus(EditChargeMode);
    m_intEditMode = EditChargeMode;
    m_editChargeId.reset();
    m_editBase.reset();
    // The entry row shows the stored charge; each code stays the charge's own unless the user changes
    // its text, also when the code is not in the list.
    const charges::ChargeEntry stored = entryOfRow(m_currentRow);
    if (m_currentRow >= 0) {
        m_editChargeId = m_charges->chargeId(m_currentRow);
        m_editBase = std::make_unique<charges::ChargeEntry>(stored);
    }
    showEntry(stored);
    makeDefault(cmdSaveCharge);
    pvProcedureDate->setFocus();
}

void frmCharges::cmdCancelCharge_Click() {
    for (int i = 0; i < 3; ++i) // CPT, modifier, first ICD-9
        m_codes[i].combo->setText(QString());
    // View mode first, so that the refresh shows the list's first charge in view mode.
    m_intEditMode = ViewMode;
    m_editChargeId.reset();
    m_editBase.reset();
    ChargesRefreshData(0);
    makeDefault(cmdEditCharge);
}

void frmCharges::saveCharge() {
    const QDateTime now = QDateTime::currentDateTime();
    if (m_intEditMode != AddMode && m_intEditMode != EditChargeMode)
        return;
    // A typed text that is no date stays in its box for the user to mend; nothing is written.
    if (pvProcedureDate->refusedAtSave(this, kProgramTitle))
        return;
    charges::ChargeEntry entry = readEntry();
    // A charge a HotSync changed while it was edited: the fields the user left take the stored values,
    // and where both changed a field the user decides before anything is written. The charge is read
    // as it is stored now, since a HotSync that has just ended is noticed only at the poll's next tick;
    // the grid and the fields the user left follow it, as after the notice.
    if (m_intEditMode == EditChargeMode && m_editBase && m_editChargeId) {
        const charges::ChargeEntry base = *m_editBase;
        ChargesRefreshData(*m_editChargeId);
        const int storedRow = m_charges->rowOfCharge(*m_editChargeId);
        if (storedRow >= 0) {
            const charges::EditMerge merge = charges::mergeChargeEdit(base, entry, entryOfRow(storedRow));
            if (!merge.conflicts.isEmpty() &&
                msgBox(charges::conflictQuestion(merge.conflicts), PromptButtons::OkCancel,
                       PromptIcon::Question, kProgramTitle, this) != PromptAnswer::Ok)
                return;
            entry = merge.entry;
        }
    }
    const charges::ChargeCheck check = charges::checkChargeEntry(entry);
    if (check.refusal) {
        msgBox(*check.refusal, PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
        return;
    }
    deBrevoroPC& de = deBrevoroPC::instance();
    if (m_intEditMode == AddMode) {
        const std::optional<qint64> chargeId = charges::insertCharge(de, m_intVisitID, check.values, now);
        if (!chargeId) {
            m_editChargeId.reset();
            m_editBase.reset();
            tellVisitDeleted(entry);
            return;
        }
        m_intEditMode = ViewMode;
        ChargesRefreshData(0);
        const int row = m_charges->rowOfCharge(*chargeId);
        if (row >= 0)
            chargeRowActivated(row);
    } else {
        if (!m_editChargeId)
            throw BrevoroError(kNoCurrentRecord,
                               QStringLiteral("Either BOF or EOF is True, or the current record "
                                              "has been deleted. Requested operation requires a "
                                              "current record."));
        const qint64 chargeId = *m_editChargeId;
        switch (charges::updateCharge(de, chargeId, m_intVisitID, check.values, now)) {
        case charges::UpdateOutcome::Written:
            break;
        case charges::UpdateOutcome::ChargeGone:
            keepEntryAsNewCharge();
            return;
        case charges::UpdateOutcome::VisitGone:
            m_editChargeId.reset();
            m_editBase.reset();
            tellVisitDeleted(entry);
            return;
        }
        m_intEditMode = ViewMode;
        m_editChargeId.reset();
        m_editBase.reset();
        ChargesRefreshData(chargeId);
    }
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

// The charge being edited is gone and nothing was written. What the user typed must not vanish with it:
// the entry row stays as it is and the window turns to adding, so the next Save runs the add's checks
// and inserts it as a new charge, and Cancel discards it. The list is read again first, so the grid no
// longer offers the deleted charge when the user reads the message.
void frmCharges::keepEntryAsNewCharge() {
    m_intEditMode = AddMode;
    m_editChargeId.reset();
    m_editBase.reset();
    ChargesRefreshData(0);
    msgBox(charges::kEditedChargeDeleted, PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
}

void frmCharges::wrapSaveError(BrevoroError& e) {
    charges::wrapChargeError(e, QStringLiteral("cmdSaveCharge"), charges::kSaveErrorHeader,
                             QStringLiteral("Mod: "), QStringLiteral("cmdSaveCharge"),
                             deBrevoroPC::instance().BrevoroConnPC().errors(), e.number());
}

void frmCharges::cmdClose_Click() {
    hide();
}

} // namespace brevoro
