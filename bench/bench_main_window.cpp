// How long the main window takes to read and show a large patient list, against the time the database
// engine alone takes to read the same rows. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_main_window [patients visits charges]
#include "BenchTiming.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/frmMain.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#ifdef BENCH_HAVE_SQLITE3
#include <sqlite3.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace brevoro;
using brevoro::bench::medianMs;

namespace {

// The rows the window reads: every patient, every visit, and every charge's physician and date.
const char* const kStatements[] = {
    "SELECT * FROM Patient_T", "SELECT * FROM Visit_T",
    "SELECT Visit_ID, Charging_Physician_NV FROM Charge_T WHERE Visit_ID IS NOT NULL "
    "ORDER BY Visit_ID, Procedure_Date_SD DESC, Charge_ID"};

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

#ifdef BENCH_HAVE_SQLITE3
// Reads every column of every row, as text or number, through the engine's own interface.
void readWithSqlite(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    long long sink = 0;
    for (const char* sql : kStatements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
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
    sqlite3_close(db);
    if (sink == 42)
        std::puts("");
}
#endif

// The same rows through Qt's SQL driver, forward only, every value taken as a QVariant.
void readWithQtSql(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_read"));
        db.setDatabaseName(path);
        db.open();
        for (const char* sql : kStatements) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(sql));
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_read"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int visits = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int charges = argc > 3 ? std::atoi(argv[3]) : 100000;
    constexpr int kRuns = 7;

    test::FixtureDb db(test::FixtureDb::WithCodes);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(db.path(), patients, visits, charges);
    std::printf("database: %d patients, %d visits, %d charges (filled in %lld ms)\n", patients, visits,
                charges, fillTimer.elapsed());

    deBrevoroPC& de = deBrevoroPC::instance();
    de.BrevoroConnPC().open(db.path());
    de.open(QStringLiteral("Prefs"));
    frmMain& window = FormSlot<frmMain>::get();
    window.ShowForm(4);
    QApplication::processEvents();

    const double windowMs = medianMs(kRuns, [&] {
        window.MainRefreshData();
        window.MainRebindData();
        QApplication::processEvents(); // the grid lays out and paints the new rows
    });
    const double qtSqlMs = medianMs(kRuns, [&] { readWithQtSql(db.path()); });
    std::printf("median of %d runs:\n", kRuns);
    std::printf("  MainRefreshData + MainRebindData : %8.1f ms\n", windowMs);
    std::printf("  QtSql alone, same rows          : %8.1f ms  (window %.2fx)\n", qtSqlMs,
                windowMs / qtSqlMs);
#ifdef BENCH_HAVE_SQLITE3
    const double sqliteMs = medianMs(kRuns, [&] { readWithSqlite(db.path()); });
    std::printf("  SQLite alone, same rows         : %8.1f ms  (window %.2fx)\n", sqliteMs,
                windowMs / sqliteMs);
#endif

    window.grid().expandAll();
    const double expandedMs = medianMs(kRuns, [&] {
        window.MainRefreshData();
        window.MainRebindData();
        window.grid().expandAll();
        QApplication::processEvents();
    });
    std::printf("  the same with every patient expanded: %8.1f ms\n", expandedMs);

    releaseAllForms();
    return 0;
}
