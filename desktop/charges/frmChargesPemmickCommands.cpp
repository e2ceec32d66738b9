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

void frmChargesPemmick::cmdAddCharge_Click() {
    SetChargeEditStatus(AddMode);
    // The entry row starts empty; the grid and the view labels keep showing the list.
    clearEntry();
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

void frmChargesPemmick::saveCharge() {
    const QDateTime stamp = QDateTime::currentDateTime();
    // Save while no charge is being added only marks the window as changed.
    if (m_intEditMode != AddMode)
        return;
    // A typed text that is no date stays in its box for the user to mend; nothing is written.
    if (pvProcedureDate->refusedAtSave(this, kProgramTitle))
        return;
    const charges::ChargeEntry entry = readEntry();
    const charges::ChargeCheck check = charges::checkChargeEntry(entry);
    if (check.refusal) {
        msgBox(*check.refusal, PromptButtons::Ok, PromptIcon::None, kProgramTitle, this);
        return;
    }
    const std::optional<qint64> added =
        charges::insertCharge(deBrevoroPC::instance(), m_intVisitID, check.values, stamp);
    if (!added) {
        tellVisitDeleted(entry);
        return;
    }
    m_intEditMode = ViewMode;
    ChargesRefreshData(0);
    // The new charge becomes the one shown, in its place among the others.
    const int row = m_charges->rowOfCharge(*added);
    if (row >= 0)
        showChargeRow(row);
    makeDefault(cmdAddCharge);
    cmdAddCharge->setFocus();
}

void frmChargesPemmick::wrapSaveError(BrevoroError& e) {
    wrapForMethod(e, QStringLiteral("cmdSaveCharge"), charges::kSaveErrorHeader,
                  deBrevoroPC::instance().BrevoroConnPC().errors());
}

} // namespace brevoro
