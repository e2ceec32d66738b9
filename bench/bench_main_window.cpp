// How long the main window takes to start, to read its list again and to show and hide every patient's
// visits, at two sizes of practice, on a SQLite file and on a PostgreSQL server, each figure beside a
// floor measured in the same run on the same engine:
//   - the reads: the same rows read through the engine's own interface, each statement on its best plan
//     (the latest charging physician per visit from a covering index, no sort; checked with EXPLAIN
//     QUERY PLAN on the file and EXPLAIN on the server, and the run fails when a statement sorts or reads
//     the charge rows themselves);
//   - the view: the same number of rows shown in a plain table over a plain model.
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
#include "desktop/app/modMain.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/ChargingPhysicians.h"
#include "desktop/patient_list/frmMain.h"
#include "support/FixtureDb.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <vector>

using namespace brevoro;
using brevoro::bench::medianMs;

namespace {

// The rows the window reads: every patient, every visit, and the physician of each visit's latest charge.
const QByteArray kStatements[] = {"SELECT * FROM Patient_T", "SELECT * FROM Visit_T",
                                  kLatestChargingPhysiciansSql.toUtf8()};
// The same on the server, the latest charge per visit written in the server's own way: its first row by
// visit in the order of the covering index (whose columns sort Null where SQLite does).
const QByteArray kServerStatements[] = {
    "SELECT * FROM Patient_T", "SELECT * FROM Visit_T",
    "SELECT DISTINCT ON (Visit_ID) Visit_ID, Charging_Physician_NV, Procedure_Date_SD FROM Charge_T WHERE "
    "Visit_ID IS NOT NULL ORDER BY Visit_ID NULLS FIRST, Procedure_Date_SD DESC NULLS LAST, Charge_ID"};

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
    db.exec("SELECT setval(pg_get_serial_sequence('patient_t', 'patient_id'), max(patient_id)) FROM patient_t");
    db.exec("SELECT setval(pg_get_serial_sequence('visit_t', 'visit_id'), max(visit_id)) FROM visit_t");
    // As the server's autovacuum does after a load: the planner's figures and the map of pages whose rows
    // every transaction sees (which lets a covering index answer alone).
    db.exec("VACUUM ANALYZE");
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
            std::printf("  plan %-14s %s%s\n", charges ? "latest charge" : kStatements[i].constData() + 14,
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
        for (const QByteArray& sql : kStatements) {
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
        const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + kStatements[statement];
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
        for (const QByteArray& sql : kServerStatements)
            sink += m_db.readAll(sql);
        if (sink == 42)
            std::puts("");
    }

protected:
    QString planOf(int statement) override {
        return m_db.column("EXPLAIN " + kServerStatements[statement]).join(QStringLiteral("; "));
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

    for (const Figure& f : figures)
        std::printf("  %-28s %9.1f ms   floor %9.1f ms   %5.2fx\n", f.what, f.ms, f.floorMs, f.ms / f.floorMs);
    shutDown();
    return figures;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    frmSplash::userNameSource() = [] { return QStringList(); };
    frmMain::programEnd() = [] {};
    std::optional<bench::EngineChoice> chosen = bench::chooseEngines(argc, argv);
    if (!chosen)
        return 2;
    const bool onFile = chosen->onFile;
    const bool onServer = chosen->onServer;
    const std::vector<QString>& rest = chosen->rest;
    const std::unique_ptr<bench::BenchServer>& server = chosen->server;
    std::vector<int> sizes;
    for (const QString& a : rest)
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {5000, 50000};

    struct Engine {
        const char* name;
        QString maintenanceUri;
    };
    std::vector<Engine> engines;
    if (onFile)
        engines.push_back({"SQLite file", QString()});
    if (onServer)
        engines.push_back({"PostgreSQL server", server->maintenanceUri()});
    bool allStarted = true;
    for (const Engine& engine : engines) {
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
