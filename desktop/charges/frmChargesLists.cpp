// The charge window's pick lists: the charging physician, the six code lists with their description
// lookups, and the edit buttons that open the code table editors.
#include "common/ColumnNames.h"
#include "desktop/charges/ChargingPhysicianText.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

namespace brevoro {

namespace {

// The shared result set of a list command, run once when no window has run it yet.
ResultSet& sharedList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (!de.isOpen(command))
        de.open(command);
    return de.rs(command);
}

// Columns of every code list: 0 identifier, 1 number, 2 description, 3 year, 4 inactive flag.
constexpr int kIdColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kDescColumn = 2;

} // namespace

void frmCharges::setUpPhysicianCombos() {
    MultiColumnCombo* combo = ssoledbcboCharging_Physician_Name_NV;
    combo->setBoundColumn(0);
    combo->setDisplayColumn(1);
    combo->setColumnHidden(0, true);
    combo->setColumnHidden(1, false);
    combo->setColumnWidth(1, combo->width());
    for (int column = 2; column <= 4; ++column)
        combo->setColumnHidden(column, true);
    connect(combo, &MultiColumnCombo::picked, this,
            [this](int row) { runEventHandler(this, [&] { chargingPhysicianPicked(row); }); });

    // The hidden attending row: last and first name of the physician list.
    MultiColumnCombo* attending = ssoledbcboAttending_Physician_Name_NV;
    attending->setBoundColumn(0);
    attending->setColumnHidden(0, true);
    attending->setColumnWidth(2, attending->width() - attending->columnWidth(1));
}

void frmCharges::setUpCodeCombo(CodeRow& row, const CodeList& list) {
    static_cast<CodeList&>(row) = list;
    MultiColumnCombo* combo = row.combo;
    // A code list may hold many thousands of codes: the combo's size and the list's row heights are
    // fixed instead of measured over every row.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->dropDownView()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    combo->setBoundColumn(kIdColumn);
    combo->setDisplayColumn(kNumberColumn);
    combo->setDropDownWidth(combo->width() * 4);
    combo->setColumnHidden(kIdColumn, true);
    combo->setColumnCaption(kNumberColumn, list.numberCaption);
    combo->setColumnHidden(kNumberColumn, false);
    combo->setColumnCaption(kDescColumn, list.descCaption);
    combo->setColumnWidth(kDescColumn, combo->dropDownWidth() - combo->columnWidth(kIdColumn));
    combo->setColumnHidden(kDescColumn, false);
    combo->setColumnHidden(3, true);
    combo->setColumnHidden(4, true);
    combo->setTypeAhead(true);
    connect(combo, &MultiColumnCombo::picked, this, [this, &row] {
        runEventHandler(this, [&] {
            passUp(QStringLiteral("frmCharges"), row.combo->objectName() + QStringLiteral("_Click"),
                   [&] { codeRowPicked(row); });
        });
    });
}

void frmCharges::bindPickLists() {
    ssoledbcboCharging_Physician_Name_NV->setList(&sharedList(cmd::ChargingPhysician));
    ssoledbcboAttending_Physician_Name_NV->setList(&sharedList(cmd::PhysicianList));
    for (CodeRow* code : {&m_cpt, &m_modifier, &m_icd[0], &m_icd[1], &m_icd[2], &m_icd[3]})
        code->combo->setList(&sharedList(code->listCommand));
}

void frmCharges::chargingPhysicianPicked(int listRow) {
    MultiColumnCombo* combo = ssoledbcboCharging_Physician_Name_NV;
    const QVariant id = combo->listValue(listRow, 0);
    // The list is read again, so that names added since (by a HotSync, say) are offered.
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::ChargingPhysician))
        de.close(cmd::ChargingPhysician);
    ResultSet& list = de.run(cmd::ChargingPhysician);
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
    const QVariant id = row.combo->Value();
    if (id.isNull())
        return;
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(row.descCommand))
        de.close(row.descCommand);
    ResultSet& found = de.run(row.descCommand, {id.toLongLong()});
    if (found.recordCount() > 0) {
        const QVariant desc = found.value(0, 0);
        row.description->setPlainText(desc.isNull() ? QString() : desc.toString());
    }
    found.close();
}

void frmCharges::reloadCodeList(const QString& listCommand) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(listCommand))
        de.close(listCommand);
    ResultSet& list = de.run(listCommand);
    for (CodeRow* code : {&m_cpt, &m_modifier, &m_icd[0], &m_icd[1], &m_icd[2], &m_icd[3]})
        if (code->listCommand == listCommand)
            code->combo->setList(&list);
}

void frmCharges::editCodeList(const QString& handler, const QString& editor) {
    runEventHandler(this, [&] {
        passUp(QStringLiteral("frmCharges"), handler, [&] {
            if (editor == QStringLiteral("frmCPTCodes")) {
                FormSlot<frmCPTCodes>::get().ShowForm(this);
                FormSlot<frmCPTCodes>::release();
                reloadCodeList(cmd::CPTList);
            } else if (editor == QStringLiteral("frmModifiers")) {
                FormSlot<frmModifiers>::get().ShowForm(this);
                FormSlot<frmModifiers>::release();
                reloadCodeList(cmd::ModifierList);
            } else {
                passUp(QStringLiteral("frmCharges"), QStringLiteral("ICD9Edit"), [&] {
                    FormSlot<frmICD9Codes>::get().ShowForm(this);
                    FormSlot<frmICD9Codes>::release();
                    reloadCodeList(cmd::ICD9List);
                });
            }
        });
    });
}

} // namespace brevoro
