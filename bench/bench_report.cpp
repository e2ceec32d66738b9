// How long a charge report over many charges takes to make (query and layout), beside the query alone,
// which is the floor. Painting to PDF is timed apart, as a viewer pays for it page by page. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report [charges]
#include "common/Database.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportPainter.h"
#include "desktop/reports/ReportTemplates.h"
#include "support/FixtureDb.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace brevoro;
using namespace brevoro::report;

namespace {

// Five charges per visit, two visits per patient, codes spread over the installed code set.
void fill(const QString& path, int charges) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    const int visits = (charges + 4) / 5;
    const int patients = (visits + 1) / 2;
    q.prepare("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
              "Gender_CH, Physician_Name_NV) VALUES (?, ?, ?, ?, '1950-01-01', 'F', 'Dr Primary')");
    for (int p = 1; p <= patients; ++p) {
        q.addBindValue(p);
        q.addBindValue(QStringLiteral("A%1").arg(p, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Last%1").arg(p * 7919 % patients));
        q.addBindValue(QStringLiteral("First%1").arg(p % 97));
        q.exec();
    }
    q.prepare("INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, Room_NV, DOA_SD, Discharge_SD) "
              "VALUES (?, ?, ?, '12', '2005-02-01', '2005-02-09')");
    for (int v = 1; v <= visits; ++v) {
        q.addBindValue(v);
        q.addBindValue((v + 1) / 2);
        q.addBindValue(v % 3 == 0 ? QStringLiteral("ICU") : QStringLiteral("Ward %1").arg(v % 7));
        q.exec();
    }
    const int cptCount = 40; // the installed set holds more CPT codes and ICD-9 codes than these
    q.prepare("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
              "Procedure_Date_SD, Charging_Physician_NV) VALUES (?, ?, 1, ?, ?, 1, 1, ?, 'Smith, John')");
    for (int c = 0; c < charges; ++c) {
        q.addBindValue(c / 5 + 1);
        q.addBindValue(2 + c % cptCount);
        q.addBindValue(2 + c % 50);
        q.addBindValue(c % 4 == 0 ? 2 + (c * 7) % 50 : 1);
        q.addBindValue(QStringLiteral("2005-%1-%2")
                           .arg(1 + c % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + c % 28, 2, 10, QLatin1Char('0')));
        q.exec();
    }
    db.commit();
    db.close();
}

double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int charges = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    test::FixtureDb db(test::FixtureDb::WithCodes);
    fill(db.path(), charges);
    DbConnection connection(QStringLiteral("bench_report"));
    connection.open(db.path());

    std::printf("%d charges; best of 5 runs, in ms\n", charges);
    std::printf("%-32s %10s %10s %8s %7s %10s\n", "report (type)", "query", "report", "ratio", "pages",
                "pdf");
    struct Case {
        const char* label;
        qint32 type;
        QString formula;
    };
    const Case cases[] = {
        {"charges, several per page (0)", 0, QString()},
        {"charges, one per page (12)", 12, QString()},
        {"charges, condensed (14)", 14, QString()},
        {"CPT code report (4)", 4, QStringLiteral("{lkCPT_T.CPT_Number_NV} LIKE '99*'")},
        {"by physician (0)", 0, QStringLiteral("{Charge_T.Charging_Physician_NV} = 'Smith, John'")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const ReportTemplate& design = reportTemplate(templateForType(c.type));
        const double query = bestOf(5, [&] {
            readReportRows(connection, design.source, design.fields(),
                           selectionCondition(c.formula, design.source), design.order());
        });
        ReportDocument doc;
        const double report =
            bestOf(5, [&] { doc = makeReport(connection, design, c.formula, QDate(2005, 3, 4)); });
        const double pdf = bestOf(1, [&] { writePdf(doc, dir.filePath(QStringLiteral("bench.pdf"))); });
        std::printf("%-32s %10.1f %10.1f %7.2fx %7lld %10.1f\n", c.label, query, report, report / query,
                    static_cast<long long>(doc.pages.size()), pdf);
    }
    return 0;
}
