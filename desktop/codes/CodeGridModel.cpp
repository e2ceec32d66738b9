/*
 * Stands between a code window's result set and its grid, showing the sync flag as a check box and
 * keeping cells read-only. Columns are recognised by the field name the source model gives as
 * header.
 */
#include "desktop/codes/CodeGridModel.h"

namespace brevoro {

CodeGridModel::CodeGridModel(const CodeTableDefinition& definition, QObject* parent)
    : QIdentityProxyModel(parent), m_def(definition) {}

QString CodeGridModel::fieldOf(int column) const {
    return sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal).toString() : QString();
}

QVariant CodeGridModel::data(const QModelIndex& index, int role) const {
    // An empty syncField is ruled out first, since it would compare equal to an empty header.
    if (!m_def.syncField.isEmpty() &&
        fieldOf(index.column()).compare(m_def.syncField, Qt::CaseInsensitive) == 0) {
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole).toInt() != 0 ? Qt::Checked
                                                                                  : Qt::Unchecked;
        // The check box shows the flag; the value stays for sorting by the column.
        if (role == Qt::DisplayRole)
            return {};
    }
    return QIdentityProxyModel::data(index, role);
}

// Without the checkable flag a click on the box changes nothing here; the window's click handler
// flips the stored flag instead.
Qt::ItemFlags CodeGridModel::flags(const QModelIndex& index) const {
    return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

} // namespace brevoro
