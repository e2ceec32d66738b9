// A HotSync on a database server, end to end: the demo installation made on the test server, records
// typed on the handheld, brevoro_hotsync run; and two other PCs writing patients, visits and charges while
// a HotSync of 10,000 charges runs. Only with the test server (ctest label "postgres").
#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "conduit/data/DE1.h"
#include "conduit/data/DE1CommandNames.h"
#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace brevoro::conduit {
namespace {

const QString kSource = QStringLiteral(BREVORO_SOURCE_DIR);
const QString kBinary = QStringLiteral(BREVORO_BINARY_DIR);

struct ServerDemo {
    ServerDemo() {
        name = QStringLiteral("brevoro_demo_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        uri = install::sameServerUri(test::testServerUri(), name);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BREVORO_BUILD_DIR"), kBinary);
        env.insert(QStringLiteral("BREVORO_REGISTRY"), dir.filePath(QStringLiteral("demo/registry.reg")));
        env.insert(QStringLiteral("BREVORO_PALM_ROOT"), dir.filePath(QStringLiteral("demo/palm")));
        installed = run(kSource + QStringLiteral("/scripts/demo-install"),
                        {QStringLiteral("--postgres"), uri, QStringLiteral("--create"),
                         dir.filePath(QStringLiteral("demo"))}) == 0;
    }
    ~ServerDemo() {
        try {
            install::dropServerDatabase(test::testServerUri(), name);
        } catch (const BrevoroError&) {
        }
    }
    int run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs))
            return -1;
        output += QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    int hotSync() { return run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")}); }
    // A demo installation on the server whose first HotSync went through, bringing the database up to
    // date (the columns, tables and indexes the conduit adds).
    bool syncedOnce() { return installed && hotSync() == 0; }
    int palmdb(const QStringList& args) {
        return run(kBinary + QStringLiteral("/handheld/palmdb/palmdb"), QStringList{"--user", "Dr Demo"} + args);
    }
    QString scalar(const QString& sql) {
        DbConnection c(QStringLiteral("check-") + QUuid::createUuid().toString());
        c.open(uri);
        QSqlQuery q = c.exec(sql);
        return q.next() ? q.value(0).toString() : QString();
    }

    QTemporaryDir dir;
    QString name;
    QString uri;
    QProcessEnvironment env;
    QString output;
    bool installed = false;
};

TEST(ServerHotSync, ADemoInstallationOnTheServerSyncsEndToEnd) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server";
    ServerDemo demo;
    ASSERT_TRUE(demo.installed) << demo.output.toStdString();
    ASSERT_EQ(demo.palmdb({"add", "patient", "PatientID=-1", "PatientAccount=H77", "LastName=Serverman",
                           "FirstName=Jo"}),
              0)
        << demo.output.toStdString();
    ASSERT_EQ(demo.palmdb({"add", "visit", "PatientID=-1", "Location=Harbor View Hospital", "DOA=2026-01-05"}),
              0);
    // The CPT favourites step fails until a desktop program has opened the database (it makes the
    // table); everything else of the HotSync goes through.
    const int first = demo.run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")});
    EXPECT_LE(first, 1) << demo.output.toStdString();
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Patient_T WHERE Patient_Account_NV = 'h77'"), "1");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Visit_T v JOIN Patient_T p ON p.Patient_ID = v.Patient_ID "
                          "WHERE p.Last_Name_NV = 'Serverman' AND v.DOA_SD = '2026-01-05'"),
              "1");
    EXPECT_EQ(demo.scalar("SELECT Refresh_Status_BT FROM Prefs_T"), "1");
    // Run again: nothing is inserted twice.
    demo.run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")});
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Patient_T WHERE Patient_Account_NV = 'H77'"), "1");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Patient_T"), "13");
    EXPECT_FALSE(demo.output.contains(QStringLiteral("could not find"), Qt::CaseInsensitive))
        << demo.output.toStdString();
}

// One PC's HotSync meeting codes and a HotSync user the database lacks, round after round, as the
// conduit looks them up and adds them. Both PCs enter each round together (each notes its arrival in a
// table and waits for the other's). Prints "<round> <code key> <physician key>" a line. Run as a process
// of its own by the test below.
TEST(ServerHotSync, DISABLED_OnePcAddsWhatIsMissing) {
    const QString uri = qEnvironmentVariable("BREVORO_RACE_URI");
    const QString tag = qEnvironmentVariable("BREVORO_RACE_TAG");
    const int rounds = qEnvironmentVariableIntValue("BREVORO_RACE_ROUNDS");
    ASSERT_FALSE(uri.isEmpty());
    DE1 de(QStringLiteral("race"));
    de.dbconnBrevoro().open(uri);
    for (int round = 0; round < rounds; ++round) {
        de.dbconnBrevoro().exec(QStringLiteral("INSERT INTO Race_T (Round_IN, Tag_NV) VALUES (?, ?)"), {round, tag});
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QSqlQuery arrived =
                de.dbconnBrevoro().exec(QStringLiteral("SELECT count(*) FROM Race_T WHERE Round_IN = ?"), {round});
            if ((arrived.next() && arrived.value(0).toInt() >= 2) || waited.elapsed() > 5000)
                break;
        }
        // Letter case differs between the two PCs: the names compare without regard to it.
        const QString code = tag == QStringLiteral("pcA") ? QStringLiteral("r%1x").arg(round) : QStringLiteral("R%1X").arg(round);
        const qint64 codeKey = de.keyInsertedIfMissing(cmd::LookupCPT, {code}, cmd::InsertCPT,
                                                       {code, QStringLiteral("Raced")}, QStringLiteral("CPT_ID"));
        const QString user = QStringLiteral("Dr Race %1").arg(round);
        const qint64 userKey = de.keyInsertedIfMissing(cmd::LookupChargingPhysician, {user}, cmd::InsertChargingPhysician,
                                                       {user}, QStringLiteral("Charging_Physician_ID"));
        std::printf("%d %lld %lld\n", round, codeKey, userKey);
    }
}

// Two PCs' HotSyncs add the same missing code and charging physician at the same moment, many times over:
// each time the database holds one row, and both PCs use its key.
TEST(ServerHotSync, TwoPcsAddingTheSameMissingRowsKeepOneAndShareItsKey) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server";
    ServerDemo demo;
    ASSERT_TRUE(demo.syncedOnce()) << demo.output.toStdString();
    {
        DbConnection c(QStringLiteral("race-table-") + QUuid::createUuid().toString());
        c.open(demo.uri);
        c.exec(QStringLiteral("CREATE TABLE Race_T (Round_IN INTEGER, Tag_NV TEXT)"));
    }
    constexpr int kRounds = 150;
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QString& tag : {QStringLiteral("pcA"), QStringLiteral("pcB")}) {
        auto& p = pcs.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = demo.env;
        env.insert(QStringLiteral("BREVORO_RACE_URI"), demo.uri);
        env.insert(QStringLiteral("BREVORO_RACE_TAG"), tag);
        env.insert(QStringLiteral("BREVORO_RACE_ROUNDS"), QString::number(kRounds));
        p->setProcessEnvironment(env);
        p->start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                 {QStringLiteral("--gtest_filter=ServerHotSync.DISABLED_OnePcAddsWhatIsMissing"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    }
    std::vector<QHash<QString, QString>> keys;
    for (const auto& p : pcs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        ASSERT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        QHash<QString, QString>& mine = keys.emplace_back();
        static const QRegularExpression line(QStringLiteral("^(\\d+) (\\d+ \\d+)$"), QRegularExpression::MultilineOption);
        for (auto m = line.globalMatch(out); m.hasNext();) {
            const auto found = m.next();
            mine.insert(found.captured(1), found.captured(2));
        }
        ASSERT_EQ(mine.size(), kRounds) << out.toStdString();
    }
    int differing = 0;
    for (auto it = keys[0].cbegin(); it != keys[0].cend(); ++it)
        differing += keys[1].value(it.key()) != it.value();
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM lkCPT_T WHERE CPT_Desc_NV = 'Raced'")),
              QString::number(kRounds));
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T WHERE Charging_Physician_NV "
                                         "LIKE 'Dr Race %'")),
              QString::number(kRounds));
}

// A week's work on the handheld: 500 new patients, 4 visits each, 5 charges a visit (10,000 charges),
// every patient checked, each charge a procedure of its own; one CPT code of every hundred charges is
// one the code table lacks, so the HotSync adds it once.
constexpr int kHandheldPatients = 500;
constexpr int kVisitsPerPatient = 4;
constexpr int kChargesPerVisit = 5;
const QString kNewCpt = QStringLiteral("Z9990");

void stageAWeekOnTheHandheld(const QString& deviceDir, const QStringList& cpt, const QStringList& icd) {
    auto file = [&](const QString& name) { return palm::PdbFile::load(palm::databaseFilePath(deviceDir, name)); };
    palm::PdbFile patients = file(QStringLiteral("Patients"));
    palm::PdbFile visits = file(QStringLiteral("Visits"));
    palm::PdbFile charges = file(QStringLiteral("Charge"));
    qint64 visitId = 0;
    qint64 chargeId = 0;
    for (int p = 1; p <= kHandheldPatients; ++p) {
        PtPatient patient;
        patient.PatientID = -p;
        patient.PatientAccount = QStringLiteral("HH-%1").arg(p);
        patient.LastName = QStringLiteral("Handheld");
        patient.FirstName = QStringLiteral("N%1").arg(p);
        patient.Gender = QStringLiteral("F");
        patient.SetIsChecked(true);
        patients.addRecord(patient.CreatePatientDBRecord().bytes, 0, palm::recattr::Dirty);
        for (int v = 0; v < kVisitsPerPatient; ++v) {
            PtVisit visit;
            visit.VisitID = --visitId;
            visit.PatientID = -p;
            visit.Room = QStringLiteral("HH");
            visit.DOA.SetWithPCDate(QDate(2026, 1 + v, 1));
            visits.addRecord(visit.CreateVisitDBRecord().bytes, 0, palm::recattr::Dirty);
            for (int c = 0; c < kChargesPerVisit; ++c) {
                PtCharge charge;
                charge.ChargeID = --chargeId;
                charge.VisitID = visitId;
                charge.CPT = chargeId % 100 == 0 ? kNewCpt : cpt[c % cpt.size()];
                charge.CPTDesc = QStringLiteral("Brought by the handheld");
                charge.ICD9 = icd[(p + c) % icd.size()];
                charge.ProcedureDate.SetWithPCDate(QDate(2026, 1 + v, 1 + c));
                charges.addRecord(charge.CreateChargeDBRecord().bytes, 0, palm::recattr::Dirty);
            }
        }
    }
    patients.save(palm::databaseFilePath(deviceDir, QStringLiteral("Patients")));
    visits.save(palm::databaseFilePath(deviceDir, QStringLiteral("Visits")));
    charges.save(palm::databaseFilePath(deviceDir, QStringLiteral("Charge")));
}

// Two PCs save patients, visits and charges through the desktop program's own saves (and delete a visit
// with its charge) while a HotSync of 10,000 charges runs on the same server: every write of either PC is
// there once, every handheld record once, nothing is there twice, and nobody reports an error: what the
// database ends as a deadlock's victim the product does again by itself.
TEST(ServerHotSync, TwoPcsWriteWhileAHotSyncOfTenThousandChargesRuns) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server";
    ServerDemo demo;
    ASSERT_TRUE(demo.syncedOnce()) << demo.output.toStdString();
    DbConnection c(QStringLiteral("stage-") + QUuid::createUuid().toString());
    c.open(demo.uri);
    auto column = [&](const QString& sql) {
        QStringList values;
        QSqlQuery q = c.exec(sql);
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    };
    stageAWeekOnTheHandheld(demo.dir.filePath(QStringLiteral("demo/palm/Dr Demo/device")),
                            column("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID > 1 ORDER BY CPT_ID LIMIT 10"),
                            column("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID > 1 ORDER BY ICD_ID LIMIT 10"));
    const int chargesBefore = demo.scalar("SELECT count(*) FROM Charge_T").toInt();

    constexpr int kWrites = 40;
    const QStringList tags{QStringLiteral("pcA"), QStringLiteral("pcB")};
    std::vector<std::unique_ptr<QProcess>> writers;
    QElapsedTimer took;
    took.start();
    QProcess sync;
    sync.setProcessEnvironment(demo.env);
    sync.start(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")});
    ASSERT_TRUE(sync.waitForStarted());
    for (const QString& tag : tags) {
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->start(QStringLiteral(DESKTOP_PC_WRITER), {demo.uri, tag, QString::number(kWrites)});
    }
    for (const auto& writer : writers) {
        EXPECT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0) << (writer->readAllStandardOutput() + writer->readAllStandardError()).toStdString();
    }
    ASSERT_TRUE(sync.waitForFinished(120000));
    const QString syncLog = QString::fromUtf8(sync.readAllStandardOutput() + sync.readAllStandardError());
    std::printf("two PCs and a HotSync of 10,000 charges: %lld ms\n", qint64(took.elapsed()));
    EXPECT_EQ(sync.exitCode(), 0) << syncLog.toStdString();
    EXPECT_FALSE(syncLog.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << syncLog.toStdString();

    for (const QString& tag : tags) {
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Patient_T WHERE Last_Name_NV = '%1'").arg(tag)),
                  QString::number(kWrites));
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(DISTINCT First_Name_NV) FROM Patient_T WHERE Last_Name_NV = '%1'")
                                  .arg(tag)),
                  QString::number(kWrites));
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Visit_T v JOIN Patient_T p ON p.Patient_ID = "
                                             "v.Patient_ID WHERE p.Last_Name_NV = '%1' AND v.Room_NV = '%1'")
                                  .arg(tag)),
                  QString::number(kWrites));
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Charge_T WHERE Charging_Physician_NV = '%1'").arg(tag)),
                  QString::number(2 * kWrites));
        // The visits deleted took their charges with them.
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Visit_T WHERE Room_NV = '%1-mistaken'").arg(tag)), "0");
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Charge_T WHERE Charging_Physician_NV = '%1-mistaken'")
                                  .arg(tag)),
                  "0");
    }
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Patient_T WHERE Last_Name_NV = 'Handheld'"),
              QString::number(kHandheldPatients));
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Visit_T WHERE Room_NV = 'HH'"),
              QString::number(kHandheldPatients * kVisitsPerPatient));
    const int handheldCharges = kHandheldPatients * kVisitsPerPatient * kChargesPerVisit;
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Charge_T c JOIN Visit_T v ON v.Visit_ID = c.Visit_ID "
                          "WHERE v.Room_NV = 'HH'"),
              QString::number(handheldCharges));
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Charge_T").toInt(), chargesBefore + handheldCharges + 4 * kWrites);
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM lkCPT_T WHERE CPT_Number_NV = '%1'").arg(kNewCpt)), "1");
    // Nothing twice: accounts, visits, charges, origin rows.
    EXPECT_EQ(demo.scalar("SELECT count(Patient_Account_NV) - count(DISTINCT Patient_Account_NV) FROM Patient_T"), "0");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM (SELECT Patient_ID FROM Visit_T GROUP BY Patient_ID, DOA_SD, Room_NV "
                          "HAVING count(*) > 1) AS twice"),
              "0");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM (SELECT Visit_ID FROM Charge_T GROUP BY Visit_ID, CPT_ID, ICD1_ID, "
                          "Procedure_Date_SD, Charging_Physician_NV HAVING count(*) > 1) AS twice"),
              "0");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM (SELECT Record_ID FROM HotSync_Origin_T GROUP BY HotSync_User_NV, "
                          "Handheld_DB_NV, Handheld_Created_IN, Record_ID HAVING count(*) > 1) AS twice"),
              "0");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM lkCharging_Physician_T WHERE Charging_Physician_NV = 'Dr Demo'"), "1");
}

} // namespace
} // namespace brevoro::conduit
