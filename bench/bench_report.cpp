// Opening a charge report over many charges: the time until the viewer shows its first page, painted (what
// the user waits for: a cold query on a connection of its own, and the first page), beside the floor
// measured in the same run: the report's rows read by the same statement written by hand through SQLite's
// own interface, every row stepped (its plan printed and checked: every table but the first found by a
// key), and the first page's rows drawn by a plain QPainter on a plain window, painted; none of the
// viewer's code. Beside them: the whole report read and laid out at once, with nothing painted; the time
// until the viewer has laid out every page between the user's events, with the longest the event loop
// waited meanwhile; and the time to the whole PDF. Each figure comes with the process's peak memory and
// from a process of its own, so that one measurement's memory does not count in the next one's peak.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report [charges ...]     (default: 10000 100000)
#include "common/Database.h"
#include "desktop/core/Globals.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportPainter.h"
#include "desktop/reports/ReportTemplates.h"
#include "desktop/reports/frmReport.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>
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

// The report's statement, written out: the charges of one physician with their visit, patient and codes,
// in the report's order.
const char* const kFloorSql =
    "SELECT p.Last_Name_NV, p.First_Name_NV, p.Patient_ID, v.DOA_SD, v.Visit_ID, c.Procedure_Date_SD, "
    "c.Charge_ID, p.Patient_Account_NV, p.DOB_SD, p.Gender_CH, p.Phone_NV, p.Physician_Name_NV, v.Discharge_SD, "
    "v.Location_NV, v.Room_NV, v.Referring_NV, v.Visit_Type_Desc_NV, cpt.CPT_Number_NV, cpt.CPT_Desc_NV, "
    "c.Charging_Physician_NV, m.Modifier_Number_NV, m.Modifier_Desc_NV, i1.ICD_Number_NV, i1.ICD_Desc_NV, "
    "i2.ICD_Number_NV, i2.ICD_Desc_NV, i3.ICD_Number_NV, i3.ICD_Desc_NV, i4.ICD_Number_NV, i4.ICD_Desc_NV "
    "FROM Charge_T c JOIN Visit_T v ON v.Visit_ID = c.Visit_ID JOIN Patient_T p ON p.Patient_ID = v.Patient_ID "
    "LEFT JOIN lkCPT_T cpt ON cpt.CPT_ID = c.CPT_ID LEFT JOIN lkModifier_T m ON m.Modifier_ID = c.Modifier_ID "
    "LEFT JOIN lkICD_T i1 ON i1.ICD_ID = c.ICD1_ID LEFT JOIN lkICD_T i2 ON i2.ICD_ID = c.ICD2_ID "
    "LEFT JOIN lkICD_T i3 ON i3.ICD_ID = c.ICD3_ID LEFT JOIN lkICD_T i4 ON i4.ICD_ID = c.ICD4_ID "
    "WHERE c.Charging_Physician_NV = 'Smith, John' ORDER BY 1, 2, 3, 4, 5, 6, 7";

// The steps of a statement's plan, its values bound.
QStringList planOf(const QString& databasePath, const QByteArray& sql, const QVariantList& values = {}) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(), -1, &stmt, nullptr);
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() == QMetaType::QString)
            sqlite3_bind_text(stmt, i + 1, values[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(stmt, i + 1, values[i].toLongLong());
    }
    QStringList steps;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return steps;
}

// The floor statement's plan; false when a table after the first is read other than by its key.
bool floorPlanIsBest(const QString& databasePath) {
    bool best = true;
    int scans = 0;
    for (const QString& step : planOf(databasePath, kFloorSql)) {
        std::printf("  floor plan: %s\n", qPrintable(step));
        if (step.startsWith(u"SCAN ") && ++scans > 1)
            best = false;
        if (step.startsWith(u"SEARCH ") && !step.contains(u"PRIMARY KEY") && !step.contains(u"INDEX"))
            best = false;
    }
    return best;
}

// The viewer's own statement's plan, for the reader: where it reads the rows in the report's order from
// an index, its first rows come before the last is found, and its first page before the floor's end.
void printReportPlan(const QString& databasePath) {
    const ReportTemplate& design = reportTemplate(templateForType(kType));
    const SqlCondition query =
        reportQuery(design.source, design.fields(), selectionOf(kFormula, design.source), design.order());
    for (const QString& step : planOf(databasePath, query.sql.toUtf8(), query.values))
        std::printf("  report plan: %s\n", qPrintable(step));
}

// A page drawn by a plain painter: the report's first page of rows, a line of fields each.
class PlainPage : public QWidget {
public:
    std::vector<QStringList> rows;
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int line = fontMetrics().height();
        int y = line;
        for (const QStringList& row : rows) {
            int x = 8;
            for (const QString& field : row) {
                painter.drawText(x, y, field);
                x += 70;
            }
            y += line;
        }
    }
};

// A report opens in a running program, whose main window has already brought up the window system and
// its fonts: a window shown first keeps that start-up out of the figure.
bool bringUp(QLabel& running) {
    running.show();
    if (!QTest::qWaitForWindowExposed(&running))
        return false;
    running.grab();
    return true;
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One measurement in this process; prints "<ms> <peak kB> <pages> <longest wait of the event loop, ms>".
int measure(const char* what, const QString& databasePath) {
    g_strDatabasePath = databasePath;
    const ReportTemplate& design = reportTemplate(templateForType(kType));
    QElapsedTimer timer;
    qsizetype pages = 0;
    double elapsedMs = -1;
    double longestWaitMs = 0;
    if (std::strcmp(what, "layout") == 0) {
        timer.start();
        const ReportDocument doc = makeReport(databasePath, design, kFormula, QDate::currentDate());
        pages = doc.pageCount();
    } else if (std::strcmp(what, "viewer") == 0) {
        QLabel running(QStringLiteral("Brevoro"));
        if (!bringUp(running))
            return 1;
        frmReport viewer;
        viewer.resize(1000, 800);
        timer.start();
        viewer.load(kFormula, kType);
        viewer.show();
        if (!QTest::qWaitForWindowExposed(&viewer))
            return 1;
        viewer.grab(); // everything the window shows, the first page included, painted
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        pages = viewer.shownReport()->pagesLaidOut();
    } else if (std::strcmp(what, "background") == 0) {
        QLabel running(QStringLiteral("Brevoro"));
        if (!bringUp(running))
            return 1;
        frmReport viewer;
        viewer.resize(1000, 800);
        // A zero timer of the user's side: how long each event waits for the viewer's steps.
        QTimer user;
        QElapsedTimer sinceLast;
        QObject::connect(&user, &QTimer::timeout, [&] {
            longestWaitMs = std::max(longestWaitMs, double(sinceLast.nsecsElapsed()) / 1e6);
            sinceLast.start();
        });
        timer.start();
        viewer.load(kFormula, kType);
        viewer.show();
        sinceLast.start();
        user.start(0);
        const ReportDocument& doc = *viewer.shownReport();
        while (!doc.isLaidOut())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        pages = doc.pagesLaidOut();
    } else if (std::strcmp(what, "floor") == 0) {
        QLabel running(QStringLiteral("Brevoro")); // as for the viewer
        if (!bringUp(running))
            return 1;
        PlainPage page;
        page.resize(1000, 800);
        const int rowsOnAPage = std::max(1, page.height() / page.fontMetrics().height() - 1);
        timer.start();
        sqlite3* db = nullptr;
        sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kFloorSql, -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        long long sink = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (int(page.rows.size()) < rowsOnAPage) {
                QStringList row;
                for (int c = 0; c < columns; ++c)
                    row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
                page.rows.push_back(row);
            } else {
                for (int c = 0; c < columns; ++c)
                    sink += sqlite3_column_bytes(stmt, c);
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return 1;
        page.grab(); // the page painted
        pages = sink == -1 ? 0 : 1;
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
    if (elapsedMs < 0)
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f %ld %lld %.1f\n", elapsedMs, peakKb(), static_cast<long long>(pages), longestWaitMs);
    return 0;
}

struct Figure {
    double ms = 0;
    double mb = 0;
    long long pages = 0;
    double longestWaitMs = 0;
};

// The best of runs of one measurement, each in a process of its own.
Figure run(const QString& self, const char* what, const QString& databasePath, int runs) {
    Figure best{1e300, 0, 0};
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {QStringLiteral("--measure"), QLatin1String(what), databasePath});
        child.waitForFinished(-1);
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || parts.size() != 4) {
            std::fprintf(stderr, "%s failed: %s\n", what, child.readAllStandardError().constData());
            return {};
        }
        const double ms = parts[0].toDouble();
        if (ms < best.ms)
            best = {ms, parts[1].toDouble() / 1024.0, parts[2].toLongLong(), parts[3].toDouble()};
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
    struct Size {
        int charges;
        Figure floor, first, background, pdf;
    };
    std::vector<Size> all;
    for (int charges : sizes) {
        test::FixtureDb db(test::FixtureDb::WithCodes);
        fill(db.path(), charges);
        if (!floorPlanIsBest(db.path())) {
            std::puts("the floor statement does not run on its best plan");
            return 1;
        }
        printReportPlan(db.path());
        const Figure layout = run(self, "layout", db.path(), 3);
        const Figure floor = run(self, "floor", db.path(), 3);
        const Figure first = run(self, "viewer", db.path(), 3);
        const Figure background = run(self, "background", db.path(), 3);
        const Figure pdf = run(self, "pdf", db.path(), 1);
        std::printf("%9s %7s | %10s %8s | %10s %8s | %10s %8s %7s | %10s %8s %8s | %10s %8s\n", "charges",
                    "pages", "at once ms", "peak MB", "floor ms", "peak MB", "first ms", "peak MB", "ratio",
                    "all ms", "peak MB", "wait ms", "pdf ms", "peak MB");
        std::printf("%9d %7lld | %10.1f %8.1f | %10.1f %8.1f | %10.1f %8.1f %6.2fx | %10.1f %8.1f %8.1f | %10.1f "
                    "%8.1f\n",
                    charges, layout.pages, layout.ms, layout.mb, floor.ms, floor.mb, first.ms, first.mb,
                    first.ms / floor.ms, background.ms, background.mb, background.longestWaitMs, pdf.ms, pdf.mb);
        std::fflush(stdout);
        all.push_back({charges, floor, first, background, pdf});
    }
    if (all.size() >= 2) {
        const Size& a = all.front();
        const Size& b = all.back();
        std::printf("\n%d charges against %d (%.1f times the data): first page %.1f times the time (floor %.1f "
                    "times), every page laid out %.1f times, PDF %.1f times\n",
                    b.charges, a.charges, double(b.charges) / a.charges, b.first.ms / a.first.ms,
                    b.floor.ms / a.floor.ms, b.background.ms / a.background.ms, b.pdf.ms / a.pdf.ms);
    }
    return 0;
}
