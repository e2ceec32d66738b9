/*
 * Reads the charging physician of each visit's latest charge with one query and answers lookups by
 * visit from memory. Visits hold an index into a list of distinct names. Inserts only append; the
 * first lookup after out-of-order inserts sorts the visits, so even the const lookups can change
 * shared state.
 */
#include "desktop/patient_list/ChargingPhysicians.h"

#include "common/Database.h"
#include "common/RowReader.h"

#include <algorithm>

namespace brevoro {

void VisitPhysicians::insert(qint64 visitId, const QString& name) {
    auto place = m_placeOfName.constFind(name);
    if (place == m_placeOfName.constEnd()) {
        place = m_placeOfName.insert(name, int(m_names.size()));
        m_names.append(name);
    }
    // Ids arriving as 3, 7, 9 keep the flag set and need no sort; 3, 9, 7 clears it until the next
    // lookup.
    m_sorted = m_sorted && (m_visits.empty() || m_visits.back().first < visitId);
    m_visits.emplace_back(visitId, *place);
}

const std::vector<std::pair<qint64, int>>& VisitPhysicians::sorted() const {
    if (!m_sorted) {
        std::sort(m_visits.begin(), m_visits.end());
        m_sorted = true;
    }
    return m_visits;
}

QString VisitPhysicians::value(qint64 visitId) const {
    const auto& visits = sorted();
    // Places start at 0, so -1 sorts before the visit's own pair: searching (7, -1) stops at (7,
    // 2).
    const auto it = std::lower_bound(visits.begin(), visits.end(), std::pair<qint64, int>(visitId, -1));
    return it != visits.end() && it->first == visitId ? m_names[it->second] : QString();
}

bool VisitPhysicians::contains(qint64 visitId) const {
    const auto& visits = sorted();
    const auto it = std::lower_bound(visits.begin(), visits.end(), std::pair<qint64, int>(visitId, -1));
    return it != visits.end() && it->first == visitId;
}

VisitPhysicians latestChargingPhysicians(DbConnection& connection) {
    // One query for all visits rather than one per visit row.
    VisitPhysicians result;
    const QString& sql = connection.isServer() ? kLatestChargingPhysiciansServerSql : kLatestChargingPhysiciansSql;
    readEachRawRow(connection, sql, [&](const RawCell* cells) {
        if (cells[1].kind != RawCell::Null)
            result.insert(cells[0].integer, rawCellValue(cells[1]).toString());
    });
    return result;
}

} // namespace brevoro
