#include "desktop/reports/ReportPainter.h"

#include "common/Error.h"
#include "common/OwnerOnlyFile.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <vector>

namespace brevoro::report {

namespace {

// The fonts of a page's texts, made once per kind of text rather than once per text.
class PageFonts {
public:
    PageFonts(const QPaintDevice* device, qreal pointSizeScale) : m_device(device), m_scale(pointSizeScale) {}
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    const Entry& operator()(const PlacedText& t) {
        const auto key = std::pair{t.bold, t.fontSize};
        for (const auto& [k, entry] : m_entries)
            if (k == key)
                return entry;
        const QFont font = textFont(t, m_scale);
        m_entries.push_back({key, Entry{font, QFontMetricsF(font, m_device)}});
        return m_entries.back().second;
    }

private:
    const QPaintDevice* m_device;
    qreal m_scale;
    std::vector<std::pair<std::pair<bool, qreal>, Entry>> m_entries;
};

// One text in its place; the painter's unit is one point of the page. A text too long for its place is
// cut and ends in an ellipsis.
void paintText(QPainter& painter, const PlacedText& t, PageFonts& fonts) {
    const PageFonts::Entry& f = fonts(t);
    QString shown = t.text;
    qreal width = f.metrics.horizontalAdvance(shown);
    if (width > t.rect.width()) {
        shown = f.metrics.elidedText(t.text, Qt::ElideRight, t.rect.width());
        width = f.metrics.horizontalAdvance(shown);
    }
    const qreal x = t.alignRight ? t.rect.right() - width : t.rect.left();
    if (painter.font() != f.font)
        painter.setFont(f.font);
    painter.drawText(QPointF(x, t.rect.top() + f.metrics.ascent()), shown);
}

// Font sizes are given in points of the page; the painter's scale already maps a point to the device.
qreal pointSizeScaleOf(const QPaintDevice* device) {
    return 72.0 / device->logicalDpiY();
}

} // namespace

QFont textFont(const PlacedText& text, qreal pointSizeScale) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(text.bold);
    font.setPointSizeF(text.fontSize * pointSizeScale);
    return font;
}

namespace {
// A device of a printer's resolution, on which one unit is one point.
QFontMetricsF referenceMetrics(const PlacedText& text) {
    static const QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(600 / 0.0254));
        image.setDotsPerMeterY(int(600 / 0.0254));
        return image;
    }();
    return QFontMetricsF(textFont(text, pointSizeScaleOf(&reference)), &reference);
}
} // namespace

QString shownText(const PlacedText& text) {
    return referenceMetrics(text).elidedText(text.text, Qt::ElideRight, text.rect.width());
}

qreal shownWidth(const PlacedText& text) {
    return referenceMetrics(text).horizontalAdvance(shownText(text));
}

void paintPageInto(QPainter& painter, const ReportPage& page, const QSizeF& pageSize, const QRectF& target) {
    const qreal scale = qMin(target.width() / pageSize.width(), target.height() / pageSize.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black, 0.5));
    for (const QLineF& line : page.lines)
        painter.drawLine(line);
    PageFonts fonts(painter.device(), pointSizeScaleOf(painter.device()));
    for (const PlacedText& t : page.texts)
        paintText(painter, t, fonts);
    painter.restore();
}

void paintPage(QPainter& painter, const ReportPage& page, const QSizeF& pageSize) {
    const QPaintDevice* device = painter.device();
    const qreal scale = qMin(device->width() / pageSize.width(), device->height() / pageSize.height());
    const QSizeF size = pageSize * scale;
    paintPageInto(painter, page, pageSize,
                  QRectF(QPointF((device->width() - size.width()) / 2, (device->height() - size.height()) / 2),
                         size));
}

QPageLayout pageLayout(const ReportDocument& document) {
    const QSizeF size = document.pageSize();
    const bool landscape = size.width() > size.height();
    const QSizeF upright = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(upright, QPageSize::Point), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document, int first,
                   int last) {
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, document.page(i - 1), document.pageSize());
    }
}

std::pair<int, int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPage) {
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        if (printer.fromPage() > 0) {
            const int from = qBound(1, printer.fromPage(), pageCount);
            const int to = printer.toPage() > 0 ? qBound(from, printer.toPage(), pageCount) : pageCount;
            return {from, to};
        }
        break;
    case QPrinter::CurrentPage:
        if (currentPage >= 1 && currentPage <= pageCount)
            return {currentPage, currentPage};
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    return {1, pageCount};
}

void printDocument(QPrinter& printer, const ReportDocument& document, int currentPage) {
    const int count = int(document.pageCount());
    if (count == 0)
        return;
    const auto [first, last] = pagesToPrint(printer, count, currentPage);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paintDocument(painter, printer, document, first, last);
    painter.end();
}

bool writePdf(const ReportDocument& document, const QString& path) {
    const int pages = int(document.pageCount());
    const auto paintInto = [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Brevoro"));
        writer.setPageLayout(pageLayout(document));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        if (pages > 0)
            paintDocument(painter, writer, document, 1, pages);
        return painter.end();
    };
    // The pages name patients, their birth dates and diagnoses: the file is the owner's alone whatever
    // the umask, written beside the path and renamed over it, so that a file already there is replaced by
    // a private one and a failed write leaves it as it was.
    try {
        ownerfile::writeAtomically(path, paintInto, QStringLiteral("report"));
    } catch (const BrevoroError&) {
        return false;
    }
    return true;
}

} // namespace brevoro::report
