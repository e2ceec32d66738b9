#include "desktop/patient_list/PatientVisitGrid.h"

#include "desktop/patient_list/MainWindowLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace brevoro {

PatientVisitGrid::PatientVisitGrid(QWidget* parent)
    : QTreeView(parent), m_model(new PatientVisitGridModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIndentation(14);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    connect(header(), &QHeaderView::sectionMoved, this, &PatientVisitGrid::onSectionMoved);
    connect(header(), &QHeaderView::sectionResized, this, &PatientVisitGrid::onSectionResized);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { applyColumnWidths(); });
    connect(m_model, &PatientVisitGridModel::valuesChanged, viewport(), qOverload<>(&QWidget::update));
}

void PatientVisitGrid::applyRowVisibility() {
    m_model->applyRowRules();
}

void PatientVisitGrid::applyColumnWidths() {
    m_applyingWidths = true;
    for (int slot = 0; slot < m_model->columnCount(); ++slot)
        setColumnWidth(slot, mainlayout::toPixels(m_model->slotWidth(slot)));
    m_applyingWidths = false;
}

QModelIndex PatientVisitGrid::activeRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

void PatientVisitGrid::selectActiveRow() {
    const QModelIndex row = activeRow();
    if (row.isValid())
        selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PatientVisitGrid::activate(const QModelIndex& index) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PatientVisitGrid::expandPatient(qint64 patientId) {
    const QModelIndex patient = m_model->patientIndex(patientId);
    if (patient.isValid())
        expand(patient);
}

PatientVisitGrid::ViewState PatientVisitGrid::saveViewState() const {
    ViewState state;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex patient = m_model->index(r, 0);
        if (isExpanded(patient))
            state.expandedPatients.append(m_model->patientIdAt(patient));
    }
    const QModelIndex active = activeRow();
    state.activePatient = m_model->patientIdAt(active);
    state.activeVisit = m_model->visitIdAt(active);
    return state;
}

void PatientVisitGrid::restoreViewState(const ViewState& state) {
    for (qint64 id : state.expandedPatients)
        expandPatient(id);
    const QModelIndex active = state.activeVisit ? m_model->visitIndex(*state.activeVisit)
                                                 : m_model->patientIndex(state.activePatient);
    if (active.isValid())
        activate(active);
}

void PatientVisitGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The right button only opens the shortcut menu; it does not move the active row.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void PatientVisitGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void PatientVisitGrid::onSectionMoved(int, int oldVisual, int newVisual) {
    // The model reorders its columns itself, so the header goes back to its natural order.
    {
        const QSignalBlocker blocker(header());
        header()->moveSection(newVisual, oldVisual);
    }
    m_model->moveShownPatientColumn(oldVisual, newVisual);
    applyColumnWidths();
}

void PatientVisitGrid::onSectionResized(int logical, int, int newSize) {
    if (!m_applyingWidths && newSize > 0)
        m_model->setSlotWidth(logical, mainlayout::toTwips(newSize));
}

} // namespace brevoro
