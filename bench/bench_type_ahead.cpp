// How long one keystroke of the code type-ahead takes against a list of 15,000 ICD-9 codes, and how long
// the charge window takes to open on a visit while its code lists hold that many codes, against the time
// its queries alone take. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_type_ahead [codes]
#include "BenchTiming.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/CodeTypeAhead.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace brevoro;
using brevoro::bench::medianMs;

namespace {

// Made-up ICD-9 numbers of the year 2005 ("001.00" on), one visit with a few charges.
void fill(const QString& path, int codes) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES (?, ?, 2005)");
    for (int i = 0; i < codes; ++i) {
        q.addBindValue(QStringLiteral("%1.%2")
                           .arg(1 + i / 100, 3, 10, QLatin1Char('0'))
                           .arg(i % 100, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Made-up diagnosis number %1 of the benchmark").arg(i));
        q.exec();
    }
    q.exec("INSERT INTO Patient_T (Patient_ID, Patient_Account_NV) VALUES (1, 'B1')");
    q.exec("INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (1, 1), (2, 1)");
    for (int c = 0; c < 8; ++c)
        q.exec(QStringLiteral(
                   "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
                   "Procedure_Date_SD, Charging_Physician_NV) VALUES (1, 2, 1, %1, %2, '2005-03-0%3', "
                   "'Dr Bench')")
                   .arg(100 + c * 977)
                   .arg(200 + c * 31)
                   .arg(1 + c));
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
}

// Every command the charge window runs when it opens, closed again afterwards.
void runWindowQueries() {
    deBrevoroPC& de = deBrevoroPC::instance();
    for (const QString& command :
         {cmd::CPTList, cmd::ICD9List, cmd::ModifierList, cmd::ChargingPhysician, cmd::PhysicianList}) {
        if (de.isOpen(command))
            de.close(command);
        de.open(command);
    }
    if (de.isOpen(cmd::NumVisits))
        de.close(cmd::NumVisits);
    de.run(cmd::NumVisits, {1});
    if (de.isOpen(cmd::QueryChargeList))
        de.close(cmd::QueryChargeList);
    de.run(cmd::QueryChargeList, {QStringLiteral("1")});
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int codes = argc > 1 ? std::max(1, atoi(argv[1])) : 15000;

    test::FixtureDb db(test::FixtureDb::WithCodes);
    fill(db.path(), codes);
    deBrevoroPC::instance().BrevoroConnPC().open(db.path());
    runWindowQueries();
    const QStringList numbers = [] {
        QStringList list;
        ResultSet& icd = deBrevoroPC::instance().rs(cmd::ICD9List);
        for (int r = 0; r < icd.recordCount(); ++r)
            list << icd.value(r, 1).toString();
        return list;
    }();
    std::printf("ICD-9 list: %lld codes\n", static_cast<long long>(numbers.size()));

    // The pure function: a keystroke that completes, and one that is dropped (searched twice).
    const QString last = numbers.last();
    const double completes = medianMs(200, [&] { typeahead::run(last.left(5), numbers, {}); });
    const double dropped =
        medianMs(200, [&] { typeahead::run(last.left(4) + QLatin1Char('x'), numbers, {}); });
    // The floor: the plainest fast way to find the first code that begins with the typed text — a
    // binary search of the sorted list (sorted without regard to case, as the list command orders it).
    const auto firstWithPrefix = [&](const QString& typed) {
        const auto it =
            std::lower_bound(numbers.begin(), numbers.end(), typed, [](const QString& a, const QString& b) {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            });
        return it != numbers.end() && it->startsWith(typed, Qt::CaseInsensitive) ? int(it - numbers.begin())
                                                                                 : -1;
    };
    volatile int sink = 0;
    const double floorCompletes = medianMs(200, [&] { sink = firstWithPrefix(last.left(5)); });
    const double floorDropped = medianMs(200, [&] {
        // A dropped character is searched for, then the shorter text is found again.
        sink = firstWithPrefix(last.left(4) + QLatin1Char('x'));
        sink = firstWithPrefix(last.left(4));
    });
    std::printf("type-ahead function, completing near the end of the list: %.3f ms (floor %.4f ms, %.0fx)\n",
                completes, floorCompletes, completes / floorCompletes);
    std::printf("type-ahead function, dropping a character:                %.3f ms (floor %.4f ms, %.0fx)\n",
                dropped, floorDropped, dropped / floorDropped);

    // The same keystroke through the window's ICD-9 pick list.
    const double queries = medianMs(9, runWindowQueries);
    frmCharges* window = nullptr;
    const double opening = medianMs(9, [&] {
        FormSlot<frmCharges>::release();
        window = &FormSlot<frmCharges>::get();
        runWindowQueries();
        window->load(4, 1, 1);
    });
    window->show();
    QMetaObject::invokeMethod(window->findChild<QObject*>(QStringLiteral("cmdAddCharge")), "click");
    auto* icd = window->findChild<MultiColumnCombo*>(QStringLiteral("ssoledbcboICD91_Code_NV"));
    icd->lineEdit()->setFocus();
    const double keystroke = medianMs(50,
                                      [&] {
                                          icd->setText(QString());
                                          QTest::keyClicks(icd->lineEdit(), last.left(5));
                                      }) /
                             5.0;
    std::printf("pick list keystroke (average of five):                  %.3f ms (floor %.4f ms, %.0fx)\n",
                keystroke, floorCompletes, keystroke / floorCompletes);
    std::printf("window queries alone: %.1f ms; opening the window with them: %.1f ms (%.2f times)\n",
                queries, opening, opening / queries);
    FormSlot<frmCharges>::release();
    return 0;
}
