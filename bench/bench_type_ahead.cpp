// How long one keystroke of the code type-ahead takes, typed into the ICD-9 pick list and painted, at
// 15,000 and 70,000 codes, beside a bare editable combo over the same rows that completes by a binary
// search of the codes it sorted once. Both are measured in the same run. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_type_ahead [codes ...]
#include "BenchTiming.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/CodeTypeAhead.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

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

// The floor: an editable combo over the same rows that completes the typed text to the first code that
// begins with it by a binary search of the codes, sorted once, and drops a character that nothing
// continues. The plainest fast way to do what the pick list does.
class BareCombo : public QComboBox {
public:
    BareCombo(QAbstractItemModel* rows, int column, QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        setModel(rows);
        setModelColumn(column);
        for (int r = 0; r < rows->rowCount(); ++r)
            m_sorted.append(rows->index(r, column).data().toString());
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { complete(text); });
    }
    void clearText() {
        const QSignalBlocker block(lineEdit());
        lineEdit()->clear();
        m_typed = 0;
    }

private:
    int find(const QString& typed) const {
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), typed, [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return it != m_sorted.end() && it->startsWith(typed, Qt::CaseInsensitive) ? int(it - m_sorted.begin()) : -1;
    }
    void complete(QString typed) {
        typed = typed.trimmed();
        if (typed.size() <= m_typed) {
            m_typed = int(typed.size());
            return;
        }
        int at = find(typed);
        while (at < 0 && !typed.isEmpty()) {
            typed.chop(1);
            at = typed.isEmpty() ? -1 : find(typed);
        }
        const QSignalBlocker block(lineEdit());
        m_typed = int(typed.size());
        if (at < 0) {
            lineEdit()->setText(typed);
            return;
        }
        lineEdit()->setText(m_sorted.at(at));
        lineEdit()->setSelection(m_typed, int(m_sorted.at(at).size()) - m_typed);
    }

    QStringList m_sorted;
    int m_typed = 0;
};

// The median time of one keystroke (key press and release, the combo's handling, a repaint of the
// combo) over runs of typing `keys` into an emptied combo.
double keystrokeMs(QWidget& combo, QLineEdit& edit, const std::function<void()>& clear, const QString& keys,
                   int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        clear();
        for (const QChar key : keys) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(&edit, key.toLatin1());
            combo.repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One size's keystrokes, in ms: the pick list, the floor, the charge window's pick list.
struct Keystrokes {
    int codes = 0;
    double pickList = 0;
    double floor = 0;
    double inWindow = 0;
};

Keystrokes measure(int codes) {
    test::FixtureDb db(test::FixtureDb::WithCodes);
    fill(db.path(), codes);
    deBrevoroPC& de = deBrevoroPC::instance();
    de.BrevoroConnPC().open(db.path());
    runWindowQueries();
    ResultSet& icd = de.rs(cmd::ICD9List);
    const QString last = icd.value(icd.recordCount() - 1, 1).toString();
    // Five characters that complete near the end of the list, then one that nothing continues.
    const QString keys = last.left(5) + QLatin1Char('x');
    std::printf("ICD-9 list: %d codes; typing \"%s\"\n", icd.recordCount(), qPrintable(keys));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* real = new MultiColumnCombo(QStringLiteral("ssoledbcboICD91_Code_NV"), &window);
    real->setList(&icd);
    real->setBoundColumn(0);
    real->setDisplayColumn(1);
    for (int hidden : {0, 3, 4})
        real->setColumnHidden(hidden, true);
    real->setColumnCaption(1, QStringLiteral("ICD9 Code"));
    real->setColumnCaption(2, QStringLiteral("ICD9 Description"));
    real->setTypeAhead(true);
    auto* bare = new BareCombo(&icd, 1, &window);
    layout->addWidget(real);
    layout->addWidget(bare);
    window.show();
    // A keystroke is timed until it is painted: on a window the system has not shown yet, nothing paints.
    if (!QTest::qWaitForWindowExposed(&window))
        std::puts("the pick list's window was not shown");
    QApplication::processEvents();

    const auto clearReal = [&] { real->setText(QString()); };
    const auto clearBare = [&] { bare->clearText(); };
    // The first keystroke after the list was rerun makes the combo's sorted copy of the codes.
    de.close(cmd::ICD9List);
    de.open(cmd::ICD9List);
    clearReal();
    QElapsedTimer first;
    first.start();
    QTest::keyClick(real->lineEdit(), keys.at(0).toLatin1());
    real->repaint();
    const double firstAfterRerun = double(first.nsecsElapsed()) / 1e6;

    // Alternate the two so that neither profits from a quieter moment of the machine.
    double realMs = 0;
    double bareMs = 0;
    for (int round = 0; round < 3; ++round) {
        realMs += keystrokeMs(*real, *real->lineEdit(), clearReal, keys, 40) / 3;
        bareMs += keystrokeMs(*bare, *bare->lineEdit(), clearBare, keys, 40) / 3;
    }
    std::printf("  keystroke in the pick list, painted:   %.3f ms (shows \"%s\")\n", realMs,
                qPrintable(real->Text()));
    std::printf("  keystroke in a bare combo (floor):     %.3f ms (shows \"%s\") -> %.2f times the floor\n", bareMs,
                qPrintable(bare->currentText()), realMs / bareMs);
    std::printf("  first keystroke after the list is rerun (sorts the codes once): %.3f ms\n", firstAfterRerun);

    // The same keys through the charge window's own ICD-9 pick list, with the window's handlers.
    frmCharges& charges = FormSlot<frmCharges>::get();
    runWindowQueries();
    charges.load(4, 1, 1);
    charges.show();
    if (!QTest::qWaitForWindowExposed(&charges))
        std::puts("the charge window was not shown");
    QMetaObject::invokeMethod(charges.findChild<QObject*>(QStringLiteral("cmdAddCharge")), "click");
    auto* inWindow = charges.findChild<MultiColumnCombo*>(QStringLiteral("ssoledbcboICD91_Code_NV"));
    inWindow->lineEdit()->setFocus();
    const double windowMs = keystrokeMs(*inWindow, *inWindow->lineEdit(),
                                        [&] { inWindow->setText(QString()); }, keys, 40);
    std::printf("  keystroke in the charge window's pick list, painted: %.3f ms (%.2f times the floor; shows \"%s\")\n",
                windowMs, windowMs / bareMs, qPrintable(inWindow->Text()));
    FormSlot<frmCharges>::release();
    de.closeAll();
    de.BrevoroConnPC().close();
    return {codes, realMs, bareMs, windowMs};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty())
        sizes = {15000, 70000};
    std::vector<Keystrokes> all;
    for (int codes : sizes)
        all.push_back(measure(codes));
    if (all.size() >= 2) {
        const Keystrokes& a = all.front();
        const Keystrokes& b = all.back();
        std::printf("\n%d codes against %d (%.1f times the codes): keystroke in the pick list %.2f times the "
                    "time, floor %.2f times, charge window's pick list %.2f times\n",
                    b.codes, a.codes, double(b.codes) / a.codes, b.pickList / a.pickList, b.floor / a.floor,
                    b.inWindow / a.inWindow);
    }
    return 0;
}
