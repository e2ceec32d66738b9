#pragma once

#include "desktop/core/GridLayout.h"

#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;

namespace brevoro {

class CaptionProxyModel;

// One-band grid layouts on a table or tree view's header, for every flat grid window (charges, code
// tables, list editors). A column's key is the model's horizontal header data in kKeyRole when the model
// gives one, else its header text (a result set's field name); keys are compared without case. Columns
// the layout does not name are hidden.
namespace gridheader {

// A model whose header text is a caption names its columns' keys in this header role.
constexpr int kKeyRole = Qt::UserRole;

// The model column whose header text is key, or -1.
int sectionOf(const QAbstractItemModel& model, const QString& key);
// Order, widths (twips), hidden state; captions go to captions when given (the view shows that proxy).
void apply(QHeaderView& header, const GridBand& band, CaptionProxyModel* captions = nullptr);
// The band as the header now shows it: keys and captions from band, order, widths and hidden state
// from the header. Columns of band the model lacks keep their place at the end.
GridBand readBack(const QHeaderView& header, const GridBand& band);
// A stored band made to fit the default: its columns the default knows, in its order, with the
// default's captions, followed by the default's columns it lacks.
GridBand merged(const GridBand& stored, const GridBand& defaults);

} // namespace gridheader

// Keeps a grid window's column layout in its layout file ("GridLayout" + list name + ".grd"):
//     m_layout = new GridHeaderLayout(ssugChargeList, QStringLiteral("Charges"), defaultBand(), this);
//     m_layout->apply();   // after the view has its model: the saved layout, or the default
// It saves when the view's window closes or hides, or when save() is called. A missing or broken file
// means the default layout. The view is shown through a caption proxy (captions() is its model).
class GridHeaderLayout : public QObject {
    Q_OBJECT
public:
    GridHeaderLayout(QAbstractItemView* view, QString listName, GridBand defaults, QObject* parent = nullptr);

    // Puts the view's model behind the caption proxy (when it is not already) and applies the layout
    // file, or the default. Call again after giving the view another model.
    void apply();
    bool save() const;
    GridBand current() const;
    CaptionProxyModel* captions() const { return m_captions; }
    QString path() const;
    // For tests and the default-layout command: a folder other than the per-user data folder.
    void setPath(const QString& path) { m_path = path; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractItemView> m_view;
    QString m_listName;
    GridBand m_defaults;
    GridBand m_applied;
    QString m_path;
    CaptionProxyModel* m_captions;
};

} // namespace brevoro
