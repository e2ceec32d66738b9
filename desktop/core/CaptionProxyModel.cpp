/*
 * Lays per-column captions over the source model's horizontal headers. headerData() decides the
 * text, the setters change what it answers and announce it, and caption() reads through it, so it
 * can return the source's own header.
 */
#include "desktop/core/CaptionProxyModel.h"

namespace brevoro {

void CaptionProxyModel::setCaption(int column, const QString& caption) {
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CaptionProxyModel::caption(int column) const {
    return headerData(column, Qt::Horizontal).toString();
}

void CaptionProxyModel::setFieldNamesShown(bool shown) {
    m_fieldNamesShown = shown;
    // Without columns the last section would be -1, so nothing is announced.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant CaptionProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_captions.constFind(section);
        if (it != m_captions.constEnd())
            return *it;
        // An empty string, even where a source header exists; other roles and vertical headers
        // still come from the source.
        if (!m_fieldNamesShown)
            return QString();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace brevoro
