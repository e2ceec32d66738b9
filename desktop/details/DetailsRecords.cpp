#include "desktop/details/DetailsRecords.h"

#include "common/ColumnNames.h"
#include "desktop/core/PatientVisitTree.h"

#include <QDateTime>

#include <algorithm>

namespace brevoro {

bool DetailsRecords::listed(const QVariant& inactive) const {
    return m_showInactive || inactive.toLongLong() == 0;
}

void DetailsRecords::reload() {
    m_patients.clear();
    if (m_tree.isOpen())
        for (int r = 0; r < m_tree.patientCount(); ++r)
            if (listed(m_tree.patientValue(r, col::Inactive_BT)))
                m_patients.append(r);
    m_patient = m_patients.isEmpty() ? -1 : 0;
    takeVisits();
}

void DetailsRecords::takeVisits() {
    m_visits.clear();
    if (hasPatient()) {
        const int row = m_patients[m_patient];
        for (int v = 0; v < m_tree.visitCount(row); ++v)
            if (listed(m_tree.visitValue(row, v, col::Inactive_BT)))
                m_visits.append(v);
        // Newest change first; a visit never stamped comes last; equal stamps keep the stored order.
        auto stamp = [&](int v) { return m_tree.visitValue(row, v, col::Last_Update_Date_DT).toDateTime(); };
        std::stable_sort(m_visits.begin(), m_visits.end(), [&](int a, int b) {
            const QDateTime sa = stamp(a);
            const QDateTime sb = stamp(b);
            if (sa.isValid() != sb.isValid())
                return sa.isValid();
            return sa > sb;
        });
    }
    m_visit = m_visits.isEmpty() ? -1 : 0;
}

qint64 DetailsRecords::patientId() const {
    return hasPatient() ? m_tree.patientId(m_patients[m_patient]) : 0;
}

QVariant DetailsRecords::patientValue(const QString& field) const {
    return hasPatient() ? m_tree.patientValue(m_patients[m_patient], field) : QVariant();
}

int DetailsRecords::moved(int position, int count, Move move) {
    if (count == 0)
        return -1;
    switch (move) {
    case Move::First:
        return 0;
    case Move::Previous:
        return std::max(0, position - 1);
    case Move::Next:
        return std::min(count - 1, position + 1);
    case Move::Last:
        return count - 1;
    }
    return position;
}

void DetailsRecords::movePatient(Move move) {
    m_patient = moved(m_patient, patientCount(), move);
    takeVisits();
}

void DetailsRecords::setPatientPosition(int position) {
    m_patient = m_patients.isEmpty() ? -1 : std::clamp(position, 0, int(m_patients.size()) - 1);
    takeVisits();
}

bool DetailsRecords::findPatient(qint64 patientId) {
    const int row = m_tree.patientRow(patientId);
    const int at = int(m_patients.indexOf(row));
    m_patient = at >= 0 ? at : (m_patients.isEmpty() ? -1 : 0);
    takeVisits();
    return at >= 0 && row >= 0;
}

qint64 DetailsRecords::visitId() const {
    return hasVisit() ? m_tree.visitId(m_patients[m_patient], m_visits[m_visit]) : 0;
}

QVariant DetailsRecords::visitValue(const QString& field) const {
    return hasVisit() ? m_tree.visitValue(m_patients[m_patient], m_visits[m_visit], field) : QVariant();
}

void DetailsRecords::moveVisit(Move move) {
    m_visit = moved(m_visit, visitCount(), move);
}

void DetailsRecords::setVisitPosition(int position) {
    m_visit = m_visits.isEmpty() ? -1 : std::clamp(position, 0, int(m_visits.size()) - 1);
}

bool DetailsRecords::findVisit(qint64 visitId) {
    for (int i = 0; i < m_visits.size(); ++i)
        if (hasPatient() && m_tree.visitId(m_patients[m_patient], m_visits[i]) == visitId) {
            m_visit = i;
            return true;
        }
    m_visit = m_visits.isEmpty() ? -1 : 0;
    return false;
}

} // namespace brevoro
