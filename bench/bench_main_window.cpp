// How long the main window takes to start, to read its list again and to show and hide every patient's
// visits, at two sizes of practice, each figure beside a floor measured in the same run:
//   - the reads: the same rows read through the engine's own interface, each statement on its best plan
//     (the latest charging physician per visit from a covering index, no sort; checked with EXPLAIN
//     QUERY PLAN, and the run fails when a statement sorts or reads the charge rows themselves);
//   - the view: the same number of rows shown in a plain table over a plain model.
// Run by hand (each size gets a database of its own: 4 visits and 20 charges a patient):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_main_window [patients ...]     (default 5000 50000)
#include "BenchTiming.h"
#include "desktop/app/frmSplash.h"
#include "desktop/app/modMain.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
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

// The plan of each statement; false when the charge statement sorts or reads charge rows (no covering
// index), or a list statement does more than scan its table.
bool plansAreBest(sqlite3* db) {
    bool best = true;
    for (const QByteArray& sql : kStatements) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + sql;
        sqlite3_prepare_v2(db, explain.constData(), -1, &stmt, nullptr);
        QString plan;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + QStringLiteral("; ");
        sqlite3_finalize(stmt);
        const bool charges = sql.contains("Charge_T");
        const bool ok = charges ? plan.contains(u"COVERING INDEX") && !plan.contains(u"TEMP B-TREE")
                                : plan.startsWith(u"SCAN ");
        std::printf("  plan %-14s %s%s\n", charges ? "latest charge" : sql.constData() + 14, qPrintable(plan),
                    ok ? "" : "  <-- not the best plan");
        best = best && ok;
    }
    return best;
}

// Every column of every row, as text or number, through the engine's own interface.
void readWithSqlite(sqlite3* db) {
    long long sink = 0;
    for (const QByteArray& sql : kStatements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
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

std::vector<Figure> runSize(int patients) {
    const int visits = patients * 4;
    const int charges = patients * 20;
    const int runs = patients > 20000 ? 3 : 5;
    std::vector<Figure> figures;

    test::FixtureDb db(test::FixtureDb::WithCodes);
    QElapsedTimer fillTimer;
    fillTimer.start();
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
    startUp(); // the first start builds the indexes an older file lacks: not part of the figure
    shutDown();

    sqlite3* engine = nullptr;
    sqlite3_open_v2(db.path().toUtf8().constData(), &engine, SQLITE_OPEN_READONLY, nullptr);
    if (!plansAreBest(engine)) {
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
        sqlite3* fresh = nullptr;
        sqlite3_open_v2(db.path().toUtf8().constData(), &fresh, SQLITE_OPEN_READONLY, nullptr);
        readWithSqlite(fresh);
        sqlite3_close(fresh);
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

    const double readFloor = timed(nothing, [&] { readWithSqlite(engine); });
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
    sqlite3_close(engine);
    return figures;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    frmSplash::userNameSource() = [] { return QStringList(); };
    frmMain::programEnd() = [] {};
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {5000, 50000};

    std::vector<std::vector<Figure>> all;
    for (int patients : sizes)
        all.push_back(runSize(patients));
    if (all.size() >= 2) {
        const double data = double(sizes.back()) / sizes.front();
        std::printf("\n%.0f times the data:\n", data);
        for (std::size_t i = 0; i < all.front().size(); ++i)
            std::printf("  %-28s %5.1f times the time\n", all.front()[i].what,
                        all.back()[i].ms / all.front()[i].ms);
    }
    return 0;
}
