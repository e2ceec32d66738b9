#include "desktop/patient_list/ChargingPhysicians.h"

#include "common/Database.h"

namespace brevoro {

QHash<qint64, QString> latestChargingPhysicians(DbConnection& connection) {
    // One query for all visits rather than one per visit row: the rows come per visit, latest first, so
    // the first row of each visit is the one its cell shows.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT Visit_ID, Charging_Physician_NV FROM Charge_T WHERE Visit_ID IS NOT NULL "
                       "ORDER BY Visit_ID, Procedure_Date_SD DESC, Charge_ID"));
    QHash<qint64, QString> result;
    while (query.next()) {
        const qint64 visitId = query.value(0).toLongLong();
        if (!result.contains(visitId))
            result.insert(visitId, query.value(1).toString());
    }
    return result;
}

} // namespace brevoro
