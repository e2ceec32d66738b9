/*
 * Feeds a header with the captions and keys of the grid model's shown visit columns. It copies
 * nothing: each call reads the grid model, which must outlive it, so whoever changes those columns
 * has to call reset or captionsChanged to make attached views read again.
 */
#include "desktop/patient_list/VisitHeaderModel.h"

#include "desktop/patient_list/PatientVisitGridModel.h"
#include "desktop/patient_list/PatientVisitLayout.h"

namespace brevoro {

VisitHeaderModel::VisitHeaderModel(const PatientVisitGridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {}

void VisitHeaderModel::reset() {
    beginResetModel();
    endResetModel();
}

// With no columns the last section would be -1, so no signal is sent.
void VisitHeaderModel::captionsChanged() {
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int VisitHeaderModel::rowCount(const QModelIndex&) const {
    return 0;
}

// A table has no children, so a valid parent gets 0 columns.
int VisitHeaderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_grid.shownColumns(patientvisitlayout::kVisitBand).size());
}

QVariant VisitHeaderModel::data(const QModelIndex&, int) const {
    return {};
}

QVariant VisitHeaderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QList<GridColumn>& shown = m_grid.shownColumns(patientvisitlayout::kVisitBand);
    if (orientation != Qt::Horizontal || section < 0 || section >= shown.size())
        return {};
    if (role == Qt::DisplayRole)
        return shown[section].caption;
    if (role == PatientVisitGridModel::ColumnKeyRole)
        return shown[section].key;
    return {};
}

} // namespace brevoro
