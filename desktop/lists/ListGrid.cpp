/*
 * Supplies the list editors' grid with its model, its default column layout and its look. The
 * model passes the result set through and changes only the yes/no columns, which it recognises by
 * their header name. The default layout starts from the table's columns in the schema and overlays
 * what the spec says about them.
 */
#include "desktop/lists/ListGrid.h"

#include "common/Schema.h"
#include "desktop/core/GridHeaderStyle.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace brevoro {

bool ListGridModel::isYesNo(int column) const {
    // Asks the base class, so the test sees the source's field name whatever caption the grid
    // shows.
    return QIdentityProxyModel::headerData(column, Qt::Horizontal, Qt::DisplayRole)
        .toString()
        .endsWith(QLatin1String("_BT"), Qt::CaseInsensitive);
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && isYesNo(index.column())) {
        // A Null converts to false and shows as unchecked.
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
        // Without this the value's text would stand beside the check mark.
        if (role == Qt::DisplayRole)
            return {};
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    // Removing the checkable flag keeps a click from toggling the mark.
    return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

GridBand defaultListBand(const ListEditorSpec& spec, int defaultWidth) {
    GridBand band;
    const schema::Table* table = schema::table(spec.table);
    // A table the schema doesn't know gives a band without columns.
    if (!table)
        return band;
    for (const schema::Column& stored : table->columns) {
        const QString& field = stored.name;
        GridColumn column{field, field, defaultWidth, false};
        // Columns the spec doesn't mention stay visible, with the field name as caption and the
        // default width. There is no early exit, so if a field were listed twice, the later width
        // and hidden state would win.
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
    // Row numbers are hidden, but this header still governs the row heights set below.
    grid.verticalHeader()->hide();
    // One line of text a row, so the grid shows as many entries as its height allows.
    grid.verticalHeader()->setMinimumSectionSize(QFontMetrics(font).height() + 4);
    grid.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    grid.horizontalHeader()->setSectionsMovable(true);
    grid.horizontalHeader()->setHighlightSections(false);
    gridheaderstyle::apply(*grid.horizontalHeader(),
                           QStringLiteral("font-size: 11pt; font-weight: bold; padding: 1px 3px;"));
}

} // namespace brevoro
