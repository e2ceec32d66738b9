#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QAbstractScrollArea>

namespace brevoro::report {

// The viewer's pages, one below the other on a grey ground. Only the pages in view are painted, each
// when it comes into view, so a long report shows its first page as soon as it is laid out. The view
// shows the pages laid out so far; a move to a page beyond them lays out as far as that page. Pages are
// numbered from 1.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // The document stays the caller's; null shows no pages.
    void setDocument(const ReportDocument* document);
    // The pages shown: those laid out so far.
    int pageCount() const;
    // The page at the top of the view (0 without pages).
    int currentPage() const;
    // Lays out as far as the page first when it is not yet (BrevoroError); beyond the last, the last.
    void setCurrentPage(int page);
    // More of the document was laid out: its new pages can be scrolled to, and once it is whole, the
    // pages in view show their count of pages.
    void documentLaidOutFurther();

    enum class Zoom { FitWidth, WholePage, Custom };
    Zoom zoomMode() const { return m_zoom; }
    void fitToWidth();
    void fitInView();
    void zoomIn();
    void zoomOut();
    // Screen pixels per point of the page.
    qreal scale() const;

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pagePixels() const;
    int pageStride() const; // a page's height and the gap below it
    void updateScrollBars();
    void setZoom(Zoom mode, qreal factor);
    void noteCurrentPage();

    const ReportDocument* m_document = nullptr;
    Zoom m_zoom = Zoom::FitWidth;
    qreal m_factor = 1; // Custom: pixels per point
    int m_shownPage = 0;
};

} // namespace brevoro::report
