// Opening a charge report over many charges: the time until the viewer shows its first page, and the time
// to the whole PDF, each with the process's peak memory, beside the floor measured in the same run: the
// report read and laid out alone, with nothing painted. Each figure comes from a process of its own, so
// that one measurement's memory does not count in the next one's peak. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report [charges ...]     (default: 10000 100000)
#include "common/Database.h"
#include "desktop/core/Globals.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportPainter.h"
#include "desktop/reports/ReportTemplates.h"
#include "desktop/reports/frmReport.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace brevoro;
using namespace brevoro::report;

namespace {

// Every charge of the database, in the several-records-per-page charge report.
const QString kFormula = QStringLiteral("{Charge_T.Charging_Physician_NV} = 'Smith, John'");
constexpr qint32 kType = 0;

// Five charges per visit, two visits per patient, codes spread over the installed code set.
void fill(const QString& path, int charges) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        const int visits = (charges + 4) / 5;
        const int patients = (visits + 1) / 2;
        q.prepare("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                  "DOB_SD, Gender_CH, Physician_Name_NV) VALUES (?, ?, ?, ?, '1950-01-01', 'F', 'Dr Primary')");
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
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One measurement in this process; prints "<ms> <peak kB> <pages>".
int measure(const char* what, const QString& databasePath) {
    g_strDatabasePath = databasePath;
    const ReportTemplate& design = reportTemplate(templateForType(kType));
    QElapsedTimer timer;
    qsizetype pages = 0;
    if (std::strcmp(what, "layout") == 0) {
        timer.start();
        const ReportDocument doc = makeReport(databasePath, design, kFormula, QDate::currentDate());
        pages = doc.pageCount();
    } else if (std::strcmp(what, "viewer") == 0) {
        // A report opens in a running program, whose main window has already brought up the window
        // system and its fonts: a window shown first keeps that start-up out of the figure.
        QLabel running(QStringLiteral("Brevoro"));
        running.show();
        if (!QTest::qWaitForWindowExposed(&running))
            return 1;
        running.grab();
        frmReport viewer;
        viewer.resize(1000, 800);
        timer.start();
        viewer.load(kFormula, kType);
        viewer.show();
        if (!QTest::qWaitForWindowExposed(&viewer))
            return 1;
        viewer.grab(); // everything the window shows, the first page included, painted
        pages = viewer.shownReport()->pageCount();
    } else if (std::strcmp(what, "pdf") == 0) {
        QTemporaryDir dir;
        timer.start();
        const ReportDocument doc = makeReport(databasePath, design, kFormula, QDate::currentDate());
        if (!writePdf(doc, dir.filePath(QStringLiteral("bench.pdf"))))
            return 1;
        pages = doc.pageCount();
    } else {
        return 2;
    }
    std::printf("%.1f %ld %lld\n", double(timer.nsecsElapsed()) / 1e6, peakKb(), static_cast<long long>(pages));
    return 0;
}

struct Figure {
    double ms = 0;
    double mb = 0;
    long long pages = 0;
};

// The best of runs of one measurement, each in a process of its own.
Figure run(const QString& self, const char* what, const QString& databasePath, int runs) {
    Figure best{1e300, 0, 0};
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {QStringLiteral("--measure"), QLatin1String(what), databasePath});
        child.waitForFinished(-1);
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || parts.size() != 3) {
            std::fprintf(stderr, "%s failed: %s\n", what, child.readAllStandardError().constData());
            return {};
        }
        const double ms = parts[0].toDouble();
        if (ms < best.ms)
            best = {ms, parts[1].toDouble() / 1024.0, parts[2].toLongLong()};
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    // The memory setting of the desktop program's start-up (desktop/app/main.cpp), so that the PDF
    // export measured here keeps the memory it hands back at each page instead of faulting it in again.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        QApplication app(argc, argv);
        return measure(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::max(1, atoi(argv[i])));
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("Charge report, several records per page (type 0); best of 3 runs, each in its own process\n");
    std::printf("%9s %7s | %10s %8s | %10s %8s %7s | %10s %8s\n", "charges", "pages", "layout ms", "peak MB",
                "first ms", "peak MB", "ratio", "pdf ms", "peak MB");
    for (int charges : sizes) {
        test::FixtureDb db(test::FixtureDb::WithCodes);
        fill(db.path(), charges);
        const Figure layout = run(self, "layout", db.path(), 3);
        const Figure first = run(self, "viewer", db.path(), 3);
        const Figure pdf = run(self, "pdf", db.path(), 1);
        std::printf("%9d %7lld | %10.1f %8.1f | %10.1f %8.1f %6.2fx | %10.1f %8.1f\n", charges, layout.pages,
                    layout.ms, layout.mb, first.ms, first.mb, first.ms / layout.ms, pdf.ms, pdf.mb);
        std::fflush(stdout);
    }
    return 0;
}
