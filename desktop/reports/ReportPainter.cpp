#include "desktop/reports/ReportPainter.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace brevoro::report {

void paintPage(QPainter& painter, const ReportPage& page, const QSizeF& pageSize) {
    QPaintDevice* device = painter.device();
    const qreal scale = qMin(device->width() / pageSize.width(), device->height() / pageSize.height());
    painter.save();
    painter.translate((device->width() - pageSize.width() * scale) / 2,
                      (device->height() - pageSize.height() * scale) / 2);
    painter.scale(scale, scale);
    // One painter unit is now one point; a font of s points must measure s units on this device.
    const qreal pointsPerUnit = 72.0 / device->logicalDpiY();
    painter.setPen(QPen(Qt::black, 0.5));
    for (const QLineF& line : page.lines)
        painter.drawLine(line);
    QFont font(QStringLiteral("Sans Serif"));
    for (const PlacedText& t : page.texts) {
        font.setBold(t.bold);
        font.setPointSizeF(t.fontSize * pointsPerUnit);
        painter.setFont(font);
        const QFontMetricsF metrics(font, device);
        const QString shown = metrics.elidedText(t.text, Qt::ElideRight, t.rect.width());
        painter.drawText(t.rect,
                         (t.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                         shown);
    }
    painter.restore();
}

void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document) {
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, document.pages[i], document.pageSize);
    }
}

void printDocument(QPrinter& printer, const ReportDocument& document) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paintDocument(painter, printer, document);
    painter.end();
}

bool writePdf(const ReportDocument& document, const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Brevoro"));
    writer.setPageSize(QPageSize(document.pageSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintDocument(painter, writer, document);
    return painter.end();
}

} // namespace brevoro::report
