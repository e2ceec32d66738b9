#include "desktop/reports/ReportEngine.h"

#include "common/Database.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportRenderer.h"

#include <QAtomicInt>

namespace brevoro::report {

ReportDocument makeReport(DbConnection& connection, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate) {
    ReportRows rows = readReportRows(connection, design.source, design.fields(),
                                     selectionOf(formula, design.source), design.order());
    return layoutReport(design, std::move(rows), printDate);
}

ReportDocument makeReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate) {
    static QAtomicInt serial;
    DbConnection connection(QStringLiteral("BrevoroReport%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.open(databasePath);
    return makeReport(connection, design, formula, printDate);
}

} // namespace brevoro::report
