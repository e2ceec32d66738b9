// A full exchange through the built programs: palmdb stages what a physician entered on the handheld,
// brevoro_hotsync loads the built conduit, and the database, the handheld and the log are read back.
#include "ProgramRun_support.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::test {
namespace {

class HotSyncExchange : public ::testing::Test {
protected:
    static inline const QString User = QStringLiteral("Dr Exchange");

    HotSyncExchange() : m_db(FixtureDb::WithCodes), m_registry(m_db.writeRegistry()) {
        palm::UserManager(m_palm.path()).addUser(User);
        EXPECT_EQ(palmdb({QStringLiteral("init")}), 0);
    }

    // Runs a program on this Palm folder and registry; its exit code, its output in m_out.
    int run(const QString& program, const QStringList& args) {
        const ProgramRun r = runProgram(program, args, m_registry, m_palm.path());
        m_out = r.out;
        m_err = r.err;
        return r.exitCode;
    }
    int palmdb(QStringList args) {
        return run(QStringLiteral(PALMDB_PROGRAM), QStringList{QStringLiteral("--user"), User} + args);
    }
    int hotsync() { return run(QStringLiteral(HOTSYNC_PROGRAM), {QStringLiteral("--user"), User}); }
    QString dump(const QString& database) {
        palmdb({QStringLiteral("dump"), database});
        return m_out;
    }

    // A patient made on the handheld, checked, with one visit and `charges` charges of that day.
    void stagePatient(int handheldId, const QString& account, const QString& last, int charges) {
        const QString id = QString::number(handheldId);
        ASSERT_EQ(palmdb({QStringLiteral("add"), QStringLiteral("patient"), QStringLiteral("PatientID=") + id,
                          QStringLiteral("PatientAccount=") + account, QStringLiteral("LastName=") + last,
                          QStringLiteral("FirstName=Pat"), QStringLiteral("Gender=F"),
                          QStringLiteral("Checked=1")}),
                  0)
            << m_err.toStdString();
        ASSERT_EQ(palmdb({QStringLiteral("add"), QStringLiteral("visit"), QStringLiteral("VisitID=") + id,
                          QStringLiteral("PatientID=") + id, QStringLiteral("DOA=2005-03-14"),
                          QStringLiteral("Room=4B")}),
                  0)
            << m_err.toStdString();
        const QStringList icds{QStringLiteral("038.9"), QStringLiteral("008.45"), QStringLiteral("038.9")};
        for (int i = 0; i < charges; ++i)
            ASSERT_EQ(palmdb({QStringLiteral("add"), QStringLiteral("charge"),
                              QStringLiteral("ChargeID=%1").arg(handheldId * 10 - i),
                              QStringLiteral("VisitID=") + id, QStringLiteral("CPT=99218"),
                              QStringLiteral("ICD9=") + icds[i % icds.size()],
                              QStringLiteral("ProcedureDate=2005-03-14")}),
                      0)
                << m_err.toStdString();
    }

    FixtureDb m_db;
    QString m_registry;
    QTemporaryDir m_palm;
    QString m_out;
    QString m_err;
};

TEST_F(HotSyncExchange, TwoNewPatientsReachTheDatabaseAndComeBackWithTheirIdentifiers) {
    stagePatient(-1, QStringLiteral("E2E-1"), QStringLiteral("Able"), 3);
    stagePatient(-2, QStringLiteral("E2E-2"), QStringLiteral("Baker"), 1);

    ASSERT_EQ(hotsync(), 0) << m_out.toStdString() << m_err.toStdString();
    EXPECT_TRUE(m_out.contains(
        QStringLiteral("OK brevoro_conduit 2 patients synchronized and 0 patients added to PalmOS device")))
        << m_out.toStdString();

    EXPECT_EQ(
        m_db.execScalarColumn(QStringLiteral(
            "SELECT Patient_Account_NV || ':' || Charging_Physician_Name_NV FROM Patient_T ORDER BY 1")),
        (QStringList{QStringLiteral("E2E-1:Dr Exchange"), QStringLiteral("E2E-2:Dr Exchange")}));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("2"));
    // The three same-day charges of one visit and code are one charge with its ICD slots filled.
    EXPECT_EQ(m_db.execScalarColumn(QStringLiteral(
                  "SELECT CASE WHEN ICD1_ID > 1 THEN 1 ELSE 0 END + CASE WHEN ICD2_ID > 1 THEN 1 ELSE 0 END + "
                  "CASE WHEN ICD3_ID > 1 THEN 1 ELSE 0 END + CASE WHEN ICD4_ID > 1 THEN 1 ELSE 0 END AS filled "
                  "FROM Charge_T ORDER BY filled")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT Refresh_Status_BT FROM Prefs_T")), QStringLiteral("1"));

    // The handheld holds both patients again, checked, under their database identifiers.
    const QString patients = dump(QStringLiteral("Patients"));
    for (const QString& id : m_db.execScalarColumn(QStringLiteral("SELECT Patient_ID FROM Patient_T")))
        EXPECT_TRUE(patients.contains(QStringLiteral("PatientID=") + id)) << patients.toStdString();
    EXPECT_FALSE(patients.contains(QStringLiteral("PatientID=-"))) << patients.toStdString();
    EXPECT_EQ(dump(QStringLiteral("Charge")).count(QStringLiteral("ChargeID=")), 4);

    // Nothing changed on either side: the next HotSync keeps both as they are.
    const QString rows = m_db.execScalarColumn(QStringLiteral("SELECT * FROM Charge_T")).join(',');
    ASSERT_EQ(hotsync(), 0) << m_out.toStdString();
    EXPECT_TRUE(m_out.contains(QStringLiteral("OK brevoro_conduit 2 patients synchronized")));
    EXPECT_EQ(m_db.execScalarColumn(QStringLiteral("SELECT * FROM Charge_T")).join(','), rows);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("2"));
}

} // namespace
} // namespace brevoro::test
