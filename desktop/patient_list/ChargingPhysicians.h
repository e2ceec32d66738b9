#pragma once

#include <QHash>
#include <QString>

namespace brevoro {

class DbConnection;

// The charging physician of every visit's most recent charge (latest procedure date), by Visit_ID, read
// in one pass for the whole list. Visits without charges are absent.
QHash<qint64, QString> latestChargingPhysicians(DbConnection& connection);

} // namespace brevoro
