// bench_hotsync: one HotSync of a handheld with 500 new patients, 2,000 visits and 10,000 charges against a
// database of 5,000 patients, timed beside its floor: the same reads and writes made in SQLite alone, in
// one transaction, each statement on its best plan, on a copy of the same database.
#include "conduit/sync/CNotify.h"
#include "handheld/BrevoroPrefs.h"
#include "handheld/PreferenceRecords.h"
#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/UserManager.h"
#include "platform/registry/Registry.h"
#include "support/FixtureDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

using namespace brevoro;

// The database's patients: the first argument, 5,000 when none is given.
int DatabasePatients = 5000;
constexpr int HandheldPatients = 500;
constexpr int VisitsPerPatient = 4;
constexpr int ChargesPerVisit = 5;

// A thin statement wrapper over the engine's own interface.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement& bind(int index, qint64 value) {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QByteArray& text) {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps through every row; returns the first column of the first row (0 without rows).
    qint64 run() {
        qint64 first = 0;
        bool any = false;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
            if (!any) {
                first = sqlite3_column_int64(m_stmt, 0);
                any = true;
            }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        return first;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

struct Codes {
    QStringList cpt;
    QStringList icd;
};

// 5,000 patients the desktop knows; the handheld's patients are not among them.
void fillDatabase(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec(db, "BEGIN");
    Statement patient(db,
                      "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, "
                      "Physician_ID, Last_Update_Date_DT, Patient_Type_ID) VALUES (?, ?, 'Pat', 'F', 0, "
                      "'2005-01-01 00:00:00', 0)");
    for (int i = 1; i <= DatabasePatients; ++i)
        patient.bind(1, QByteArray("ACC-") + QByteArray::number(i))
            .bind(2, "Name" + QByteArray::number(i))
            .run();
    exec(db, "COMMIT");
    sqlite3_close(db);
}

Codes readCodes(const test::FixtureDb& db) {
    return {
        db.execScalarColumn(QStringLiteral("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID > 1 LIMIT 10")),
        db.execScalarColumn(QStringLiteral("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID > 1 LIMIT 10"))};
}

QByteArray accountOf(int p) {
    return "NEW-" + QByteArray::number(p);
}

QDate procedureDate(int visit, int charge) {
    return QDate(2005, 1 + visit, 1 + charge);
}

// The handheld: a week's work, every patient, visit and charge made on the handheld, every patient
// checked; each charge a procedure of its own.
void stageHandheld(const QString& deviceDir, const Codes& codes) {
    auto file = [&](const QString& name) {
        return palm::PdbFile::load(palm::databaseFilePath(deviceDir, name));
    };
    palm::PdbFile patients = file(QStringLiteral("Patients"));
    palm::PdbFile visits = file(QStringLiteral("Visits"));
    palm::PdbFile charges = file(QStringLiteral("Charge"));
    qint64 visitId = 0;
    qint64 chargeId = 0;
    for (int p = 1; p <= HandheldPatients; ++p) {
        conduit::PtPatient patient;
        patient.PatientID = -p;
        patient.PatientAccount = QString::fromLatin1(accountOf(p));
        patient.LastName = QStringLiteral("New%1").arg(p);
        patient.FirstName = QStringLiteral("Pat");
        patient.Gender = QStringLiteral("F");
        patient.SetIsChecked(true);
        patients.addRecord(patient.CreatePatientDBRecord().bytes, 0, palm::recattr::Dirty);
        for (int v = 0; v < VisitsPerPatient; ++v) {
            conduit::PtVisit visit;
            visit.VisitID = --visitId;
            visit.PatientID = -p;
            visit.Room = QStringLiteral("12");
            visit.DOA.SetWithPCDate(QDate(2005, 1 + v, 1));
            visits.addRecord(visit.CreateVisitDBRecord().bytes, 0, palm::recattr::Dirty);
            for (int c = 0; c < ChargesPerVisit; ++c) {
                conduit::PtCharge charge;
                charge.ChargeID = --chargeId;
                charge.VisitID = visitId;
                charge.CPT = codes.cpt[c % codes.cpt.size()];
                charge.ICD9 = codes.icd[(p + c) % codes.icd.size()];
                charge.ProcedureDate.SetWithPCDate(procedureDate(v, c));
                charges.addRecord(charge.CreateChargeDBRecord().bytes, 0, palm::recattr::Dirty);
            }
        }
    }
    patients.save(palm::databaseFilePath(deviceDir, QStringLiteral("Patients")));
    visits.save(palm::databaseFilePath(deviceDir, QStringLiteral("Visits")));
    charges.save(palm::databaseFilePath(deviceDir, QStringLiteral("Charge")));
}

// The floor: the reads and writes the same HotSync must make, made directly in one transaction, each
// statement on its best plan. Every plan is printed, and one that scans a table it should search is
// refused.
class Floor {
public:
    explicit Floor(sqlite3* db) : m_db(db) {}

    Statement& prepare(const char* sql, bool scanExpected = false) {
        printPlan(sql, scanExpected);
        m_statements.push_back(std::make_unique<Statement>(m_db, sql));
        return *m_statements.back();
    }

    bool plansOk() const { return m_plansOk; }

private:
    void printPlan(const char* sql, bool scanExpected) {
        sqlite3_stmt* plan = nullptr;
        const std::string explain = std::string("EXPLAIN QUERY PLAN ") + sql;
        if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &plan, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        std::string steps;
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const char* detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
            if (!steps.empty())
                steps += "; ";
            steps += detail ? detail : "";
        }
        sqlite3_finalize(plan);
        const bool scans = steps.find("SCAN") != std::string::npos;
        if (scans && !scanExpected)
            m_plansOk = false;
        std::printf("  plan %s %-60.60s  %s\n", scans && !scanExpected ? "!!" : "  ", sql,
                    steps.empty() ? "(no table)" : steps.c_str());
    }

    sqlite3* m_db;
    std::vector<std::unique_ptr<Statement>> m_statements;
    bool m_plansOk = true;
};

double floorSeconds(const QString& path, const Codes& codes, bool& plansOk) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    exec(db, "CREATE TABLE IF NOT EXISTS HotSync_Origin_T (HotSync_User_NV TEXT NOT NULL, Handheld_DB_NV TEXT "
             "NOT NULL, Handheld_Created_IN INTEGER NOT NULL, Record_ID INTEGER NOT NULL, Row_ID INTEGER NOT "
             "NULL, PRIMARY KEY (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID))");
    exec(db, "CREATE TABLE IF NOT EXISTS HotSync_Set_T (HotSync_User_NV TEXT NOT NULL PRIMARY KEY, "
             "Set_Token_NV TEXT NOT NULL)");
    Floor floor(db);
    std::printf("floor statements and their plans:\n");
    Statement& origin = floor.prepare("SELECT Row_ID FROM HotSync_Origin_T WHERE HotSync_User_NV = ? AND "
                                      "Handheld_DB_NV = ? AND Handheld_Created_IN = 1 AND Record_ID = ?");
    Statement& remember =
        floor.prepare("INSERT OR REPLACE INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, "
                      "Handheld_Created_IN, Record_ID, Row_ID) VALUES ('Dr Bench', ?, 1, ?, ?)");
    Statement& forgetOrigins = floor.prepare("DELETE FROM HotSync_Origin_T WHERE HotSync_User_NV = 'Dr Bench'");
    Statement& commitSet = floor.prepare(
        "INSERT OR REPLACE INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES ('Dr Bench', 'token')");
    Statement& byAccount = floor.prepare("SELECT * FROM Patient_T WHERE Patient_Account_NV = ?");
    Statement& insertPatient = floor.prepare(
        "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Physician_ID, "
        "Last_Update_Date_DT, Charging_Physician_Name_NV) VALUES (?, ?, 'Pat', 'F', 0, '2005-06-01', 'Dr "
        "Bench')");
    Statement& patientType = floor.prepare("UPDATE Patient_T SET Patient_Type_ID = 0 WHERE Patient_ID = ?");
    Statement& typeOf = floor.prepare("SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = ?");
    Statement& insertVisit = floor.prepare("INSERT INTO Visit_T (Patient_ID, Room_NV, DOA_SD, "
                                           "Last_Update_Date_DT) VALUES (?, '12', ?, '2005-06-01')");
    Statement& cpt = floor.prepare("SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ?");
    Statement& icd = floor.prepare("SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ?");
    Statement& sameProcedure = floor.prepare(
        "SELECT Charge_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T INDEXED BY Charge_T_Visit_ID WHERE "
        "Visit_ID = ? AND CPT_ID = ? AND Modifier_ID = 1 AND Charging_Physician_NV = 'Dr Bench' AND "
        "Procedure_Date_SD = ?");
    Statement& insertCharge =
        floor.prepare("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
                      "Charging_Physician_NV, "
                      "Last_Update_Date_DT) VALUES (?, ?, 1, ?, ?, 'Dr Bench', '2005-06-01')");
    Statement& visitPatient = floor.prepare("SELECT Patient_ID FROM Visit_T WHERE Visit_ID = ?");
    Statement& chargingPhysician =
        floor.prepare("UPDATE Patient_T SET Charging_Physician_Name_NV = 'Dr Bench' WHERE Patient_ID = ?");
    Statement& flagPatient = floor.prepare("UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ?");
    Statement& flagVisit = floor.prepare("UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ?");
    Statement& visitsToAdd = floor.prepare(
        "SELECT * FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY Patient_ID DESC, DOA_SD", true);
    Statement& clearVisits = floor.prepare("UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0", true);
    Statement& patientsToAdd = floor.prepare(
        "SELECT * FROM Patient_T WHERE Add_To_Palm_BT = 1 ORDER BY Last_Name_NV, First_Name_NV", true);
    Statement& clearPatients =
        floor.prepare("UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0", true);
    Statement& chargesOfVisit = floor.prepare("SELECT * FROM Charge_T WHERE Visit_ID = ?");
    Statement& cptNumber = floor.prepare("SELECT CPT_Number_NV, CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?");
    Statement& icdNumber = floor.prepare("SELECT ICD_Number_NV, ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?");
    plansOk = floor.plansOk();

    QElapsedTimer timer;
    timer.start();
    exec(db, "BEGIN IMMEDIATE");
    std::vector<qint64> patientIds;
    std::vector<qint64> visitIds;
    qint64 recordId = 0;
    for (int p = 1; p <= HandheldPatients; ++p) {
        origin.bind(1, QByteArray("Dr Bench")).bind(2, QByteArray("Patients")).bind(3, ++recordId).run();
        byAccount.bind(1, accountOf(p)).run();
        insertPatient.bind(1, accountOf(p)).bind(2, "New" + QByteArray::number(p)).run();
        const qint64 id = sqlite3_last_insert_rowid(db);
        remember.bind(1, QByteArray("Patients")).bind(2, recordId).bind(3, id).run();
        patientType.bind(1, id).run();
        patientIds.push_back(id);
    }
    for (int p = 0; p < HandheldPatients; ++p)
        for (int v = 0; v < VisitsPerPatient; ++v) {
            typeOf.bind(1, patientIds[p]).run();
            origin.bind(1, QByteArray("Dr Bench")).bind(2, QByteArray("Visits")).bind(3, ++recordId).run();
            insertVisit.bind(1, patientIds[p])
                .bind(2, QDate(2005, 1 + v, 1).toString(Qt::ISODate).toUtf8())
                .run();
            const qint64 id = sqlite3_last_insert_rowid(db);
            remember.bind(1, QByteArray("Visits")).bind(2, recordId).bind(3, id).run();
            visitIds.push_back(id);
        }
    for (std::size_t v = 0; v < visitIds.size(); ++v)
        for (int c = 0; c < ChargesPerVisit; ++c) {
            const int p = int(v) / VisitsPerPatient + 1;
            origin.bind(1, QByteArray("Dr Bench")).bind(2, QByteArray("Charge")).bind(3, ++recordId).run();
            const qint64 cptId = cpt.bind(1, codes.cpt[c % codes.cpt.size()].toUtf8()).run();
            const qint64 icdId = icd.bind(1, codes.icd[(p + c) % codes.icd.size()].toUtf8()).run();
            const QByteArray date =
                procedureDate(int(v) % VisitsPerPatient, c).toString(Qt::ISODate).toUtf8();
            sameProcedure.bind(1, visitIds[v]).bind(2, cptId).bind(3, date).run();
            insertCharge.bind(1, visitIds[v]).bind(2, cptId).bind(3, icdId).bind(4, date).run();
            remember.bind(1, QByteArray("Charge"))
                .bind(2, recordId)
                .bind(3, sqlite3_last_insert_rowid(db))
                .run();
            visitPatient.bind(1, visitIds[v]).run();
        }
    for (const qint64 id : patientIds)
        chargingPhysician.bind(1, id).run();
    for (std::size_t p = 0; p < patientIds.size(); ++p) {
        flagPatient.bind(1, patientIds[p]).run();
        flagVisit.bind(1, visitIds[p * VisitsPerPatient]).run();
    }
    visitsToAdd.run();
    clearVisits.run();
    patientsToAdd.run();
    clearPatients.run();
    // Each code's texts are read once: the code tables cannot change inside the transaction.
    std::set<qint64> cptsRead;
    std::set<qint64> icdsRead;
    for (std::size_t p = 0; p < patientIds.size(); ++p) {
        chargesOfVisit.bind(1, visitIds[p * VisitsPerPatient]).run();
        for (int c = 0; c < ChargesPerVisit; ++c) {
            if (cptsRead.insert(2 + c).second)
                cptNumber.bind(1, 2 + c).run();
            if (icdsRead.insert(2 + c).second)
                icdNumber.bind(1, 2 + c).run();
        }
    }
    forgetOrigins.run();
    commitSet.run();
    exec(db, "COMMIT");
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return seconds;
}

// The processor time this process has taken so far: a HotSync's wall time also holds its waits.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1)
        DatabasePatients = std::max(1, std::atoi(argv[1]));
    test::FixtureDb database(test::FixtureDb::WithCodes);
    fillDatabase(database.path());
    const Codes codes = readCodes(database);

    QTemporaryDir copyDir;
    const QString baselinePath = copyDir.filePath(QStringLiteral("baseline.db"));
    QFile::copy(database.path(), baselinePath);

    registry::Registry::instance().setPath(database.writeRegistry());
    QTemporaryDir palmRoot;
    const palm::HotSyncUser user = palm::UserManager(palmRoot.path()).addUser(QStringLiteral("Dr Bench"));
    for (const QString& name : {QStringLiteral("Patients"), QStringLiteral("Visits"),
                                QStringLiteral("Charge"), QStringLiteral("Preference")})
        palm::RecordAdapter::create(user.deviceDir(), name, QStringLiteral("Zvek"));
    palm::AppPreferences(user.deviceDir()).store(QStringLiteral("Zvek"), 3, QByteArray(31, '\0'));
    conduit::BrevoroPrefs pc;
    pc.FieldName = QStringLiteral("Last Sync PC ID");
    pc.FieldValue = conduit::prefs::pcIdentifierText(palm::pcIdentifier(palmRoot.path()));
    qint64 id = 0;
    palm::RecordAdapter::open(user.deviceDir(), QStringLiteral("Preference"))
        ->storeRecord(id, 0, 0, pc.CreatePrefDBRecord().bytes);
    stageHandheld(user.deviceDir(), codes);

    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    QString summary;
    {
        palm::SyncContext context(user, 0, palmRoot.path());
        conduit::CNotify notify(&context);
        notify.BeginProcess();
        for (const auto& entry : context.log().entries())
            if (entry.text.contains(QStringLiteral("patients synchronized")) || entry.activity == 22)
                summary += entry.text.left(300) + QLatin1Char('\n');
    }
    const double hotsync = timer.nsecsElapsed() / 1e9;
    const double hotsyncCpu = cpuSeconds() - cpuBefore;
    bool plansOk = true;
    const double baseline = floorSeconds(baselinePath, codes, plansOk);

    std::printf("handheld: %d patients, %d visits, %d charges; database: %d patients\n", HandheldPatients,
                HandheldPatients * VisitsPerPatient, HandheldPatients * VisitsPerPatient * ChargesPerVisit,
                DatabasePatients);
    std::printf("%s", qPrintable(summary));
    std::printf("HotSync through the conduit:           %8.3f s (%.3f s of it on the processor)\n", hotsync,
                hotsyncCpu);
    std::printf("floor: same reads and writes, SQLite alone: %8.3f s%s\n", baseline,
                plansOk ? "" : " (a statement scans a table it should search: see !! above)");
    std::printf("ratio:                                 %8.1f x (aim: within 3 x)\n", hotsync / baseline);
    return plansOk ? 0 : 1;
}
