// bench_hotsync: one HotSync of a handheld of new patients (four visits each, five charges a visit) against
// a database of 5,000 patients, on each engine, timed beside its floor: the same reads and writes made
// through the engine's own interface, in one transaction, each statement on its best plan, on a copy of
// the same database on the same engine. On a SQLite file the floor is one statement a record, the
// plainest fast way in-process; on a server it is each statement made once for all the records it
// concerns, with the one-statement-a-record floor beside it for reference. Each runs at half the
// handheld and at the whole, and the growth between the two is printed (2.0 for linear).
//
//   build/bench/hotsync/bench_hotsync [database patients] [handheld patients] [sqlite|server] [--server URI]
//
// Defaults 5000 and 500. Without "sqlite" or "server" it runs on both. The server run uses the PostgreSQL
// server whose maintenance database `--server URI` or the environment variable BREVORO_BENCH_SERVER
// names, else a throwaway server of its own in the build tree (scripts/pg-test-server).
#include "BenchServer.h"
#include "FloorEngine.h"
#include "HotSyncFloors.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using namespace brevoro;
using bench::HandheldWork;

// The database's patients: the first argument, 5,000 when none is given.
int DatabasePatients = 5000;

// The patients the desktop knows; the handheld's patients are not among them.
void fillDatabase(const QString& location) {
    const std::unique_ptr<bench::FloorEngine> db = bench::floorEngine(location);
    db->begin();
    bench::Statement& patient = db->statement(
        {"INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Physician_ID, "
         "Last_Update_Date_DT, Patient_Type_ID) VALUES (?, ?, 'Pat', 'F', 0, '2005-01-01 00:00:00', 0)"});
    for (int i = 1; i <= DatabasePatients; ++i)
        patient.bind(1, QByteArray("ACC-") + QByteArray::number(i))
            .bind(2, "Name" + QByteArray::number(i))
            .run();
    db->exec({"COMMIT"});
}

// The codes the charges take, and the favourites the desktop has flagged for the handheld.
HandheldWork workOf(const test::FixtureDb& db, int patients) {
    return {
        patients,
        db.execScalarColumn(QStringLiteral("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID > 1 LIMIT 10")),
        db.execScalarColumn(QStringLiteral("SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_ID > 1 LIMIT 10")),
        db.execScalarColumn(QStringLiteral("SELECT EM_Number_NV FROM lkPalmEM_T WHERE EM_Sync_BT = 1"))};
}

// The handheld: a week's work, every patient, visit and charge made on the handheld, every patient
// checked; each charge a procedure of its own.
void stageHandheld(const QString& deviceDir, const HandheldWork& work) {
    auto file = [&](const QString& name) {
        return palm::PdbFile::load(palm::databaseFilePath(deviceDir, name));
    };
    palm::PdbFile patients = file(QStringLiteral("Patients"));
    palm::PdbFile visits = file(QStringLiteral("Visits"));
    palm::PdbFile charges = file(QStringLiteral("Charge"));
    qint64 visitId = 0;
    qint64 chargeId = 0;
    for (int p = 1; p <= work.patients; ++p) {
        conduit::PtPatient patient;
        patient.PatientID = -p;
        patient.PatientAccount = QString::fromLatin1(work.account(p));
        patient.LastName = QString::fromLatin1(work.lastName(p));
        patient.FirstName = QStringLiteral("Pat");
        patient.Gender = QStringLiteral("F");
        patient.SetIsChecked(true);
        patients.addRecord(patient.CreatePatientDBRecord().bytes, 0, palm::recattr::Dirty);
        for (int v = 0; v < HandheldWork::VisitsPerPatient; ++v) {
            conduit::PtVisit visit;
            visit.VisitID = --visitId;
            visit.PatientID = -p;
            visit.Room = QStringLiteral("12");
            visit.DOA.SetWithPCDate(work.admission(v));
            visits.addRecord(visit.CreateVisitDBRecord().bytes, 0, palm::recattr::Dirty);
            for (int c = 0; c < HandheldWork::ChargesPerVisit; ++c) {
                conduit::PtCharge charge;
                charge.ChargeID = --chargeId;
                charge.VisitID = visitId;
                charge.CPT = QString::fromUtf8(work.cptOf(c));
                charge.ICD9 = QString::fromUtf8(work.icdOf(p, c));
                charge.ProcedureDate.SetWithPCDate(work.procedureDay(v, c));
                charges.addRecord(charge.CreateChargeDBRecord().bytes, 0, palm::recattr::Dirty);
            }
        }
    }
    patients.save(palm::databaseFilePath(deviceDir, QStringLiteral("Patients")));
    visits.save(palm::databaseFilePath(deviceDir, QStringLiteral("Visits")));
    charges.save(palm::databaseFilePath(deviceDir, QStringLiteral("Charge")));
}

// The processor time this process has taken so far: a HotSync's wall time also holds its waits.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// A copy of the database on the same engine, for a floor; removed again with this.
class DatabaseCopy {
public:
    DatabaseCopy(const test::FixtureDb& database, const QString& maintenanceUri, const QString& suffix)
        : m_maintenance(maintenanceUri) {
        if (!database.onServer()) {
            m_location = m_dir.filePath(suffix + QStringLiteral(".db"));
            QFile::copy(database.path(), m_location);
            return;
        }
        const QString name = dialect::parseLocation(database.path())->databaseName;
        m_name = name + u'_' + suffix;
        bench::PgConnection(maintenanceUri)
            .exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, name).toUtf8());
        m_location = QString(database.path()).replace(u'/' + name, u'/' + m_name);
    }
    ~DatabaseCopy() {
        if (!m_name.isEmpty())
            bench::PgConnection(m_maintenance)
                .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8());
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
    double hotsyncCpu = 0;   // of it on the processor
    double floor = 0;        // the floor the HotSync is measured against
    double perStatement = 0; // on a server, the one-statement-a-record floor beside it
    bool plansOk = true;
};

// One HotSync of a handheld of `handheldPatients` and its floors on the engine the fixtures are made on
// (a server's when maintenanceUri is given, else a file), the floors' plans printed when printPlans; the
// HotSync's summary in its log to `summary`.
Outcome runOnce(const QString& maintenanceUri, int handheldPatients, bool printPlans, QString& summary) {
    const bool onServer = !maintenanceUri.isEmpty();
    const bench::FixturesOn fixtures(maintenanceUri);
    test::FixtureDb database(test::FixtureDb::WithCodes);
    fillDatabase(database.path());
    const HandheldWork work = workOf(database, handheldPatients);
    const DatabaseCopy perStatementCopy(database, maintenanceUri, QStringLiteral("per_statement"));
    // The set-based floor takes a fraction of a second, where the server's own background work (writing
    // out what the runs before left) is of the size of the figure: it is the best of three, each on a
    // copy of its own, all made before the HotSync holds the database open.
    std::vector<std::unique_ptr<DatabaseCopy>> setBasedCopies;
    for (int run = 0; onServer && run < 3; ++run)
        setBasedCopies.push_back(std::make_unique<DatabaseCopy>(database, maintenanceUri,
                                                                QStringLiteral("set_based_%1").arg(run)));

    registry::Registry::instance().setPath(database.writeRegistry());
    QTemporaryDir palmRoot;
    const palm::HotSyncUser user =
        palm::UserManager(palmRoot.path()).addUser(QString::fromLatin1(bench::hotsync::User));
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
    stageHandheld(user.deviceDir(), work);

    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    summary.clear();
    {
        palm::SyncContext context(user, 0, palmRoot.path());
        conduit::CNotify notify(&context);
        notify.BeginProcess();
        for (const auto& entry : context.log().entries())
            if (entry.text.contains(QStringLiteral("patients synchronized")) || entry.activity == 22)
                summary += entry.text.left(300) + QLatin1Char('\n');
    }
    outcome.hotsync = timer.nsecsElapsed() / 1e9;
    outcome.hotsyncCpu = cpuSeconds() - cpuBefore;
    bool perStatementPlansOk = true;
    outcome.perStatement =
        bench::perStatementFloorSeconds(perStatementCopy.location(), work, printPlans, perStatementPlansOk);
    outcome.floor = outcome.perStatement;
    outcome.plansOk = perStatementPlansOk;
    for (std::size_t run = 0; run < setBasedCopies.size(); ++run) {
        bool setBasedPlansOk = true;
        const double seconds = bench::setBasedFloorSeconds(setBasedCopies[run]->location(), work,
                                                           printPlans && run == 0, setBasedPlansOk);
        outcome.floor = run == 0 ? seconds : std::min(outcome.floor, seconds);
        outcome.plansOk = outcome.plansOk && setBasedPlansOk;
    }
    return outcome;
}

// The HotSync and its floors at one size of handheld, printed. A HotSync takes about a second, where a
// machine's noise (and on a server its own background work) is of the size of the figures: each figure
// is the best of five runs on a file, of three on a server (whose set-based floor is then the best of
// nine: the floor never gets fewer tries than the HotSync).
Outcome runOn(const QString& maintenanceUri, int handheldPatients) {
    const bool onServer = !maintenanceUri.isEmpty();
    std::printf("\n-- handheld: %d patients, %d visits, %d charges; database: %d patients\n",
                handheldPatients, handheldPatients * HandheldWork::VisitsPerPatient,
                handheldPatients * HandheldWork::VisitsPerPatient * HandheldWork::ChargesPerVisit,
                DatabasePatients);
    QString summary;
    Outcome outcome = runOnce(maintenanceUri, handheldPatients, true, summary);
    const int runs = onServer ? 3 : 5;
    for (int run = 1; run < runs; ++run) {
        const Outcome again = runOnce(maintenanceUri, handheldPatients, false, summary);
        if (again.hotsync < outcome.hotsync) {
            outcome.hotsync = again.hotsync;
            outcome.hotsyncCpu = again.hotsyncCpu;
        }
        outcome.floor = std::min(outcome.floor, again.floor);
        outcome.perStatement = std::min(outcome.perStatement, again.perStatement);
        outcome.plansOk = outcome.plansOk && again.plansOk;
    }

    const char* refused =
        outcome.plansOk ? "" : " (a statement scans a table it should search: see !! above)";
    std::printf("%s", qPrintable(summary));
    std::printf("HotSync through the conduit:                 %8.3f s (%.3f s of it on the processor; best of %d)\n",
                outcome.hotsync, outcome.hotsyncCpu, runs);
    if (onServer) {
        std::printf("floor: same reads and writes, set-based:     %8.3f s (best of %d)%s\n", outcome.floor,
                    3 * runs, refused);
        std::printf("  for reference, one statement a record:     %8.3f s (%.1f x the set-based floor)\n",
                    outcome.perStatement, outcome.perStatement / outcome.floor);
    } else {
        std::printf("floor: same reads and writes, engine alone:  %8.3f s (best of %d)%s\n", outcome.floor, runs,
                    refused);
    }
    std::printf("ratio:                                       %8.1f x (aim: within 3 x)\n",
                outcome.hotsync / outcome.floor);
    std::fflush(stdout);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::optional<bench::EngineChoice> chosen = bench::chooseEngines(argc, argv);
    if (!chosen)
        return 2;
    const std::vector<QString>& rest = chosen->rest;
    if (!rest.empty())
        DatabasePatients = std::max(1, rest[0].toInt());
    const int handheld = rest.size() > 1 ? std::max(2, rest[1].toInt()) : 500;
    const std::vector<int> sizes{handheld / 2, handheld};

    const std::vector<bench::BenchEngine> engines = bench::enginesOf(*chosen);
    struct Row {
        const char* engine;
        Outcome outcome;
    };
    std::vector<Row> rows;
    bool plansOk = true;
    for (const bench::BenchEngine& engine : engines) {
        if (engine.maintenanceUri.isEmpty())
            std::printf("\n== %s\n", engine.name);
        else
            std::printf("\n== %s (%s)\n", engine.name, qPrintable(chosen->server->description()));
        std::vector<Outcome> outcomes;
        for (const int patients : sizes) {
            outcomes.push_back(runOn(engine.maintenanceUri, patients));
            plansOk = plansOk && outcomes.back().plansOk;
        }
        const Outcome& small = outcomes.front();
        const Outcome& large = outcomes.back();
        std::printf("\n%.0f times the handheld (%d patients against %d, %s), 2.0 for linear:\n",
                    double(sizes.back()) / sizes.front(), sizes.back(), sizes.front(), engine.name);
        std::printf("  %-28s %5.2f times the time\n", "HotSync", large.hotsync / small.hotsync);
        std::printf("  %-28s %5.2f times the time\n", "floor", large.floor / small.floor);
        if (!engine.maintenanceUri.isEmpty())
            std::printf("  %-28s %5.2f times the time\n", "one statement a record",
                        large.perStatement / small.perStatement);
        rows.push_back({engine.name, large});
    }
    std::printf("\nhandheld of %d patients:\n%-18s %10s %10s %8s\n", sizes.back(), "engine", "HotSync",
                "floor", "ratio");
    for (const Row& row : rows)
        std::printf("%-18s %8.3f s %8.3f s %6.1f x\n", row.engine, row.outcome.hotsync, row.outcome.floor,
                    row.outcome.hotsync / row.outcome.floor);
    return plansOk ? 0 : 1;
}
