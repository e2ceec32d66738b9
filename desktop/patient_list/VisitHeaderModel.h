#pragma once

#include <QAbstractTableModel>

namespace brevoro {

class PatientVisitGridModel;

// The captions of the visit band's shown columns, in display order: the model of the header that leads
// every patient's visits. It has columns and no rows.
class VisitHeaderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VisitHeaderModel(const PatientVisitGridModel& grid, QObject* parent);

    void reset();           // the band's columns were replaced (a new binding)
    void captionsChanged(); // the same number of columns, in another order

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const PatientVisitGridModel& m_grid;
};

} // namespace brevoro
