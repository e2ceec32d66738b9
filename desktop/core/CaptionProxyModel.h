#pragma once

#include <QHash>
#include <QIdentityProxyModel>

namespace brevoro {

// Shows a list or grid model under the captions a window gives its columns, leaving the model itself
// alone (a shared result set's headers are its field names, which other views may show). Columns
// without a caption of their own keep the model's header, or show no header text where field names are
// not for a person to read (a pick list's drop-down).
class CaptionProxyModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setCaption(int column, const QString& caption);
    QString caption(int column) const;
    bool hasCaption(int column) const { return m_captions.contains(column); }
    void setFieldNamesShown(bool shown);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, QString> m_captions;
    bool m_fieldNamesShown = true;
};

} // namespace brevoro
