#include "desktop/lists/ListGrid.h"

#include "desktop/core/ResultSet.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace brevoro {

void ListGridModel::setCaptions(QHash<QString, QString> captionByField) {
    m_captions.clear();
    for (auto it = captionByField.cbegin(); it != captionByField.cend(); ++it)
        m_captions.insert(it.key().toUpper(), it.value());
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QVariant field = QIdentityProxyModel::headerData(section, orientation, Qt::DisplayRole);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_captions.constFind(field.toString().toUpper());
        if (it != m_captions.cend())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

bool ListGridModel::isYesNo(int column) const {
    return QIdentityProxyModel::headerData(column, Qt::Horizontal, Qt::DisplayRole)
        .toString()
        .endsWith(QLatin1String("_BT"), Qt::CaseInsensitive);
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && isYesNo(index.column())) {
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return {};
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

GridBand defaultListBand(const ListEditorSpec& spec, const QStringList& fields, int defaultWidth) {
    GridBand band;
    for (const QString& field : fields) {
        GridColumn column{field, field, defaultWidth, false};
        for (const ListEditorColumn& c : spec.columns) {
            if (c.field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            if (!c.caption.isEmpty())
                column.caption = c.caption;
            if (c.width > 0)
                column.width = c.width;
            column.hidden = c.hidden;
        }
        band.columns.append(column);
    }
    return band;
}

void styleListGrid(QTableView& grid) {
    QFont font = grid.font();
    font.setBold(true);
    font.setPointSize(9);
    grid.setFont(font);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setSectionsMovable(true);
    grid.horizontalHeader()->setHighlightSections(false);
    grid.horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #0202B6; color: #FFFFFF; font-size: 11pt; "
                       "font-weight: bold; border: 1px solid #FFFFFF; padding: 1px 3px; }"));
}

} // namespace brevoro
