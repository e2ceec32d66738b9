#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace brevoro {

class PatientVisitTree;

// The patients and visits the details window steps through, over the shared patient/visit tree: the
// patients under the window's filter (inactive ones left out unless inactive records are shown) in the
// tree's order, and the visits of the current patient under the same filter, newest change first. Each
// list has a current position; the visits follow the current patient.
//
// The lists are taken when reload() runs: a row whose values change later stays listed until the next
// reload, as a record navigator keeps the rows it was given.
class DetailsRecords {
public:
    enum class Move { First, Previous, Next, Last };

    explicit DetailsRecords(PatientVisitTree& tree) : m_tree(tree) {}

    PatientVisitTree& tree() const { return m_tree; }
    void setShowInactive(bool show) { m_showInactive = show; }
    bool showInactive() const { return m_showInactive; }

    // Takes the lists from the tree again, on the first patient and its first visit.
    void reload();

    int patientCount() const { return int(m_patients.size()); }
    int patientPosition() const { return m_patient; } // from 0; -1 when there is none
    bool hasPatient() const { return m_patient >= 0 && m_patient < m_patients.size(); }
    qint64 patientId() const; // 0 when there is none
    QVariant patientValue(const QString& field) const;
    void movePatient(Move move);
    void setPatientPosition(int position); // clamped to the list
    // Stands on that patient when it is listed (true), else on the first one.
    bool findPatient(qint64 patientId);

    int visitCount() const { return int(m_visits.size()); }
    int visitPosition() const { return m_visit; }
    bool hasVisit() const { return m_visit >= 0 && m_visit < m_visits.size(); }
    qint64 visitId() const;
    QVariant visitValue(const QString& field) const;
    void moveVisit(Move move);
    void setVisitPosition(int position);
    bool findVisit(qint64 visitId);

private:
    void takeVisits();
    bool listed(const QVariant& inactive) const;
    static int moved(int position, int count, Move move);

    PatientVisitTree& m_tree;
    bool m_showInactive = false;
    QVector<int> m_patients; // tree rows of the listed patients
    int m_patient = -1;
    QVector<int> m_visits; // visit rows (of the current patient) listed, in the order shown
    int m_visit = -1;
};

} // namespace brevoro
