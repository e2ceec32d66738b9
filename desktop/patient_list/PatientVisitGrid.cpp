/*
 * Shows patients and their visits in one flat table, where a patient's row can be followed by a
 * caption row and visit rows with columns of their own. The table view lays out and paints the
 * patient rows; for the visit band, rectangles, hit tests, scrolling and painting are worked out
 * here from the model's widths. One real header widget serves the caption rows: it is laid over
 * the caption under the mouse, and the painted captions look the same. Column order, widths and
 * expansion are kept in the model, so a change goes there first and the headers are then brought
 * back in line with it.
 */
#include "desktop/patient_list/PatientVisitGrid.h"

#include "common/ColumnNames.h"
#include "desktop/patient_list/MainWindowLayout.h"
#include "desktop/patient_list/PatientVisitLayout.h"
#include "desktop/patient_list/VisitHeaderModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace brevoro {

namespace pvl = patientvisitlayout;
using RowKind = PatientVisitGridModel::RowKind;

namespace {
// In pixels. The table view takes the room left of its rows from the strip's size hint, so this is
// also how far the patient columns are moved in.
constexpr int kBranchWidth = 16;

// Paints the patient rows; the grid paints the visit band's rows itself, in their own columns.
class BandDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Leaves caption and visit rows blank, because the table would put their values into the
    // patient columns' rectangles. The grid's paintEvent fills those rows afterwards.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.data(PatientVisitGridModel::RowKindRole).toInt() == int(RowKind::Patient))
            QStyledItemDelegate::paint(painter, option, index);
    }
    // Passes by the row test in paint. The caller supplies a rectangle from visitCellRect, so the
    // ordinary item painting lands in the visit band's columns.
    void paintVisitCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyledItemDelegate::paint(painter, option, index);
    }
};
} // namespace

// The strip left of the rows: each patient's expand arrow. A click on it shows or hides the patient's
// visits; it never selects a row (the table's row header would).
class BranchStrip : public QHeaderView {
public:
    // Runs while the grid's own constructor is still at work, so it only keeps the reference; the
    // model is asked for later, when painting or clicking.
    explicit BranchStrip(PatientVisitGrid& grid) : QHeaderView(Qt::Vertical, &grid), m_grid(grid) {
        setObjectName(QStringLiteral("branchStrip"));
        setSectionResizeMode(QHeaderView::Fixed);
        // The table view selects a row when its vertical header reports a pressed section, and
        // sections that are not clickable do not report one.
        setSectionsClickable(false);
        setHighlightSections(false);
        // Lowers the floor the style would otherwise set for section sizes, so it does not stand
        // in the way of the height from updateRowHeight.
        setMinimumSectionSize(1);
    }
    QSize sizeHint() const override { return {kBranchWidth, 0}; }

protected:
    // Every row gets the grey ground first. The arrow follows only for a patient with visits to
    // show, so caption and visit rows stay plain.
    void paintSection(QPainter* painter, const QRect& rect, int row) const override {
        painter->fillRect(rect, colornumber::toColor(colornumber::kGridGrey));
        const PatientVisitGridModel& model = m_grid.gridModel();
        if (model.rowKind(row) != RowKind::Patient)
            return;
        const QModelIndex patient = model.index(row, 0);
        const qint64 id = model.patientIdAt(patient);
        if (!model.hasShownVisits(id))
            return;
        // A small triangle: pointing right while the visits are hidden, down while they show.
        const QPointF c = QRectF(rect).center();
        // A quarter of the shorter side. In a section 16 wide and 21 high r is 4: the open arrow
        // is 8 across and reaches from 2 above the centre to 4 below it.
        const qreal r = qMin(rect.width(), rect.height()) / 4.0;
        const bool open = model.isExpanded(id);
        const QPolygonF arrow = open ? QPolygonF({c + QPointF(-r, -r / 2), c + QPointF(r, -r / 2), c + QPointF(0, r)})
                                     : QPolygonF({c + QPointF(-r / 2, -r), c + QPointF(r, 0), c + QPointF(-r / 2, r)});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x40, 0x40, 0x40));
        painter->drawPolygon(arrow);
        painter->restore();
    }
    // Acts on the press and does not call the base class, so no header gesture begins. Below the
    // last row logicalIndexAt gives -1, which is ignored; a caption or visit row is turned away in
    // toggleRow.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            const int row = logicalIndexAt(event->position().toPoint());
            if (row >= 0)
                m_grid.toggleRow(row);
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    // The second press of a double click arrives here and not as a press, so a quick double click
    // toggles the patient once.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    PatientVisitGrid& m_grid;
};

// Members are initialised in the order of their declaration, and the visit header's model is built
// from m_model, so m_model has to be declared before it. m_visitHeader stays null until
// makeVisitHeader runs, which is why updateGeometries tests the pointer.
PatientVisitGrid::PatientVisitGrid(QWidget* parent)
    : QTableView(parent), m_model(new PatientVisitGridModel(this)),
      m_visitHeaderModel(new VisitHeaderModel(*m_model, this)), m_visitHeader(nullptr) {
    setVerticalHeader(new BranchStrip(*this));
    setModel(m_model);
    // paintVisitBandRow casts the item delegate to BandDelegate without a check, so no other kind
    // of delegate may be set on this grid.
    setItemDelegate(new BandDelegate(this));
    m_visitHeader = makeVisitHeader();
    // Without tracking, moves with no button held are not reported, and mouseMoveEvent needs them
    // to bring the visit header to the caption under the mouse.
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    // updateGeometries sets the scroll bar's range in pixels, and visitBandLeft subtracts the
    // offset in pixels; the scroll bar counts in that unit only in this mode.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No context menu event is handled here; mouseReleaseEvent emits rightClicked instead.
    setContextMenuPolicy(Qt::NoContextMenu);
    header()->setObjectName(QStringLiteral("patientBandHeader"));
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    updateRowHeight();
    connect(header(), &QHeaderView::sectionMoved, this, &PatientVisitGrid::onSectionMoved);
    connect(header(), &QHeaderView::sectionResized, this, &PatientVisitGrid::onSectionResized);
    // After a reset the old sort keys and the caption's index no longer hold. The visit header's
    // model is reset before applyColumnWidths, because that ends in applyVisitHeader, which
    // resizes as many sections as the header has by then.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_patientSortKey.clear();
        m_visitSortKey.clear();
        m_visitHeaderModel->reset();
        applyColumnWidths();
        placeVisitHeader({});
    });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { applyColumnWidths(); });
    // Patient band changes are passed over here; onSectionMoved reapplies those widths itself. For
    // the visit band, updateGeometries has to run as well, since the band's width decides how far
    // the grid can scroll.
    connect(m_model, &PatientVisitGridModel::bandLayoutChanged, this, [this](int band) {
        if (band != pvl::kVisitBand)
            return;
        m_visitHeaderModel->captionsChanged();
        applyVisitHeader();
        updateGeometries();
        viewport()->update();
    });
    // Rows that move or go take the header's caption row with them (a folded one hides it).
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { placeVisitHeader(m_visitHeaderRow); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { placeVisitHeader(m_visitHeaderRow); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { placeVisitHeader(m_visitHeaderRow); });
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments, which
    // repaints the whole viewport.
    connect(m_model, &PatientVisitGridModel::valuesChanged, viewport(), qOverload<>(&QWidget::update));
}

PatientVisitGrid::~PatientVisitGrid() = default;

QHeaderView* PatientVisitGrid::header() const {
    return horizontalHeader();
}

QHeaderView* PatientVisitGrid::branchStrip() const {
    return verticalHeader();
}

// Row height comes from the font and from the style's check box size, so either change calls for a
// new one.
void PatientVisitGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateRowHeight();
}

void PatientVisitGrid::updateRowHeight() {
    // Every row is one line high, as tall as a line of the grid's font or a check box, whichever is more.
    const int line = qMax(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight));
    // Six pixels are left around the line: with a font 16 high and a check box of 13, rows are 22
    // high.
    verticalHeader()->setDefaultSectionSize(line + 6);
}

void PatientVisitGrid::applyRowVisibility() {
    m_model->applyRowRules();
}

// While m_applyingWidths is set, onSectionResized ignores the resizes made here. Otherwise a width
// that shownWidth had raised to fit a date would be stored in the model as if the user had chosen
// it.
void PatientVisitGrid::applyColumnWidths() {
    m_applyingWidths = true;
    const int patientColumns = int(m_model->shownColumns(pvl::kPatientBand).size());
    // Slots beyond the patient band exist only for the visit band's columns: no patient header there.
    for (int slot = 0; slot < m_model->columnCount(); ++slot) {
        // Set for every slot in both directions: with 5 patient columns among 8 slots, 5 to 7 are
        // hidden, and if the band later grows to 7 columns, 5 and 6 show again.
        setColumnHidden(slot, slot >= patientColumns);
        if (slot < patientColumns)
            setColumnWidth(slot, shownWidth(pvl::kPatientBand, slot));
    }
    m_applyingWidths = false;
    applyVisitHeader();
}

// The visit header's sections and the painted visit cells both take their widths from here, so
// they line up. At 15 twips to the pixel a stored 1200 gives 80; if a date needs 84, the answer is
// 84 and the model keeps 1200.
int PatientVisitGrid::shownWidth(int band, int column) const {
    const int width = mainlayout::toPixels(m_model->columnWidth(band, column));
    const QList<GridColumn>& shown = m_model->shownColumns(band);
    if (column < 0 || column >= shown.size())
        return width;
    // The widths were laid out for another font: a column of fixed-form values (the gender word, dates,
    // dates with times, a telephone number in its usual form) is never shown narrower than its longest
    // value, so none is cut. The layout keeps its own width.
    const QString& key = shown[column].key;
    // Stays empty for a column without a fixed form, which then keeps its laid-out width even if
    // that cuts a value.
    QString longest;
    if (key == pvl::kDisplayGender)
        longest = genderWord(QStringLiteral("U"));
    else if (key.endsWith(QStringLiteral("_SD"), Qt::CaseInsensitive))
        longest = QStringLiteral("00/00/0000");
    else if (key.endsWith(QStringLiteral("_DT"), Qt::CaseInsensitive))
        longest = QStringLiteral("00/00/0000 00:00:00 PM");
    else if (key == col::Phone_NV)
        longest = QStringLiteral("(000) 000-0000");
    if (longest.isEmpty())
        return width;
    // Item text is drawn with this margin at both sides. With a margin of 3 and a text 70 wide,
    // the column gets at least 70 + 6 + 2 = 78 pixels.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return qMax(width, fontMetrics().horizontalAdvance(longest) + 2 * margin + 2);
}

// Reduced to column 0, so that rows can be compared and looked up whichever cell is current.
// Invalid when nothing is current.
QModelIndex PatientVisitGrid::activeRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

// Selects the current row again without moving the current index. Nothing happens without a
// current row, or when the model's flags do not let it be selected.
void PatientVisitGrid::selectActiveRow() {
    const QModelIndex row = activeRow();
    if (row.isValid() && (m_model->flags(row) & Qt::ItemIsSelectable))
        selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Moves the current index and the selection in one step, so the highlighted row and the row the
// keys start from do not come apart.
void PatientVisitGrid::activate(const QModelIndex& index) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- showing and hiding visits -------------------------------------------------------------------------

void PatientVisitGrid::expand(const QModelIndex& patientRow) {
    // patientIdAt also answers for a visit row, so without this test a visit's index would expand
    // its patient.
    if (m_model->rowKind(patientRow) == RowKind::Patient)
        m_model->setExpanded(m_model->patientIdAt(patientRow), true);
}

void PatientVisitGrid::collapse(const QModelIndex& patientRow) {
    if (m_model->rowKind(patientRow) != RowKind::Patient)
        return;
    const qint64 patientId = m_model->patientIdAt(patientRow);
    // The active row stays with the patient whose visits fold away.
    const QModelIndex active = activeRow();
    // Has to happen before setExpanded, while the visit's row can still be recognised. A current
    // row that belongs to another patient is left where it is.
    if (m_model->rowKind(active) == RowKind::Visit && m_model->patientIdAt(active) == patientId)
        activate(patientRow.siblingAtColumn(currentIndex().column()));
    m_model->setExpanded(patientId, false);
}

bool PatientVisitGrid::isExpanded(const QModelIndex& patientRow) const {
    return m_model->rowKind(patientRow) == RowKind::Patient &&
           m_model->isExpanded(m_model->patientIdAt(patientRow));
}

void PatientVisitGrid::expandPatient(qint64 patientId) {
    m_model->setExpanded(patientId, true);
}

void PatientVisitGrid::expandAll() {
    m_model->expandAll();
}

void PatientVisitGrid::collapseAll() {
    m_model->collapseAll();
    // With every patient folded there is no caption row left for the header to lie on.
    placeVisitHeader({});
}

// Goes through collapse and not straight to the model, so that a current visit row hands over to
// its patient before it folds away.
void PatientVisitGrid::toggleRow(int row) {
    const QModelIndex patient = m_model->index(row, 0);
    if (m_model->rowKind(patient) != RowKind::Patient)
        return;
    if (isExpanded(patient))
        collapse(patient);
    else
        expand(patient);
}

// Patients and visits are remembered by id, because row indexes do not outlive a model reset.
PatientVisitGrid::ViewState PatientVisitGrid::saveViewState() const {
    ViewState state;
    state.expandedPatients = m_model->expandedPatients();
    const QModelIndex active = activeRow();
    state.activePatient = m_model->patientIdAt(active);
    state.activeVisit = m_model->visitIdAt(active);
    return state;
}

// Expansion comes first, so that a saved visit's row can be on show when it is made current. An id
// that no longer gives a valid index leaves the current row as it is.
void PatientVisitGrid::restoreViewState(const ViewState& state) {
    m_model->setExpandedPatients(state.expandedPatients);
    const QModelIndex active = state.activeVisit ? m_model->visitIndex(*state.activeVisit)
                                                 : m_model->patientIndex(state.activePatient);
    if (active.isValid())
        activate(active);
}

// --- keys ---------------------------------------------------------------------------------------------

void PatientVisitGrid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex active = activeRow();
    const RowKind kind = m_model->rowKind(active);
    // With nothing current the column is -1, which becomes 0.
    const int column = qMax(0, currentIndex().column());
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        // Right shows a patient's visits, and on a patient whose visits show goes to the first of them.
        if (kind == RowKind::Patient && m_model->hasShownVisits(m_model->patientIdAt(active))) {
            // The caption row lies between: for a patient in row 4 the caption is row 5 and the
            // first visit row 6, hence the step of 2. Plus on a patient already expanded changes
            // nothing but is still used up here.
            if (!isExpanded(active))
                expand(active);
            else if (event->key() == Qt::Key_Right)
                activate(m_model->index(active.row() + 2, column));
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        // Left goes from a visit to its patient, and on a patient hides its visits.
        if (kind == RowKind::Visit) {
            activate(m_model->patientIndex(m_model->patientIdAt(active), column));
            event->accept();
            return;
        }
        if (kind == RowKind::Patient && isExpanded(active)) {
            collapse(active);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used up above get the table's own handling, for instance Right on a patient without
    // visits to show. Its cursor keys come back through moveCursor.
    QTableView::keyPressEvent(event);
}

QModelIndex PatientVisitGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    // A caption row is a header: the keys pass over it to the row beyond, in the direction they went.
    if (m_model->rowKind(next) == RowKind::VisitCaption) {
        const int from = currentIndex().row();
        // Down from a patient in row 4 lands on the caption in row 5 and is sent on to 6; Up from
        // 6 lands on 5 and is sent on to 4. One step is enough, since a caption has its patient
        // above it and a visit below.
        const int step = next.row() < from ? -1 : 1;
        next = m_model->index(next.row() + step, next.column());
    }
    return next;
}

// --- the visit band's headers ------------------------------------------------------------------------

QHeaderView* PatientVisitGrid::visitHeader(qint64 patientId) {
    const QModelIndex caption = m_model->captionIndex(patientId);
    if (!caption.isValid())
        return nullptr;
    // Moves the one shared header, so a pointer returned earlier for another patient now shows
    // this patient's caption. The result is null when the caption row is out of view.
    placeVisitHeader(caption);
    return m_visitHeader->isVisible() ? m_visitHeader : nullptr;
}

// Lays the visit header over a caption row, or hides it when the index is invalid, of another kind
// or scrolled out of view. Hiding also forgets the row, so scrolling back does not bring the
// header up again; the mouse or visitHeader has to name the row anew.
void PatientVisitGrid::placeVisitHeader(const QModelIndex& caption) {
    const QRect rect = m_model->rowKind(caption) == RowKind::VisitCaption
                           ? visualRect(caption)
                           : QRect();
    if (!rect.isValid() || !rect.intersects(viewport()->rect())) {
        m_visitHeaderRow = QPersistentModelIndex();
        m_visitHeader->hide();
        return;
    }
    m_visitHeaderRow = caption;
    m_visitHeader->setGeometry(rect);
    // The widget as a whole already moves with the sideways scroll through visitBandLeft, so its
    // sections must not be shifted a second time.
    m_visitHeader->setOffset(0);
    m_visitHeader->show();
}

QHeaderView* PatientVisitGrid::makeVisitHeader() {
    // A child of the viewport, so its geometry is in the same coordinates as visualRect and it is
    // clipped with the rows.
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
    // A click is only passed on; the rows are not sorted until sortVisitsBy is called.
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { emit visitHeaderClicked(logical); });
    return h;
}

void PatientVisitGrid::applyVisitHeader() {
    // Resizing a section would otherwise reach onVisitSectionResized and store the raised widths
    // in the model.
    const QSignalBlocker blocker(m_visitHeader);
    for (int c = 0; c < m_visitHeader->count(); ++c)
        m_visitHeader->resizeSection(c, shownWidth(pvl::kVisitBand, c));
    // Column -1, for unsorted visits or a sort column that is not shown, leaves no section with an
    // arrow.
    m_visitHeader->setSortIndicator(visitSortColumn(), m_visitSortOrder);
    viewport()->update(); // the caption rows are drawn from the same settings
}

// The sort is remembered by key, because a column's position changes when the user drags it.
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
    // Worked out before the key is replaced, since it compares the clicked column with the one
    // sorted by until now. Three clicks on one column give ascending, descending, ascending; a
    // click on another begins with ascending.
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
    // Reads the key and order just set, so it has to come after them; it moves the arrow on the
    // header and on the painted captions.
    applyVisitHeader();
}

void PatientVisitGrid::onVisitSectionMoved(int oldVisual, int newVisual) {
    // The model reorders the band itself, so the header goes back to its natural order.
    {
        // Without the blocker, moving the section back would emit sectionMoved and run this method
        // again.
        const QSignalBlocker blocker(m_visitHeader);
        m_visitHeader->moveSection(newVisual, oldVisual);
    }
    // After a drag from 0 to 2 the header has gone back to its old order and the model is told 0
    // and 2. Header position and model column thus stay the same number, as the painted captions
    // and visitCellRect need.
    m_model->moveShownColumn(pvl::kVisitBand, oldVisual, newVisual);
}

void PatientVisitGrid::onVisitSectionResized(int logical, int newSize) {
    // A size of zero is not a width to keep; stored, it would leave the column without a width of
    // its own.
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
    return kind == RowKind::Visit || kind == RowKind::VisitCaption;
}

int PatientVisitGrid::visitBandLeft() const {
    // Visit rows stand a step in from their patient, and scroll sideways with the patient columns.
    return kVisitIndent - header()->offset();
}

int PatientVisitGrid::visitBandWidth() const {
    int width = 0;
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c)
        width += shownWidth(pvl::kVisitBand, c);
    return width;
}

// Adds up the widths before the column: with the band's left edge at 20 and widths of 80 and 60,
// column 2 begins at 160. The left edge can be negative when scrolled.
QRect PatientVisitGrid::visitCellRect(const QRect& row, int column) const {
    int x = visitBandLeft();
    for (int c = 0; c < column; ++c)
        x += shownWidth(pvl::kVisitBand, c);
    return QRect(x, row.top(), shownWidth(pvl::kVisitBand, column),
                 row.height());
}

// Searches in the order seen on screen but returns the logical index. With no section shown it
// gives -1, and scrollTo then does nothing.
int PatientVisitGrid::firstShownPatientColumn() const {
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// As wide as the viewport and not the columns, so that the background also covers the ground
// beside the band. A row out of range, such as the -1 from rowAt, gives an empty rectangle.
QRect PatientVisitGrid::rowRect(int row) const {
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

// For a caption row the answer is the whole band whatever the column, which placeVisitHeader uses
// as the header's geometry. For a visit row it is the single cell in the band's own columns.
QRect PatientVisitGrid::visualRect(const QModelIndex& index) const {
    if (!inVisitBand(index))
        return QTableView::visualRect(index);
    const QRect row = rowRect(index.row());
    if (!row.isValid())
        return {};
    if (m_model->rowKind(index) == RowKind::VisitCaption)
        return QRect(visitBandLeft(), row.top(), visitBandWidth(), row.height());
    return visitCellRect(row, index.column());
}

QModelIndex PatientVisitGrid::indexAt(const QPoint& point) const {
    const int row = rowAt(point.y());
    const QModelIndex first = m_model->index(row, 0);
    if (!inVisitBand(first))
        return QTableView::indexAt(point);
    if (point.x() < visitBandLeft())
        return first; // the step left of the band
    // A point right of the band's last column is in no cell and gives an invalid index, while the
    // step on the left counts as the row's first cell.
    const QRect rect = rowRect(row);
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c)
        if (visitCellRect(rect, c).contains(point))
            return m_model->index(row, c);
    return {};
}

void PatientVisitGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!inVisitBand(index)) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Only vertically: the visit band does not follow the patient columns.
    const int column = firstShownPatientColumn();
    if (column < 0)
        return;
    const int horizontal = horizontalScrollBar()->value();
    // A visit's own column may be a slot hidden from the patient header, and the table does not
    // scroll to a hidden cell, so a shown cell of the same row is used. Its sideways movement is
    // then undone.
    QTableView::scrollTo(index.siblingAtColumn(column), hint);
    horizontalScrollBar()->setValue(horizontal);
}

void PatientVisitGrid::updateGeometries() {
    // The base class sets the scroll bars afresh from the patient columns, so the widening at the
    // end has to follow it each time.
    QTableView::updateGeometries();
    // The table's corner button selects every row: not a command of this list, so it is not shown.
    if (QAbstractButton* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        corner && corner->isVisible())
        corner->hide();
    if (m_visitHeader && m_visitHeader->isVisible())
        placeVisitHeader(m_visitHeaderRow);
    // The visit band may reach further right than the patient columns: it can be scrolled to as well.
    const int bandRight = kVisitIndent + visitBandWidth();
    // A band ending at 900 in a viewport 700 wide needs 200: a maximum of 150 is raised to that,
    // while one of 300 stays, so the patient columns remain within reach.
    const int needed = bandRight - viewport()->width();
    if (needed > horizontalScrollBar()->maximum())
        horizontalScrollBar()->setRange(0, needed);
}

// --- painting ---------------------------------------------------------------------------------------

void PatientVisitGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The table painted the patient rows; the visit band's rows are painted in their own columns.
    const int first = rowAt(event->rect().top());
    // rowAt gives -1 below the last row. If the exposed area begins there, no row needs painting;
    // if only its lower edge is there, painting runs to the last row.
    if (first < 0)
        return;
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = m_model->rowCount() - 1;
    // Opened only after the base class has finished with its own painter, since a widget can have
    // just one active at a time.
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row)
        if (inVisitBand(m_model->index(row, 0)))
            paintVisitBandRow(&painter, row);
}

void PatientVisitGrid::paintVisitBandRow(QPainter* painter, int row) const {
    const QRect rect = rowRect(row);
    painter->fillRect(rect, colornumber::toColor(colornumber::kGridGrey));
    if (m_model->rowKind(row) == RowKind::VisitCaption) {
        drawVisitCaptions(painter, rect);
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = m_model->index(row, 0);
    // Selection goes by whole rows, so the first column answers for all of them.
    const bool selected = selectionModel() && selectionModel()->isSelected(first);
    const auto* delegate = static_cast<const BandDelegate*>(itemDelegate());
    for (int c = 0; c < m_model->shownColumns(pvl::kVisitBand).size(); ++c) {
        QStyleOptionViewItem cell = option;
        cell.rect = visitCellRect(rect, c);
        if (!cell.rect.intersects(viewport()->rect()))
            continue;
        // The option was filled for the view as a whole, so its selection and focus flags say
        // nothing about this row. Selection is set again from the row itself, and focus is drawn
        // once below, around the full band.
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selected)
            cell.state |= QStyle::State_Selected;
        delegate->paintVisitCell(painter, cell, m_model->index(row, c));
    }
    if (selected && hasFocus() && currentIndex().row() == row) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(visitBandLeft(), rect.top(), visitBandWidth(), rect.height());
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
        // A header view also draws SortDown for ascending order, so the arrow does not flip when
        // the real header comes to lie over the caption.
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
    QTableView::mousePressEvent(event);
}

void PatientVisitGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // In screen coordinates, as a popup menu needs its position.
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void PatientVisitGrid::mouseMoveEvent(QMouseEvent* event) {
    // The visit header follows the mouse onto the caption row under it.
    if (event->buttons() == Qt::NoButton) {
        // With a button held the header stays where it is, so a drag does not move it to another
        // caption.
        const QModelIndex under = indexAt(event->position().toPoint());
        const bool caption = m_model->rowKind(under) == RowKind::VisitCaption;
        // Compared by the row's first column, so moving along one caption does not place the
        // header again. Moving off onto any other row hides it.
        if (!caption || under.siblingAtColumn(0) != QModelIndex(m_visitHeaderRow))
            placeVisitHeader(caption ? under.siblingAtColumn(0) : QModelIndex());
    }
    QTableView::mouseMoveEvent(event);
}

void PatientVisitGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Placed afresh once the rows have their new positions, and hidden if its caption has left the
    // view.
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
    // With 5 patient columns the last is 4, so a drop at position 6 is passed on as a move to 4.
    m_model->moveShownColumn(pvl::kPatientBand, oldVisual, std::min(newVisual, last));
    // The slots kept their old widths while the columns in them changed, so each slot takes the
    // width of the column it now holds.
    applyColumnWidths();
}

void PatientVisitGrid::onSectionResized(int logical, int, int newSize) {
    // Keeps out two resizes that are not the user's: those made by applyColumnWidths, and the size
    // of 0 reported when a section is hidden.
    if (!m_applyingWidths && newSize > 0)
        m_model->setColumnWidth(pvl::kPatientBand, logical, mainlayout::toTwips(newSize));
}

} // namespace brevoro
