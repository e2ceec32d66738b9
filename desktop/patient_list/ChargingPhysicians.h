#pragma once

#include <QHash>
#include <QString>

namespace brevoro {

class DbConnection;

// The one read for the whole list: one row a visit, the physician of its charge with the latest
// procedure date (SQLite takes the other columns of a max() from the row that holds the maximum; among
// charges of the same date, one of them), every value from the index the schema upgrade adds for it.
inline const QString kLatestChargingPhysiciansSql =
    QStringLiteral("SELECT Visit_ID, Charging_Physician_NV, max(Procedure_Date_SD) FROM Charge_T "
                   "WHERE Visit_ID IS NOT NULL GROUP BY Visit_ID");

// The charging physician of every visit's most recent charge (latest procedure date), by Visit_ID, read
// in one pass for the whole list. Visits without charges are absent.
QHash<qint64, QString> latestChargingPhysicians(DbConnection& connection);

} // namespace brevoro
