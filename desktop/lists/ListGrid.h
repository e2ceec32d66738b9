#pragma once

#include "desktop/core/GridLayout.h"
#include "desktop/lists/ListEditorSpec.h"

#include <QIdentityProxyModel>

class QTableView;

namespace brevoro {

// The list editors' grid model: the list's result set with its yes/no columns shown as check marks.
// The grid never edits a cell: rows change through the window.
class ListGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool isYesNo(int column) const;
};

// The layout a list editor's grid gets when it has no layout file: the list table's columns in their
// stored order, with the captions, widths (twips; defaultWidth for a width left open) and hidden state
// of the list's columns.
GridBand defaultListBand(const ListEditorSpec& spec, int defaultWidth);

// The grid's look that no layout file changes: bold 9-point rows, white 11-point headers on dark blue,
// one whole row selected at a time.
void styleListGrid(QTableView& grid);

} // namespace brevoro
