#include "desktop/core/BoundGrid.h"

#include "desktop/core/CaptionProxyModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace brevoro {

BoundGrid::BoundGrid(QWidget* parent) : QTableView(parent), m_captions(new CaptionProxyModel(this)) {
    QTableView::setModel(m_captions);
    // The corner button shows no text: it is named for what it does.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(QStringLiteral("Select all rows"));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit currentSourceRowChanged(current.isValid() ? current.row() : -1);
            });
}

void BoundGrid::setSourceModel(QAbstractItemModel* rows) {
    if (m_captions->sourceModel() != rows)
        m_captions->setSourceModel(rows);
}

QAbstractItemModel* BoundGrid::sourceModel() const {
    return m_captions->sourceModel();
}

int BoundGrid::currentSourceRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_captions->mapToSource(current).row() : -1;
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
    const QModelIndex index = m_captions->mapFromSource(sourceModel()->index(row, column));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

QList<int> BoundGrid::selectedSourceRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(m_captions->mapToSource(index).row());
    std::sort(rows.begin(), rows.end(), [this](int a, int b) {
        return verticalHeader()->visualIndex(a) < verticalHeader()->visualIndex(b);
    });
    return rows;
}

void BoundGrid::widenColumnsToCaptions() {
    QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Room for the sort mark too, where the header shows one: a click on the header must not cut the
    // caption it sorts by.
    const int mark = header->isSortIndicatorShown()
                         ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header)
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
