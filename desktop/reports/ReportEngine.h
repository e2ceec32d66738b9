#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QDate>

namespace brevoro {
class DbConnection;
}

namespace brevoro::report {

// Makes a report: reads the design's rows that the caller's selection formula selects and lays out every
// page. Throws BrevoroError for a formula the design cannot apply or a database failure.
ReportDocument makeReport(DbConnection& connection, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate);
// The same on a connection of the report's own to the database file (the report reads the file itself,
// as the program's data environment may be busy with its own result sets).
ReportDocument makeReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate);
// The same, with only the first page laid out: from the first page's rows, so that a viewer shows it at
// once. The document keeps its connection and reads the rest of the rows as its pages are asked for.
ReportDocument openReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate);

} // namespace brevoro::report
