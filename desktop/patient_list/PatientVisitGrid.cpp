#include "desktop/patient_list/PatientVisitGrid.h"

#include "desktop/patient_list/MainWindowLayout.h"
#include "desktop/patient_list/PatientVisitLayout.h"
#include "desktop/patient_list/VisitHeaderModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>

namespace brevoro {

namespace pvl = patientvisitlayout;

PatientVisitGrid::PatientVisitGrid(QWidget* parent)
    : QTreeView(parent), m_model(new PatientVisitGridModel(this)),
      m_visitHeaderModel(new VisitHeaderModel(*m_model, this)), m_visitHeader(makeVisitHeader()) {
    setModel(m_model);
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIndentation(14);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    header()->setObjectName(QStringLiteral("patientBandHeader"));
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    connect(header(), &QHeaderView::sectionMoved, this, &PatientVisitGrid::onSectionMoved);
    connect(header(), &QHeaderView::sectionResized, this, &PatientVisitGrid::onSectionResized);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_patientSortKey.clear();
        m_visitSortKey.clear();
        m_visitHeaderModel->reset();
        applyColumnWidths();
        placeVisitHeader({});
    });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { applyColumnWidths(); });
    connect(m_model, &PatientVisitGridModel::bandLayoutChanged, this, [this](int band) {
        if (band != pvl::kVisitBand)
            return;
        m_visitHeaderModel->captionsChanged();
        applyVisitHeader();
        updateGeometries();
        viewport()->update();
    });
    // Sorted rows take the header's caption row with them.
    connect(m_model, &QAbstractItemModel::layoutChanged, this,
            [this] { placeVisitHeader(m_visitHeaderRow); });
    connect(this, &QTreeView::collapsed, this, [this] { placeVisitHeader({}); });
    connect(m_model, &PatientVisitGridModel::valuesChanged, viewport(), qOverload<>(&QWidget::update));
}

PatientVisitGrid::~PatientVisitGrid() = default;

void PatientVisitGrid::applyRowVisibility() {
    m_model->applyRowRules();
}

void PatientVisitGrid::applyColumnWidths() {
    m_applyingWidths = true;
    const int patientColumns = int(m_model->shownColumns(pvl::kPatientBand).size());
    // Slots beyond the patient band exist only for the visit band's columns: no patient header there.
    for (int slot = 0; slot < m_model->columnCount(); ++slot) {
        setColumnHidden(slot, slot >= patientColumns);
        if (slot < patientColumns)
            setColumnWidth(slot, mainlayout::toPixels(m_model->columnWidth(pvl::kPatientBand, slot)));
    }
    m_applyingWidths = false;
    applyVisitHeader();
}

QModelIndex PatientVisitGrid::activeRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

void PatientVisitGrid::selectActiveRow() {
    const QModelIndex row = activeRow();
    if (row.isValid())
        selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PatientVisitGrid::activate(const QModelIndex& index) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PatientVisitGrid::expandPatient(qint64 patientId) {
    const QModelIndex patient = m_model->patientIndex(patientId);
    if (patient.isValid())
        expand(patient);
}

void PatientVisitGrid::expandAll() {
    QTreeView::expandAll();
}

void PatientVisitGrid::collapseAll() {
    QTreeView::collapseAll();
    placeVisitHeader({});
}

PatientVisitGrid::ViewState PatientVisitGrid::saveViewState() const {
    ViewState state;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex patient = m_model->index(r, 0);
        if (isExpanded(patient))
            state.expandedPatients.append(m_model->patientIdAt(patient));
    }
    const QModelIndex active = activeRow();
    state.activePatient = m_model->patientIdAt(active);
    state.activeVisit = m_model->visitIdAt(active);
    return state;
}

void PatientVisitGrid::restoreViewState(const ViewState& state) {
    for (qint64 id : state.expandedPatients)
        expandPatient(id);
    const QModelIndex active = state.activeVisit ? m_model->visitIndex(*state.activeVisit)
                                                 : m_model->patientIndex(state.activePatient);
    if (active.isValid())
        activate(active);
}

// --- the visit band's headers ------------------------------------------------------------------------

QHeaderView* PatientVisitGrid::visitHeader(qint64 patientId) {
    const QModelIndex patient = m_model->patientIndex(patientId);
    if (!patient.isValid() || m_model->rowCount(patient) == 0)
        return nullptr;
    placeVisitHeader(m_model->index(0, 0, patient));
    return m_visitHeader->isVisible() ? m_visitHeader : nullptr;
}

void PatientVisitGrid::placeVisitHeader(const QModelIndex& caption) {
    const QRect rect = m_model->rowKind(caption) == PatientVisitGridModel::RowKind::VisitCaption
                           ? visualRect(caption)
                           : QRect();
    if (!rect.isValid() || !rect.intersects(viewport()->rect())) {
        m_visitHeaderRow = QPersistentModelIndex();
        m_visitHeader->hide();
        return;
    }
    m_visitHeaderRow = caption;
    m_visitHeader->setGeometry(rect);
    m_visitHeader->setOffset(0);
    m_visitHeader->show();
}

QHeaderView* PatientVisitGrid::makeVisitHeader() {
    auto* h = new QHeaderView(Qt::Horizontal, viewport());
    h->setObjectName(QStringLiteral("visitBandHeader"));
    h->setModel(m_visitHeaderModel);
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setStretchLastSection(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->hide();
    connect(h, &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { onVisitSectionResized(logical, size); });
    connect(h, &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { onVisitSectionMoved(oldVisual, newVisual); });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { emit visitHeaderClicked(logical); });
    return h;
}

void PatientVisitGrid::applyVisitHeader() {
    const QSignalBlocker blocker(m_visitHeader);
    for (int c = 0; c < m_visitHeader->count(); ++c)
        m_visitHeader->resizeSection(c, mainlayout::toPixels(m_model->columnWidth(pvl::kVisitBand, c)));
    m_visitHeader->setSortIndicator(visitSortColumn(), m_visitSortOrder);
    viewport()->update(); // the caption rows are drawn from the same settings
}

int PatientVisitGrid::visitSortColumn() const {
    if (m_visitSortKey.isEmpty())
        return -1;
    const QList<GridColumn>& shown = m_model->shownColumns(pvl::kVisitBand);
    for (int c = 0; c < shown.size(); ++c)
        if (shown[c].key == m_visitSortKey)
            return c;
    return -1;
}

namespace {
// The order a click on a column's header asks for: ascending, or descending when the rows are already
// sorted ascending by that column. The header's own indicator is not asked: it flips itself on a click.
Qt::SortOrder nextOrder(const QString& key, const QString& sortedBy, Qt::SortOrder order) {
    return key == sortedBy && order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}
} // namespace

void PatientVisitGrid::sortPatientsBy(int column) {
    const QList<GridColumn>& shown = m_model->shownColumns(pvl::kPatientBand);
    if (column < 0 || column >= shown.size())
        return;
    const QString key = shown[column].key;
    m_patientSortOrder = nextOrder(key, m_patientSortKey, m_patientSortOrder);
    m_patientSortKey = key;
    header()->setSortIndicator(column, m_patientSortOrder);
    m_model->sort(column, m_patientSortOrder);
}

void PatientVisitGrid::sortVisitsBy(int column) {
    const QList<GridColumn>& shown = m_model->shownColumns(pvl::kVisitBand);
    if (column < 0 || column >= shown.size())
        return;
    const QString key = shown[column].key;
    m_visitSortOrder = key == m_visitSortKey && m_visitSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder;
    m_visitSortKey = key;
    m_model->sortVisits(column, m_visitSortOrder);
    applyVisitHeader();
}

void PatientVisitGrid::onVisitSectionMoved(int oldVisual, int newVisual) {
    // The model reorders the band itself, so the header goes back to its natural order.
    {
        const QSignalBlocker blocker(m_visitHeader);
        m_visitHeader->moveSection(newVisual, oldVisual);
    }
    m_model->moveShownColumn(pvl::kVisitBand, oldVisual, newVisual);
}

void PatientVisitGrid::onVisitSectionResized(int logical, int newSize) {
    if (newSize <= 0)
        return;
    m_model->setColumnWidth(pvl::kVisitBand, logical, mainlayout::toTwips(newSize));
    // Every patient's caption row and visit rows follow the band's one set of widths.
    const QRect rect = visualRect(m_visitHeaderRow);
    if (rect.isValid())
        m_visitHeader->setGeometry(rect);
    updateGeometries();
    viewport()->update();
}

// --- geometry of the visit band ----------------------------------------------------------------------

bool PatientVisitGrid::inVisitBand(const QModelIndex& index) const {
    const auto kind = m_model->rowKind(index);
    return kind == PatientVisitGridModel::RowKind::Visit ||
           kind == PatientVisitGridModel::RowKind::VisitCaption;
}

int PatientVisitGrid::visitBandLeft() const {
    // Visit rows are one level down: the band starts where their tree branches end.
    return indentation() * (rootIsDecorated() ? 2 : 1) - header()->offset();
}

int PatientVisitGrid::visitBandWidth() const {
    int width = 0;
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c)
        width += mainlayout::toPixels(m_model->columnWidth(pvl::kVisitBand, c));
    return width;
}

QRect PatientVisitGrid::visitCellRect(const QRect& row, int column) const {
    int x = visitBandLeft();
    for (int c = 0; c < column; ++c)
        x += mainlayout::toPixels(m_model->columnWidth(pvl::kVisitBand, c));
    return QRect(x, row.top(), mainlayout::toPixels(m_model->columnWidth(pvl::kVisitBand, column)),
                 row.height());
}

int PatientVisitGrid::firstShownPatientColumn() const {
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

QRect PatientVisitGrid::rowRect(const QModelIndex& index) const {
    const int column = firstShownPatientColumn();
    if (column < 0)
        return {};
    const QRect cell = QTreeView::visualRect(index.siblingAtColumn(column));
    return cell.isValid() ? QRect(0, cell.top(), viewport()->width(), cell.height()) : QRect();
}

QRect PatientVisitGrid::visualRect(const QModelIndex& index) const {
    if (!inVisitBand(index))
        return QTreeView::visualRect(index);
    const QRect row = rowRect(index);
    if (!row.isValid())
        return {};
    if (m_model->rowKind(index) == PatientVisitGridModel::RowKind::VisitCaption)
        return QRect(visitBandLeft(), row.top(), visitBandWidth(), row.height());
    return visitCellRect(row, index.column());
}

QModelIndex PatientVisitGrid::indexAt(const QPoint& point) const {
    const int column = firstShownPatientColumn();
    if (column < 0)
        return QTreeView::indexAt(point);
    // The row under the point, whatever lies at its x.
    const QModelIndex row =
        QTreeView::indexAt(QPoint(header()->sectionViewportPosition(column) + 1, point.y()));
    if (!inVisitBand(row))
        return QTreeView::indexAt(point);
    if (point.x() < visitBandLeft())
        return row.siblingAtColumn(0); // the branch area
    const QRect rect = rowRect(row);
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c)
        if (visitCellRect(rect, c).contains(point))
            return m_model->index(row.row(), c, row.parent());
    return {};
}

void PatientVisitGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!inVisitBand(index)) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    // Only vertically: the visit band does not follow the patient columns.
    const int column = firstShownPatientColumn();
    if (column < 0)
        return;
    const int horizontal = horizontalScrollBar()->value();
    QTreeView::scrollTo(index.siblingAtColumn(column), hint);
    horizontalScrollBar()->setValue(horizontal);
}

void PatientVisitGrid::updateGeometries() {
    QTreeView::updateGeometries();
    if (m_visitHeader && m_visitHeader->isVisible())
        placeVisitHeader(m_visitHeaderRow);
    // The visit band may reach further right than the patient columns: it can be scrolled to as well.
    const int bandRight = visitBandLeft() + header()->offset() + visitBandWidth();
    const int needed = bandRight - viewport()->width();
    if (needed > horizontalScrollBar()->maximum())
        horizontalScrollBar()->setRange(0, needed);
}

void PatientVisitGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!inVisitBand(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const int left = visitBandLeft();
    drawBranches(
        painter,
        QRect(-header()->offset(), option.rect.top(), left + header()->offset(), option.rect.height()),
        index);
    if (m_model->rowKind(index) == PatientVisitGridModel::RowKind::VisitCaption) {
        drawVisitCaptions(painter, option.rect);
        return;
    }
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c) {
        QStyleOptionViewItem cell = option;
        cell.rect = visitCellRect(option.rect, c);
        if (!cell.rect.intersects(viewport()->rect()))
            continue;
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selected)
            cell.state |= QStyle::State_Selected;
        const QModelIndex cellIndex = m_model->index(index.row(), c, index.parent());
        itemDelegateForIndex(cellIndex)->paint(painter, cell, cellIndex);
    }
    if (selected && hasFocus() && currentIndex().siblingAtColumn(0) == index) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(left, option.rect.top(), visitBandWidth(), option.rect.height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

void PatientVisitGrid::drawVisitCaptions(QPainter* painter, const QRect& row) const {
    // Drawn as the visit header draws itself, so the header lying over one of them looks the same.
    const int columns = int(m_model->shownColumns(pvl::kVisitBand).size());
    const int sorted = visitSortColumn();
    painter->save();
    painter->setFont(m_visitHeader->font());
    for (int c = 0; c < columns; ++c) {
        QStyleOptionHeader opt;
        opt.initFrom(m_visitHeader);
        opt.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        opt.orientation = Qt::Horizontal;
        opt.rect = visitCellRect(row, c);
        opt.section = c;
        opt.text = m_visitHeaderModel->headerData(c, Qt::Horizontal).toString();
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.position = columns == 1       ? QStyleOptionHeader::OnlyOneSection
                       : c == 0           ? QStyleOptionHeader::Beginning
                       : c == columns - 1 ? QStyleOptionHeader::End
                                          : QStyleOptionHeader::Middle;
        if (c == sorted)
            opt.sortIndicator = m_visitSortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_Header, &opt, painter, m_visitHeader);
    }
    painter->restore();
}

// --- mouse and header ----------------------------------------------------------------------------------

void PatientVisitGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The right button only opens the shortcut menu; it does not move the active row.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void PatientVisitGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void PatientVisitGrid::mouseMoveEvent(QMouseEvent* event) {
    // The visit header follows the mouse onto the caption row under it.
    if (event->buttons() == Qt::NoButton) {
        const QModelIndex under = indexAt(event->position().toPoint());
        const bool caption = m_model->rowKind(under) == PatientVisitGridModel::RowKind::VisitCaption;
        if (!caption || under.siblingAtColumn(0) != QModelIndex(m_visitHeaderRow))
            placeVisitHeader(caption ? under.siblingAtColumn(0) : QModelIndex());
    }
    QTreeView::mouseMoveEvent(event);
}

void PatientVisitGrid::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    placeVisitHeader(m_visitHeaderRow);
}

void PatientVisitGrid::onSectionMoved(int, int oldVisual, int newVisual) {
    // The model reorders its columns itself, so the header goes back to its natural order. A drop
    // among the slots that only the visit band uses lands on the last patient column.
    {
        const QSignalBlocker blocker(header());
        header()->moveSection(newVisual, oldVisual);
    }
    const int last = int(m_model->shownColumns(pvl::kPatientBand).size()) - 1;
    m_model->moveShownColumn(pvl::kPatientBand, oldVisual, std::min(newVisual, last));
    applyColumnWidths();
}

void PatientVisitGrid::onSectionResized(int logical, int, int newSize) {
    if (!m_applyingWidths && newSize > 0)
        m_model->setColumnWidth(pvl::kPatientBand, logical, mainlayout::toTwips(newSize));
}

} // namespace brevoro
