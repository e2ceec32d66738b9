#pragma once

#include "desktop/reports/ReportLayout.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace brevoro::report {

// Paints laid-out pages: preview, printer and PDF all show the same pages. A page is scaled to fit the
// device's paper, centred; texts too long for their place end in an ellipsis.
void paintPage(QPainter& painter, const ReportPage& page, const QSizeF& pageSize);
// Every page of the document on the device, one sheet each (the painter must be active on it).
void paintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document);
// Prints to a printer set up by the caller (the preview's printer too).
void printDocument(QPrinter& printer, const ReportDocument& document);
// Writes the document as a PDF file; false when the file cannot be written.
bool writePdf(const ReportDocument& document, const QString& path);

} // namespace brevoro::report
