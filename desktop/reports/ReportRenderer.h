#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QDate>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace brevoro::report {

// Lays out a report's rows on pages once: report header on the first page, page header and footer on
// every page ("Page N of M" and the print date), group headers and footers with their counts around the
// detail rows, a page break before a group that asks for one and wherever a band no longer fits. A
// group's header that asks for it stands again at the top of a page its group continues on, and a group
// header is never left alone at the foot of a page. The document keeps the rows.
ReportDocument layoutReport(const ReportTemplate& design, ReportRows rows, const QDate& printDate);

// Reads up to `count` more rows into `rows`; false once every row is read. Throws BrevoroError.
using RowSupply = std::function<bool(ReportRows& rows, int count)>;

// The same layout over rows that arrive as they are asked for: nothing is read or laid out yet; the
// document reads and lays out as far as a page asked of it needs (ReportDocument::layOutPages).
ReportDocument layoutReportAsRead(const ReportTemplate& design, const QStringList& fields, RowSupply supply,
                                  const QDate& printDate);

// The text shown when a report selects no rows.
QString noRecordsText();

// What a laid-out document holds: the design and rows it was made from, and where each band stands.
struct ReportDocumentData {
    // One band of one row at its place on a page.
    struct Placement {
        qint32 band; // index in design.bands; -1: the "no records" line
        qint32 row;  // -1: no row (page header and footer, report bands of an empty report)
        qint32 from; // the rows a count in the band counts: from to to, the last not included
        qint32 to;   // kAllRows: to the report's last row
        float top;   // points from the page's top
    };
    // A report header stands before any row is read, yet counts them all.
    static constexpr qint32 kAllRows = std::numeric_limits<qint32>::max();

    ReportTemplate design;
    Band noRecords;
    ReportRows rows;
    QDate printDate;
    std::vector<Placement> placements;
    std::vector<qsizetype> pageStarts; // page i: placements from pageStarts[i] to the next page's start

    // While rows remain to be read and laid out: where the layout stands and where they come from. Null
    // once every page is laid out.
    struct Progress;
    std::unique_ptr<Progress> progress;

    ReportDocumentData();
    ~ReportDocumentData();
};

} // namespace brevoro::report
