/*
 * Carries a grid's column layout between its file and the header of a table or tree view. apply()
 * puts the model behind the caption proxy, loads the stored band, merges it with the defaults and
 * sets the header from the result, which stays in m_applied. current() reads the header back
 * against that band, and save() writes what it returns. Columns are matched to sections by key, so
 * a layout does not depend on the order of the model's columns.
 */
#include "desktop/core/GridHeaderLayout.h"

#include "desktop/core/CaptionProxyModel.h"
#include "desktop/core/Twips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace brevoro {

namespace gridheader {

int sectionOf(const QAbstractItemModel& model, const QString& key) {
    const QAbstractItemModel* source = &model;
    // Keys name the model's own columns, not the captions a proxy shows.
    if (const auto* proxy = qobject_cast<const CaptionProxyModel*>(&model); proxy && proxy->sourceModel())
        source = proxy->sourceModel();
    for (int section = 0; section < source->columnCount(); ++section) {
        QVariant name = source->headerData(section, Qt::Horizontal, kKeyRole);
        if (!name.isValid())
            name = source->headerData(section, Qt::Horizontal);
        if (name.toString().compare(key, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

void apply(QHeaderView& header, const GridBand& band, CaptionProxyModel* captions) {
    const QAbstractItemModel* model = header.model();
    if (!model)
        return;
    QList<bool> named(header.count(), false);
    // Advances only for columns the model has, so a missing one leaves no gap: for keys A, X, B
    // and a model without X, A goes to visual place 0 and B to 1.
    int place = 0;
    for (const GridColumn& column : band.columns) {
        const int section = sectionOf(*model, column.key);
        if (section < 0 || section >= header.count())
            continue;
        named[section] = true;
        // moveSection works on visual places, and each move shifts other sections, so the current
        // place is looked up again for every column.
        header.moveSection(header.visualIndex(section), place++);
        header.resizeSection(section, twips::toPixels(column.width));
        header.setSectionHidden(section, column.hidden);
        if (captions)
            captions->setCaption(section, column.caption);
    }
    for (int section = 0; section < header.count(); ++section)
        if (!named[section])
            header.setSectionHidden(section, true);
}

GridBand readBack(const QHeaderView& header, const GridBand& band) {
    GridBand result;
    // Marks the band's columns already matched, so each is returned once; those left over are
    // appended below.
    QList<bool> taken(band.columns.size(), false);
    const QAbstractItemModel* model = header.model();
    for (int visual = 0; model && visual < header.count(); ++visual) {
        const int section = header.logicalIndex(visual);
        for (int i = 0; i < band.columns.size(); ++i) {
            if (taken[i] || sectionOf(*model, band.columns[i].key) != section)
                continue;
            GridColumn column = band.columns[i];
            column.hidden = header.isSectionHidden(section);
            // Qt reports size 0 for a hidden section, so the band's width is kept for when the
            // column is shown again.
            if (!column.hidden)
                column.width = twips::fromPixels(header.sectionSize(section));
            result.columns.append(column);
            taken[i] = true;
            break;
        }
    }
    // Without a model the loop above does nothing, and this one returns the band's columns
    // unchanged.
    for (int i = 0; i < band.columns.size(); ++i)
        if (!taken[i])
            result.columns.append(band.columns[i]);
    return result;
}

GridBand merged(const GridBand& stored, const GridBand& defaults) {
    GridBand result;
    for (const GridColumn& column : stored.columns) {
        const GridColumn* known = defaults.find(column.key);
        // Drops stored columns the defaults do not know and repeats of a key. Stored B, X, A with
        // defaults A, B, C gives B, A, and the loop below adds C.
        if (!known || result.find(column.key))
            continue;
        GridColumn kept = column;
        // Width and hidden state stay as stored, but the caption follows the defaults, so a
        // caption changed there shows despite an older file.
        kept.caption = known->caption;
        result.columns.append(kept);
    }
    for (const GridColumn& column : defaults.columns)
        if (!result.find(column.key))
            result.columns.append(column);
    return result;
}

} // namespace gridheader

namespace {

QHeaderView* headerOf(QAbstractItemView* view) {
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    return nullptr;
}

} // namespace

GridHeaderLayout::GridHeaderLayout(QAbstractItemView* view, QString listName, GridBand defaults,
                                   QObject* parent)
    : QObject(parent), m_view(view), m_listName(std::move(listName)), m_defaults(std::move(defaults)),
      m_applied(m_defaults), m_captions(new CaptionProxyModel(this)) {
    // The view must already sit in its window here, as the filter goes on the window found now.
    if (view && view->window())
        view->window()->installEventFilter(this);
}

QString GridHeaderLayout::path() const {
    return m_path.isEmpty() ? gridlayoutfile::pathFor(m_listName) : m_path;
}

void GridHeaderLayout::apply() {
    QHeaderView* header = headerOf(m_view);
    if (!header)
        return;
    if (auto* shown = qobject_cast<CaptionProxyModel*>(m_view->model())) {
        // A grid that owns its caption proxy (BoundGrid) keeps its model chain: only header state applies.
        m_captions = shown;
    } else {
        m_captions->setSourceModel(m_view->model());
        m_view->setModel(m_captions);
    }
    const std::optional<GridLayout> stored = gridlayoutfile::load(path());
    // Only the first band of the file is used.
    m_applied = stored && !stored->bands.isEmpty() ? gridheader::merged(stored->bands.first(), m_defaults)
                                                   : m_defaults;
    gridheader::apply(*header, m_applied, m_captions);
}

GridBand GridHeaderLayout::current() const {
    QHeaderView* header = headerOf(m_view);
    // Without a header to read, the band last applied stands in, which is the default before
    // apply() has run.
    return header ? gridheader::readBack(*header, m_applied) : m_applied;
}

bool GridHeaderLayout::save() const {
    GridLayout layout;
    layout.bands.append(current());
    return gridlayoutfile::save(path(), layout);
}

bool GridHeaderLayout::eventFilter(QObject* watched, QEvent* event) {
    // m_view turns null once the view is destroyed, so a late close or hide of the window does not
    // save.
    if (m_view && watched == m_view->window() &&
        (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace brevoro
