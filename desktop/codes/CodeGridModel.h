#pragma once

#include "desktop/codes/CodeTableDefinition.h"

#include <QIdentityProxyModel>

namespace brevoro {

// A code window's list as its grid shows it: the favourites' sync flag as a check box; the grid's layout
// puts the captions over it. Nothing is edited in the grid itself.
class CodeGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    CodeGridModel(const CodeTableDefinition& definition, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The result-set field a column shows.
    QString fieldOf(int column) const;

private:
    const CodeTableDefinition& m_def;
};

} // namespace brevoro
