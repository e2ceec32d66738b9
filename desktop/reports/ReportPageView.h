#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QAbstractScrollArea>

namespace brevoro::report {

// The viewer's pages, one below the other on a grey ground. Only the pages in view are painted, each
// when it comes into view, so a long report shows its first page as soon as it is laid out. Pages are
// numbered from 1.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // The document stays the caller's; null shows no pages.
    void setDocument(const ReportDocument* document);
    int pageCount() const;
    // The page at the top of the view (0 without pages).
    int currentPage() const;
    void setCurrentPage(int page);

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
