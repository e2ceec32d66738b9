#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QDate>

namespace brevoro {
class DbConnection;
}

namespace brevoro::report {

// Makes a report: reads the design's rows that the caller's selection formula selects and lays them out.
// Throws BrevoroError for a formula the design cannot apply or a database failure.
ReportDocument makeReport(DbConnection& connection, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate);
// The same on a connection of the report's own to the database file (the report reads the file itself,
// as the program's data environment may be busy with its own result sets).
ReportDocument makeReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate);

} // namespace brevoro::report
