#pragma once

#include <QList>
#include <QTableView>

namespace brevoro {

class CaptionProxyModel;

// A grid that owns its model chain: the view shows its own caption proxy, built here, and only the
// proxy's source is ever swapped. The view's selection model therefore lives as long as the grid, and
// the one connection to it, made here, keeps working whatever rows the grid is given later:
//     grid->setSourceModel(&set);
//     connect(grid, &BoundGrid::currentSourceRowChanged, this, &Window::rowChanged);   // once
// A layout keeper applies header state (order, widths, captions) to the proxy and never replaces it.
class BoundGrid : public QTableView {
    Q_OBJECT
public:
    explicit BoundGrid(QWidget* parent = nullptr);

    // Swaps the proxy's source, never the view's model. The grid then has no current row until one is
    // set (a swap is a reset, and a reset moves no row).
    void setSourceModel(QAbstractItemModel* rows);
    QAbstractItemModel* sourceModel() const;
    CaptionProxyModel* captions() const { return m_captions; }

    // The current row in the source's numbering, or -1.
    int currentSourceRow() const;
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

    CaptionProxyModel* m_captions;
};

} // namespace brevoro
