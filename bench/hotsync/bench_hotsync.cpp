// bench_hotsync: one HotSync of a handheld with 500 new patients, 2,000 visits and 10,000 charges against a
// database of 5,000 patients, on each engine, timed beside its floor: the same reads and writes made
// through the engine's own interface (statements prepared once, values bound), in one transaction, each
// statement on its best plan, on a copy of the same database on the same engine.
//
//   build/bench/hotsync/bench_hotsync [patients] [sqlite|server] [--server URI]
//
// Without "sqlite" or "server" it runs on both. The server run uses the PostgreSQL server whose
// maintenance database `--server URI` or the environment variable BREVORO_BENCH_SERVER names, else a
// throwaway server of its own in the build tree (scripts/pg-test-server).
#include "BenchServer.h"
#include "common/SqlDialect.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace brevoro;

// The database's patients: the first argument, 5,000 when none is given.
int DatabasePatients = 5000;
constexpr int HandheldPatients = 500;
constexpr int VisitsPerPatient = 4;
constexpr int ChargesPerVisit = 5;

// One statement of a floor, on either engine.
class Statement {
public:
    virtual ~Statement() = default;
    virtual Statement& bind(int index, qint64 value) = 0; // index from 1
    virtual Statement& bind(int index, const QByteArray& text) = 0;
    // Steps through every row; returns the first column of the first row (0 without rows).
    virtual qint64 run() = 0;
    // Runs an insert; returns the key of the row it inserted.
    virtual qint64 insert() = 0;
};

// A statement on SQLite's own interface.
class FileStatement : public Statement {
public:
    FileStatement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~FileStatement() override { sqlite3_finalize(m_stmt); }
    Statement& bind(int index, qint64 value) override {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QByteArray& text) override {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    qint64 run() override {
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
    qint64 insert() override {
        run();
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A statement prepared on the server; an insert returns its key with its result (RETURNING).
class ServerStatement : public Statement {
public:
    explicit ServerStatement(std::unique_ptr<bench::PgStatement> statement) : m_statement(std::move(statement)) {}
    Statement& bind(int index, qint64 value) override {
        m_statement->bind(index, value);
        return *this;
    }
    Statement& bind(int index, const QByteArray& text) override {
        m_statement->bind(index, text);
        return *this;
    }
    qint64 run() override { return m_statement->run(); }
    qint64 insert() override { return m_statement->run(); }
    const bench::PgStatement& prepared() const { return *m_statement; }

private:
    std::unique_ptr<bench::PgStatement> m_statement;
};

// A statement in both dialects: SQLite's, and the server's where it differs (values written ? in both:
// they become $1, $2, ... on the server).
struct Sql {
    const char* file;
    const char* server = nullptr;
};

QByteArray serverText(const Sql& sql) {
    const QByteArray text = sql.server ? sql.server : sql.file;
    QByteArray out;
    int n = 0;
    for (const char c : text)
        out += c == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, c);
    return out;
}

// The engine a floor runs on: statements prepared once, each statement's plan printed, and one that
// scans a table it should search refused.
class FloorEngine {
public:
    virtual ~FloorEngine() = default;
    // A statement whose plan is not checked (filling the database).
    virtual Statement& statement(const Sql& sql) = 0;
    Statement& prepare(const Sql& sql, bool scanExpected = false) {
        Statement& s = statement(sql);
        const QString steps = planOf(s);
        const bool refused = scansTable(steps) && !scanExpected;
        m_plansOk = m_plansOk && !refused;
        std::printf("  plan %s %-60.60s  %s\n", refused ? "!!" : "  ", sql.file,
                    steps.isEmpty() ? "(no table)" : qPrintable(steps));
        return s;
    }
    virtual void exec(const char* sql) = 0;
    virtual void begin() = 0;
    bool plansOk() const { return m_plansOk; }

protected:
    virtual QString planOf(Statement& statement) = 0;
    // True when the plan reads a table through rather than searching it.
    virtual bool scansTable(const QString& plan) const = 0;
    std::vector<std::unique_ptr<Statement>> m_statements;

private:
    bool m_plansOk = true;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

class FileEngine : public FloorEngine {
public:
    explicit FileEngine(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    }
    ~FileEngine() override {
        m_statements.clear();
        sqlite3_close(m_db);
    }
    Statement& statement(const Sql& sql) override {
        m_statements.push_back(std::make_unique<FileStatement>(m_db, sql.file));
        m_sql[m_statements.back().get()] = sql.file;
        return *m_statements.back();
    }
    void exec(const char* sql) override { ::exec(m_db, sql); }
    void begin() override { exec("BEGIN IMMEDIATE"); }

protected:
    QString planOf(Statement& statement) override {
        sqlite3_stmt* plan = nullptr;
        const std::string explain = std::string("EXPLAIN QUERY PLAN ") + m_sql[&statement];
        if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &plan, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        QStringList steps;
        while (sqlite3_step(plan) == SQLITE_ROW)
            steps.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))));
        sqlite3_finalize(plan);
        return steps.join(QStringLiteral("; "));
    }
    bool scansTable(const QString& plan) const override { return plan.contains(QStringLiteral("SCAN")); }

private:
    sqlite3* m_db = nullptr;
    std::map<Statement*, const char*> m_sql;
};

class ServerEngine : public FloorEngine {
public:
    explicit ServerEngine(const QString& uri) : m_connection(uri) {}
    ~ServerEngine() override { m_statements.clear(); }
    Statement& statement(const Sql& sql) override {
        m_statements.push_back(std::make_unique<ServerStatement>(m_connection.prepare(serverText(sql))));
        return *m_statements.back();
    }
    void exec(const char* sql) override { m_connection.exec(sql); }
    void begin() override { exec("BEGIN"); }

protected:
    // The plan the server keeps for a statement it runs again and again.
    QString planOf(Statement& statement) override {
        return m_connection.genericPlan(static_cast<ServerStatement&>(statement).prepared());
    }
    bool scansTable(const QString& plan) const override { return plan.contains(QStringLiteral("Seq Scan")); }

private:
    bench::PgConnection m_connection;
};

std::unique_ptr<FloorEngine> floorEngine(const QString& location) {
    if (dialect::isServerUri(location))
        return std::make_unique<ServerEngine>(location);
    return std::make_unique<FileEngine>(location);
}

struct Codes {
    QStringList cpt;
    QStringList icd;
};

// 5,000 patients the desktop knows; the handheld's patients are not among them.
void fillDatabase(const QString& location) {
    const std::unique_ptr<FloorEngine> db = floorEngine(location);
    db->begin();
    Statement& patient = db->statement(
        {"INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Physician_ID, "
         "Last_Update_Date_DT, Patient_Type_ID) VALUES (?, ?, 'Pat', 'F', 0, '2005-01-01 00:00:00', 0)"});
    for (int i = 1; i <= DatabasePatients; ++i)
        patient.bind(1, QByteArray("ACC-") + QByteArray::number(i))
            .bind(2, "Name" + QByteArray::number(i))
            .run();
    db->exec("COMMIT");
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
double floorSeconds(const QString& location, const Codes& codes, bool& plansOk) {
    const std::unique_ptr<FloorEngine> db = floorEngine(location);
    db->exec("CREATE TABLE IF NOT EXISTS HotSync_Origin_T (HotSync_User_NV TEXT NOT NULL, Handheld_DB_NV TEXT "
             "NOT NULL, Handheld_Created_IN BIGINT NOT NULL, Record_ID BIGINT NOT NULL, Row_ID BIGINT NOT "
             "NULL, PRIMARY KEY (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID))");
    db->exec("CREATE TABLE IF NOT EXISTS HotSync_Set_T (HotSync_User_NV TEXT NOT NULL PRIMARY KEY, "
             "Set_Token_NV TEXT NOT NULL)");
    std::printf("floor statements and their plans:\n");
    Statement& origin = db->prepare({"SELECT Row_ID FROM HotSync_Origin_T WHERE HotSync_User_NV = ? AND "
                                     "Handheld_DB_NV = ? AND Handheld_Created_IN = 1 AND Record_ID = ?"});
    Statement& remember = db->prepare(
        {"INSERT OR REPLACE INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, "
         "Record_ID, Row_ID) VALUES ('Dr Bench', ?, 1, ?, ?)",
         "INSERT INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, "
         "Row_ID) VALUES ('Dr Bench', ?, 1, ?, ?) ON CONFLICT (HotSync_User_NV, Handheld_DB_NV, "
         "Handheld_Created_IN, Record_ID) DO UPDATE SET Row_ID = EXCLUDED.Row_ID"});
    Statement& forgetOrigins = db->prepare({"DELETE FROM HotSync_Origin_T WHERE HotSync_User_NV = 'Dr Bench'"});
    Statement& commitSet = db->prepare(
        {"INSERT OR REPLACE INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES ('Dr Bench', 'token')",
         "INSERT INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES ('Dr Bench', 'token') ON CONFLICT "
         "(HotSync_User_NV) DO UPDATE SET Set_Token_NV = EXCLUDED.Set_Token_NV"});
    Statement& byAccount = db->prepare({"SELECT * FROM Patient_T WHERE Patient_Account_NV = ?"});
    Statement& insertPatient = db->prepare(
        {"INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Physician_ID, "
         "Last_Update_Date_DT, Charging_Physician_Name_NV) VALUES (?, ?, 'Pat', 'F', 0, '2005-06-01', 'Dr "
         "Bench')",
         "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Physician_ID, "
         "Last_Update_Date_DT, Charging_Physician_Name_NV) VALUES (?, ?, 'Pat', 'F', 0, '2005-06-01', 'Dr "
         "Bench') RETURNING Patient_ID"});
    Statement& patientType = db->prepare({"UPDATE Patient_T SET Patient_Type_ID = 0 WHERE Patient_ID = ?"});
    Statement& typeOf = db->prepare({"SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = ?"});
    Statement& insertVisit = db->prepare(
        {"INSERT INTO Visit_T (Patient_ID, Room_NV, DOA_SD, Last_Update_Date_DT) VALUES (?, '12', ?, "
         "'2005-06-01')",
         "INSERT INTO Visit_T (Patient_ID, Room_NV, DOA_SD, Last_Update_Date_DT) VALUES (?, '12', ?, "
         "'2005-06-01') RETURNING Visit_ID"});
    Statement& cpt = db->prepare({"SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ?"});
    Statement& icd = db->prepare({"SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ?"});
    Statement& sameProcedure = db->prepare(
        {"SELECT Charge_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T INDEXED BY Charge_T_Visit_ID WHERE "
         "Visit_ID = ? AND CPT_ID = ? AND Modifier_ID = 1 AND Charging_Physician_NV = 'Dr Bench' AND "
         "Procedure_Date_SD = ?",
         "SELECT Charge_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Visit_ID = ? AND CPT_ID = ? AND "
         "Modifier_ID = 1 AND Charging_Physician_NV = 'Dr Bench' AND Procedure_Date_SD = ?"});
    Statement& insertCharge = db->prepare(
        {"INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
         "Charging_Physician_NV, Last_Update_Date_DT) VALUES (?, ?, 1, ?, ?, 'Dr Bench', '2005-06-01')",
         "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
         "Charging_Physician_NV, Last_Update_Date_DT) VALUES (?, ?, 1, ?, ?, 'Dr Bench', '2005-06-01') "
         "RETURNING Charge_ID"});
    Statement& visitPatient = db->prepare({"SELECT Patient_ID FROM Visit_T WHERE Visit_ID = ?"});
    Statement& chargingPhysician =
        db->prepare({"UPDATE Patient_T SET Charging_Physician_Name_NV = 'Dr Bench' WHERE Patient_ID = ?"});
    Statement& flagPatient = db->prepare({"UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ?"});
    Statement& flagVisit = db->prepare({"UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ?"});
    Statement& visitsToAdd =
        db->prepare({"SELECT * FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY Patient_ID DESC, DOA_SD"}, true);
    Statement& clearVisits = db->prepare({"UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"}, true);
    Statement& patientsToAdd = db->prepare(
        {"SELECT * FROM Patient_T WHERE Add_To_Palm_BT = 1 ORDER BY Last_Name_NV, First_Name_NV"}, true);
    Statement& clearPatients =
        db->prepare({"UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"}, true);
    Statement& chargesOfVisit = db->prepare({"SELECT * FROM Charge_T WHERE Visit_ID = ?"});
    Statement& cptNumber = db->prepare({"SELECT CPT_Number_NV, CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?"});
    Statement& icdNumber = db->prepare({"SELECT ICD_Number_NV, ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?"});
    plansOk = db->plansOk();

    QElapsedTimer timer;
    timer.start();
    db->begin();
    std::vector<qint64> patientIds;
    std::vector<qint64> visitIds;
    qint64 recordId = 0;
    for (int p = 1; p <= HandheldPatients; ++p) {
        origin.bind(1, QByteArray("Dr Bench")).bind(2, QByteArray("Patients")).bind(3, ++recordId).run();
        byAccount.bind(1, accountOf(p)).run();
        const qint64 id = insertPatient.bind(1, accountOf(p)).bind(2, "New" + QByteArray::number(p)).insert();
        remember.bind(1, QByteArray("Patients")).bind(2, recordId).bind(3, id).run();
        patientType.bind(1, id).run();
        patientIds.push_back(id);
    }
    for (int p = 0; p < HandheldPatients; ++p)
        for (int v = 0; v < VisitsPerPatient; ++v) {
            typeOf.bind(1, patientIds[p]).run();
            origin.bind(1, QByteArray("Dr Bench")).bind(2, QByteArray("Visits")).bind(3, ++recordId).run();
            const qint64 id = insertVisit.bind(1, patientIds[p])
                                  .bind(2, QDate(2005, 1 + v, 1).toString(Qt::ISODate).toUtf8())
                                  .insert();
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
            const qint64 id = insertCharge.bind(1, visitIds[v]).bind(2, cptId).bind(3, icdId).bind(4, date).insert();
            remember.bind(1, QByteArray("Charge")).bind(2, recordId).bind(3, id).run();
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
    db->exec("COMMIT");
    return timer.nsecsElapsed() / 1e9;
}

// The processor time this process has taken so far: a HotSync's wall time also holds its waits.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}


// A copy of the database on the same engine, for the floor; removed again with this.
class DatabaseCopy {
public:
    DatabaseCopy(const test::FixtureDb& database, const QString& maintenanceUri) : m_maintenance(maintenanceUri) {
        if (!database.onServer()) {
            m_location = m_dir.filePath(QStringLiteral("baseline.db"));
            QFile::copy(database.path(), m_location);
            return;
        }
        const QString name = dialect::parseLocation(database.path())->databaseName;
        m_name = name + QStringLiteral("_floor");
        bench::PgConnection(maintenanceUri).exec(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, name).toUtf8());
        m_location = QString(database.path()).replace(u'/' + name, u'/' + m_name);
    }
    ~DatabaseCopy() {
        if (!m_name.isEmpty())
            bench::PgConnection(m_maintenance).exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8());
    }
    QString location() const { return m_location; }

private:
    QTemporaryDir m_dir;
    QString m_maintenance;
    QString m_name;
    QString m_location;
};

struct Outcome {
    double hotsync = 0;
    double floor = 0;
    bool plansOk = true;
};

// One HotSync and its floor on the engine the fixtures are made on (a server's when maintenanceUri is
// given, else a file).
Outcome runOn(const QString& maintenanceUri) {
    const bench::FixturesOn fixtures(maintenanceUri);
    test::FixtureDb database(test::FixtureDb::WithCodes);
    fillDatabase(database.path());
    const Codes codes = readCodes(database);
    const DatabaseCopy copy(database, maintenanceUri);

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

    Outcome outcome;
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
    outcome.hotsync = timer.nsecsElapsed() / 1e9;
    const double hotsyncCpu = cpuSeconds() - cpuBefore;
    outcome.floor = floorSeconds(copy.location(), codes, outcome.plansOk);

    std::printf("%s", qPrintable(summary));
    std::printf("HotSync through the conduit:                %8.3f s (%.3f s of it on the processor)\n",
                outcome.hotsync, hotsyncCpu);
    std::printf("floor: same reads and writes, engine alone: %8.3f s%s\n", outcome.floor,
                outcome.plansOk ? "" : " (a statement scans a table it should search: see !! above)");
    std::printf("ratio:                                      %8.1f x (aim: within 3 x)\n",
                outcome.hotsync / outcome.floor);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::optional<bench::EngineChoice> chosen = bench::chooseEngines(argc, argv);
    if (!chosen)
        return 2;
    const bool onFile = chosen->onFile;
    const bool onServer = chosen->onServer;
    const std::vector<QString>& rest = chosen->rest;
    const std::unique_ptr<bench::BenchServer>& server = chosen->server;
    if (!rest.empty())
        DatabasePatients = std::max(1, rest.front().toInt());
    std::printf("handheld: %d patients, %d visits, %d charges; database: %d patients\n", HandheldPatients,
                HandheldPatients * VisitsPerPatient, HandheldPatients * VisitsPerPatient * ChargesPerVisit,
                DatabasePatients);

    struct Row {
        const char* engine;
        Outcome outcome;
    };
    std::vector<Row> rows;
    if (onFile) {
        std::printf("\n== SQLite file\n");
        rows.push_back({"SQLite file", runOn(QString())});
    }
    if (onServer) {
        std::printf("\n== PostgreSQL server (%s)\n", qPrintable(server->description()));
        rows.push_back({"PostgreSQL server", runOn(server->maintenanceUri())});
    }
    std::printf("\n%-18s %10s %10s %8s\n", "engine", "HotSync", "floor", "ratio");
    bool plansOk = true;
    for (const Row& row : rows) {
        std::printf("%-18s %8.3f s %8.3f s %6.1f x\n", row.engine, row.outcome.hotsync, row.outcome.floor,
                    row.outcome.hotsync / row.outcome.floor);
        plansOk = plansOk && row.outcome.plansOk;
    }
    return plansOk ? 0 : 1;
}
