/*
 * Copies patients and visits out of the shared tree into two result sets, so stepping through them
 * leaves the tree alone. Each path here that changes the current patient ends in takeVisits(),
 * which refills the visits. The values are copies: resync() refreshes them by id, and
 * setVisitValue() writes to the tree before its copy. The inactive filter is applied only while a
 * list is filled.
 */
#include "desktop/details/DetailsRecords.h"

#include "common/ColumnNames.h"
#include "desktop/core/PatientVisitTree.h"

#include <algorithm>

namespace brevoro {

namespace {
// Newest change first; a visit never stamped comes last; equal stamps keep the stored order.
const QString kVisitOrder = col::Last_Update_Date_DT + QStringLiteral(" DESC");
} // namespace

DetailsRecords::DetailsRecords(PatientVisitTree& tree)
    : m_tree(tree), m_patients(QStringLiteral("rsDetailsPatients")),
      m_visits(QStringLiteral("rsDetailsVisits")) {}

// A null flag converts to 0, so a record without one counts as active.
bool DetailsRecords::listed(const QVariant& inactive) const {
    return m_showInactive || inactive.toLongLong() == 0;
}

void DetailsRecords::reload() {
    QVector<QVariantList> rows;
    QStringList fields;
    if (m_tree.isOpen()) {
        fields = m_tree.patientFields().mid(0, m_tree.visitsFieldIndex());
        for (int r = 0; r < m_tree.patientCount(); ++r) {
            if (!listed(m_tree.patientValue(r, col::Inactive_BT)))
                continue;
            QVariantList row;
            for (const QString& field : fields)
                row.append(m_tree.patientValue(r, field));
            rows.append(row);
        }
    }
    m_patients.load(fields, std::move(rows));
    // Comes after the load, because it asks for the current patient.
    takeVisits();
}

void DetailsRecords::takeVisits() {
    QVector<QVariantList> rows;
    const QStringList fields = m_tree.isOpen() ? m_tree.visitFields() : QStringList();
    if (hasPatient()) {
        // Looked up by id, as list and tree rows differ once an inactive patient is left out: with
        // tree row 0 inactive, list row 0 is tree row 1. A patient gone from the tree gives a
        // negative row and so no visits.
        const int row = m_tree.patientRow(patientId());
        for (int v = 0; row >= 0 && v < m_tree.visitCount(row); ++v) {
            if (!listed(m_tree.visitValue(row, v, col::Inactive_BT)))
                continue;
            QVariantList values;
            for (const QString& field : fields)
                values.append(m_tree.visitValue(row, v, field));
            rows.append(values);
        }
    }
    m_visits.load(fields, std::move(rows));
    if (!fields.isEmpty())
        m_visits.setSort(kVisitOrder);
    // Comes after the sort, so that the newest visit is the current one.
    m_visits.moveFirst();
}

void DetailsRecords::resync() {
    for (int r = 0; r < m_patients.recordCount(); ++r) {
        // Read before the cells are overwritten, so one id serves the whole row.
        const qint64 id = m_patients.value(r, col::Patient_ID).toLongLong();
        for (int f = 0; f < m_patients.fieldCount(); ++f)
            m_patients.setCachedValue(r, f, m_tree.patientValueById(id, m_patients.fields()[f]));
    }
    for (int r = 0; r < m_visits.recordCount(); ++r) {
        const qint64 id = m_visits.value(r, col::Visit_ID).toLongLong();
        for (int f = 0; f < m_visits.fieldCount(); ++f)
            m_visits.setCachedValue(r, f, m_tree.visitValueById(id, m_visits.fields()[f]));
    }
}

bool DetailsRecords::patientStored() const {
    return hasPatient() && m_tree.isOpen() && m_tree.patientRow(patientId()) >= 0;
}

bool DetailsRecords::visitStored() const {
    return hasVisit() && m_tree.isOpen() && m_tree.visitPosition(visitId()).has_value();
}

qint64 DetailsRecords::patientId() const {
    return hasPatient() ? m_patients.field(col::Patient_ID).toLongLong() : 0;
}

QVariant DetailsRecords::patientValue(const QString& field) const {
    return hasPatient() ? m_patients.field(field) : QVariant();
}

void DetailsRecords::setPatientPosition(int position) {
    // An empty list would give the bounds 0 and -1, which std::clamp does not allow. With 5
    // patients, position 9 becomes 4.
    if (patientCount() > 0)
        m_patients.setCurrentRow(std::clamp(position, 0, patientCount() - 1));
    takeVisits();
}

// A miss still goes to row 0 and takes the visits again, so false does not mean that nothing
// moved.
bool DetailsRecords::findPatient(qint64 patientId) {
    const int row = m_patients.find(col::Patient_ID, patientId);
    m_patients.setCurrentRow(std::max(row, 0));
    takeVisits();
    return row >= 0;
}

void DetailsRecords::patientMoved() {
    takeVisits();
}

qint64 DetailsRecords::visitId() const {
    return hasVisit() ? m_visits.field(col::Visit_ID).toLongLong() : 0;
}

QVariant DetailsRecords::visitValue(const QString& field) const {
    return hasVisit() ? m_visits.field(field) : QVariant();
}

// Needs a current visit, as visitId() is 0 without one. The copy is read back from the tree, so it
// shows what the tree holds rather than what was passed in.
void DetailsRecords::setVisitValue(const QString& field, const QVariant& value) {
    m_tree.setVisitValue(visitId(), field, value);
    m_visits.setCachedValue(m_visits.currentRow(), m_visits.fieldIndex(field),
                            m_tree.visitValueById(visitId(), field));
}

void DetailsRecords::setVisitPosition(int position) {
    if (visitCount() > 0)
        m_visits.setCurrentRow(std::clamp(position, 0, visitCount() - 1));
}

bool DetailsRecords::findVisit(qint64 visitId) {
    const int row = m_visits.find(col::Visit_ID, visitId);
    m_visits.setCurrentRow(std::max(row, 0));
    return row >= 0;
}

} // namespace brevoro
