// How long the main window takes to start, to read its list again and to show and hide every patient's
// visits, at two sizes of practice, on a SQLite file and on a PostgreSQL server, each figure beside a
// floor measured in the same run on the same engine:
//   - the reads: the same rows read through the engine's own interface, each statement on its best plan
//     (the latest charging physician per visit from a covering index, no sort; checked with EXPLAIN
//     QUERY PLAN on the file and EXPLAIN on the server, and the run fails when a statement sorts or reads
//     the charge rows themselves);
//   - the view: the same number of rows shown in a plain table over a plain model.
// Beside the medians of start-ups and refreshes in one process (where memory is already obtained), each
// size is also started cold, as the user starts it: a fresh process of the program, timed from its start
// to the first idle of its event loop with the list painted, then its first refresh (painted too), with
// the process's peak and resident memory after start-up, after that refresh and after five more; beside
// a fresh process of the floor (a bare window, the same reads, as many plain rows).
// Run by hand (each size gets a database of its own: 4 visits and 20 charges a patient):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_main_window [patients ...] [sqlite|server] [--server URI]
// Default sizes 5000 50000, on both engines. The server run uses the PostgreSQL server whose maintenance
// database `--server URI` or the environment variable BREVORO_BENCH_SERVER names, else a throwaway
// server of its own in the build tree (scripts/pg-test-server).
#include "BenchServer.h"
#include "BenchTiming.h"
#include "common/Database.h"
#include "common/SqlDialect.h"
#include "desktop/app/frmSplash.h"
#include "desktop/app/WindowWiring.h"
#include "desktop/app/modMain.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/MainListColumns.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/ChargingPhysicians.h"
#include "desktop/patient_list/frmMain.h"
#include "support/FixtureDb.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace brevoro;
using brevoro::bench::medianMs;

namespace {

QByteArray selectOf(const QStringList& columns, const char* table) {
    return "SELECT " + columns.join(u',').toUtf8() + " FROM " + table;
}
// The rows the window reads: the columns of every patient and every visit that the list shows or needs,
// and the physician of each visit's latest charge.
// (Made at first use: the column names are constants of other files, not yet made while this file's are.)
const std::vector<QByteArray>& fileStatements() {
    static const std::vector<QByteArray> statements{selectOf(mainlist::patientColumns(), "Patient_T"),
                                                    selectOf(mainlist::visitColumns(), "Visit_T"),
                                                    kLatestChargingPhysiciansSql.toUtf8()};
    return statements;
}
const char* const kStatementNames[] = {"patients", "visits", "latest charge"};
// The same on the server, the latest charge per visit written in the server's own way: its first row by
// visit in the order of the covering index (whose columns sort Null where SQLite does).
const std::vector<QByteArray>& serverStatements() {
    static const std::vector<QByteArray> statements{
        fileStatements()[0], fileStatements()[1],
        "SELECT DISTINCT ON (Visit_ID) Visit_ID, Charging_Physician_NV, Procedure_Date_SD FROM Charge_T WHERE "
        "Visit_ID IS NOT NULL ORDER BY Visit_ID NULLS FIRST, Procedure_Date_SD DESC NULLS LAST, Charge_ID"};
    return statements;
}

// The same rows as fill() below, made on the server by the server in one statement a table.
void fillOnServer(const QString& uri, int patients, int visits, int charges) {
    bench::PgConnection db(uri);
    db.exec("BEGIN");
    db.exec(QStringLiteral(
                "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
                "Gender_CH, Phone_NV, Physician_Name_NV, Charging_Physician_Name_NV, Last_Update_Date_DT, "
                "Add_To_Palm_BT, Inactive_BT, Patient_Type_ID) SELECT p, 'A' || lpad(p::text, 6, '0'), 'Last' "
                "|| (p * 7919 %% %1), 'First' || (p %% 97), '19' || (30 + p %% 60) || '-0' || (1 + p %% 9) || "
                "'-1' || (p %% 10), CASE WHEN p %% 3 = 0 THEN 'F' ELSE 'M' END, '(555) 201-' || (1000 + p %% "
                "9000), 'Dr Primary ' || (p %% 40), 'Dr Demo', '2005-03-14 09:05:00', CASE WHEN p %% 11 = 0 "
                "THEN 1 ELSE 0 END, CASE WHEN p %% 10 = 0 THEN 1 ELSE 0 END, 0 FROM generate_series(1, %1) p")
                .arg(patients)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec(QStringLiteral(
                "INSERT INTO Visit_T (Visit_ID, Patient_ID, Referring_NV, Location_NV, Room_NV, DOA_SD, "
                "Discharge_SD, Visit_Type_Desc_NV, Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, "
                "Assisting_NV) SELECT v, 1 + (v - 1) %% %1, 'Dr Referring ' || (v %% 30), 'Ward ' || (v %% 12), "
                "(100 + v %% 300)::text, '2005-02-' || (10 + v %% 18), '2005-03-' || (10 + v %% 18), 'Consult', "
                "'2005-03-14 09:05:00', 0, CASE WHEN v %% 13 = 0 THEN 1 ELSE 0 END, 'Dr Assist ' || (v %% 5) "
                "FROM generate_series(1, %2) v")
                .arg(patients)
                .arg(visits)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec(QStringLiteral(
                "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
                "Charging_Physician_NV, Last_Update_Date_DT) SELECT 1 + (c - 1) %% %1, 2, 1, 2, '2005-03-' || "
                "(10 + c %% 18), 'Dr Charging ' || (c %% 17), '2005-03-14 09:05:00' FROM generate_series(1, %2) c")
                .arg(visits)
                .arg(charges)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .toUtf8());
    db.exec("COMMIT");
    // Keys given by the rows themselves: the next key each table hands out lies above them.
    bench::settleAfterLoad(db);
}

void fill(const QString& path, int patients, int visits, int charges) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
              "Gender_CH, Phone_NV, Physician_Name_NV, Charging_Physician_Name_NV, Last_Update_Date_DT, "
              "Add_To_Palm_BT, Inactive_BT, Patient_Type_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    for (int p = 1; p <= patients; ++p) {
        q.addBindValue(p);
        q.addBindValue(QStringLiteral("A%1").arg(p, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Last%1").arg(p * 7919 % patients));
        q.addBindValue(QStringLiteral("First%1").arg(p % 97));
        q.addBindValue(QStringLiteral("19%1-0%2-1%3").arg(30 + p % 60).arg(1 + p % 9).arg(p % 10));
        q.addBindValue(p % 3 == 0 ? "F" : "M");
        q.addBindValue(QStringLiteral("(555) 201-%1").arg(1000 + p % 9000));
        q.addBindValue(QStringLiteral("Dr Primary %1").arg(p % 40));
        q.addBindValue(QStringLiteral("Dr Demo"));
        q.addBindValue(QStringLiteral("2005-03-14 09:05:00"));
        q.addBindValue(p % 11 == 0 ? 1 : 0);
        q.addBindValue(p % 10 == 0 ? 1 : 0);
        q.exec();
    }
    q.prepare("INSERT INTO Visit_T (Visit_ID, Patient_ID, Referring_NV, Location_NV, Room_NV, DOA_SD, "
              "Discharge_SD, "
              "Visit_Type_Desc_NV, Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, Assisting_NV) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
    for (int v = 1; v <= visits; ++v) {
        q.addBindValue(v);
        q.addBindValue(1 + (v - 1) % patients);
        q.addBindValue(QStringLiteral("Dr Referring %1").arg(v % 30));
        q.addBindValue(QStringLiteral("Ward %1").arg(v % 12));
        q.addBindValue(QString::number(100 + v % 300));
        q.addBindValue(QStringLiteral("2005-02-%1").arg(10 + v % 18));
        q.addBindValue(QStringLiteral("2005-03-%1").arg(10 + v % 18));
        q.addBindValue(QStringLiteral("Consult"));
        q.addBindValue(QStringLiteral("2005-03-14 09:05:00"));
        q.addBindValue(v % 13 == 0 ? 1 : 0);
        q.addBindValue(QStringLiteral("Dr Assist %1").arg(v % 5));
        q.exec();
    }
    q.prepare("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
              "Charging_Physician_NV, Last_Update_Date_DT) VALUES (?, 2, 1, 2, ?, ?, '2005-03-14 09:05:00')");
    for (int c = 1; c <= charges; ++c) {
        q.addBindValue(1 + (c - 1) % visits);
        q.addBindValue(QStringLiteral("2005-03-%1").arg(10 + c % 18));
        q.addBindValue(QStringLiteral("Dr Charging %1").arg(c % 17));
        q.exec();
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
}

// The list's reads through an engine's own interface: the plan of each statement, and every column of
// every row read.
class ListReads {
public:
    virtual ~ListReads() = default;
    // False when the charge statement sorts or reads charge rows (no covering index), or a list statement
    // does more than scan its table.
    bool plansAreBest() {
        bool best = true;
        for (int i = 0; i < 3; ++i) {
            const bool charges = i == 2;
            const QString plan = planOf(i);
            const bool ok = charges ? coversCharges(plan) : scansOnly(plan);
            std::printf("  plan %-14s %s%s\n", kStatementNames[i],
                        qPrintable(plan), ok ? "" : "  <-- not the best plan");
            best = best && ok;
        }
        return best;
    }
    virtual void readAll() = 0;

protected:
    virtual QString planOf(int statement) = 0;
    virtual bool coversCharges(const QString& plan) const = 0;
    virtual bool scansOnly(const QString& plan) const = 0;
};

class FileReads : public ListReads {
public:
    explicit FileReads(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~FileReads() override { sqlite3_close(m_db); }
    // Every column of every row, as text or number.
    void readAll() override {
        long long sink = 0;
        for (const QByteArray& sql : fileStatements()) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr);
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                        sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
                    else
                        sink += sqlite3_column_int64(stmt, c);
                }
            sqlite3_finalize(stmt);
        }
        if (sink == 42)
            std::puts("");
    }

protected:
    QString planOf(int statement) override {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + fileStatements()[std::size_t(statement)];
        sqlite3_prepare_v2(m_db, explain.constData(), -1, &stmt, nullptr);
        QString plan;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) +
                    QStringLiteral("; ");
        sqlite3_finalize(stmt);
        return plan;
    }
    bool coversCharges(const QString& plan) const override {
        return plan.contains(u"COVERING INDEX") && !plan.contains(u"TEMP B-TREE");
    }
    bool scansOnly(const QString& plan) const override { return plan.startsWith(u"SCAN "); }

private:
    sqlite3* m_db = nullptr;
};

class ServerReads : public ListReads {
public:
    explicit ServerReads(const QString& uri) : m_db(uri) {}
    // Every value of every row, as the server sends it (text).
    void readAll() override {
        long long sink = 0;
        for (const QByteArray& sql : serverStatements())
            sink += m_db.readAll(sql);
        if (sink == 42)
            std::puts("");
    }

protected:
    QString planOf(int statement) override {
        return m_db.column("EXPLAIN " + serverStatements()[std::size_t(statement)]).join(QStringLiteral("; "));
    }
    bool coversCharges(const QString& plan) const override {
        return plan.contains(u"Index Only Scan") && !plan.contains(u"Sort");
    }
    bool scansOnly(const QString& plan) const override { return plan.startsWith(u"Seq Scan"); }

private:
    bench::PgConnection m_db;
};

std::unique_ptr<ListReads> listReads(const QString& location) {
    if (dialect::isServerUri(location))
        return std::make_unique<ServerReads>(location);
    return std::make_unique<FileReads>(location);
}

// The plainest rows a table can show: as many as asked, eleven columns of short text.
class PlainRows : public QAbstractTableModel {
public:
    int rows = 0;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 11; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1").arg(index.row())) : QVariant();
    }
    void show(int count) {
        beginResetModel();
        rows = count;
        endResetModel();
    }
};

struct Figure {
    const char* what;
    double ms;
    double floorMs;
};

// --- a cold start in a fresh process, as the user waits for it ---------------------------------------

// The process's peak and present resident memory in MB (VmHWM, VmRSS).
std::pair<double, double> memoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    double peak = 0;
    double now = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
            else if (parts.size() >= 2 && parts[0] == "VmRSS:")
                now = parts[1].toDouble() / 1024;
        }
    return {peak, now};
}

// Waits until `widget` has been painted after this call, then until the event loop is idle: the moment
// the user sees the rows and the window answers.
void waitPaintedIdle(QWidget& widget) {
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            seen = seen || e->type() == QEvent::Paint;
            return false;
        }
    } paint;
    widget.installEventFilter(&paint);
    widget.update();
    QElapsedTimer guard;
    guard.start();
    while (!paint.seen && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    widget.removeEventFilter(&paint);
    QEventLoop idle;
    QTimer::singleShot(0, &idle, &QEventLoop::quit);
    idle.exec();
}

void say(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

void sayMemory(const char* peakKey, const char* nowKey) {
    const auto [peak, now] = memoryMb();
    say(peakKey, peak);
    say(nowKey, now);
}

constexpr int kRefreshesAfterTheFirst = 5;

// The child process: the program's own start-up (modMain's upgrade, the splash, the main window) to the
// first idle with the list painted, then its refreshes. Says "started" once the window is up.
int coldProgram(const QString& location) {
    ScriptedPrompts::Guard prompts;
    deBrevoroPC& de = deBrevoroPC::instance();
    g_strDatabasePath = location;
    modMain::upgradeSchema(de, location);
    FormSlot<frmSplash>::get().ShowForm();
    frmMain& window = FormSlot<frmMain>::get();
    QWidget& list = *window.grid().viewport();
    waitPaintedIdle(list);
    say("started", 0);
    sayMemory("startPeak", "startNow");
    auto refresh = [&] {
        window.MainRefreshData();
        window.MainRebindData();
        waitPaintedIdle(list);
    };
    QElapsedTimer t;
    t.start();
    refresh();
    say("refresh", double(t.nsecsElapsed()) / 1e6);
    sayMemory("refreshPeak", "refreshNow");
    for (int i = 0; i < kRefreshesAfterTheFirst; ++i)
        refresh();
    sayMemory("lastPeak", "lastNow");
    return prompts->texts().isEmpty() ? 0 : 1;
}

// The floor's child process: a bare Qt window, the same rows read through the engine's own interface,
// and as many plain rows shown as the list shows; then the same reads and rows again.
int coldFloor(const QString& location, int rows) {
    const std::unique_ptr<ListReads> reads = listReads(location);
    reads->readAll();
    PlainRows plain;
    QTableView view;
    view.setModel(&plain);
    view.resize(1000, 600);
    plain.show(rows);
    view.show();
    waitPaintedIdle(*view.viewport());
    say("started", 0);
    sayMemory("startPeak", "startNow");
    QElapsedTimer t;
    t.start();
    reads->readAll();
    plain.show(0);
    plain.show(rows);
    waitPaintedIdle(*view.viewport());
    say("refresh", double(t.nsecsElapsed()) / 1e6);
    sayMemory("refreshPeak", "refreshNow");
    return 0;
}

struct ColdRun {
    double startMs = 0; // from the process's start to "started"
    QHash<QByteArray, double> said;
};

ColdRun coldRun(const QString& location, bool floor, int rows) {
    QProcess child;
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(),
                {floor ? QStringLiteral("--cold-floor") : QStringLiteral("--cold-program"), location,
                 QString::number(rows)});
    ColdRun run;
    QByteArray out;
    for (;;) {
        const bool more = child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        if (run.startMs == 0 && out.contains("started "))
            run.startMs = double(t.nsecsElapsed()) / 1e6;
        if (!more && child.state() == QProcess::NotRunning)
            break;
    }
    out += child.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n'))
        if (const QList<QByteArray> kv = line.split(' '); kv.size() == 2)
            run.said.insert(kv[0], kv[1].toDouble());
    if (child.exitCode() != 0 || run.startMs == 0)
        std::printf("  the %s process failed: %s\n", floor ? "floor" : "program",
                    child.readAllStandardError().constData());
    return run;
}

// Medians of cold runs, by what each said.
struct ColdFigures {
    double startMs = 0;
    QHash<QByteArray, double> said;
};

ColdFigures coldMedians(const QString& location, bool floor, int rows, int runs) {
    std::vector<ColdRun> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(coldRun(location, floor, rows));
    auto median = [&](const std::function<double(const ColdRun&)>& of) {
        std::vector<double> v;
        for (const ColdRun& r : all)
            v.push_back(of(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    ColdFigures f;
    f.startMs = median([](const ColdRun& r) { return r.startMs; });
    for (const QByteArray& key : all.front().said.keys())
        f.said.insert(key, median([&](const ColdRun& r) { return r.said.value(key); }));
    return f;
}

// The figures at one size, on the engine the fixtures are made on (a server's when maintenanceUri is given,
// else a file); none when the window does not start there.
std::vector<Figure> runSize(int patients, const QString& maintenanceUri) {
    const int visits = patients * 4;
    const int charges = patients * 20;
    const int runs = patients > 20000 ? 3 : 5;
    std::vector<Figure> figures;

    const bench::FixturesOn fixtures(maintenanceUri);
    test::FixtureDb db(test::FixtureDb::WithCodes);
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (db.onServer())
        fillOnServer(db.path(), patients, visits, charges);
    else
        fill(db.path(), patients, visits, charges);
    std::printf("\n%d patients, %d visits, %d charges (filled in %lld ms)\n", patients, visits, charges,
                fillTimer.elapsed());

    // Start-up as the program does it: the upgrade (which adds the list's indexes to an older file), the
    // splash with its lists, the main window shown.
    deBrevoroPC& de = deBrevoroPC::instance();
    g_strDatabasePath = db.path();
    auto startUp = [&] {
        modMain::upgradeSchema(de, db.path());
        FormSlot<frmSplash>::get().ShowForm();
        frmMain& window = FormSlot<frmMain>::get();
        if (!QTest::qWaitForWindowExposed(&window))
            std::puts("the main window was not shown");
        QApplication::processEvents();
    };
    auto shutDown = [&] {
        releaseAllForms();
        de.closeAll();
        de.BrevoroConnPC().close();
    };
    // A failure is reported, not shown in a box that waits for a click.
    ScriptedPrompts::Guard prompts;
    QString failure;
    try {
        startUp(); // the first start builds the indexes an older file lacks: not part of the figure
    } catch (const BrevoroError& e) {
        failure = e.description();
    }
    failure += prompts->texts().join(u'\n');
    shutDown();
    if (!failure.isEmpty()) {
        std::printf("  the main window did not start: %s\n", qPrintable(failure));
        return figures;
    }

    const std::unique_ptr<ListReads> engine = listReads(db.path());
    if (!engine->plansAreBest()) {
        std::puts("a floor statement does not run on its best plan");
        std::exit(1);
    }

    PlainRows plain;
    QTableView flat;
    flat.setModel(&plain);
    flat.resize(1000, 600);
    flat.show();
    if (!QTest::qWaitForWindowExposed(&flat))
        std::puts("the flat view was not shown");
    auto flatShow = [&](int rows) {
        plain.show(rows);
        QApplication::processEvents();
    };

    // Times `body` after `prepare` (not timed), median of the runs.
    auto timed = [&](const std::function<void()>& prepare, const std::function<void()>& body) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            prepare();
            QElapsedTimer t;
            t.start();
            body();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    auto nothing = [] {};

    const double startMs = timed(
        [&] {
            shutDown();
            QApplication::processEvents();
        },
        startUp);
    const double startFloor = timed([&] { flatShow(0); }, [&] {
        listReads(db.path())->readAll();
        flatShow(FormSlot<frmMain>::get().grid().gridModel().rowCount());
    });
    figures.push_back({"start-up to a shown window", startMs, startFloor});

    frmMain& window = FormSlot<frmMain>::get();
    PatientVisitGrid& grid = window.grid();
    const int foldedRows = grid.gridModel().rowCount();
    grid.expandAll();
    const int expandedRows = grid.gridModel().rowCount();
    grid.collapseAll();
    QApplication::processEvents();
    std::printf("  rows shown: %d folded, %d expanded\n", foldedRows, expandedRows);

    const double readFloor = timed(nothing, [&] { engine->readAll(); });
    auto refresh = [&] {
        window.MainRefreshData();
        window.MainRebindData();
        QApplication::processEvents();
    };
    figures.push_back({"refresh, folded", timed(nothing, refresh),
                       readFloor + timed([&] { flatShow(0); }, [&] { flatShow(foldedRows); })});
    figures.push_back({"Expand All",
                       timed([&] { grid.collapseAll(); QApplication::processEvents(); },
                             [&] { grid.expandAll(); QApplication::processEvents(); }),
                       timed([&] { flatShow(foldedRows); }, [&] { flatShow(expandedRows); })});
    figures.push_back({"Collapse All",
                       timed([&] { grid.expandAll(); QApplication::processEvents(); },
                             [&] { grid.collapseAll(); QApplication::processEvents(); }),
                       timed([&] { flatShow(expandedRows); }, [&] { flatShow(foldedRows); })});
    figures.push_back({"refresh while expanded", timed([&] { grid.expandAll(); QApplication::processEvents(); },
                                                       [&] {
                                                           refresh();
                                                           grid.expandAll();
                                                           QApplication::processEvents();
                                                       }),
                       readFloor + timed([&] { flatShow(0); }, [&] { flatShow(expandedRows); })});

    shutDown();

    // As the user waits: a fresh process, from its start to the first idle with the list painted, then
    // its first refresh, beside a fresh process of the floor.
    const int coldRuns = patients > 20000 ? 3 : 5;
    const ColdFigures program = coldMedians(db.path(), false, foldedRows, coldRuns);
    const ColdFigures floor = coldMedians(db.path(), true, foldedRows, coldRuns);
    figures.push_back({"cold start, idle and painted", program.startMs, floor.startMs});
    figures.push_back({"first refresh after start", program.said.value("refresh"), floor.said.value("refresh")});

    for (const Figure& f : figures)
        std::printf("  %-28s %9.1f ms   floor %9.1f ms   %5.2fx\n", f.what, f.ms, f.floorMs, f.ms / f.floorMs);
    const double startPeak = program.said.value("startPeak");
    std::printf("  memory, peak (VmHWM) / resident (VmRSS), MB: after start-up %.0f / %.0f, after the first "
                "refresh %.0f / %.0f, after %d more %.0f / %.0f (peak %.2fx of start-up); floor %.0f / %.0f\n",
                startPeak, program.said.value("startNow"), program.said.value("refreshPeak"),
                program.said.value("refreshNow"), kRefreshesAfterTheFirst, program.said.value("lastPeak"),
                program.said.value("lastNow"), startPeak > 0 ? program.said.value("lastPeak") / startPeak : 0.0,
                floor.said.value("refreshPeak"), floor.said.value("refreshNow"));
    return figures;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool coldProgramRun = argc == 4 && std::strcmp(argv[1], "--cold-program") == 0;
    if (coldProgramRun) {
        // The program's own memory settings (desktop/app/main.cpp), made before anything allocates.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    frmSplash::userNameSource() = [] { return QStringList(); };
    frmMain::programEnd() = [] {};
    // The fresh processes of a cold start.
    if (coldProgramRun) {
        connectWindows();
        return coldProgram(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--cold-floor") == 0)
        return coldFloor(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::optional<bench::EngineChoice> chosen = bench::chooseEngines(argc, argv);
    if (!chosen)
        return 2;
    const std::vector<QString>& rest = chosen->rest;
    std::vector<int> sizes;
    for (const QString& a : rest)
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {5000, 50000};

    const std::vector<bench::BenchEngine> engines = bench::enginesOf(*chosen);
    bool allStarted = true;
    for (const bench::BenchEngine& engine : engines) {
        std::printf("\n== %s\n", engine.name);
        std::vector<std::vector<Figure>> all;
        for (int patients : sizes) {
            all.push_back(runSize(patients, engine.maintenanceUri));
            allStarted = allStarted && !all.back().empty();
        }
        if (all.size() >= 2 && !all.front().empty() && !all.back().empty()) {
            const double data = double(sizes.back()) / sizes.front();
            std::printf("\n%.0f times the data (%s):\n", data, engine.name);
            for (std::size_t i = 0; i < all.front().size(); ++i)
                std::printf("  %-28s %5.1f times the time\n", all.front()[i].what,
                            all.back()[i].ms / all.front()[i].ms);
        }
    }
    return allStarted ? 0 : 1;
}
