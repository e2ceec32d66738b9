#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace brevoro {

class DbConnection;

// The one read for the whole list: one row a visit, the physician of its charge with the latest
// procedure date (the first entered among charges of that date), Null for a visit without charges. Each
// visit's answer is the first entry of its charges in the index the schema upgrade adds for it, read from
// the index alone; both engines run it as written.
inline const QString kLatestChargingPhysiciansSql = QStringLiteral(
    "SELECT Visit_ID, (SELECT Charging_Physician_NV FROM Charge_T WHERE Charge_T.Visit_ID = Visit_T.Visit_ID "
    "ORDER BY Procedure_Date_SD DESC, Charge_ID LIMIT 1) FROM Visit_T");
// The same answer on a server, which reads it in one pass over the same index instead of one search per
// visit (a third of the time at 200,000 visits).
inline const QString kLatestChargingPhysiciansServerSql = QStringLiteral(
    "SELECT DISTINCT ON (Visit_ID) Visit_ID, Charging_Physician_NV FROM Charge_T WHERE Visit_ID IS NOT NULL "
    "ORDER BY Visit_ID, Procedure_Date_SD DESC, Charge_ID");

// A name for each of many visits, by Visit_ID, each name kept once: a practice has a few dozen charging
// physicians and hundreds of thousands of visits.
class VisitPhysicians {
public:
    // Adds a visit's name; a visit is added once. The visits may come in any order.
    void insert(qint64 visitId, const QString& name);
    QString value(qint64 visitId) const; // empty when the visit has none
    bool contains(qint64 visitId) const;
    int size() const { return int(m_visits.size()); }

private:
    // (Visit_ID, place of its name), sorted by Visit_ID when first searched.
    const std::vector<std::pair<qint64, int>>& sorted() const;

    mutable std::vector<std::pair<qint64, int>> m_visits;
    mutable bool m_sorted = true;
    QStringList m_names;
    QHash<QString, int> m_placeOfName;
};

// The charging physician of every visit's most recent charge (latest procedure date), by Visit_ID, read
// in one pass for the whole list. Visits without charges are absent.
VisitPhysicians latestChargingPhysicians(DbConnection& connection);

} // namespace brevoro
