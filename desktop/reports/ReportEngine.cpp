#include "desktop/reports/ReportEngine.h"

#include "common/Database.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportRenderer.h"

#include <QAtomicInt>

#include <memory>
#include <optional>

namespace brevoro::report {

namespace {

// A report's own connection and the statement it reads its rows from, for as long as rows remain.
struct OwnReader {
    explicit OwnReader(const QString& databasePath) : connection(nextConnectionName()) {
        connection.open(databasePath);
    }
    static QString nextConnectionName() {
        static QAtomicInt serial;
        return QStringLiteral("BrevoroReport%1").arg(serial.fetchAndAddRelaxed(1));
    }
    DbConnection connection;
    std::optional<ReportRowReader> reader; // goes before the connection it reads on
};

} // namespace

ReportDocument makeReport(DbConnection& connection, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate) {
    auto reader = std::make_shared<ReportRowReader>(connection, design.source, design.fields(),
                                                    selectionOf(formula, design.source), design.order());
    const ReportDocument document = layoutReportAsRead(
        design, design.fields(), [reader](ReportRows& rows, int count) { return reader->readMore(rows, count); },
        printDate);
    document.pageCount(); // every page, while the caller's connection is at hand
    return document;
}

ReportDocument makeReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate) {
    const ReportDocument document = openReport(databasePath, design, formula, printDate);
    document.pageCount();
    return document;
}

ReportDocument openReport(const QString& databasePath, const ReportTemplate& design, const QString& formula,
                          const QDate& printDate) {
    auto own = std::make_shared<OwnReader>(databasePath);
    own->reader.emplace(own->connection, design.source, design.fields(), selectionOf(formula, design.source),
                        design.order());
    // The connection closes with the document's last row, or with the document.
    auto supply = [own = std::move(own)](ReportRows& rows, int count) { return own->reader->readMore(rows, count); };
    const ReportDocument document = layoutReportAsRead(design, design.fields(), std::move(supply), printDate);
    document.layOutPages(1);
    return document;
}

} // namespace brevoro::report
