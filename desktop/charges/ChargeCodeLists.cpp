/*
 * Describes the CPT, modifier and ICD-9 pick lists as plain data (commands, charge fields and
 * captions), so that code handling a pick list need not know which kind it has.
 */
#include "desktop/charges/ChargeCodeLists.h"

#include "common/ColumnNames.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/core/CommandNames.h"

namespace brevoro::charges {

CodeList cptCodeList() {
    // CodeList is filled by position and its members share one type, so two swapped values would
    // still compile.
    return {cmd::CPTList,
            cmd::GetCPTDesc,
            col::CPT_Number_NV,
            col::CPT_Desc_NV,
            col::CPT_ID,
            QStringLiteral("CPT Code"),
            QStringLiteral("CPT Description")};
}

CodeList modifierCodeList() {
    return {cmd::ModifierList,
            cmd::GetModDesc,
            col::Modifier_Number_NV,
            col::Modifier_Desc_NV,
            col::Modifier_ID,
            QStringLiteral("Modifer Code"),
            QStringLiteral("Modifer Description")};
}

// The four slots share the list and description commands; slot changes just the three charge
// fields.
CodeList icdCodeList(int slot) {
    return {cmd::ICD9List,
            cmd::GetICD9Desc,
            chargefield::icdNumber(slot),
            chargefield::icdDesc(slot),
            chargefield::icdId(slot),
            QStringLiteral("ICD9 Code"),
            QStringLiteral("ICD9 Description")};
}

} // namespace brevoro::charges
