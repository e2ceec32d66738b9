// bench_hotsync: one HotSync of a handheld with 500 patients, 2,000 visits and 10,000 charges against a
// database of 5,000 patients, timed beside the same reads and writes made in SQLite alone, in one
// transaction, on a copy of the same database.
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
#include <stdexcept>
#include <vector>

namespace {

using namespace brevoro;

constexpr int DatabasePatients = 5000;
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

// 5,000 patients; the first 500 have four visits each.
void fillDatabase(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec(db, "BEGIN");
    Statement patient(db,
                      "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, "
                      "Physician_ID, Last_Update_Date_DT, Patient_Type_ID) VALUES (?, ?, 'Pat', 'F', 0, "
                      "'2005-01-01 00:00:00', 0)");
    Statement visit(db,
                    "INSERT INTO Visit_T (Patient_ID, DOA_SD, Room_NV, Last_Update_Date_DT) VALUES (?, ?, "
                    "'12', '2005-01-01 00:00:00')");
    for (int i = 1; i <= DatabasePatients; ++i) {
        patient.bind(1, QByteArray("ACC-") + QByteArray::number(i))
            .bind(2, "Name" + QByteArray::number(i))
            .run();
        if (i <= HandheldPatients)
            for (int v = 0; v < VisitsPerPatient; ++v)
                visit.bind(1, i).bind(2, QDate(2005, 1 + v, 1).toString(Qt::ISODate).toUtf8()).run();
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

Codes readCodes(const test::FixtureDb& db) {
    return {
        db.execScalarColumn(QStringLiteral("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID > 1 LIMIT 10")),
        db.execScalarColumn(QStringLiteral("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID > 1 LIMIT 10"))};
}

// The handheld: every patient known, checked and changed; its visits known; its charges new.
void stageHandheld(const QString& deviceDir, const Codes& codes) {
    auto file = [&](const QString& name) {
        return palm::PdbFile::load(palm::databaseFilePath(deviceDir, name));
    };
    palm::PdbFile patients = file(QStringLiteral("Patients"));
    palm::PdbFile visits = file(QStringLiteral("Visits"));
    palm::PdbFile charges = file(QStringLiteral("Charge"));
    qint64 chargeId = -1;
    for (int p = 1; p <= HandheldPatients; ++p) {
        conduit::PtPatient patient;
        patient.PatientID = p;
        patient.PatientAccount = QStringLiteral("ACC-%1").arg(p);
        patient.LastName = QStringLiteral("Name%1").arg(p);
        patient.FirstName = QStringLiteral("Pat");
        patient.Gender = QStringLiteral("F");
        patient.SetIsChecked(true);
        patients.addRecord(patient.CreatePatientDBRecord().bytes, 0, palm::recattr::Dirty);
        for (int v = 0; v < VisitsPerPatient; ++v) {
            const qint64 visitId = qint64(p - 1) * VisitsPerPatient + v + 1;
            conduit::PtVisit visit;
            visit.VisitID = visitId;
            visit.PatientID = p;
            visit.Room = QStringLiteral("12");
            visit.DOA.SetWithPCDate(QDate(2005, 1 + v, 1));
            visits.addRecord(visit.CreateVisitDBRecord().bytes, 0, palm::recattr::Dirty);
            for (int c = 0; c < ChargesPerVisit; ++c) {
                conduit::PtCharge charge;
                charge.ChargeID = chargeId--;
                charge.VisitID = visitId;
                charge.CPT = codes.cpt[c % codes.cpt.size()];
                charge.ICD9 = codes.icd[(p + c) % codes.icd.size()];
                charge.ProcedureDate.SetWithPCDate(QDate(2005, 1 + v, 1 + c));
                charges.addRecord(charge.CreateChargeDBRecord().bytes, 0, palm::recattr::Dirty);
            }
        }
    }
    patients.save(palm::databaseFilePath(deviceDir, QStringLiteral("Patients")));
    visits.save(palm::databaseFilePath(deviceDir, QStringLiteral("Visits")));
    charges.save(palm::databaseFilePath(deviceDir, QStringLiteral("Charge")));
}

// The reads and writes of the same HotSync, made directly in one transaction.
double baselineSeconds(const QString& path, const Codes& codes) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    exec(db, "BEGIN");
    Statement lookupPatient(db, "SELECT * FROM Patient_T WHERE Patient_ID = ?");
    Statement updatePatient(db, "UPDATE Patient_T SET Last_Name_NV = ?, Last_Update_Date_DT = '2005-06-01' "
                                "WHERE Patient_ID = ?");
    Statement lookupVisit(db, "SELECT * FROM Visit_T WHERE Visit_ID = ?");
    Statement patientType(db, "SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = ?");
    Statement updateVisit(db, "UPDATE Visit_T SET Room_NV = '12', Last_Update_Date_DT = '2005-06-01' WHERE "
                              "Visit_ID = ?");
    Statement cpt(db, "SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ?");
    Statement icd(db, "SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ?");
    Statement findCharge(db, "SELECT Charge_ID FROM Charge_T WHERE Visit_ID = ? AND CPT_ID = ? AND "
                             "Procedure_Date_SD = ?");
    Statement insertCharge(db,
                           "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
                           "Charging_Physician_NV) VALUES (?, ?, 1, ?, ?, 'Dr Bench')");
    Statement chargingPhysician(db, "UPDATE Patient_T SET Charging_Physician_Name_NV = 'Dr Bench' WHERE "
                                    "Patient_ID = ?");
    Statement flagPatient(db, "UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ?");
    Statement flagVisit(db, "UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ?");
    Statement chargesOfVisit(db, "SELECT * FROM Charge_T WHERE Visit_ID = ?");
    for (int p = 1; p <= HandheldPatients; ++p) {
        lookupPatient.bind(1, p).run();
        updatePatient.bind(1, "Name" + QByteArray::number(p)).bind(2, p).run();
    }
    const int visits = HandheldPatients * VisitsPerPatient;
    for (int v = 1; v <= visits; ++v) {
        lookupVisit.bind(1, v).run();
        patientType.bind(1, (v - 1) / VisitsPerPatient + 1).run();
        updateVisit.bind(1, v).run();
    }
    for (int v = 1; v <= visits; ++v)
        for (int c = 0; c < ChargesPerVisit; ++c) {
            const qint64 cptId = cpt.bind(1, codes.cpt[c % codes.cpt.size()].toUtf8()).run();
            const qint64 icdId = icd.bind(1, codes.icd[c % codes.icd.size()].toUtf8()).run();
            const QByteArray date = QDate(2005, 1, 1 + c).toString(Qt::ISODate).toUtf8();
            findCharge.bind(1, v).bind(2, cptId).bind(3, date).run();
            insertCharge.bind(1, v).bind(2, cptId).bind(3, icdId).bind(4, date).run();
        }
    for (int p = 1; p <= HandheldPatients; ++p)
        chargingPhysician.bind(1, p).run();
    for (int p = 1; p <= HandheldPatients; ++p) {
        flagPatient.bind(1, p).run();
        flagVisit.bind(1, qint64(p - 1) * VisitsPerPatient + 1).run();
    }
    Statement(db, "SELECT * FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY Patient_ID DESC, DOA_SD").run();
    exec(db, "UPDATE Visit_T SET Add_To_Palm_BT = 0");
    Statement(db, "SELECT * FROM Patient_T WHERE Add_To_Palm_BT = 1 ORDER BY Last_Name_NV, First_Name_NV")
        .run();
    exec(db, "UPDATE Patient_T SET Add_To_Palm_BT = 0");
    for (int p = 1; p <= HandheldPatients; ++p)
        chargesOfVisit.bind(1, qint64(p - 1) * VisitsPerPatient + 1).run();
    exec(db, "COMMIT");
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    const double baseline = baselineSeconds(baselinePath, codes);

    std::printf("handheld: %d patients, %d visits, %d charges; database: %d patients\n", HandheldPatients,
                HandheldPatients * VisitsPerPatient, HandheldPatients * VisitsPerPatient * ChargesPerVisit,
                DatabasePatients);
    std::printf("%s", qPrintable(summary));
    std::printf("HotSync through the conduit:           %8.3f s\n", hotsync);
    std::printf("same reads and writes, SQLite alone:   %8.3f s\n", baseline);
    std::printf("ratio:                                 %8.1f x (aim: within 5 x)\n", hotsync / baseline);
    return 0;
}
