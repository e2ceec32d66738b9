// A HotSync that fails part-way loses nothing: whatever step fails, the failed HotSync and a clean one
// after it leave every value typed on either side in the database and on the handheld, once.
#include "ScenarioHarness_support.h"

#include "common/Database.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/WriteBatch.h"
#include "handheld/EMICD9.h"
#include "handheld/clsCPTFavorites.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "support/InjectedFault.h"

#include <cerrno>

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace brevoro::test::merge {
namespace {

using palm::recattr::Dirty;

QString join(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// Makes the handheld refuse to save one database.
void failSaves(const QString& database) {
    palm::RecordAdapter::setSaveCheck([database](const QString& name, const QString& path) {
        if (name == database)
            throw palm::PalmError(
                palm::errors::WriteFailed,
                QStringLiteral("The handheld database \"%1\" cannot be written.").arg(path));
    });
}

void healSaves() {
    palm::RecordAdapter::setSaveCheck(nullptr);
    palm::fileio::setWriteFault(nullptr);
}

// Fills the disk under one handheld database: every write of its file is refused as a full disk would.
void fillDiskUnder(const QString& database) {
    const QString file = QLatin1Char('/') + database + QStringLiteral(".pdb");
    palm::fileio::setWriteFault([file](const QString& path, qint64) { return path.contains(file) ? ENOSPC : 0; });
}

QByteArray icdFavourite(const QString& number, const QString& description) {
    conduit::EMICD9 record;
    record.EM_ICD9 = number;
    record.EM_ICD9_Desc = description;
    return record.CreateEMICDDBRecord().bytes;
}

// Both sides hold something typed since the last HotSync:
// - the handheld a new patient (checked) with a visit and two diagnoses of one procedure, an edit of a
//   known patient's first name, and an ICD-9 favourite;
// - the desktop a patient and its visit flagged for the handheld, and a flagged CPT favourite.
struct Staged {
    qint64 known = 0;
    qint64 desk = 0;
};

Staged stageBothSides(ScenarioHarness& h) {
    Staged s;
    s.known = insertPatient(h.db(), QStringLiteral("K-1"), QStringLiteral("Known"), QStringLiteral("Kate"));
    s.desk = insertPatient(h.db(), QStringLiteral("D-1"), QStringLiteral("Desk"), QStringLiteral("Dan"),
                           QStringLiteral("2005-01-01 00:00:00"), true);
    insertVisit(h.db(), s.desk, QStringLiteral("2005-03-01"), true);
    h.db().exec(QStringLiteral("INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT) VALUES "
                               "('99499', 'Unlisted evaluation', 1)"));

    conduit::PtPatient fresh =
        ScenarioHarness::patient(-1, QStringLiteral("N-1"), QStringLiteral("Newman"), QStringLiteral("Nora"));
    fresh.SetIsChecked(true);
    h.addPatient(fresh);
    h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
    h.addCharge(ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), QStringLiteral("008.45"),
                                        QDate(2005, 3, 14)));
    h.addCharge(ScenarioHarness::charge(-2, -1, QStringLiteral("99218"), QStringLiteral("038.9"),
                                        QDate(2005, 3, 14)));
    h.addPatient(ScenarioHarness::patient(s.known, QStringLiteral("K-1"), QStringLiteral("Known"),
                                          QStringLiteral("Katherine")));
    palm::RecordAdapter::create(h.deviceDir(), QStringLiteral("EMIcd9_Zvek"), QStringLiteral("Zvek"));
    h.addRaw(QStringLiteral("EMIcd9_Zvek"), icdFavourite(QStringLiteral("V70.0"), QStringLiteral("Exam")), 0,
             Dirty);
    return s;
}

// Everything typed on either side is in the database and on the handheld, once.
void expectEverythingOnBothSides(const ScenarioHarness& h, const Staged& s) {
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV = 'N-1'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Visit_T v JOIN Patient_T p USING (Patient_ID) "
                                    "WHERE p.Patient_Account_NV = 'N-1'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral(
                  "SELECT i1.ICD_Number_NV, i2.ICD_Number_NV, c.ICD3_ID FROM Charge_T c JOIN Visit_T v USING "
                  "(Visit_ID) JOIN Patient_T p USING (Patient_ID) JOIN lkICD_T i1 ON i1.ICD_ID = c.ICD1_ID "
                  "JOIN lkICD_T i2 ON i2.ICD_ID = c.ICD2_ID WHERE p.Patient_Account_NV = 'N-1'")),
              QStringList{QStringLiteral("038.9|008.45|1")});
    EXPECT_EQ(
        h.rows(QStringLiteral("SELECT First_Name_NV FROM Patient_T WHERE Patient_ID = %1").arg(s.known)),
        QStringList{QStringLiteral("Katherine")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM lkPalmEM_T WHERE EM_Number_NV = 'V70.0'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_Number_NV = '99499'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Add_To_Palm_BT = 1")),
              QStringList{QStringLiteral("0")});

    QStringList onHandheld;
    for (const auto& p : h.patients()) {
        if (p.category != 0)
            continue; // the second application's patients some tests add
        onHandheld << QStringLiteral("%1 %2").arg(p.record.PatientAccount, p.record.FirstName);
        EXPECT_GT(p.record.PatientID, 0);
        EXPECT_FALSE(p.attributes & Dirty) << p.record.PatientAccount.toStdString();
    }
    onHandheld.sort();
    EXPECT_EQ(onHandheld, (QStringList{QStringLiteral("D-1 Dan"), QStringLiteral("K-1 Katherine"),
                                       QStringLiteral("N-1 Nora")}));
    EXPECT_EQ(h.visits().size(), 2); // the new patient's and the desktop patient's
    QStringList charges;
    for (const auto& c : h.charges()) {
        charges << c.record.ICD9;
        EXPECT_GT(c.record.ChargeID, 0);
        EXPECT_GT(c.record.VisitID, 0);
    }
    charges.sort();
    EXPECT_EQ(charges, (QStringList{QStringLiteral("008.45"), QStringLiteral("038.9")}));
    QStringList favourites;
    for (const palm::PalmRecord& r : h.records(QStringLiteral("EMIcd9_Zvek")))
        favourites << conduit::EMICD9::ParseEMICD(r.data).record.EM_ICD9;
    EXPECT_TRUE(favourites.contains(QStringLiteral("V70.0"))) << join(favourites).toStdString();
    QStringList cptFavourites;
    for (const palm::PalmRecord& r : h.records(QStringLiteral("FavCPT_Codes_Zvek")))
        cptFavourites << conduit::clsCPTFavorites::ParseCPTFav(r.data).record.CPT_Num;
    EXPECT_TRUE(cptFavourites.contains(QStringLiteral("99499")));
}

// One kind of step fails in a HotSync; the fault is then removed and a clean HotSync follows.
struct Fault {
    const char* name;
    std::function<void(ScenarioHarness&)> inject;
    std::function<void(ScenarioHarness&)> heal;
    QString logged; // what the failed HotSync's log says
    std::function<void(ScenarioHarness&, const QString& handheldBefore)> afterFailure = {};
};

// Every INSERT or UPDATE of a table fails inside the database, as a lock that outlasts the busy timeout or
// a full disk would make it fail.
Fault tableWrite(const char* name, const QString& table, const QString& operation, const QString& logged,
                 std::function<void(ScenarioHarness&, const QString&)> afterFailure = {}) {
    return {name, [=](ScenarioHarness& h) { test::failWrites(h.db().path(), table, operation); },
            [=](ScenarioHarness& h) { test::healWrites(h.db().path(), table, operation); }, logged,
            std::move(afterFailure)};
}

Fault diskFull(const char* name, const QString& database,
               std::function<void(ScenarioHarness&, const QString&)> afterFailure) {
    return {name, [=](ScenarioHarness&) { fillDiskUnder(database); }, [](ScenarioHarness&) { healSaves(); },
            QStringLiteral("No space left on device"), std::move(afterFailure)};
}

Fault handheldSave(const char* name, const QString& database, const QString& logged,
                   std::function<void(ScenarioHarness&, const QString&)> afterFailure = {}) {
    return {name, [=](ScenarioHarness&) { failSaves(database); }, [](ScenarioHarness&) { healSaves(); },
            logged, std::move(afterFailure)};
}

// The handheld file a fault damaged, to put back.
QByteArray savedFavourites;

const QString KeptLine = QStringLiteral("Kept on the PalmOS device for the next HotSync");

// A rewrite that never reached the handheld leaves every handheld record as it was, and adds nobody.
void handheldUnchanged(ScenarioHarness& h, const QString& before) {
    QString main = h.handheldSnapshot();
    main.truncate(main.indexOf(QStringLiteral("EMIcd9_Zvek:")));
    EXPECT_TRUE(before.startsWith(main)) << main.toStdString();
    EXPECT_TRUE(h.summaryLine().contains(QStringLiteral(" 0 patients added")))
        << h.summaryLine().toStdString();
}

const Fault Faults[] = {
    tableWrite("PatientInsert", QStringLiteral("Patient_T"), QStringLiteral("INSERT"), KeptLine),
    tableWrite("PatientUpdate", QStringLiteral("Patient_T"), QStringLiteral("UPDATE"), KeptLine),
    tableWrite("VisitInsert", QStringLiteral("Visit_T"), QStringLiteral("INSERT"), KeptLine),
    tableWrite("ChargeInsert", QStringLiteral("Charge_T"), QStringLiteral("INSERT"), KeptLine),
    tableWrite("ChargeUpdate", QStringLiteral("Charge_T"), QStringLiteral("UPDATE"),
               QStringLiteral("because AddChargeToPC, command UpdateICD2ChargeT: Injected fault"),
               [](ScenarioHarness& h, const QString&) {
                   // The database's own words, on one line: none of the engine's internals around them.
                   for (const QString& line : h.logTexts())
                       if (line.contains(QStringLiteral("command UpdateICD2ChargeT:"))) {
                           EXPECT_TRUE(line.endsWith(QStringLiteral(": Injected fault")))
                               << line.toStdString();
                       }
               }),
    {"OriginInsert",
     [](ScenarioHarness& h) {
         DbConnection connection(QStringLiteral("fault-origin"));
         connection.open(h.db().path());
         conduit::origin::ensureTable(connection);
         connection.close();

         test::failWrites(h.db().path(), QStringLiteral("HotSync_Origin_T"), QStringLiteral("INSERT"));
     },
     [](ScenarioHarness& h) {
         test::healWrites(h.db().path(), QStringLiteral("HotSync_Origin_T"), QStringLiteral("INSERT"));
     },
     KeptLine},
    tableWrite("IcdFavouriteUpdate", QStringLiteral("lkPalmEM_T"), QStringLiteral("UPDATE"),
               QStringLiteral(" - Error synchronizing EMICD9 codes.")),
    tableWrite("CptFavouriteUpdate", QStringLiteral("lkPalmCPT_T"), QStringLiteral("UPDATE"),
               QStringLiteral(" - Error synchronizing CPT Favorites codes.")),
    tableWrite("PreferenceUpdate", QStringLiteral("Prefs_T"), QStringLiteral("UPDATE"),
               QStringLiteral("Sub: Synchornize")),
    diskFull("PatientsDiskFull", QStringLiteral("Patients"), handheldUnchanged),
    diskFull("VisitsDiskFull", QStringLiteral("Visits"), handheldUnchanged),
    diskFull("ChargeDiskFull", QStringLiteral("Charge"), handheldUnchanged),
    handheldSave("IcdFavouritesSave", QStringLiteral("EMIcd9_Zvek"),
                 QStringLiteral(" - Error synchronizing EMICD9 codes."),
                 [](ScenarioHarness& h, const QString&) {
                     // The flag stays until the handheld's file holds the favourite.
                     EXPECT_EQ(h.rows(QStringLiteral(
                                   "SELECT EM_Sync_BT FROM lkPalmEM_T WHERE EM_Number_NV = '401.9'")),
                               QStringList{QStringLiteral("1")});
                 }),
    handheldSave("CptFavouritesSave", QStringLiteral("FavCPT_Codes_Zvek"),
                 QStringLiteral(" - Error synchronizing CPT Favorites codes."),
                 [](ScenarioHarness& h, const QString&) {
                     EXPECT_EQ(h.rows(QStringLiteral(
                                   "SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_Number_NV = '99499'")),
                               QStringList{QStringLiteral("1")});
                 }),
    handheldSave("PreferenceSave", QStringLiteral("Preference"),
                 QStringLiteral(" - Error retrieving Brevoro database.")),
    {"DamagedIcdFavourites",
     [](ScenarioHarness& h) {
         QFile file(palm::databaseFilePath(h.deviceDir(), QStringLiteral("EMIcd9_Zvek")));
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         savedFavourites = file.readAll();
         file.resize(40);
     },
     [](ScenarioHarness& h) {
         QFile file(palm::databaseFilePath(h.deviceDir(), QStringLiteral("EMIcd9_Zvek")));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(savedFavourites);
     },
     QStringLiteral(" - Error synchronizing EMICD9 codes."),
     [](ScenarioHarness& h, const QString&) {
         // The rest of the pass goes on: the CPT favourites and the rewrite.
         EXPECT_EQ(
             h.rows(QStringLiteral("SELECT CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_Number_NV = '99499'")),
             QStringList{QStringLiteral("0")});
         EXPECT_EQ(h.patients().size(), 3);
     }},
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultInjection : public ::testing::TestWithParam<Fault> {
protected:
    void TearDown() override { healSaves(); }
};

TEST_P(FaultInjection, NothingTypedOnEitherSideIsLost) {
    const Fault& fault = GetParam();
    ScenarioHarness h;
    const Staged staged = stageBothSides(h);
    const QString handheldBefore = h.handheldSnapshot();

    fault.inject(h);
    h.runHotSync();
    healSaves();
    const QString failedLog = join(h.logTexts());
    EXPECT_TRUE(h.logContains(fault.logged)) << failedLog.toStdString();
    EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << failedLog.toStdString();
    EXPECT_TRUE(h.lastRunFailed());
    if (fault.afterFailure)
        fault.afterFailure(h, handheldBefore);

    fault.heal(h);
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectEverythingOnBothSides(h, staged);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfStep, FaultInjection, ::testing::ValuesIn(Faults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

TEST(HotSyncFaults, TheStagedDataSyncsCleanly) {
    ScenarioHarness h;
    const Staged staged = stageBothSides(h);
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectEverythingOnBothSides(h, staged);
}

// Records the database refuses in a batch: the records before and after them, written in the same
// transaction, arrive all the same; the refused ones stay on the handheld until they can be merged, and
// then arrive once. Patient `refused` (1 to 3) and the charge of that day in March are refused.
void refuseOneRecordOfEachBatch(int refused) {
    ScenarioHarness h;
    insertPatient(h.db(), QStringLiteral("D-1"), QStringLiteral("Desk"), QStringLiteral("Dan"));
    for (int p = 1; p <= 3; ++p) {
        conduit::PtPatient patient = ScenarioHarness::patient(-p, QStringLiteral("B-%1").arg(p),
                                                              QStringLiteral("Batch%1").arg(p), QStringLiteral("Bea"));
        patient.SetIsChecked(true);
        h.addPatient(patient);
    }
    h.addVisit(ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14)));
    for (int day = 14; day <= 16; ++day)
        h.addCharge(ScenarioHarness::charge(-day, -1, QStringLiteral("99218"), QStringLiteral("038.9"),
                                            QDate(2005, 3, day)));
    const QString refusedAccount = QStringLiteral("B-%1").arg(refused);
    const QString refusedDay = QDate(2005, 3, 13 + refused).toString(Qt::ISODate);
    // The visit belongs to B-1: when B-1 is refused, the visit and every charge wait for it.
    const bool visitWaits = refused == 1;
    const QString database = h.db().path();
    test::failWrites(database, QStringLiteral("Patient_T"), QStringLiteral("INSERT"),
                     QStringLiteral("NEW.Patient_Account_NV = '%1'").arg(refusedAccount));
    test::failWrites(database, QStringLiteral("Charge_T"), QStringLiteral("INSERT"),
                     QStringLiteral("NEW.Procedure_Date_SD = '%1'").arg(refusedDay));
    const auto dirtyOnHandheld = [&h] {
        QStringList out;
        for (const auto& p : h.patients())
            if (p.attributes & Dirty)
                out << p.record.PatientAccount;
        for (const auto& c : h.charges())
            if (c.attributes & Dirty)
                out << c.record.ProcedureDate.GetPCDate().date().toString(Qt::ISODate);
        return out.join(u' ');
    };
    const auto accounts = QStringLiteral("SELECT Patient_Account_NV FROM Patient_T ORDER BY Patient_Account_NV");
    const auto charges = QStringLiteral("SELECT Procedure_Date_SD FROM Charge_T ORDER BY Procedure_Date_SD");
    QStringList kept{QStringLiteral("B-1"), QStringLiteral("B-2"), QStringLiteral("B-3")};
    kept.removeOne(refusedAccount);
    QStringList keptDays{QStringLiteral("2005-03-14"), QStringLiteral("2005-03-15"), QStringLiteral("2005-03-16")};
    keptDays.removeOne(refusedDay);

    h.runHotSync();
    EXPECT_TRUE(h.lastRunFailed());
    EXPECT_EQ(h.rows(accounts).join(u' '), (kept + QStringList{QStringLiteral("D-1")}).join(u' '))
        << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.rows(charges).join(u' '), visitWaits ? QString() : keptDays.join(u' '));
    EXPECT_EQ(dirtyOnHandheld(), visitWaits ? QStringLiteral("B-1 2005-03-14 2005-03-15 2005-03-16")
                                            : refusedAccount + u' ' + refusedDay);

    test::healWrites(database, QStringLiteral("Patient_T"), QStringLiteral("INSERT"));
    test::healWrites(database, QStringLiteral("Charge_T"), QStringLiteral("INSERT"));
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.rows(accounts).join(u' '), QStringLiteral("B-1 B-2 B-3 D-1"));
    EXPECT_EQ(h.rows(charges).join(u' '), QStringLiteral("2005-03-14 2005-03-15 2005-03-16"));
    EXPECT_EQ(dirtyOnHandheld(), QString());
}

TEST(HotSyncFaults, ARefusedRecordCostsTheOthersOfItsBatchNothing) {
    refuseOneRecordOfEachBatch(2);
}

// The records are merged last first: the first refused is merged before every other of its batch, the
// last after every other, where nothing read after it would meet its failure but the batch's end.
struct RefusedPlace {
    const char* name;
    int refused;
};
class RefusedAtAnEndOfItsBatch : public ::testing::TestWithParam<RefusedPlace> {};

TEST_P(RefusedAtAnEndOfItsBatch, CostsTheOthersNothing) {
    refuseOneRecordOfEachBatch(GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(HotSyncFaults, RefusedAtAnEndOfItsBatch,
                         ::testing::Values(RefusedPlace{"MergedFirst", 3}, RefusedPlace{"MergedLast", 1}),
                         [](const ::testing::TestParamInfo<RefusedPlace>& info) { return std::string(info.param.name); });

// A known patient's edit that the database refuses stays on the handheld, dirty, through any number of
// HotSyncs, until it can be merged; for the second application's patients too.
class RefusedEdit : public ::testing::TestWithParam<qint32> {};

TEST_P(RefusedEdit, StaysOnTheHandheldUntilItCanBeMerged) {
    const qint32 category = GetParam();
    ScenarioHarness h;
    const qint64 id =
        insertPatient(h.db(), QStringLiteral("E-1"), QStringLiteral("Edit"), QStringLiteral("Ed"),
                      QStringLiteral("2005-01-01 00:00:00"), false, category);
    const QString tooLong(31, QLatin1Char('L'));
    const qint64 recordId = h.addPatient(
        ScenarioHarness::patient(id, QStringLiteral("E-1"), tooLong, QStringLiteral("Edwina")), category);
    const auto patientRecords = [&h] {
        QStringList out;
        for (const palm::PalmRecord& r : h.records(QStringLiteral("Patients")))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.uniqueId)
                       .arg(r.category)
                       .arg(r.attributes)
                       .arg(QString::fromLatin1(r.data.toHex()));
        return out;
    };
    const QStringList before = patientRecords();

    for (int run = 0; run < 2; ++run) {
        h.runHotSync();
        EXPECT_EQ(patientRecords(), before) << join(h.logTexts()).toStdString();
        EXPECT_TRUE(h.logContains(QStringLiteral("Patients record %1, because").arg(recordId)))
            << join(h.logTexts()).toStdString();
        EXPECT_TRUE(h.logContains(QStringLiteral("Last_Name_NV"))) << join(h.logTexts()).toStdString();
        EXPECT_FALSE(h.logContains(tooLong));
        EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
        EXPECT_EQ(h.rows(QStringLiteral("SELECT First_Name_NV FROM Patient_T WHERE Patient_ID = %1").arg(id)),
                  QStringList{QStringLiteral("Ed")});
    }

    // The physician shortens the name on the handheld; the edit arrives.
    palm::PalmRecord record = h.records(QStringLiteral("Patients")).first();
    conduit::PtPatient fixed = conduit::PtPatient::ParsePatient(record.data).record;
    fixed.LastName = QStringLiteral("Edit");
    palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Patients"))
        ->storeRecord(record.uniqueId, record.category, Dirty, fixed.CreatePatientDBRecord().bytes);
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.rows(QStringLiteral("SELECT First_Name_NV FROM Patient_T WHERE Patient_ID = %1").arg(id)),
              QStringList{QStringLiteral("Edwina")});
}

INSTANTIATE_TEST_SUITE_P(Categories, RefusedEdit, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<qint32>& info) {
                             return info.param == 0 ? std::string("OwnPatient")
                                                    : std::string("OmbrixPatient");
                         });

TEST(HotSyncFaults, AFailedVisitKeepsItsChargeButNotItsMergedPatientAndDoesNotHoldUpTheDesktopsPatients) {
    ScenarioHarness h;
    const qint64 desk = insertPatient(h.db(), QStringLiteral("D-1"), QStringLiteral("Desk"),
                                      QStringLiteral("Dan"), QStringLiteral("2005-01-01 00:00:00"), true);
    h.addPatient(
        ScenarioHarness::patient(-1, QStringLiteral("N-1"), QStringLiteral("New"), QStringLiteral("Ned")));
    conduit::PtVisit visit = ScenarioHarness::visit(-1, -1, QDate(2005, 3, 14));
    visit.Room = QString(51, QLatin1Char('R'));
    h.addVisit(visit);
    h.addCharge(ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), QStringLiteral("008.45"),
                                        QDate(2005, 3, 14)));
    const auto keptRecords = [&h] {
        QStringList out;
        for (const QString& database :
             {QStringLiteral("Patients"), QStringLiteral("Visits"), QStringLiteral("Charge")})
            for (const palm::PalmRecord& r : h.records(database))
                if (r.attributes & Dirty)
                    out << QStringLiteral("%1 %2 %3")
                               .arg(database)
                               .arg(r.uniqueId)
                               .arg(QString::fromLatin1(r.data.toHex()));
        return out;
    };
    const QStringList before = keptRecords();
    ASSERT_EQ(before.size(), 3);

    h.runHotSync();
    // The visit and its charge stay, dirty, under their record ids: the charge byte for byte, the visit
    // with its patient's new identifier written in. The patient merged: it leaves its dirty state and
    // carries its row's identifier. The desktop's patient arrives all the same, and the summary counts it.
    const QStringList kept = keptRecords();
    ASSERT_EQ(kept.size(), 2) << join(h.logTexts()).toStdString();
    EXPECT_EQ(kept[1], before[2]);
    EXPECT_EQ(kept[0].section(QLatin1Char(' '), 0, 1), before[1].section(QLatin1Char(' '), 0, 1));
    const qint64 newId = h.rows(QStringLiteral("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = 'N-1'"))
                             .value(0)
                             .toLongLong();
    EXPECT_EQ(h.visits()[0].record.PatientID, newId);
    EXPECT_EQ(h.patients().size(), 2);
    EXPECT_TRUE(h.summaryLine().endsWith(
        QStringLiteral(" 1 patients synchronized and 1 patients added to PalmOS device")))
        << h.summaryLine().toStdString();
    EXPECT_TRUE(h.logContains(QStringLiteral("Room_NV")));
    EXPECT_TRUE(h.logContains(QStringLiteral("2 records were kept on the PalmOS device")));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = %1").arg(desk)),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringList{QStringLiteral("0")});

    // Fixed on the handheld, everything arrives once.
    retypeFirstVisitRoom(h, QStringLiteral("12"));
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV = 'N-1'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Patient_ID <> %1").arg(desk)),
              QStringList{QStringLiteral("12")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringList{QStringLiteral("1")});
}

TEST(HotSyncFaults, ADesktopBirthDateTheHandheldCannotHoldIsReported) {
    ScenarioHarness h;
    const qint64 id = insertPatient(h.db(), QStringLiteral("OLD-1"), QStringLiteral("Old"),
                                    QStringLiteral("Olga"), QStringLiteral("2005-01-01 00:00:00"), true);
    h.db().exec(QStringLiteral("UPDATE Patient_T SET DOB_SD = '1850-02-03' WHERE Patient_ID = %1").arg(id));
    h.runHotSync();
    ASSERT_EQ(h.patients().size(), 1);
    EXPECT_FALSE(h.patients()[0].record.DOB.IsValidDate());
    EXPECT_TRUE(h.logContains(QStringLiteral("Module: PalmOSDateType"))) << join(h.logTexts()).toStdString();
}

// A HotSync stopped right after a commit, as a crash or a power loss would stop it: the database holds
// the rows, the handheld never learnt their identifiers. The next HotSync matches every record to its
// row: exactly one row per handheld record.
struct StopHotSync {};

class StoppedAfterCommit : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        conduit::WriteBatch::setCommitObserver(nullptr);
        conduit::WriteBatch::defaultLimits() = {};
    }
};

TEST_P(StoppedAfterCommit, TheNextHotSyncInsertsNothingTwice) {
    const QString step = QString::fromLatin1(GetParam());
    ScenarioHarness h;
    const Staged staged = stageBothSides(h);
    for (int p = 2; p <= 4; ++p) {
        h.addPatient(
            ScenarioHarness::patient(-p, QStringLiteral("N-%1").arg(p), QStringLiteral("New%1").arg(p), {}));
        h.addVisit(ScenarioHarness::visit(-p, -p, QDate(2005, 3, p)));
        for (int c = 0; c < 3; ++c)
            h.addCharge(ScenarioHarness::charge(-10 * p - c, -p, QStringLiteral("99218"),
                                                QStringLiteral("038.9"), QDate(2005, 3, 1 + c)));
    }
    // A patient of the second application without an account: nothing but its record id tells it apart.
    h.addPatient(ScenarioHarness::patient(-9, QString(), QStringLiteral("Otherapp"), QStringLiteral("Olive")),
                 1);
    // Commits after every second record, so that a step is stopped in its middle too.
    conduit::WriteBatch::defaultLimits().records = 2;
    int commits = 0;
    conduit::WriteBatch::setCommitObserver([&](const QString& committed) {
        if (committed == step && ++commits == 1)
            throw StopHotSync{};
    });
    h.runHotSync();
    conduit::WriteBatch::setCommitObserver(nullptr);
    ASSERT_GE(commits, 1) << step.toStdString();

    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectEverythingOnBothSides(h, staged);
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV LIKE 'N-%'")),
              QStringList{QStringLiteral("4")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Last_Name_NV = 'Otherapp'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringList{QStringLiteral("5")});
    // One charge per procedure date of each new visit, and the two-diagnosis charge.
    EXPECT_EQ(
        h.rows(QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN ICD2_ID > 1 THEN 1 END) FROM Charge_T")),
        QStringList{QStringLiteral("10|1")});
}

INSTANTIATE_TEST_SUITE_P(EachKindOfCommit, StoppedAfterCommit,
                         ::testing::Values("patients", "visits", "charges", "charging physicians", "rewrite"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace brevoro::test::merge
