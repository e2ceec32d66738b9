#pragma once

#include <QList>
#include <QTableView>

namespace brevoro {

class CaptionProxyModel;
class ViewOrderProxyModel;

// A grid that owns its model chain: the view shows its own caption proxy over its own order, both built
// here, and only the chain's source is ever swapped. The view's selection model therefore lives as long as the grid, and
// the one connection to it, made here, keeps working whatever rows the grid is given later:
//     grid->setSourceModel(&set);
//     connect(grid, &BoundGrid::currentSourceRowChanged, this, &Window::rowChanged);   // once
// A layout keeper applies header state (order, widths, captions) to the proxy and never replaces it.
// Rows are given in the source's numbering ("source rows") whatever order the grid shows them in.
class BoundGrid : public QTableView {
    Q_OBJECT
public:
    explicit BoundGrid(QWidget* parent = nullptr);

    // Swaps the proxy's source, never the view's model. The grid then has no current row until one is
    // set (a swap is a reset, and a reset moves no row).
    void setSourceModel(QAbstractItemModel* rows);
    QAbstractItemModel* sourceModel() const;

    // Lets a click on a column's header sort the rows the grid shows by that column: ascending first, a
    // second click descending, and so on, the header's arrow showing which. Only the grid's own order
    // changes, never the source's, which other views and pick lists read in its own order; a grid starts
    // unsorted, in the source's order, and keeps the user's order over every new binding.
    void setHeaderSorting(bool on);

    // The current row in the source's numbering, or -1.
    int currentSourceRow() const;
    // The source row an index of the grid shows, or -1.
    int sourceRowOf(const QModelIndex& index) const;
    // The source row the grid shows first, or -1 when it shows none.
    int firstSourceRow() const;
    // Makes a row current without selecting it, as a move of the current row does (it signals).
    void setCurrentSourceRow(int row);
    // The rows selected, whole, in the grid's order.
    QList<int> selectedSourceRows() const;

    // Widens every shown column whose header caption does not fit it, so no caption is ever cut.
    void widenColumnsToCaptions();

signals:
    void currentSourceRowChanged(int row);

private:
    using QTableView::setModel; // nobody replaces the chain from outside

    QModelIndex viewIndex(int sourceRow, int column) const;

    ViewOrderProxyModel* m_order;
    CaptionProxyModel* m_captions;
};

} // namespace brevoro
