/*
 * Shows a report's pages in one column, with the scroll bars counting screen pixels. The current
 * page is not stored but worked out from the scroll position and the page stride, both of which
 * depend on the zoom. A change of document, zoom or size therefore recomputes the scroll ranges
 * before it moves to a page. Painting takes the pages already laid out and reads no further rows.
 */
#include "desktop/reports/ReportPageView.h"

#include "desktop/reports/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <limits>

namespace brevoro::report {

namespace {
constexpr int kGap = 12; // pixels around and between pages
constexpr qreal kZoomStep = 1.25;
} // namespace

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    setAccessibleName(QStringLiteral("Report pages"));
}

void ReportPageView::setDocument(const ReportDocument* document) {
    m_document = document;
    // Zero matches no real page, so a new document that also opens at page 1 is still announced.
    m_shownPage = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    noteCurrentPage();
}

int ReportPageView::pageCount() const {
    return m_document ? int(qMin<qsizetype>(m_document->pagesLaidOut(), std::numeric_limits<int>::max())) : 0;
}

qreal ReportPageView::scale() const {
    if (!m_document || m_document->pageSize().isEmpty())
        return 1;
    const QSizeF page = m_document->pageSize();
    // A viewport 636 pixels wide leaves 612 between the gaps, which is scale 1 for a 612-point
    // page. The floor of 1 keeps the scale positive in a tiny view.
    const qreal width = qMax(1, viewport()->width() - 2 * kGap) / page.width();
    switch (m_zoom) {
    case Zoom::FitWidth:
        return width;
    case Zoom::WholePage:
        return qMin(width, qMax(1, viewport()->height() - 2 * kGap) / page.height());
    case Zoom::Custom:
        return m_factor;
    }
    return 1;
}

QSizeF ReportPageView::pagePixels() const {
    return m_document ? m_document->pageSize() * scale() : QSizeF();
}

int ReportPageView::pageStride() const {
    // Rounding up keeps neighbouring sheets apart: 792 points at scale 1 give 804. The result is
    // at least 1 because callers divide by it.
    return qMax(1, int(std::ceil(pagePixels().height())) + kGap);
}

int ReportPageView::currentPage() const {
    if (pageCount() == 0)
        return 0;
    // The page that fills the top of the view; a page scrolled nearly out counts as the next one.
    const int y = verticalScrollBar()->value() + pageStride() / 3;
    // With a stride of 804, scroll position 535 is still page 1 (803 / 804 is 0), while 536 is
    // page 2.
    return qBound(1, y / pageStride() + 1, pageCount());
}

void ReportPageView::setCurrentPage(int page) {
    if (m_document && page > pageCount() && !m_document->isLaidOut()) {
        m_document->layOutPages(page);
        // The scroll range must grow before the move below, or setValue would stop at the old end.
        documentLaidOutFurther();
    }
    if (pageCount() == 0)
        return;
    page = qBound(1, page, pageCount());
    verticalScrollBar()->setValue((page - 1) * pageStride());
    noteCurrentPage();
}

void ReportPageView::setZoom(Zoom mode, qreal factor) {
    // Taken before the scale changes: position 804 is page 2 at stride 804, but would count as
    // page 3 at stride 408.
    const int page = currentPage();
    m_zoom = mode;
    m_factor = factor;
    updateScrollBars();
    setCurrentPage(page);
    viewport()->update();
}

void ReportPageView::fitToWidth() {
    setZoom(Zoom::FitWidth, m_factor);
}
void ReportPageView::fitInView() {
    setZoom(Zoom::WholePage, m_factor);
}
void ReportPageView::zoomIn() {
    // Starts from the scale in effect, so leaving a fit mode steps on from what is on screen.
    setZoom(Zoom::Custom, qMin(scale() * kZoomStep, 8.0));
}
void ReportPageView::zoomOut() {
    setZoom(Zoom::Custom, qMax(scale() / kZoomStep, 0.1));
}

void ReportPageView::updateScrollBars() {
    const QSizeF page = pagePixels();
    // Each stride holds the gap below its page; the extra one lies above the first page.
    const int contentHeight = pageCount() * pageStride() + kGap;
    const int contentWidth = int(std::ceil(page.width())) + 2 * kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
}

void ReportPageView::documentLaidOutFurther() {
    updateScrollBars();
    if (m_document && m_document->isLaidOut())
        viewport()->update();
}

void ReportPageView::noteCurrentPage() {
    const int page = currentPage();
    if (page != m_shownPage) {
        // Stored before the signal, so a slot that moves to this same page does not set it off
        // again.
        m_shownPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // At a custom zoom the page size does not follow the viewport, so the scroll position still
    // means the same place.
    if (m_zoom != Zoom::Custom)
        setCurrentPage(page);
}

void ReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    noteCurrentPage();
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    if (pageCount() == 0)
        return;
    QPainter painter(viewport());
    const QSizeF page = pagePixels();
    const int stride = pageStride();
    const int top = verticalScrollBar()->value();
    // Centres a page narrower than the view; a wider one starts at the gap and shifts with the
    // horizontal bar.
    const qreal left = qMax<qreal>(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const QRect dirty = event->rect();
    // Only the pages that cross the part of the view to be painted.
    const int first = qMax(0, (top + dirty.top() - kGap) / stride);
    // At stride 804, position 500 and a full repaint 600 pixels high, first is 488 / 804 = 0 and
    // last is 1099 / 804 = 1, so two pages are drawn.
    const int last = qMin(pageCount() - 1, (top + dirty.bottom()) / stride);
    for (int i = first; i <= last; ++i) {
        const QRectF sheet(left, kGap + i * stride - top, page.width(), page.height());
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(sheet, Qt::white);
        paintPageInto(painter, m_document->pageSoFar(i), m_document->pageSize(), sheet);
    }
}

} // namespace brevoro::report
