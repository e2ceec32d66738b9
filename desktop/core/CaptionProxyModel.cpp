#include "desktop/core/CaptionProxyModel.h"

namespace brevoro {

void CaptionProxyModel::setCaption(int column, const QString& caption) {
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CaptionProxyModel::caption(int column) const {
    return headerData(column, Qt::Horizontal).toString();
}

QVariant CaptionProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_captions.constFind(section);
        if (it != m_captions.constEnd())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace brevoro
