#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QDate>

namespace brevoro::report {

// Lays out a report's rows on pages once: report header on the first page, page header and footer on
// every page ("Page N of M" and the print date), group headers and footers with their counts around the
// detail rows, a page break before a group that asks for one and wherever a band no longer fits. A
// group's header that asks for it stands again at the top of a page its group continues on, and a group
// header is never left alone at the foot of a page.
ReportDocument layoutReport(const ReportTemplate& design, const ReportRows& rows, const QDate& printDate);

// The text shown when a report selects no rows.
QString noRecordsText();

} // namespace brevoro::report
