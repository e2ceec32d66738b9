/*
 * Holds two fixed column lists, each built on the first call of its function and then shared by
 * reference with every caller.
 */
#include "desktop/core/MainListColumns.h"

#include "common/ColumnNames.h"

namespace brevoro::mainlist {

const QStringList& patientColumns() {
    // Built once, even if several threads make the first call together; the reference stays valid
    // until the program's statics are destroyed.
    static const QStringList columns{col::Patient_ID,       col::Patient_Account_NV,
                                     col::Last_Name_NV,     col::First_Name_NV,
                                     col::DOB_SD,           col::Gender_CH,
                                     col::Phone_NV,         col::Physician_Name_NV,
                                     col::Charging_Physician_Name_NV,
                                     col::Last_Update_Date_DT, col::Add_To_Palm_BT,
                                     col::Inactive_BT,      col::Patient_Type_ID};
    return columns;
}

const QStringList& visitColumns() {
    // Patient_ID, Last_Update_Date_DT, Add_To_Palm_BT and Inactive_BT stand in both lists, so a
    // name alone does not tell which table it belongs to.
    static const QStringList columns{col::Visit_ID,     col::Patient_ID,         col::Referring_NV,
                                     col::Location_NV,  col::Room_NV,            col::DOA_SD,
                                     col::Discharge_SD, col::Visit_Type_Desc_NV, col::Last_Update_Date_DT,
                                     col::Add_To_Palm_BT, col::Inactive_BT,      col::Assisting_NV};
    return columns;
}

} // namespace brevoro::mainlist
