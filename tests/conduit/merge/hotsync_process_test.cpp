// HotSyncs run by the real sync host while the test kills it part-way or writes to the database the way
// the desktop program does at the same time.
#include "ScenarioHarness_support.h"

#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "common/SqlDialect.h"
#include "platform/palm/PdbFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brevoro::test::merge {
namespace {

constexpr int Patients = 200;
constexpr int VisitsPerPatient = 2;
constexpr int ChargesPerVisit = 5;

// Handheld patients, visits and charges all made on the handheld, each charge a procedure of its own:
// written straight into the files, as a handheld full of a week's work.
void stageLargeHandheld(const ScenarioHarness& h) {
    const auto path = [&h](const QString& name) { return palm::databaseFilePath(h.deviceDir(), name); };
    palm::PdbFile patients = palm::PdbFile::load(path(QStringLiteral("Patients")));
    palm::PdbFile visits = palm::PdbFile::load(path(QStringLiteral("Visits")));
    palm::PdbFile charges = palm::PdbFile::load(path(QStringLiteral("Charge")));
    qint64 visitId = 0;
    qint64 chargeId = 0;
    for (int p = 1; p <= Patients; ++p) {
        conduit::PtPatient patient = ScenarioHarness::patient(
            -p, QStringLiteral("BULK-%1").arg(p), QStringLiteral("Bulk%1").arg(p), QStringLiteral("Bo"));
        patient.SetIsChecked(true);
        patients.addRecord(patient.CreatePatientDBRecord().bytes, 0, palm::recattr::Dirty);
        for (int v = 0; v < VisitsPerPatient; ++v) {
            --visitId;
            visits.addRecord(
                ScenarioHarness::visit(visitId, -p, QDate(2005, 3, 1 + v)).CreateVisitDBRecord().bytes, 0,
                palm::recattr::Dirty);
            for (int c = 0; c < ChargesPerVisit; ++c)
                charges.addRecord(ScenarioHarness::charge(--chargeId, visitId, QStringLiteral("99218"),
                                                          QStringLiteral("038.9"), QDate(2005, 4, 1 + c))
                                      .CreateChargeDBRecord()
                                      .bytes,
                                  0, palm::recattr::Dirty);
        }
    }
    patients.save(path(QStringLiteral("Patients")));
    visits.save(path(QStringLiteral("Visits")));
    charges.save(path(QStringLiteral("Charge")));
}

// The sync host, started on the harness's registry and Palm folder, for one of its HotSync users.
void startHotSync(QProcess& process, ScenarioHarness& h, const QString& user = ScenarioHarness::UserName,
                  const QStringList& more = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREVORO_REGISTRY"), h.db().writeRegistry());
    env.insert(QStringLiteral("BREVORO_PALM_ROOT"), h.palmRoot());
    env.insert(QStringLiteral("BREVORO_CONDUIT"), QStringLiteral(CONDUIT_LIBRARY));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(HOTSYNC_PROGRAM), QStringList{QStringLiteral("--user"), user} + more);
    ASSERT_TRUE(process.waitForStarted(10000));
}

// Whether the host still runs; asking also lets QProcess notice that it has ended.
bool running(QProcess& process) {
    return process.state() != QProcess::NotRunning && !process.waitForFinished(0);
}

qint64 count(DbConnection& db, const QString& sql) {
    QSqlQuery query = db.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

void expectOneRowPerHandheldRecord(const ScenarioHarness& h) {
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV LIKE 'BULK-%'")),
              QStringList{QString::number(Patients)});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Visit_T")),
              QStringList{QString::number(Patients * VisitsPerPatient)});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*), MAX(ICD2_ID) FROM Charge_T")),
              QStringList{QStringLiteral("%1|1").arg(Patients * VisitsPerPatient * ChargesPerVisit)});
}

TEST(HotSyncProcess, KilledPartWayThenRunAgainLeavesOneRowPerHandheldRecord) {
    ScenarioHarness h;
    stageLargeHandheld(h);
    DbConnection watcher(QStringLiteral("kill-watcher"));
    watcher.open(h.db().path());

    QProcess process;
    startHotSync(process, h);
    // Killed as soon as the first charges are committed, long before the handheld is written.
    QElapsedTimer waited;
    waited.start();
    while (process.state() == QProcess::Running &&
           count(watcher, QStringLiteral("SELECT COUNT(*) FROM Charge_T")) == 0 && waited.elapsed() < 60000)
        QThread::usleep(500);
    process.kill();
    process.waitForFinished(10000);
    const qint64 committed = count(watcher, QStringLiteral("SELECT COUNT(*) FROM Charge_T"));
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << "the HotSync ended before it could be killed";
    ASSERT_GT(committed, 0);
    ASSERT_LT(committed, Patients * VisitsPerPatient * ChargesPerVisit);
    // The transaction the HotSync had open went with it (a file's journal is rolled back, a server ends
    // the dropped connection's work): another program writes every row it wrote at once, and none of its
    // unfinished rows turns up later.
    QElapsedTimer writing;
    writing.start();
    for (const char* table : {"Patient_T", "Visit_T", "Charge_T"})
        watcher.exec(QStringLiteral("UPDATE %1 SET Last_Update_Date_DT = Last_Update_Date_DT").arg(QLatin1String(table)));
    EXPECT_LT(writing.elapsed(), DbConnection::kBusyTimeoutMs / 2);
    QThread::msleep(200);
    EXPECT_EQ(count(watcher, QStringLiteral("SELECT COUNT(*) FROM Charge_T")), committed);
    watcher.close();

    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << h.logTexts().join('\n').toStdString();
    expectOneRowPerHandheldRecord(h);
    for (const auto& c : h.charges())
        EXPECT_GT(c.record.ChargeID, 0);
    EXPECT_EQ(h.charges().size(), Patients * VisitsPerPatient * ChargesPerVisit / VisitsPerPatient);
}

TEST(HotSyncProcess, ADesktopWriteDuringAHotSyncWaitsItsTurnAndIsKept) {
    ScenarioHarness h;
    stageLargeHandheld(h);
    DbConnection desktop(QStringLiteral("racing-desktop"));
    desktop.open(h.db().path());

    QProcess process;
    startHotSync(process, h);
    int written = 0;
    qint64 slowest = 0;
    QStringList failures;
    while (running(process) || written < 20) {
        QElapsedTimer took;
        took.start();
        try {
            desktop.exec(
                QStringLiteral("INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                               "Physician_ID, Last_Update_Date_DT) VALUES (?, 'Desk', 'Race', 0, "
                               "'2005-01-01 00:00:00')"),
                {QStringLiteral("RACE-%1").arg(written)});
            ++written;
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
        slowest = std::max(slowest, took.elapsed());
        QThread::usleep(200);
    }
    process.waitForFinished(60000);
    desktop.close();

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("OK brevoro_conduit")));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV LIKE 'RACE-%'")),
              QStringList{QString::number(written)});
    expectOneRowPerHandheldRecord(h);
    // Each of the HotSync's transactions is short and it leaves the database free now and then: the
    // desktop never waits anywhere near the busy timeout.
    EXPECT_LT(slowest, DbConnection::kBusyTimeoutMs / 2);
}

// Two physicians whose handhelds hold the same new patients (the same accounts) synchronise on two PCs at
// the same moment: each patient is added once, and the second HotSync finds it, as when one follows the
// other. Also on a server whose transactions default to repeatable read: a batch that waited for the other
// HotSync's must see what that one added, whatever the server's default.
struct DefaultIsolation {
    const char* name;
    const char* serverDefault; // null: the server's own
};

class TwoHotSyncsAtOnce : public ::testing::TestWithParam<DefaultIsolation> {};

TEST_P(TwoHotSyncsAtOnce, OfTheSameNewPatientsAddEachPatientOnce) {
    ScenarioHarness h;
    if (const char* isolation = GetParam().serverDefault) {
        if (!h.db().onServer())
            GTEST_SKIP() << "a database file has no default isolation";
        DbConnection owner(QStringLiteral("default-isolation"));
        owner.open(h.db().path());
        install::runAsWritten(owner, QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation TO '%2'")
                                         .arg(dialect::parseLocation(h.db().path())->databaseName,
                                              QString::fromLatin1(isolation)));
    }
    stageLargeHandheld(h);
    const QString second = QStringLiteral("Dr Second");
    const palm::HotSyncUser secondUser = palm::UserManager(h.palmRoot()).addUser(second);
    const QDir device(h.deviceDir());
    for (const QString& file : device.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(device.filePath(file), QDir(secondUser.deviceDir()).filePath(file))) << file.toStdString();

    QProcess first;
    QProcess other;
    startHotSync(first, h);
    startHotSync(other, h, second);
    for (QProcess* process : {&first, &other}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("OK brevoro_conduit"))) << output.toStdString();
    }
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) || ' rows of ' || COUNT(DISTINCT Patient_Account_NV) || "
                                    "' accounts' FROM Patient_T WHERE Patient_Account_NV LIKE 'BULK-%'"))
                  .join(u'\n')
                  .toStdString(),
              QStringLiteral("%1 rows of %1 accounts").arg(Patients).toStdString());
}

INSTANTIATE_TEST_SUITE_P(HotSyncProcess, TwoHotSyncsAtOnce,
                         ::testing::Values(DefaultIsolation{"ServerDefault", nullptr},
                                           DefaultIsolation{"RepeatableReadByDefault", "repeatable read"}),
                         [](const ::testing::TestParamInfo<DefaultIsolation>& info) { return std::string(info.param.name); });

// Whether a HotSync of the harness's user holds the user's lock now.
bool userLockHeld(const ScenarioHarness& h) {
    const int file = ::open(QFile::encodeName(QDir(h.user().folder).filePath(QStringLiteral("hotsync.lock"))).constData(),
                            O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool held = ::flock(file, LOCK_SH | LOCK_NB) != 0;
    ::close(file);
    return held;
}

// The handheld as one HotSync alone leaves it: each patient once, with the visit and charges it sends back.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Whether the process has the user's lock file open: it has reached for the user.
bool holdsUserLockFile(const QProcess& process, const ScenarioHarness& h) {
    const QString lock = QDir(h.user().folder).filePath(QStringLiteral("hotsync.lock"));
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() == lock)
            return true;
    return false;
}

void expectHandheldHoldsEachRecordOnce(const ScenarioHarness& h) {
    EXPECT_EQ(h.patients().size(), Patients);
    EXPECT_EQ(h.visits().size(), Patients);
    EXPECT_EQ(h.charges().size(), Patients * VisitsPerPatient * ChargesPerVisit / VisitsPerPatient);
    for (const auto& c : h.charges())
        EXPECT_GT(c.record.ChargeID, 0);
}

// The same user's HotSync started twice at once (a double start): the second waits for the first, then
// finds the handheld already merged; each record is once in the database and on the handheld, and
// neither HotSync says that one stopped.
TEST(HotSyncProcess, TwoHotSyncsOfTheSameUserAtOnceRunOneAfterTheOther) {
    // The second starts while the first holds the user, and reaches for the user while the first still runs.
    // On a busy machine the first may end before the second gets that far: the pair is then started again
    // on a fresh handheld, as two HotSyncs that never overlapped test nothing.
    std::unique_ptr<ScenarioHarness> harness;
    std::unique_ptr<QProcess> first;
    std::unique_ptr<QProcess> second;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (first)
            first->waitForFinished(180000);
        if (second)
            second->waitForFinished(180000);
        second.reset();
        first.reset();
        harness = std::make_unique<ScenarioHarness>();
        stageLargeHandheld(*harness);
        first = std::make_unique<QProcess>();
        second = std::make_unique<QProcess>();
        startHotSync(*first, *harness);
        ASSERT_TRUE(waitUntil([&] { return userLockHeld(*harness) || !running(*first); }));
        startHotSync(*second, *harness);
        ASSERT_TRUE(waitUntil([&] { return holdsUserLockFile(*second, *harness) || !running(*second); }));
        if (running(*first))
            break;
    }
    ASSERT_TRUE(running(*first)) << "the first HotSync ended before the second reached for the user, five times";
    ScenarioHarness& h = *harness;
    QStringList outputs;
    for (QProcess* process : {first.get(), second.get()}) {
        ASSERT_TRUE(process->waitForFinished(180000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        outputs << QString::fromUtf8(process->readAllStandardOutput());
        EXPECT_EQ(process->exitCode(), 0) << outputs.last().toStdString();
        EXPECT_TRUE(outputs.last().contains(QStringLiteral("OK brevoro_conduit"))) << outputs.last().toStdString();
        EXPECT_FALSE(outputs.last().contains(QStringLiteral("The last HotSync stopped"))) << outputs.last().toStdString();
    }
    EXPECT_EQ(outputs.filter(QStringLiteral("HotSync - Another HotSync of Dr Harness was running; this one waited "
                                            "for it to end."))
                  .size(),
              1)
        << outputs.join(u'\n').toStdString();
    expectOneRowPerHandheldRecord(h);
    expectHandheldHoldsEachRecordOnce(h);
}

// A start that may not wait while a HotSync of the user runs (here the test holds the user's lock as that
// HotSync does) says that the user's HotSync is running, and reads and changes nothing: neither the
// database nor the handheld, nor its install queue. Once the other has ended, a HotSync runs as usual.
TEST(HotSyncProcess, ASecondHotSyncOfTheUserThatMayNotWaitChangesNothing) {
    ScenarioHarness h;
    stageLargeHandheld(h);
    QFile queued(QDir(h.user().installDir()).filePath(QStringLiteral("Extra.pdb")));
    ASSERT_TRUE(queued.open(QIODevice::WriteOnly));
    queued.write(palm::PdbFile::newDatabase(QStringLiteral("Extra"), palm::fourCC(QStringLiteral("Zvek")),
                                            palm::fourCC(QStringLiteral("Data")))
                     .serialize());
    queued.close();
    const QString database = h.databaseSnapshot();
    const QString handheld = h.handheldSnapshot();
    const int running = ::open(QFile::encodeName(QDir(h.user().folder).filePath(QStringLiteral("hotsync.lock"))).constData(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    QProcess second;
    startHotSync(second, h, ScenarioHarness::UserName, {QStringLiteral("--wait"), QStringLiteral("0")});
    ASSERT_TRUE(second.waitForFinished(60000));
    ::close(running);
    const QString refused = QString::fromUtf8(second.readAllStandardOutput());
    EXPECT_EQ(second.exitCode(), 2) << refused.toStdString();
    // Its one line, and nothing of the conduit.
    EXPECT_TRUE(refused.startsWith(QStringLiteral("HotSync - Another HotSync of Dr Harness is running; this one did "
                                                  "not start and changed nothing. Synchronize again once it has "
                                                  "ended.")))
        << refused.toStdString();
    EXPECT_EQ(refused.count(u'\n'), 1) << refused.toStdString();
    QFile log(h.user().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("this one did not start and changed nothing")));
    EXPECT_EQ(h.databaseSnapshot(), database);
    EXPECT_EQ(h.handheldSnapshot(), handheld);
    EXPECT_TRUE(QFileInfo::exists(queued.fileName()));
    QProcess after;
    startHotSync(after, h);
    ASSERT_TRUE(after.waitForFinished(180000));
    const QString output = QString::fromUtf8(after.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("OK brevoro_conduit"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Another HotSync"))) << output.toStdString();
    expectOneRowPerHandheldRecord(h);
    expectHandheldHoldsEachRecordOnce(h);
}

} // namespace
} // namespace brevoro::test::merge
