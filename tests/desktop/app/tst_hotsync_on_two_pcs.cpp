// Two PCs on one database: two desktop programs, each started as a person starts it (registry, upgrade,
// splash, main window) in a process of its own, and a HotSync run through the built sync host and
// conduit between them. The main window of each shows what the HotSync brought in.
//
// The second program is this test binary run again with
//     --desktop-until-shown REGISTRY LASTNAME
// It starts the desktop program on REGISTRY, prints "started", and ends once its main window shows a
// patient named LASTNAME, printing how many sync notices it showed.
#include "desktop/app/frmSplash.h"
#include "desktop/app/modMain.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSyncNotice.h"
#include "desktop/patient_list/frmMain.h"
#include "platform/palm/UserManager.h"
#include "platform/registry/Registry.h"
#include "tests/desktop/patient_list/grid_columns_support.h"
#include "tests/support/FixtureDb.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace brevoro;

namespace {

const QString kUser = QStringLiteral("Dr Two");

// The last names the main window's grid shows, in its order.
QStringList shownLastNames() {
    const PatientVisitGridModel& model = FormSlot<frmMain>::get().grid().gridModel();
    const int column = test::shownSlotOf(model, 0, QStringLiteral("Last_Name_NV"));
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, column).data().toString();
    return names;
}

// Starts the desktop program as the test does for its own: message boxes recorded, never shown; no
// HotSync user added from the Palm folder; the program does not end the process when its window closes.
modMain::Outcome startDesktop(const QString& registryPath) {
    QStandardPaths::setTestModeEnabled(true);
    frmSplash::userNameSource() = [] { return QStringList(); };
    frmMain::programEnd() = [] {};
    registry::Registry::instance().setPath(registryPath);
    return modMain::Main();
}

bool runAsSecondPc(int argc, char** argv, int& code) {
    if (argc != 4 || std::strcmp(argv[1], "--desktop-until-shown") != 0)
        return false;
    QApplication app(argc, argv);
    const QString lastName = QString::fromLocal8Bit(argv[3]);
    ScriptedPrompts::Guard prompts;
    if (startDesktop(QString::fromLocal8Bit(argv[2])) != modMain::Outcome::Run) {
        std::fprintf(stderr, "the second desktop program did not start: %s\n",
                     qPrintable(prompts->texts().join(u'\n')));
        code = 2;
        return true;
    }
    int notices = 0;
    const std::function<void()> refresh = frmSyncNotice::refreshAction();
    frmSyncNotice::refreshAction() = [&] {
        ++notices;
        refresh();
    };
    std::printf("started\n");
    std::fflush(stdout);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (!shownLastNames().contains(lastName))
            return;
        std::printf("shows %s after %d notice(s)\n", qPrintable(lastName), notices);
        app.exit(0);
    });
    watch.start(100);
    QTimer::singleShot(30000, &app, [&] {
        std::fprintf(stderr, "gave up; shown: %s; prompts: %s\n", qPrintable(shownLastNames().join(u',')),
                     qPrintable(prompts->texts().join(u'\n')));
        app.exit(1);
    });
    code = app.exec();
    releaseAllForms();
    deBrevoroPC::instance().closeAll();
    deBrevoroPC::instance().BrevoroConnPC().close();
    return true;
}

// A built program on the test's registry and Palm folder; its exit code, what it printed in `out`.
int runProgram(const QString& program, const QStringList& args, const QString& registry, const QString& palm,
               QString& out) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREVORO_REGISTRY"), registry);
    env.insert(QStringLiteral("BREVORO_PALM_ROOT"), palm);
    env.insert(QStringLiteral("BREVORO_CONDUIT"), QStringLiteral(CONDUIT_LIBRARY));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

} // namespace

class HotSyncOnTwoPcsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
    }

    void bothMainWindowsShowTheNewPatientOfOneHotSync() {
        // A database as installed: each program's start-up adds what it lacks, the HotSync count included.
        test::FixtureDb db(test::FixtureDb::WithDemo, /*upgraded*/ false);
        const QString registry = db.writeRegistry();
        QTemporaryDir palm;
        palm::UserManager(palm.path()).addUser(kUser);
        QString out;
        auto palmdb = [&](const QStringList& args) {
            return runProgram(QStringLiteral(PALMDB_PROGRAM), QStringList{QStringLiteral("--user"), kUser} + args,
                              registry, palm.path(), out);
        };
        QCOMPARE(palmdb({QStringLiteral("init")}), 0);

        ScriptedPrompts::Guard prompts;
        QCOMPARE(startDesktop(registry), modMain::Outcome::Run);
        const QStringList before = shownLastNames();
        QVERIFY(!before.isEmpty());
        QVERIFY(!before.contains(QStringLiteral("Okafor")));

        QProcess secondPc;
        secondPc.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--desktop-until-shown"), registry, QStringLiteral("Okafor")});
        QVERIFY(secondPc.waitForReadyRead(30000));
        QCOMPARE(secondPc.readLine().trimmed(), QByteArray("started"));

        // What the physician entered on the handheld: a new patient with a visit.
        QCOMPARE(palmdb({QStringLiteral("add"), QStringLiteral("patient"), QStringLiteral("PatientID=-1"),
                         QStringLiteral("PatientAccount=TWO-1"), QStringLiteral("LastName=Okafor"),
                         QStringLiteral("FirstName=Ada"), QStringLiteral("Gender=F"), QStringLiteral("Checked=1")}),
                 0);
        QCOMPARE(palmdb({QStringLiteral("add"), QStringLiteral("visit"), QStringLiteral("VisitID=-1"),
                         QStringLiteral("PatientID=-1"), QStringLiteral("DOA=2005-03-14"),
                         QStringLiteral("Room=4B")}),
                 0);
        QCOMPARE(runProgram(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), kUser}, registry,
                            palm.path(), out),
                 0);

        // Each program refreshes once; whichever reads the flag first clears it.
        QTRY_VERIFY_WITH_TIMEOUT(shownLastNames().contains(QStringLiteral("Okafor")), 15000);
        QVERIFY(secondPc.waitForFinished(35000));
        QVERIFY2(secondPc.exitCode() == 0, secondPc.readAllStandardError().constData());
        QCOMPARE(secondPc.readAll().trimmed(), QByteArray("shows Okafor after 1 notice(s)"));
        QVERIFY2(prompts->records.isEmpty(), qPrintable(prompts->texts().join(u'\n')));

        // The rows the HotSync did not touch are still shown, beside the new one.
        QStringList expected = before;
        expected << QStringLiteral("Okafor");
        expected.sort();
        QStringList shown = shownLastNames();
        shown.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(db.rows(QStringLiteral("SELECT Refresh_Status_BT, Refresh_Count_IN FROM Prefs_T")),
                 QStringList({"0|1"}));
        QCOMPARE(db.rows(QStringLiteral("SELECT Patient_Account_NV, First_Name_NV FROM Patient_T "
                                        "WHERE Last_Name_NV = 'Okafor'")),
                 QStringList({"TWO-1|Ada"}));
    }
};

int main(int argc, char** argv) {
    if (int code; runAsSecondPc(argc, argv, code))
        return code;
    QApplication app(argc, argv);
    HotSyncOnTwoPcsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hotsync_on_two_pcs.moc"
