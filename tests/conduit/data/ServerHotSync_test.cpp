// A HotSync on a database server, end to end: the demo installation made on the test server, records
// typed on the handheld, brevoro_hotsync run; and two other PCs writing patients, visits and charges while
// a HotSync runs. Only with the test server (ctest label "postgres").
#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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
                        {QStringLiteral("--postgres"), uri, dir.filePath(QStringLiteral("demo"))}) == 0;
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

// One PC's writes, as the desktop program makes them: a patient with a visit and two charges in one
// transaction each. A transaction the server ends as a deadlock's victim (or for a row held too long) is
// done again; anything else fails the writer. Run as a process of its own by the test below.
TEST(ServerHotSync, DISABLED_AnotherPcWrites) {
    const QString uri = qEnvironmentVariable("BREVORO_WRITER_URI");
    const QString tag = qEnvironmentVariable("BREVORO_WRITER_TAG");
    const int count = qEnvironmentVariableIntValue("BREVORO_WRITER_COUNT");
    ASSERT_FALSE(uri.isEmpty());
    DbConnection c(QStringLiteral("writer"));
    c.open(uri);
    int repeated = 0;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0;; ++attempt) {
            try {
                DbConnection::Transaction tx(c);
                c.exec(QStringLiteral("INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                                      "Patient_Type_ID, Last_Update_Date_DT, Add_To_Palm_BT) VALUES (?, ?, ?, 0, ?, 1)"),
                       {QStringLiteral("%1-%2").arg(tag).arg(i), tag, QString::number(i),
                        QStringLiteral("2026-01-05 10:00:00")});
                const qint64 patient = c.lastInsertId();
                c.exec(QStringLiteral("INSERT INTO Visit_T (Patient_ID, Room_NV, DOA_SD, Add_To_Palm_BT) VALUES (?, ?, ?, 1)"),
                       {patient, tag, QStringLiteral("2026-01-05")});
                const qint64 visit = c.lastInsertId();
                for (int k = 0; k < 2; ++k)
                    c.exec(QStringLiteral("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
                                          "Charging_Physician_NV, Record_Status_IN) VALUES (?, 2, 1, 2, ?, ?, 1)"),
                           {visit, QStringLiteral("2026-01-0%1").arg(k + 5), tag});
                c.exec(QStringLiteral("UPDATE Prefs_T SET Archive_Records_BT = 0"));
                tx.commit();
                break;
            } catch (const BrevoroError& e) {
                ASSERT_EQ(e.number(), errnum::kResourceLocked) << e.what();
                ASSERT_LT(attempt, 20) << e.what();
                ++repeated;
            }
        }
    }
    std::printf("repeated %d\n", repeated);
}

// Two PCs write patients, visits and charges while a HotSync runs on the same server: every write is
// kept, nothing is there twice, and no PC is left with a deadlock.
TEST(ServerHotSync, TwoPcsWriteWhileAHotSyncRuns) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database server";
    ServerDemo demo;
    ASSERT_TRUE(demo.installed) << demo.output.toStdString();
    // A first HotSync brings the database up to date (the columns the conduit adds).
    demo.run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")});
    constexpr int kHandheldPatients = 20;
    for (int i = 0; i < kHandheldPatients; ++i) {
        ASSERT_EQ(demo.palmdb({"add", "patient", QStringLiteral("PatientID=-%1").arg(i + 1),
                               QStringLiteral("PatientAccount=HH%1").arg(i), "LastName=Handheld",
                               QStringLiteral("FirstName=N%1").arg(i)}),
                  0);
        ASSERT_EQ(demo.palmdb({"add", "visit", QStringLiteral("PatientID=-%1").arg(i + 1), "Location=Harbor View Hospital",
                               "DOA=2026-01-05"}),
                  0);
    }
    constexpr int kWrites = 60;
    QList<QProcess*> writers;
    for (const QString tag : {QStringLiteral("pcA"), QStringLiteral("pcB")}) {
        auto* p = new QProcess;
        QProcessEnvironment env = demo.env;
        env.insert(QStringLiteral("BREVORO_WRITER_URI"), demo.uri);
        env.insert(QStringLiteral("BREVORO_WRITER_TAG"), tag);
        env.insert(QStringLiteral("BREVORO_WRITER_COUNT"), QString::number(kWrites));
        p->setProcessEnvironment(env);
        p->start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                 {QStringLiteral("--gtest_filter=ServerHotSync.DISABLED_AnotherPcWrites"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
        writers.append(p);
    }
    const int sync = demo.run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Demo")});
    for (QProcess* p : writers) {
        EXPECT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    EXPECT_LE(sync, 1) << demo.output.toStdString();
    for (const char* tag : {"pcA", "pcB"}) {
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Patient_T WHERE Last_Name_NV = '%1'").arg(tag)),
                  QString::number(kWrites));
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Visit_T WHERE Room_NV = '%1'").arg(tag)),
                  QString::number(kWrites));
        EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) FROM Charge_T WHERE Charging_Physician_NV = '%1'").arg(tag)),
                  QString::number(2 * kWrites));
    }
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM Patient_T WHERE Last_Name_NV = 'Handheld'"),
              QString::number(kHandheldPatients));
    EXPECT_EQ(demo.scalar("SELECT count(*) - count(DISTINCT Patient_Account_NV) FROM Patient_T"), "0");
    EXPECT_EQ(demo.scalar("SELECT count(*) FROM (SELECT Record_ID FROM HotSync_Origin_T GROUP BY HotSync_User_NV, "
                          "Handheld_DB_NV, Record_ID HAVING count(*) > 1) AS twice"),
              "0");
}

} // namespace
} // namespace brevoro::conduit
