// The charge window's pick lists: the charging physician, the six code lists with their description
// lookups, and the edit buttons that open the code table editors.
#include "common/ColumnNames.h"
#include "desktop/charges/ChargeEntryControls.h"
#include "desktop/charges/ChargingPhysicianText.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/deBrevoroPC.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

namespace brevoro {

using charges::sharedList;

// Sets columns and the pick handler only; bindPickLists attaches the rows to both boxes.
void frmCharges::setUpPhysicianCombos() {
    MultiColumnCombo* combo = ssoledbcboCharging_Physician_Name_NV;
    charges::setUpUserNamePickList(*combo, 0);
    connectHandler(combo, &MultiColumnCombo::picked, this, &frmCharges::chargingPhysicianPicked,
                   combo->objectName() + QStringLiteral("_Click"));

    // The hidden attending row: last and first name of the physician list.
    MultiColumnCombo* attending = ssoledbcboAttending_Physician_Name_NV;
    attending->setBoundColumn(0);
    attending->setColumnHidden(0, true);
    // Column 0 is hidden, so column 2 takes what column 1 leaves: in a box 200 wide with column 1
    // at 80 it gets 120.
    attending->setColumnWidth(2, attending->width() - attending->columnWidth(1));
}

void frmCharges::setUpCodeCombo(CodeRow& row, const charges::CodeList& list) {
    // Assigns only the CodeList part of the row, its commands and captions; the widget pointers
    // already in the row stay as they are.
    static_cast<charges::CodeList&>(row) = list;
    MultiColumnCombo* combo = row.combo;
    charges::setUpCodePickList(*combo, list.numberCaption, list.descCaption);
    // The handler holds the row by reference, so the row passed in must outlive the connection and
    // stay in place, as an element of m_codes does.
    connectHandler(
        combo, &MultiColumnCombo::picked, this, [this, &row] { codeRowPicked(row); },
        combo->objectName() + QStringLiteral("_Click"));
}

void frmCharges::bindPickLists() {
    ssoledbcboCharging_Physician_Name_NV->setList(&sharedList(cmd::ChargingPhysician));
    ssoledbcboAttending_Physician_Name_NV->setList(&sharedList(cmd::PhysicianList));
    for (CodeRow& code : m_codes)
        code.combo->setList(&sharedList(code.listCommand));
}

void frmCharges::chargingPhysicianPicked(int listRow) {
    MultiColumnCombo* combo = ssoledbcboCharging_Physician_Name_NV;
    // The ID is taken before the list is closed, because listRow counts in the old rows. If a name
    // is added ahead of it, the physician picked at row 3 may come back at row 4, so the new row
    // is looked up by ID.
    const QVariant id = combo->listValue(listRow, 0);
    // The list is read again, so that names added since (by a HotSync, say) are offered.
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::ChargingPhysician))
        de.close(cmd::ChargingPhysician);
    ResultSet& list = de.run(cmd::ChargingPhysician);
    // With no ID, no rows or no match, the box keeps the text the pick gave it.
    if (id.isNull() || list.recordCount() == 0)
        return;
    const int row = list.find(col::Charging_Physician_ID, id);
    if (row < 0)
        return;
    combo->setText(charges::chargingPhysicianText(list.value(row, col::Charging_Physician_NV),
                                                  list.value(row, col::Charging_Physician_FirstName_NV),
                                                  list.value(row, col::Charging_Physician_LastName_NV)));
}

void frmCharges::codeRowPicked(CodeRow& row) {
    charges::showPickedCodeDescription(*row.combo, row.descCommand, *row.description);
}

void frmCharges::reloadCodeList(const QString& listCommand) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(listCommand))
        de.close(listCommand);
    ResultSet& list = de.run(listCommand);
    // Rows on another command keep the list they have.
    for (CodeRow& code : m_codes)
        if (code.listCommand == listCommand)
            code.combo->setList(&list);
}

// Binds the list that editCodeTable hands back, whereas reloadCodeList runs the command itself.
void frmCharges::editCodeList(const QString& listCommand) {
    ResultSet& list = charges::editCodeTable(this, listCommand);
    for (CodeRow& code : m_codes)
        if (code.listCommand == listCommand)
            code.combo->setList(&list);
}

} // namespace brevoro
