#include "desktop/patient_list/ChargingPhysicians.h"

#include "common/Database.h"
#include "desktop/core/PatientVisitTree.h"

namespace brevoro {

QHash<qint64, QString> latestChargingPhysicians(DbConnection& connection) {
    // One query for all visits rather than one per visit row.
    QHash<qint64, QString> result;
    const QString& sql = connection.isServer() ? kLatestChargingPhysiciansServerSql : kLatestChargingPhysiciansSql;
    readEachRow(connection, sql, [&](const QStringList&, const QVariant* values) {
        if (!values[1].isNull())
            result.insert(values[0].toLongLong(), values[1].toString());
    });
    return result;
}

} // namespace brevoro
