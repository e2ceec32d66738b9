#pragma once

#include "desktop/patient_list/PatientVisitGridModel.h"

#include <QTreeView>

namespace brevoro {

// The two-band patient/visit grid: a tree view over PatientVisitGridModel that hides the rows the
// preferences hide, sizes its column slots from the layout, and hands header moves and resizes back to
// the layout so that they are saved with it.
class PatientVisitGrid : public QTreeView {
    Q_OBJECT
public:
    explicit PatientVisitGrid(QWidget* parent = nullptr);

    PatientVisitGridModel& gridModel() { return *m_model; }
    const PatientVisitGridModel& gridModel() const { return *m_model; }

    // After a binding or a change of values: hides and shows rows by the row rules.
    void applyRowVisibility();
    // Column slot widths from the layout.
    void applyColumnWidths();

    // The active row (invalid when none) and selecting it.
    QModelIndex activeRow() const;
    void selectActiveRow();
    void activate(const QModelIndex& index);
    // The patient row of a patient, expanded.
    void expandPatient(qint64 patientId);

    // Expanded patients and the active row by key, to keep them across a change that rebuilds rows.
    struct ViewState {
        QList<qint64> expandedPatients;
        qint64 activePatient = 0;
        std::optional<qint64> activeVisit;
    };
    ViewState saveViewState() const;
    void restoreViewState(const ViewState& state);

signals:
    void rightClicked(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);

    PatientVisitGridModel* m_model;
    bool m_applyingWidths = false;
};

} // namespace brevoro
