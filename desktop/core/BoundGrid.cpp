#include "desktop/core/BoundGrid.h"

#include "common/ColumnValues.h"
#include "desktop/core/CaptionProxyModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>

#include <algorithm>

namespace brevoro {

// The grid's own order of its source's rows: the source's order until a header click sorts them. Values
// compare as the database compares them (numbers as numbers, dates as dates, text without regard to
// case), and a column's first click sorts it ascending.
class ViewOrderProxyModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
            return int(Qt::AscendingOrder);
        // Row headers number the rows as the grid shows them.
        if (orientation == Qt::Vertical)
            return QAbstractItemModel::headerData(section, orientation, role);
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        return compareFieldValues(left.data(Qt::EditRole), right.data(Qt::EditRole)) < 0;
    }
};

BoundGrid::BoundGrid(QWidget* parent)
    : QTableView(parent), m_order(new ViewOrderProxyModel(this)), m_captions(new CaptionProxyModel(this)) {
    m_captions->setSourceModel(m_order);
    QTableView::setModel(m_captions);
    // The corner button shows no text: it is named for what it does.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(QStringLiteral("Select all rows"));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit currentSourceRowChanged(sourceRowOf(current));
            });
}

void BoundGrid::setSourceModel(QAbstractItemModel* rows) {
    if (m_order->sourceModel() != rows)
        m_order->setSourceModel(rows);
}

QAbstractItemModel* BoundGrid::sourceModel() const {
    return m_order->sourceModel();
}

void BoundGrid::setHeaderSorting(bool on) {
    // No arrow and the source's order until the user clicks a header.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(on);
}

int BoundGrid::sourceRowOf(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    const QModelIndex source = m_order->mapToSource(m_captions->mapToSource(index));
    return source.isValid() ? source.row() : -1;
}

int BoundGrid::firstSourceRow() const {
    return m_captions->rowCount() > 0 ? sourceRowOf(m_captions->index(0, 0)) : -1;
}

int BoundGrid::currentSourceRow() const {
    return sourceRowOf(currentIndex());
}

QModelIndex BoundGrid::viewIndex(int sourceRow, int column) const {
    return m_captions->mapFromSource(m_order->mapFromSource(sourceModel()->index(sourceRow, column)));
}

void BoundGrid::setCurrentSourceRow(int row) {
    if (!sourceModel() || row < 0 || row >= sourceModel()->rowCount()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    // The first shown column, so the cell that holds the focus is one the user sees.
    int column = 0;
    while (column < m_captions->columnCount() - 1 && isColumnHidden(column))
        ++column;
    selectionModel()->setCurrentIndex(viewIndex(row, column), QItemSelectionModel::NoUpdate);
}

QList<int> BoundGrid::selectedSourceRows() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return verticalHeader()->visualIndex(a.row()) < verticalHeader()->visualIndex(b.row());
    });
    QList<int> rows;
    for (const QModelIndex& index : selected)
        rows.append(sourceRowOf(index));
    return rows;
}

void BoundGrid::widenColumnsToCaptions() {
    QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Room for the sort mark too, where the header shows one: a click on the header must not cut the
    // caption it sorts by. The caption stays centred while the mark sits at the right, so the mark's room
    // is kept on both sides.
    const int mark = header->isSortIndicatorShown()
                         ? 2 * header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header)
                         : 0;
    for (int section = 0; section < m_captions->columnCount(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString caption = m_captions->headerData(section, Qt::Horizontal).toString();
        // A column's own header font, where its model gives one, is the font its caption is drawn in.
        const QVariant font = m_captions->headerData(section, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : header->font());
        const int need = metrics.horizontalAdvance(caption) + 3 * margin + mark;
        if (header->sectionSize(section) < need)
            header->resizeSection(section, need);
    }
}

} // namespace brevoro
