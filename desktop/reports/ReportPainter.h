#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QFont>

class QPainter;
class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;

namespace brevoro::report {

// Paints laid-out pages: the viewer, the printer and PDF all show the same pages. Texts too long for
// their place end in an ellipsis.

// The font a text is painted in; pointSizeScale turns the page's points into the device's font points.
QFont textFont(const PlacedText& text, qreal pointSizeScale = 1);
// The text as a page shows it: whole when it fits its place, else cut and ended with an ellipsis.
// Measured on a device of high resolution, so that it holds for the printer and PDF alike.
QString shownText(const PlacedText& text);
// The width in points that the shown text takes.
qreal shownWidth(const PlacedText& text);

// Paints a page into target (device units) on the painter's device, a point of the page scaled to fit.
void paintPageInto(QPainter& painter, const ReportPage& page, const QSizeF& pageSize, const QRectF& target);
// Paints a page on the whole of the painter's device, scaled to fit its paper and centred.
void paintPage(QPainter& painter, const ReportPage& page, const QSizeF& pageSize);
// The paper the document is laid out for: its size upright, turned when the page is wider than tall,
// without margins.
QPageLayout pageLayout(const ReportDocument& document);
// Pages first to last (from 1) of the document on the device, one sheet each (the painter must be
// active on it).
void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document, int first,
                   int last);
// The pages a printer set up in the print dialog asks for (every page, a range or the current page),
// as first and last page from 1, within the document.
std::pair<int, int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPage);
// Prints the pages the printer asks for to a printer set up by the caller.
void printDocument(QPrinter& printer, const ReportDocument& document, int currentPage = 1);
// Writes the document as a PDF file, the owner's alone; false when the file cannot be written.
bool writePdf(const ReportDocument& document, const QString& path);

} // namespace brevoro::report
