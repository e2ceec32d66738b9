// Opening a charge report over many charges, on a SQLite file and on a PostgreSQL server, each figure beside
// a floor measured in the same run on the same engine, none of the floors through the viewer's code:
//   - first page: the time until the viewer shows its first page, painted (a cold query on a connection of
//     its own, and the first page), beside the report's own statement (the same SQL and values the report
//     sends) run through the engine's own interface (SQLite's, or the server's client library in its
//     single-row mode), read only as far as a page of rows and those rows drawn by a plain QPainter on a
//     plain window, painted;
//   - every page: the whole report read and laid out at once, with nothing painted, beside the same
//     statement's every row read plainly through the engine's own interface, each value visited;
//   - the time until the viewer has laid out every page between the user's events, with the longest the
//     event loop waited meanwhile, and the time to the whole PDF.
// Each figure comes with the process's peak memory and from a process of its own, so that one
// measurement's memory does not count in the next one's peak.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report [charges ...] [sqlite|server] [--server URI]
// Default sizes: $BREVORO_BENCH_CHARGES (numbers apart by spaces), else 10000 100000; 1000000 is the size
// a practice reaches. The server is the one `--server URI` or BREVORO_BENCH_SERVER names, else a throwaway
// server of its own in the build tree.
#include "BenchServer.h"
#include "common/Database.h"
#include "common/ServerValues.h"
#include "common/SqlDialect.h"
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

#include <libpq-fe.h>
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

// The server's side of fill(): the same rows, made by the server in one statement a table.
void fillOnServer(const QString& uri, int charges) {
    const int visits = (charges + 4) / 5;
    const int patients = (visits + 1) / 2;
    bench::PgConnection db(uri);
    db.exec("BEGIN");
    db.exec(QStringLiteral("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
                           "Gender_CH, Physician_Name_NV) SELECT p, 'A' || lpad(p::text, 6, '0'), 'Last' || "
                           "(p::bigint * 7919 %% %1), 'First' || (p %% 97), '1950-01-01', 'F', 'Dr Primary' FROM "
                           "generate_series(1, %1) p")
                .arg(patients)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec(QStringLiteral("INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, Room_NV, DOA_SD, Discharge_SD) "
                           "SELECT v, (v + 1) / 2, CASE WHEN v %% 3 = 0 THEN 'ICU' ELSE 'Ward ' || (v %% 7) END, '12', "
                           "'2005-02-01', '2005-02-09' FROM generate_series(1, %1) v")
                .arg(visits)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec(QStringLiteral("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
                           "Procedure_Date_SD, Charging_Physician_NV) SELECT c / 5 + 1, 2 + c %% 40, 1, 2 + c %% 50, "
                           "CASE WHEN c %% 4 = 0 THEN 2 + (c * 7) %% 50 ELSE 1 END, 1, 1, '2005-' || lpad((1 + c %% "
                           "12)::text, 2, '0') || '-' || lpad((1 + c %% 28)::text, 2, '0'), 'Smith, John' FROM "
                           "generate_series(0, %1 - 1) c ORDER BY c")
                .arg(charges)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec("COMMIT");
    bench::settleAfterLoad(db);
}

// The report's own statement and values, as the viewer sends them.
SqlCondition reportStatement() {
    const ReportTemplate& design = reportTemplate(templateForType(kType));
    return reportQuery(design.source, design.fields(), selectionOf(kFormula, design.source), design.order());
}

// The steps of a statement's plan on a file, its values bound.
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

// The report's statement's plan, for the reader.
void printReportPlan(const QString& location) {
    const SqlCondition query = reportStatement();
    if (!dialect::isServerUri(location)) {
        for (const QString& step : planOf(location, query.sql.toUtf8(), query.values))
            std::printf("  plan: %s\n", qPrintable(step));
        return;
    }
    bench::PgConnection db(location);
    const std::unique_ptr<bench::PgStatement> explain =
        db.prepare("EXPLAIN " + numberedMarkers(dialect::toServer(query.sql).sql));
    const ServerValues values = ServerValues::of(query.values);
    for (int i = 0; i < explain->parameters(); ++i)
        explain->bind(i + 1, values.texts[std::size_t(i)]);
    const bench::PgRows steps = explain->rows();
    for (int i = 0; i < steps.count(); ++i)
        std::printf("  plan: %s\n", steps.text(i, 0).constData());
}

// The report's statement read through the engine's own interface, row by row: `row` gets each row's
// values as text and says whether to go on. Ends the statement when the rows end or `row` says no (on a
// server, the rows not read are then not sent).
class PlainRead {
public:
    virtual ~PlainRead() = default;
    virtual void each(const std::function<bool(int columns, const std::function<QByteArray(int)>& value)>& row) = 0;
};

class FileRead : public PlainRead {
public:
    explicit FileRead(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~FileRead() override { sqlite3_close(m_db); }
    void each(const std::function<bool(int, const std::function<QByteArray(int)>&)>& row) override {
        const SqlCondition query = reportStatement();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, query.sql.toUtf8().constData(), -1, &stmt, nullptr);
        for (int i = 0; i < query.values.size(); ++i) {
            const QByteArray text = query.values[i].toString().toUtf8();
            if (query.values[i].typeId() == QMetaType::QString)
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(stmt, i + 1, query.values[i].toLongLong());
        }
        const int columns = sqlite3_column_count(stmt);
        const std::function<QByteArray(int)> value = [&](int c) {
            return QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                           sqlite3_column_bytes(stmt, c));
        };
        while (sqlite3_step(stmt) == SQLITE_ROW && row(columns, value)) {
        }
        sqlite3_finalize(stmt);
    }

private:
    sqlite3* m_db = nullptr;
};

class ServerRead : public PlainRead {
public:
    explicit ServerRead(const QString& uri) : m_db(uri) {
        const SqlCondition query = reportStatement();
        m_sql = numberedMarkers(dialect::toServer(query.sql).sql);
        m_values = ServerValues::of(query.values);
    }
    void each(const std::function<bool(int, const std::function<QByteArray(int)>&)>& row) override {
        pg_conn* conn = m_db.handle();
        const std::vector<const char*> pointers = m_values.pointers();
        PQsendQueryParams(conn, m_sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr,
                          0);
        PQsetSingleRowMode(conn);
        bool more = true;
        while (pg_result* result = PQgetResult(conn)) {
            if (more && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                const std::function<QByteArray(int)> value = [&](int c) {
                    return QByteArray::fromRawData(PQgetvalue(result, 0, c), PQgetlength(result, 0, c));
                };
                more = row(PQnfields(result), value);
                if (!more) {
                    PGcancel* cancel = PQgetCancel(conn);
                    char why[256];
                    PQcancel(cancel, why, int(sizeof why));
                    PQfreeCancel(cancel);
                }
            }
            PQclear(result);
        }
    }

private:
    bench::PgConnection m_db;
    QByteArray m_sql;
    ServerValues m_values;
};

std::unique_ptr<PlainRead> plainRead(const QString& location) {
    if (dialect::isServerUri(location))
        return std::make_unique<ServerRead>(location);
    return std::make_unique<FileRead>(location);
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
        {
            const std::unique_ptr<PlainRead> read = plainRead(databasePath);
            read->each([&](int columns, const std::function<QByteArray(int)>& value) {
                QStringList row;
                for (int c = 0; c < columns; ++c)
                    row.append(QString::fromUtf8(value(c)));
                page.rows.push_back(row);
                if (int(page.rows.size()) < rowsOnAPage)
                    return true;
                // The page is full: it is shown before the rest of the statement is ended.
                page.show();
                if (QTest::qWaitForWindowExposed(&page))
                    page.grab(); // the page painted
                elapsedMs = double(timer.nsecsElapsed()) / 1e6;
                return false;
            });
        }
        if (elapsedMs < 0) { // fewer rows than a page
            page.show();
            if (!QTest::qWaitForWindowExposed(&page))
                return 1;
            page.grab();
        }
        pages = 1;
    } else if (std::strcmp(what, "floorall") == 0) {
        timer.start();
        long long sink = 0;
        long long rows = 0;
        plainRead(databasePath)->each([&](int columns, const std::function<QByteArray(int)>& value) {
            for (int c = 0; c < columns; ++c)
                sink += value(c).size();
            ++rows;
            return true;
        });
        pages = sink == -1 ? 0 : rows;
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
    std::optional<bench::EngineChoice> chosen = bench::chooseEngines(argc, argv);
    if (!chosen)
        return 2;
    QList<int> sizes;
    for (const QString& a : chosen->rest)
        sizes.append(std::max(1, a.toInt()));
    if (sizes.isEmpty())
        for (const QString& a : qEnvironmentVariable("BREVORO_BENCH_CHARGES").split(u' ', Qt::SkipEmptyParts))
            sizes.append(std::max(1, a.toInt()));
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    const QString self = QCoreApplication::applicationFilePath();

    const std::vector<bench::BenchEngine> engines = bench::enginesOf(*chosen);

    std::printf("Charge report, several records per page (type 0); best of 3 runs (1 from 500000 charges), each "
                "in its own process\n");
    struct Size {
        int charges;
        Figure floor, first, floorAll, layout, background, pdf;
    };
    for (const bench::BenchEngine& engine : engines) {
        std::printf("\n== %s\n", engine.name);
        std::vector<Size> all;
        for (int charges : sizes) {
            const bench::FixturesOn fixtures(engine.maintenanceUri);
            test::FixtureDb db(test::FixtureDb::WithCodes);
            if (db.onServer())
                fillOnServer(db.path(), charges);
            else
                fill(db.path(), charges);
            printReportPlan(db.path());
            const int runs = charges >= 500000 ? 1 : 3;
            Size size{charges, run(self, "floor", db.path(), runs), run(self, "viewer", db.path(), runs),
                      run(self, "floorall", db.path(), runs), run(self, "layout", db.path(), runs),
                      run(self, "background", db.path(), 1), run(self, "pdf", db.path(), 1)};
            std::printf("%9s %7s | %9s %8s %9s %8s %7s | %9s %8s %9s %8s %7s | %9s %8s %8s | %9s %8s\n", "charges",
                        "pages", "floor ms", "peak MB", "first ms", "peak MB", "ratio", "read ms", "peak MB",
                        "layout ms", "peak MB", "ratio", "all ms", "peak MB", "wait ms", "pdf ms", "peak MB");
            std::printf("%9d %7lld | %9.1f %8.1f %9.1f %8.1f %6.2fx | %9.1f %8.1f %9.1f %8.1f %6.2fx | %9.1f %8.1f "
                        "%8.1f | %9.1f %8.1f\n",
                        charges, size.layout.pages, size.floor.ms, size.floor.mb, size.first.ms, size.first.mb,
                        size.first.ms / size.floor.ms, size.floorAll.ms, size.floorAll.mb, size.layout.ms,
                        size.layout.mb, size.layout.ms / size.floorAll.ms, size.background.ms, size.background.mb,
                        size.background.longestWaitMs, size.pdf.ms, size.pdf.mb);
            std::fflush(stdout);
            all.push_back(size);
        }
        if (all.size() >= 2) {
            const Size& a = all.front();
            const Size& b = all.back();
            std::printf("%d charges against %d (%.1f times the data): first page %.1f times the time (floor %.1f "
                        "times), every page laid out at once %.1f times (every row read %.1f times), in the viewer "
                        "%.1f times, PDF %.1f times\n",
                        b.charges, a.charges, double(b.charges) / a.charges, b.first.ms / a.first.ms,
                        b.floor.ms / a.floor.ms, b.layout.ms / a.layout.ms, b.floorAll.ms / a.floorAll.ms,
                        b.background.ms / a.background.ms, b.pdf.ms / a.pdf.ms);
        }
    }
    std::printf("\nfloor: the report's own statement through the engine's own interface, read as far as a page of "
                "rows and drawn plainly (first page), or every row read (read ms)\n");
    return 0;
}
