/*
 * Builds the charge grid's built-in column set as one band, in display order, with widths in
 * twips. Captions and widths are set here and not in the list model, whose headers are bare keys;
 * the two computed ICD columns use the same key constants that the model appends after the list's
 * own fields.
 */
#include "desktop/charges/ChargeGridLayout.h"

#include "common/ColumnNames.h"
#include "desktop/charges/ChargeListModel.h"

namespace brevoro::charges {

GridBand defaultChargeGridBand() {
    GridBand band;
    const auto shown = [&band](const QString& key, const QString& caption, int width) {
        band.columns.append({key, caption, width, false});
    };
    // A column hidden without further arguments gets an empty caption and 1000 twips.
    const auto hidden = [&band](const QString& key, const QString& caption = {}, int width = 1000) {
        band.columns.append({key, caption, width, true});
    };
    shown(col::Procedure_Date_SD, QStringLiteral("Date"), 1200);
    hidden(col::Charging_Physician_NV, QStringLiteral("Charging Physician"), 3000);
    // "CPT Code" needs more than the 1000 twips first planned for it; its description gives the room.
    shown(col::CPT_Number_NV, QStringLiteral("CPT Code"), 1150);
    shown(col::CPT_Desc_NV, QStringLiteral("CPT Desc"), 2600);
    shown(col::Modifier_Number_NV, QStringLiteral("Mod #"), 800);
    shown(chargefield::IcdCodesNumber, QStringLiteral("ICD Code"), 1100);
    shown(chargefield::IcdCodesDesc, QStringLiteral("ICD Desc"), 2800);
    // Slot 1 stands outside the loop because it carries captions; slots 2 to 4 have none. Slot 2,
    // for example, adds t2.ICD_Number_NV at 1000 twips and t2.ICD_Desc_NV at 2800.
    hidden(chargefield::icdNumber(1), QStringLiteral("ICD Code"));
    hidden(chargefield::icdDesc(1), QStringLiteral("ICD Desc"), 2800);
    for (int slot = 2; slot <= kIcdSlots; ++slot) {
        hidden(chargefield::icdNumber(slot));
        hidden(chargefield::icdDesc(slot), {}, 2800);
    }
    for (const QString& key :
         {col::CPT_ID, col::Charge_ID, col::Modifier_ID, col::ICD1_ID, col::ICD2_ID, col::ICD3_ID,
          col::ICD4_ID, col::Inactive_BT, col::Record_Status_IN, col::Last_Update_Date_DT, col::Visit_ID,
          col::Responsibility_NV, col::Attending_NV, col::Modifier_Desc_NV, col::Patient_ID,
          col::Add_To_Palm_BT})
        hidden(key);
    return band;
}

} // namespace brevoro::charges
