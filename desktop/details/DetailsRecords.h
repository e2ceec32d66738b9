#pragma once

#include "desktop/core/ResultSet.h"

#include <QString>
#include <QVariant>

namespace brevoro {

class PatientVisitTree;

// The patients and visits the details window steps through, over the shared patient/visit tree: the
// patients under the window's filter (inactive ones left out unless inactive records are shown) in the
// tree's order, and the visits of the current patient under the same filter, newest change first. Each
// list is a result set of its own, which a record navigator moves; the visits follow the current patient
// (patientMoved()).
//
// The lists are taken when reload() runs: a row whose values change later stays listed until the next
// reload, as a record navigator keeps the rows it was given.
class DetailsRecords {
public:
    enum class Move { First, Previous, Next, Last };

    explicit DetailsRecords(PatientVisitTree& tree);

    PatientVisitTree& tree() const { return m_tree; }
    ResultSet& patients() { return m_patients; }
    ResultSet& visits() { return m_visits; }
    void setShowInactive(bool show) { m_showInactive = show; }
    bool showInactive() const { return m_showInactive; }

    // Takes the lists from the tree again, on the first patient and its first visit.
    void reload();
    // Copies the listed rows' values from the tree again (after a write through it), keeping which rows
    // are listed, their order and the positions.
    void resync();
    // Whether the tree, as last read, still holds the current patient / visit: another PC may have
    // deleted it since the lists were taken.
    bool patientStored() const;
    bool visitStored() const;

    int patientCount() const { return m_patients.recordCount(); }
    int patientPosition() const { return hasPatient() ? m_patients.currentRow() : -1; } // from 0
    bool hasPatient() const { return m_patients.isOpen() && !m_patients.bof() && !m_patients.eof(); }
    qint64 patientId() const; // 0 when there is none
    QVariant patientValue(const QString& field) const;
    void setPatientPosition(int position); // clamped to the list
    // Stands on that patient when it is listed (true), else on the first one.
    bool findPatient(qint64 patientId);
    // The patient navigator moved: the visits of the patient now current.
    void patientMoved();

    int visitCount() const { return m_visits.recordCount(); }
    int visitPosition() const { return hasVisit() ? m_visits.currentRow() : -1; }
    bool hasVisit() const { return m_visits.isOpen() && !m_visits.bof() && !m_visits.eof(); }
    qint64 visitId() const;
    QVariant visitValue(const QString& field) const;
    // Writes one column of the current visit at once, alone, and shows it.
    void setVisitValue(const QString& field, const QVariant& value);
    void setVisitPosition(int position);
    bool findVisit(qint64 visitId);

private:
    void takeVisits();
    bool listed(const QVariant& inactive) const;

    PatientVisitTree& m_tree;
    bool m_showInactive = false;
    ResultSet m_patients;
    ResultSet m_visits;
};

} // namespace brevoro
