// A handheld's life as a practice lives it: replaced, the application installed again, taken to a second
// PC, records refused and corrected, HotSyncs that crash or run out of disk. Each row stages the handheld
// and the database, runs HotSyncs, and checks that every value typed on either side is in the database
// and on the handheld exactly once, and that no other row changed.
#include "ScenarioHarness_support.h"
#include "support/InjectedFault.h"

#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/ConduitSyncSteps.h"
#include "common/NamedLock.h"
#include "platform/palm/DatabaseSet.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PdbFile.h"
#include "platform/registry/Registry.h"
#include "support/InjectedFault.h"
#include "common/Database.h"
#include "common/SqlDialect.h"

#include <QDataStream>
#include <QDateTime>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <list>
#include <span>
#include <tuple>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevoro::test::merge {
namespace {

using palm::recattr::Dirty;

QString join(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QString count(ScenarioHarness& h, const QString& sql) {
    return h.rows(sql).value(0);
}

// How often a value stands in a field of the handheld's records.
template <typename Records, typename Field> int onHandheld(const Records& records, Field field, const QString& value) {
    int n = 0;
    for (const auto& r : records)
        n += field(r.record) == value ? 1 : 0;
    return n;
}
int patientsNamed(ScenarioHarness& h, const QString& last) {
    return onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.LastName; }, last);
}
int visitsInRoom(ScenarioHarness& h, const QString& room) {
    return onHandheld(h.visits(), [](const conduit::PtVisit& v) { return v.Room; }, room);
}
int chargesWithIcd(ScenarioHarness& h, const QString& icd) {
    return onHandheld(h.charges(), [](const conduit::PtCharge& c) { return c.ICD9; }, icd);
}

// A family typed on the handheld: a patient with one visit and one charge.
struct Family {
    QString account, last, room, icd;
    QDate date;
};
// The first handheld's family, and the one a later handheld (or the same one later) types.
const Family First{QStringLiteral("NEW1"), QStringLiteral("First"), QStringLiteral("402"),
                   QStringLiteral("008.45"), QDate(2005, 3, 14)};
const Family Second{QStringLiteral("NEW2"), QStringLiteral("Second"), QStringLiteral("7"),
                    QStringLiteral("038.9"), QDate(2005, 12, 12)};

// The patient, its visit and its charge, each once, under one another.
void expectFamilyOnceInDatabase(ScenarioHarness& h, const Family& f) {
    EXPECT_EQ(h.rows(QStringLiteral("SELECT p.Last_Name_NV || '|' || v.Room_NV || '|' || i.ICD_Number_NV FROM "
                                    "Patient_T p JOIN Visit_T v USING (Patient_ID) JOIN Charge_T c USING "
                                    "(Visit_ID) JOIN lkICD_T i ON i.ICD_ID = c.ICD1_ID WHERE "
                                    "p.Patient_Account_NV = '%1'")
                         .arg(f.account)),
              QStringList{f.last + QLatin1Char('|') + f.room + QLatin1Char('|') + f.icd})
        << join(h.logTexts()).toStdString();
}

// A new patient typed on the handheld, checked, with its visit and its charge, under handheld id `id`.
void typeNewFamily(ScenarioHarness& h, qint64 id, const Family& f) {
    conduit::PtPatient patient = ScenarioHarness::patient(id, f.account, f.last, QStringLiteral("Pat"));
    patient.SetIsChecked(true);
    h.addPatient(patient);
    conduit::PtVisit visit = ScenarioHarness::visit(id, id, f.date);
    visit.Room = f.room;
    h.addVisit(visit);
    h.addCharge(ScenarioHarness::charge(id, id, QStringLiteral("99218"), f.icd, f.date));
}

// The handheld's three record databases made anew, as a new handheld or the application installed
// again makes them: empty, record ids from the start, a later creation time.
void makeDatabasesAnew(ScenarioHarness& h, const QStringList& names) {
    for (const QString& name : names) {
        const QString path = palm::databaseFilePath(h.deviceDir(), name);
        const quint32 created = palm::PdbFile::load(path).creationTime;
        QFile::remove(path);
        palm::RecordAdapter::create(h.deviceDir(), name, QStringLiteral("Zvek"));
        palm::PdbFile file = palm::PdbFile::load(path);
        file.creationTime = created + 3600;
        file.save(path);
    }
}
const QStringList MainDatabases{QStringLiteral("Patients"), QStringLiteral("Visits"), QStringLiteral("Charge")};

QByteArray mainFiles(ScenarioHarness& h) {
    return h.fileBytes(QStringLiteral("Patients")) + h.fileBytes(QStringLiteral("Visits")) +
           h.fileBytes(QStringLiteral("Charge"));
}

// A HotSync in a child process that `arm` (run in the child first) makes end itself with _exit(9) where a
// crash or a power loss would stop it: nothing after it runs, nothing is cleaned up. `where` names the place.
void crashHotSync(ScenarioHarness& h, const QString& where, const std::function<void()>& arm) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        arm();
        h.runHotSync();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the HotSync never reached " << where.toStdString();
}

// ... at `step` of the handheld set's replacement ("committed", ...) or right after a merge's batch commits
// ("patients", "visits", ...).
void crashHotSyncAt(ScenarioHarness& h, const QString& step) {
    crashHotSync(h, step, [step] {
        const auto stopAt = [step](const QString& now) {
            if (now == step)
                _exit(9);
        };
        palm::databaseset::setStepObserver(stopAt);
        conduit::WriteBatch::setCommitObserver(stopAt);
    });
}

// ... once it has committed `step` ("patients", "visits", "identity pending", ...).
void crashHotSyncAtCommitOf(ScenarioHarness& h, const QString& step) {
    crashHotSync(h, QStringLiteral("the commit of ") + step, [step] {
        conduit::WriteBatch::setCommitObserver([step](const QString& now) {
            if (now == step)
                _exit(9);
        });
    });
}

// The three record databases' SortInfo blocks set to `block`: empty, as on a handheld that never had a
// HotSync of this build, or someone else's.
void setSortInfo(ScenarioHarness& h, const QByteArray& block) {
    for (const QString& name : {QStringLiteral("Patients"), QStringLiteral("Visits"), QStringLiteral("Charge")}) {
        const QString path = palm::databaseFilePath(h.deviceDir(), name);
        palm::PdbFile file = palm::PdbFile::load(path);
        file.sortInfo = block;
        file.save(path);
    }
}
constexpr char AnothersSortOrder[] = "\x00\x02" "by another's sort order";
const QByteArray AnothersSortInfo(AnothersSortOrder, sizeof AnothersSortOrder - 1);

QByteArray sortInfoOf(ScenarioHarness& h, const QString& name) {
    return palm::PdbFile::load(palm::databaseFilePath(h.deviceDir(), name)).sortInfo;
}

// A HotSync in a child process whose files may not grow beyond `bytes` (by default less than the
// database's side files need): the database's writes fail as on a full disk. Returns the child's log.
QString hotSyncOnAFullDisk(ScenarioHarness& h, rlim_t bytes = 4096) {
    const QString logPath = h.db().dir() + QStringLiteral("/full-disk.log");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        h.runHotSync();
        limit.rlim_cur = hard;
        setrlimit(RLIMIT_FSIZE, &limit);
        QFile log(logPath);
        log.open(QIODevice::WriteOnly);
        log.write((join(h.logTexts()) + (h.lastRunFailed() ? QStringLiteral("\nRUN FAILED") : QString())).toUtf8());
        log.close();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QFile log(logPath);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll());
}

// A desktop patient with a visit, both sent to the handheld by a first HotSync.
struct OnBoth {
    qint64 patient = 0;
    qint64 visit = 0;
};
OnBoth sendDesktopPatient(ScenarioHarness& h, const QString& account, const QString& last) {
    OnBoth ids;
    ids.patient = insertPatient(h.db(), account, last, QStringLiteral("Ann"), QStringLiteral("2005-01-01 00:00:00"), true);
    ids.visit = insertVisit(h.db(), ids.patient, QStringLiteral("2005-03-01"), true);
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    return ids;
}

// Changes a handheld record as the handheld application does: in place, marked changed.
void changePatient(ScenarioHarness& h, qint64 recordId, const std::function<void(conduit::PtPatient&)>& change) {
    palm::PalmRecord r = palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Patients"))->readRecordById(recordId);
    conduit::PtPatient patient = conduit::PtPatient::ParsePatient(r.data).record;
    change(patient);
    palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Patients"))
        ->storeRecord(r.uniqueId, r.category, Dirty, patient.CreatePatientDBRecord().bytes);
}
void changeVisit(ScenarioHarness& h, qint64 recordId, const std::function<void(conduit::PtVisit&)>& change) {
    palm::PalmRecord r = palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Visits"))->readRecordById(recordId);
    conduit::PtVisit visit = conduit::PtVisit::ParseVisit(r.data).record;
    change(visit);
    palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Visits"))
        ->storeRecord(r.uniqueId, r.category, Dirty, visit.CreateVisitDBRecord().bytes);
}

const QString LongName = QString(40, QLatin1Char('L'));
// A desktop edit stamped a minute from now, written as a literal so the fixture reads alike on every engine.
// Taken when the edit is made: a stamp taken when the program started is in the past once the program has
// run for a minute (a slow machine, cases run one after another), and the edit then looks older than the
// HotSync before it.
QString nowPlusAMinute() {
    return QStringLiteral("'%1'").arg(
        QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A patient on both sides whose handheld record cannot merge (a name too long for the database) while
// the desktop asks to send it with a new visit: the record is held, the visit goes to the handheld, and
// both send flags stay. Returns the new visit.
qint64 holdAFlaggedPatient(ScenarioHarness& h) {
    const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
    changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.LastName = LongName; });
    h.db().exec(QStringLiteral("UPDATE Patient_T SET Add_To_Palm_BT = 1"));
    const qint64 second = insertVisit(h.db(), a.patient, QStringLiteral("2005-05-01"), true);
    h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = 'DESK' WHERE Visit_ID = %1").arg(second));
    h.runHotSync();
    EXPECT_EQ(visitsInRoom(h, QStringLiteral("DESK")), 1) << join(h.logTexts()).toStdString();
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1").arg(second)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(patientsNamed(h, LongName), 1);
    return second;
}

// ---- Handhelds made apart from this PC: set up in the same second as another, or restored from an old
// backup. Their files are built here byte by byte, as a handheld writes them, not by the project's writer.

// A record as a handheld stores it: its unique id, attributes (dirty: typed on the handheld) and bytes.
struct MadeRecord {
    quint32 uniqueId = 0;
    QByteArray data;
    quint8 attributes = 0x40;
};

// A record database file as the handheld writes it: the 78-byte big-endian header (no AppInfo block),
// one 8-byte entry per record (offset, attributes with the category in the low four bits, a three-byte
// unique id), the two bytes of padding the handheld leaves, then the records.
QByteArray handheldMadeFile(const QString& name, quint32 created, const QList<MadeRecord>& records) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    const QByteArray title = name.toLatin1().leftJustified(32, '\0', true);
    s.writeRawData(title.constData(), 32);
    quint32 seed = 0;
    for (const MadeRecord& r : records)
        seed = std::max(seed, r.uniqueId);
    s << quint16(0) << quint16(0) << created << created << quint32(0) << quint32(1) << quint32(0) << quint32(0);
    s.writeRawData("DATA", 4);
    s.writeRawData("Zvek", 4);
    s << seed << quint32(0) << quint16(records.size());
    quint32 offset = quint32(78 + 8 * records.size() + 2);
    for (const MadeRecord& r : records) {
        s << offset << r.attributes << quint8(r.uniqueId >> 16) << quint8(r.uniqueId >> 8) << quint8(r.uniqueId);
        offset += quint32(r.data.size());
    }
    s << quint16(0);
    for (const MadeRecord& r : records)
        s.writeRawData(r.data.constData(), int(r.data.size()));
    return out;
}

void putHandheldFile(ScenarioHarness& h, const QString& name, const QByteArray& bytes) {
    QFile file(palm::databaseFilePath(h.deviceDir(), name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(bytes);
}

quint32 creationTimeOf(ScenarioHarness& h) {
    return palm::PdbFile::load(palm::databaseFilePath(h.deviceDir(), QStringLiteral("Patients"))).creationTime;
}

// A handheld whose databases were made at `created` and on which the family was typed: the patient
// (checked), its visit and its charge under record id 1 each, as a handheld's first records are.
void handheldTyped(ScenarioHarness& h, const Family& f, quint32 created) {
    conduit::PtPatient patient = ScenarioHarness::patient(-1, f.account, f.last, QStringLiteral("Pat"));
    patient.SetIsChecked(true);
    conduit::PtVisit visit = ScenarioHarness::visit(-1, -1, f.date);
    visit.Room = f.room;
    const conduit::PtCharge charge = ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), f.icd, f.date);
    putHandheldFile(h, QStringLiteral("Patients"),
                    handheldMadeFile(QStringLiteral("Patients"), created, {{1, patient.CreatePatientDBRecord().bytes}}));
    putHandheldFile(h, QStringLiteral("Visits"),
                    handheldMadeFile(QStringLiteral("Visits"), created, {{1, visit.CreateVisitDBRecord().bytes}}));
    putHandheldFile(h, QStringLiteral("Charge"),
                    handheldMadeFile(QStringLiteral("Charge"), created, {{1, charge.CreateChargeDBRecord().bytes}}));
}

// Every file of the handheld, as a backup tool copies them, and the same put back.
QHash<QString, QByteArray> backupOf(ScenarioHarness& h) {
    QHash<QString, QByteArray> files;
    const QDir device(h.deviceDir());
    for (const QString& name : device.entryList(QDir::Files)) {
        QFile file(device.filePath(name));
        file.open(QIODevice::ReadOnly);
        files.insert(name, file.readAll());
    }
    return files;
}
void restore(ScenarioHarness& h, const QHash<QString, QByteArray>& backup) {
    const QDir device(h.deviceDir());
    for (auto file = backup.cbegin(); file != backup.cend(); ++file) {
        QFile out(device.filePath(file.key()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.value());
    }
}

void crashThenSyncAgain(ScenarioHarness& h, const QString& step);

// A desktop patient "Desk" with a visit, both flagged for the handheld; returns the visit.
qint64 flagDeskPatient(ScenarioHarness& h) {
    const qint64 desk = insertPatient(h.db(), QStringLiteral("DESK"), QStringLiteral("Desk"), QStringLiteral("Dan"),
                                      QStringLiteral("2005-01-01 00:00:00"), true);
    return insertVisit(h.db(), desk, QStringLiteral("2005-03-01"), true);
}

// How many patients, visits and charges the database holds: "patients|visits|charges".
QString tableCounts(ScenarioHarness& h) {
    return count(h, QStringLiteral("SELECT (SELECT COUNT(*) FROM Patient_T) || '|' || (SELECT COUNT(*) FROM Visit_T) "
                                   "|| '|' || (SELECT COUNT(*) FROM Charge_T)"));
}

// The last HotSync ended well, and took no handheld record for one the desktop already holds.
void expectCleanHotSync(ScenarioHarness& h) {
    const QString log = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("already exists"))) << log.toStdString();
}

// A backup taken before the handheld's first HotSync, restored after two HotSyncs between which the desktop
// renamed the patient; the physician then types `phone` and `room` on the restored records (nothing when
// empty). What was typed after the restore is the handheld's; every other field keeps the desktop's value,
// on both sides, and a second HotSync changes nothing.
// The family typed on a handheld before its first HotSync, backed up then, and renamed "Newer" on the
// desktop after that HotSync; returns the backup.
QHash<QString, QByteArray> backupThenRenamedOnTheDesktop(ScenarioHarness& h) {
    handheldTyped(h, First, creationTimeOf(h));
    const QHash<QString, QByteArray> backup = backupOf(h);
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    h.db().exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'Newer', Last_Update_Date_DT = %1")
                    .arg(nowPlusAMinute()));
    return backup;
}

void restoredBackupThenTyped(ScenarioHarness& h, const QString& phone, const QString& room) {
    const QHash<QString, QByteArray> backup = backupThenRenamedOnTheDesktop(h);
    h.runHotSync();
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Newer")), 1) << join(h.logTexts()).toStdString();
    restore(h, backup);
    if (!phone.isEmpty())
        changePatient(h, h.patients().value(0).uniqueId,
                      [&phone](conduit::PtPatient& p) { p.Phone = phone; });
    if (!room.isEmpty())
        changeVisit(h, h.visits().value(0).uniqueId, [&room](conduit::PtVisit& v) { v.Room = room; });
    h.runHotSync();
    expectCleanHotSync(h);
    EXPECT_TRUE(h.summaryLine().contains(QStringLiteral(" 1 patients synchronized")))
        << h.summaryLine().toStdString();
    const QString keptRoom = room.isEmpty() ? First.room : room;
    const QString merged =
        QStringList{First.account, QStringLiteral("Newer"), QStringLiteral("Pat"), phone, keptRoom}.join(
            QLatin1Char('|'));
    EXPECT_EQ(join(h.rows(QStringLiteral(
                       "SELECT p.Patient_Account_NV || '|' || p.Last_Name_NV || '|' || "
                       "p.First_Name_NV || '|' || COALESCE(p.Phone_NV, '') || '|' || v.Room_NV FROM "
                       "Patient_T p JOIN Visit_T v USING (Patient_ID)")))
                  .toStdString(),
              merged.toStdString())
        << join(h.logTexts()).toStdString();
    EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Newer")), 1);
    EXPECT_EQ(patientsNamed(h, First.last), 0);
    EXPECT_EQ(onHandheld(
                  h.patients(), [](const conduit::PtPatient& p) { return p.Phone; }, phone),
              1);
    EXPECT_EQ(visitsInRoom(h, keptRoom), 1);
    EXPECT_EQ(h.visits().size(), 1);
    EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
    EXPECT_EQ(h.charges().size(), 1);
    // The rewrite hands out new record ids: the handheld's values are compared, not its files.
    const auto handheldValues = [&h] {
        QStringList values;
        for (const auto& p : h.patients())
            values << QStringList{QString::number(p.record.PatientID), p.record.PatientAccount,
                                  p.record.LastName, p.record.FirstName, p.record.Phone}
                          .join(QLatin1Char('|'));
        for (const auto& v : h.visits())
            values << QStringList{QString::number(v.record.VisitID), QString::number(v.record.PatientID),
                                  v.record.Room}
                          .join(QLatin1Char('|'));
        for (const auto& c : h.charges())
            values << QString::number(c.record.VisitID) + QLatin1Char('|') + c.record.ICD9;
        return join(values).toStdString();
    };
    const std::string database = h.databaseSnapshot().toStdString();
    const std::string handheld = handheldValues();
    h.runHotSync();
    expectCleanHotSync(h);
    EXPECT_EQ(h.databaseSnapshot().toStdString(), database);
    EXPECT_EQ(handheldValues(), handheld);
}

// ... when it is about to write the file of `database` while the Patients file already carries an
// identity: between the renames of the files it gives an identity.
void crashHotSyncBeforeTheIdentityReaches(ScenarioHarness& h, const QString& database) {
    const QString patients = palm::databaseFilePath(h.deviceDir(), QStringLiteral("Patients"));
    crashHotSync(h, QStringLiteral("the identity's write of ") + database, [database, patients] {
        palm::RecordAdapter::setSaveCheck([database, patients](const QString& name, const QString&) {
            if (name == database && !conduit::origin::handheldIdentity(palm::PdbFile::load(patients)).isEmpty())
                _exit(9);
        });
    });
}

QString identityOf(ScenarioHarness& h, const QString& name) {
    return conduit::origin::handheldIdentity(palm::PdbFile::load(palm::databaseFilePath(h.deviceDir(), name)));
}

// The first family's admission day, and its charge's procedure, corrected on the handheld.
const QDate CorrectedDay = First.date.addDays(-1);
void correctTheAdmissionDay(ScenarioHarness& h) {
    changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.DOA.SetWithPCDate(CorrectedDay); });
}
void recodeTheCharge(ScenarioHarness& h) {
    const auto charge = h.charges().value(0);
    conduit::PtCharge recoded = charge.record;
    recoded.CPT = QStringLiteral("99222");
    qint64 id = charge.uniqueId;
    palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Charge"))
        ->storeRecord(id, charge.category, Dirty, recoded.CreateChargeDBRecord().bytes);
}

// Two HotSyncs that end well; then the first family, as corrected, is once on each side: one visit of the
// corrected day and one charge of the corrected procedure.
void expectTheCorrectedFamilyOnce(ScenarioHarness& h, bool recoded) {
    for (int run = 0; run < 2; ++run) {
        h.runHotSync();
        expectCleanHotSync(h);
        EXPECT_FALSE(h.logContains(QStringLiteral("Kept on the PalmOS device"))) << join(h.logTexts()).toStdString();
    }
    const QString cpt = recoded ? QStringLiteral("99222") : QStringLiteral("99218");
    EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1")) << join(h.logTexts()).toStdString();
    const QString billed =
        QStringList{First.account, CorrectedDay.toString(Qt::ISODate), cpt, First.icd}.join(QLatin1Char('|'));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT p.Patient_Account_NV || '|' || v.DOA_SD || '|' || c.CPT_Number_NV || "
                                    "'|' || i.ICD_Number_NV FROM Patient_T p JOIN Visit_T v USING (Patient_ID) "
                                    "JOIN Charge_T ch USING (Visit_ID) JOIN lkCPT_T c USING (CPT_ID) JOIN lkICD_T "
                                    "i ON i.ICD_ID = ch.ICD1_ID")),
              QStringList{billed});
    EXPECT_EQ(patientsNamed(h, First.last), 1);
    ASSERT_EQ(h.visits().size(), 1);
    EXPECT_EQ(h.visits()[0].record.DOA.validDate(), std::optional<QDate>(CorrectedDay));
    ASSERT_EQ(h.charges().size(), 1);
    EXPECT_EQ(h.charges()[0].record.CPT + QLatin1Char('|') + h.charges()[0].record.ICD9, cpt + QLatin1Char('|') + First.icd);
}

// A backup of the set the handheld's first HotSync wrote, restored after a second HotSync took a room
// typed since (the handheld's headers went on past the backup's) and the desktop then gave the patient
// newer allergies. Returns the backup's patient and visit record ids.
std::pair<qint64, qint64> restoredOlderSet(ScenarioHarness& h) {
    handheldTyped(h, First, creationTimeOf(h));
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    const QHash<QString, QByteArray> backup = backupOf(h);
    changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R2"); });
    h.runHotSync();
    EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1) << join(h.logTexts()).toStdString();
    h.db().exec(QStringLiteral("UPDATE Patient_T SET Allergies_NV = 'Penicillin', Last_Update_Date_DT = %1")
                    .arg(nowPlusAMinute()));
    restore(h, backup);
    return {h.patients().value(0).uniqueId, h.visits().value(0).uniqueId};
}

// The patient and its visits as the database holds them: "account|last|phone|allergies|room|admitted".
std::string restoredFamilyRows(ScenarioHarness& h) {
    return join(h.rows(QStringLiteral("SELECT p.Patient_Account_NV || '|' || p.Last_Name_NV || '|' || COALESCE(p.Phone_NV, '') "
                                 "|| '|' || COALESCE(p.Allergies_NV, '') || '|' || v.Room_NV || '|' || "
                                 "SUBSTR(CAST(v.DOA_SD AS TEXT), 1, 10) FROM Patient_T p JOIN Visit_T v USING "
                                 "(Patient_ID) ORDER BY v.Visit_ID")))
        .toStdString();
}

// The origin table as a build that kept none of `columns` left it.
void dropOriginColumns(ScenarioHarness& h, const QStringList& columns) {
    for (const QString& column : columns)
        h.db().exec(QStringLiteral("ALTER TABLE HotSync_Origin_T DROP COLUMN %1").arg(column));
}

// The backup put back, a phone typed on its patient, and a HotSync that ends well.
void restoredThenAPhoneTyped(ScenarioHarness& h, const QHash<QString, QByteArray>& backup) {
    restore(h, backup);
    changePatient(h, h.patients().value(0).uniqueId,
                  [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0142"); });
    h.runHotSync();
    expectCleanHotSync(h);
}

// ---- end of the block of made-apart handhelds
// --- The database server lost under a HotSync (a server database only) ---

// What the process writes to its error output while `run` runs.
QString errorOutputOf(const std::function<void()>& run) {
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("<no file for the error output>");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return QString::fromLocal8Bit(file.readAll());
}

// Where the server ends the HotSync's connection: the first write of `event` on `table`, and the step the
// log names for it.
struct LostAt {
    QString table;
    QString event;
    QString step;
    bool afterStoredMerges; // the HotSync committed merges before the step
};

// After merges were stored, the log says that they stay, never that nothing was saved.
void expectWhatWasKept(const QString& log, bool afterStoredMerges) {
    if (!afterStoredMerges) {
        EXPECT_FALSE(log.contains(QStringLiteral("stored before the stop stays"))) << log.toStdString();
        return;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("this HotSync stored before the stop stays (1 patient)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the HotSync again to finish"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("nothing of it was saved"))) << log.toStdString();
}

// A new handheld family and a flagged desktop patient; the server's administrator ends the HotSync's
// connection at a step; the log says so once, naming the step, the server and who ended it, and nothing
// reaches the error output. The next
// HotSync, with the server back, ends "OK" and holds every typed value once on both sides.
void loseServerThenSyncAgain(ScenarioHarness& h, const LostAt& at) {
    if (!h.db().onServer())
        GTEST_SKIP() << "a database file has no server to lose";
    // The conduit's own tables are made by a first HotSync, so that a fault can be set on them; the
    // charging physician's row is then there already.
    if (at.table != QStringLiteral("lkCharging_Physician_T"))
        h.runHotSync();
    typeNewFamily(h, -1, First);
    const qint64 desk = insertPatient(h.db(), QStringLiteral("DESK"), QStringLiteral("Desk"), QStringLiteral("Dan"),
                                      QStringLiteral("2005-01-01 00:00:00"), true);
    insertVisit(h.db(), desk, QStringLiteral("2005-03-01"), true);
    test::loseConnectionAt(h.db().path(), at.table, at.event);
    const QString errorOutput = errorOutputOf([&] { h.runHotSync(); });
    test::healWrites(h.db().path(), at.table, at.event);
    const QString log = join(h.logTexts());
    const QString server = dialect::parseLocation(h.db().path())->display();
    EXPECT_EQ(log.count(QStringLiteral("The HotSync stopped at ")), 1) << log.toStdString();
    // The test ends the session as an administrator would (pg_terminate_backend): the server was there.
    EXPECT_TRUE(log.contains(
        QStringLiteral("The HotSync stopped at %1: The server's administrator ended the connection to the %2 (")
            .arg(at.step, server)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("could not be reached"))) << log.toStdString();
    expectWhatWasKept(log, at.afterStoredMerges);
    EXPECT_FALSE(log.contains(QStringLiteral("Could not find the Brevoro Access database"))) << log.toStdString();
    EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_TRUE(h.lastRunFailed());
    EXPECT_EQ(errorOutput.toStdString(), "");
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectFamilyOnceInDatabase(h, First);
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV FROM Patient_T ORDER BY Patient_Account_NV")),
              (QStringList{QStringLiteral("DESK"), QStringLiteral("NEW1")}));
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("2"));
    EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
    EXPECT_EQ(visitsInRoom(h, First.room), 1);
    EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
}

LostAt lostAt(const char* table, const char* event, const char* step, bool afterStoredMerges) {
    return {QString::fromLatin1(table), QString::fromLatin1(event), QString::fromLatin1(step), afterStoredMerges};
}

// The server stops once the HotSync has committed `step` ("patients", "rewrite", ...) or reached that step
// of the handheld set's replacement ("note written", ...): every connection
// to the database ends and no new one is let in, so each later step of the HotSync meets a server that is
// gone. The log says so once, at the step where it happened, and nothing else (no failure of an earlier
// statement, no closed connection, no missing database); nothing reaches the error output. The next
// HotSync, with the server back, ends "OK" and holds every typed value once on both sides.
void stopServerAfterCommitThenSyncAgain(ScenarioHarness& h, const QString& step) {
    if (!h.db().onServer())
        GTEST_SKIP() << "a database file has no server to stop";
    typeNewFamily(h, -1, First);
    const QString name = dialect::parseLocation(h.db().path())->databaseName;
    DbConnection maintenance(QStringLiteral("server-stopper"));
    maintenance.open(test::testServerUri());
    const QString allow = QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(name);
    bool stopped = false;
    const auto stop = [&] {
        stopped = true;
        maintenance.exec(allow.arg(QStringLiteral("false")));
        maintenance.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?"),
                         {name});
    };
    const auto stopAt = [&](const QString& now) {
        if (!stopped && now == step)
            stop();
    };
    conduit::WriteBatch::setCommitObserver(stopAt);
    palm::databaseset::setStepObserver(stopAt);
    const QString errorOutput = errorOutputOf([&] { h.runHotSync(); });
    conduit::WriteBatch::setCommitObserver(nullptr);
    palm::databaseset::setStepObserver(nullptr);
    maintenance.exec(allow.arg(QStringLiteral("true")));
    ASSERT_TRUE(stopped) << "the HotSync never committed " << step.toStdString();
    const QString log = join(h.logTexts());
    // The stop ends each session as a fast shutdown does (the administrator's code): a HotSync that meets
    // the end under a statement names the administrator; one that meets it at a new connection finds no server.
    EXPECT_EQ(log.count(QStringLiteral("could not be reached")) +
                  log.count(QStringLiteral("The server's administrator ended the connection")),
              1)
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("The HotSync stopped at "))) << log.toStdString();
    expectWhatWasKept(log, true);
    for (const char* wrong : {"Could not find the Brevoro Access database", "3709", "does not exist", "object is closed"})
        EXPECT_FALSE(log.contains(QLatin1String(wrong))) << wrong << " in " << log.toStdString();
    EXPECT_TRUE(h.lastRunFailed());
    EXPECT_EQ(errorOutput.toStdString(), "");
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectFamilyOnceInDatabase(h, First);
    EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
    EXPECT_EQ(visitsInRoom(h, First.room), 1);
    EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
}

// What the start of a HotSync says of a set replacement that an earlier one left.
const QString SetFinished = QStringLiteral("the new ones are now in place");
const QString SetUndone = QStringLiteral("stay as they were and this HotSync merges them again");
const QString SetDropped = QStringLiteral("and they have changed since");

// The answer to the commit of the handheld set is lost, so the HotSync cannot tell whether the database took
// the set: it keeps the new files and the note and says so. `tookEffect`: the commit was made and only its
// answer lost (a fault after the commit returns, on either engine), or the server ended the connection
// inside the commit, which it then never made (a server only). The next HotSync asks the database and
// finishes the set or discards it and merges again; every typed value is then once on both sides.
void loseTheAnswerToTheSetsCommitThenSyncAgain(ScenarioHarness& h, bool tookEffect) {
    if (!tookEffect && !h.db().onServer())
        GTEST_SKIP() << "only a server ends a connection inside its commit";
    sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
    typeNewFamily(h, -1, First);
    flagDeskPatient(h);
    const QByteArray files = mainFiles(h);
    bool setCommitNext = false;
    if (tookEffect) {
        palm::databaseset::setStepObserver([&](const QString& step) {
            if (step == QStringLiteral("note written"))
                setCommitNext = true;
        });
        DbConnection::setCommitAnswerFault([&] { return std::exchange(setCommitNext, false); });
    } else {
        test::loseConnectionAtCommit(h.db().path(), QStringLiteral("HotSync_Set_T"));
    }
    h.runHotSync();
    palm::databaseset::setStepObserver(nullptr);
    DbConnection::setCommitAnswerFault(nullptr);
    if (!tookEffect)
        test::healWrites(h.db().path(), QStringLiteral("HotSync_Set_T"), QStringLiteral("COMMIT"));
    QString log = join(h.logTexts());
    EXPECT_TRUE(log.contains(QStringLiteral("Whether the database took the PalmOS device's new databases (Patients, "
                                            "Visits, Charge) is not known; they wait beside the old ones")))
        << log.toStdString();
    // The engine's words on a file; on a server, the HotSync's own words for a batch whose commit went unanswered.
    EXPECT_TRUE(log.contains(QStringLiteral("whether the work was saved is not known")) ||
                log.contains(QStringLiteral("whether it was saved is not known")) ||
                log.contains(QStringLiteral("Whether the last batch was stored is not known")))
        << log.toStdString();
    EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_TRUE(h.lastRunFailed());
    EXPECT_EQ(mainFiles(h), files);
    EXPECT_EQ(QDir(h.deviceDir()).entryList({QStringLiteral("*.next"), QStringLiteral("*.note")}).size(), 4);
    // The database's send flags went with the commit, or stayed without it.
    EXPECT_EQ(count(h, QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T WHERE Patient_Account_NV = 'DESK'")),
              tookEffect ? QStringLiteral("0") : QStringLiteral("1"));
    h.runHotSync();
    log = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_TRUE(log.contains(tookEffect ? SetFinished : SetUndone)) << log.toStdString();
    h.runHotSync();
    log = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_FALSE(log.contains(SetFinished) || log.contains(SetUndone)) << log.toStdString();
    expectFamilyOnceInDatabase(h, First);
    EXPECT_EQ(tableCounts(h), QStringLiteral("3|3|1"));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Add_To_Palm_BT = 1")),
              QStringList{QStringLiteral("0")});
    for (const QString& last : {QStringLiteral("Able"), First.last, QStringLiteral("Desk")})
        EXPECT_EQ(patientsNamed(h, last), 1) << last.toStdString();
    EXPECT_EQ(h.visits().size(), 3);
    EXPECT_EQ(visitsInRoom(h, First.room), 1);
    EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
    EXPECT_EQ(h.charges().size(), 1);
    EXPECT_TRUE(QDir(h.deviceDir())
                    .entryList({QStringLiteral("*.next"), QStringLiteral("*.prev"), QStringLiteral("*.note")})
                    .isEmpty());
}

// --- end of the lost server's helpers ---

// --- A stopped HotSync's recovery, itself stopped at each of its steps, with typing on the handheld ---


// The first family's visit on the handheld, whichever set the handheld holds.
HandheldRecord<conduit::PtVisit> firstFamilysVisit(ScenarioHarness& h) {
    for (const auto& v : h.visits())
        if (v.record.DOA.validDate() == First.date)
            return v;
    ADD_FAILURE() << "the first family's visit is not on the handheld";
    return {};
}

// A charge the physician types: its handheld identifier, procedure and diagnosis.
struct TypedCharge {
    qint64 id;
    QString cpt, icd;
};

// The physician types on the handheld: the first family's visit moves to `room` and gets `charge`,
// linked as the handheld links it (by the visit's identifier on the handheld); `phone` (when given) is
// the patient's new phone number.
void typeOnTheFirstFamily(ScenarioHarness& h, const QString& room, const TypedCharge& charge,
                          const QString& phone = {}) {
    const auto visit = firstFamilysVisit(h);
    changeVisit(h, visit.uniqueId, [&room](conduit::PtVisit& v) { v.Room = room; });
    h.addCharge(ScenarioHarness::charge(charge.id, visit.record.VisitID, charge.cpt, charge.icd, First.date));
    if (phone.isEmpty())
        return;
    for (const auto& p : h.patients())
        if (p.record.LastName == First.last)
            changePatient(h, p.uniqueId, [&phone](conduit::PtPatient& r) { r.Phone = phone; });
}

// A HotSync after a stopped one: "OK", nothing kept back on the handheld, no advice to delete; its log.
QString syncWithNothingKeptBack(ScenarioHarness& h) {
    h.runHotSync();
    const QString log = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    for (const char* wrong : {"already exists", "must be deleted", "Kept on the PalmOS device"})
        EXPECT_FALSE(log.contains(QLatin1String(wrong))) << wrong << " in " << log.toStdString();
    return log;
}

// A HotSync stops at `firstStop` of its set's replacement; the set holds a desktop patient already on
// the handheld ("Able"), the family typed on it and a desktop patient flagged for it ("Desk"). Then,
// when `typedBefore`, the physician types on the handheld; the next HotSync's recovery stops at
// `recoveryStop` (none: it runs to its end); the physician types again; two HotSyncs follow. The first
// of them says `said` of the set (nothing of a set, when empty), and no other words of a set; each ends "OK"
// with nothing kept back and no advice to delete; every typed value is then once on both sides.
struct RecoveryStop {
    QString firstStop;
    bool typedBefore = true;
    QString recoveryStop;
    QString said;
};

void stopTheRecoveryThenType(ScenarioHarness& h, const RecoveryStop& stop) {
    sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
    typeNewFamily(h, -1, First);
    flagDeskPatient(h);
    crashHotSyncAt(h, stop.firstStop);
    // A database renamed before the stop holds the new set: typing on it as well as on one not yet
    // renamed would leave the handheld two halves that each hold something typed.
    const bool patientsRenamed = stop.firstStop != QStringLiteral("committed");
    QStringList icds{First.icd};
    const QString phone = stop.typedBefore && !patientsRenamed ? QStringLiteral("555-0101") : QString();
    if (stop.typedBefore) {
        typeOnTheFirstFamily(h, QStringLiteral("R9"), {-7, QStringLiteral("99232"), QStringLiteral("401.9")}, phone);
        icds << QStringLiteral("401.9");
    }
    if (!stop.recoveryStop.isEmpty()) {
        crashHotSyncAt(h, stop.recoveryStop);
        typeOnTheFirstFamily(h, QStringLiteral("R10"), {-8, QStringLiteral("99233"), QStringLiteral("496")});
        icds << QStringLiteral("496");
    }
    for (int run = 0; run < 2; ++run) {
        const QString log = syncWithNothingKeptBack(h);
        for (const QString& words : {SetFinished, SetUndone, SetDropped})
            EXPECT_EQ(log.contains(words), run == 0 && stop.said.contains(words)) << log.toStdString();
        if (run == 0) {
            EXPECT_TRUE(log.contains(stop.said)) << log.toStdString();
        }
    }
    icds.sort();
    const QString room = stop.recoveryStop.isEmpty() ? QStringLiteral("R9") : QStringLiteral("R10");
    QStringList charged;
    for (const QString& icd : icds)
        charged << QStringList{phone, room, icd}.join(QLatin1Char('|'));
    EXPECT_EQ(h.rows(QStringLiteral(
                         "SELECT COALESCE(p.Phone_NV, '') || '|' || v.Room_NV || '|' || i.ICD_Number_NV "
                         "FROM Patient_T p JOIN Visit_T v USING (Patient_ID) JOIN Charge_T c USING "
                         "(Visit_ID) JOIN lkICD_T i ON i.ICD_ID = c.ICD1_ID WHERE p.Patient_Account_NV = "
                         "'%1' ORDER BY 1")
                         .arg(First.account))
                  .join(QLatin1Char(' '))
                  .toStdString(),
              charged.join(QLatin1Char(' ')).toStdString())
        << join(h.logTexts()).toStdString();
    EXPECT_EQ(tableCounts(h).toStdString(), QStringLiteral("3|3|%1").arg(icds.size()).toStdString());
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Add_To_Palm_BT = 1")),
              QStringList{QStringLiteral("0")});
    for (const QString& last : {QStringLiteral("Able"), First.last, QStringLiteral("Desk")})
        EXPECT_EQ(patientsNamed(h, last), 1) << last.toStdString();
    if (!phone.isEmpty()) {
        EXPECT_EQ(onHandheld(
                      h.patients(), [](const conduit::PtPatient& p) { return p.Phone; }, phone),
                  1);
    }
    EXPECT_EQ(h.visits().size(), 3);
    EXPECT_EQ(visitsInRoom(h, room), 1);
    EXPECT_EQ(h.charges().size(), icds.size());
    for (const QString& icd : icds)
        EXPECT_EQ(chargesWithIcd(h, icd), 1) << icd.toStdString();
    for (const auto& c : h.charges())
        EXPECT_FALSE(c.attributes & Dirty);
    EXPECT_TRUE(QDir(h.deviceDir())
                    .entryList({QStringLiteral("*.next"), QStringLiteral("*.prev"), QStringLiteral("*.note")})
                    .isEmpty());
}

void changeCharge(ScenarioHarness& h, const QString& icd, const std::function<void(conduit::PtCharge&)>& change);

// A HotSync stops between its set's renames, after `lastRenamed` ("Patients", or "Visits"); then the
// physician types on both halves: the first family's new phone on the renamed Patients, its visit's new
// room (on the old Visits, where the visit still names its patient by the handheld's own identifier, or on
// the renamed one) and, after the Visits, its charge re-coded on the old Charge, whose record names its
// visit by the handheld's own identifier. The next HotSync merges every file against what its own set held and writes a whole
// new set: "OK", nothing kept back, every typed value once on both sides, no visit twice.
void stopBetweenTheRenamesThenTypeOnBothHalves(ScenarioHarness& h, const QString& lastRenamed) {
    sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
    typeNewFamily(h, -1, First);
    flagDeskPatient(h);
    crashHotSyncAt(h, lastRenamed + QStringLiteral(" in place"));
    const QString phone = QStringLiteral("555-0101");
    for (const auto& p : h.patients())
        if (p.record.LastName == First.last)
            changePatient(h, p.uniqueId, [&phone](conduit::PtPatient& r) { r.Phone = phone; });
    const QString room = QStringLiteral("R9");
    changeVisit(h, firstFamilysVisit(h).uniqueId, [&room](conduit::PtVisit& v) { v.Room = room; });
    const bool visitsRenamed = lastRenamed == QStringLiteral("Visits");
    const QString cpt = visitsRenamed ? QStringLiteral("99222") : QStringLiteral("99218");
    if (visitsRenamed)
        changeCharge(h, First.icd, [&cpt](conduit::PtCharge& c) { c.CPT = cpt; });
    const QString replaced = visitsRenamed ? QStringLiteral("Patients, Visits") : QStringLiteral("Patients");
    for (int run = 0; run < 2; ++run) {
        const QString log = syncWithNothingKeptBack(h);
        EXPECT_EQ(log.contains(SetDropped), run == 0) << log.toStdString();
        EXPECT_FALSE(log.contains(SetFinished) || log.contains(SetUndone)) << log.toStdString();
        if (run == 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("%1 had been replaced").arg(replaced))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("go back to what the PalmOS device held"))) << log.toStdString();
        }
    }
    EXPECT_EQ(h.rows(QStringLiteral("SELECT p.Phone_NV || '|' || v.Room_NV || '|' || t.CPT_Number_NV || '|' || "
                                    "i.ICD_Number_NV FROM Patient_T p JOIN Visit_T v USING (Patient_ID) JOIN "
                                    "Charge_T c USING (Visit_ID) JOIN lkCPT_T t USING (CPT_ID) JOIN lkICD_T i ON "
                                    "i.ICD_ID = c.ICD1_ID WHERE p.Patient_Account_NV = '%1'")
                         .arg(First.account)),
              QStringList(QStringList({phone, room, cpt, First.icd}).join(QLatin1Char('|'))))
        << join(h.logTexts()).toStdString();
    EXPECT_EQ(tableCounts(h), QStringLiteral("3|3|1"));
    for (const QString& last : {QStringLiteral("Able"), First.last, QStringLiteral("Desk")})
        EXPECT_EQ(patientsNamed(h, last), 1) << last.toStdString();
    EXPECT_EQ(onHandheld(
                  h.patients(), [](const conduit::PtPatient& p) { return p.Phone; }, phone),
              1);
    EXPECT_EQ(h.visits().size(), 3);
    EXPECT_EQ(visitsInRoom(h, room), 1);
    EXPECT_EQ(h.charges().size(), 1);
    EXPECT_EQ(onHandheld(
                  h.charges(), [](const conduit::PtCharge& c) { return c.CPT; }, cpt),
              1);
    for (const auto& v : h.visits())
        EXPECT_GT(v.record.PatientID, 0);
    for (const auto& c : h.charges())
        EXPECT_FALSE(c.attributes & Dirty);
    EXPECT_TRUE(QDir(h.deviceDir())
                    .entryList({QStringLiteral("*.next"), QStringLiteral("*.prev"), QStringLiteral("*.note")})
                    .isEmpty());
}

// --- end of the stopped recovery's helpers ---

// The origin table as the build before the identities kept it: no identity, no merged key, no base; the
// rows of the records that build merged (a set's own rows it never wrote).
void originTableOfTheBuildBeforeTheIdentities(ScenarioHarness& h) {
    // That build knew the records by the databases' creation time, their ids and their keys, gave no
    // identities and wrote none into the handheld's files.
    const QString created = QString::number(creationTimeOf(h));
    for (const char* statement :
         {"CREATE TABLE Origin_Earlier (HotSync_User_NV TEXT NOT NULL, Handheld_DB_NV TEXT NOT NULL, "
          "Handheld_Created_IN INTEGER NOT NULL, Record_ID INTEGER NOT NULL, Record_Key_NV TEXT NOT NULL, Row_ID "
          "INTEGER NOT NULL, Sent_Set_NV TEXT NOT NULL DEFAULT '', PRIMARY KEY (HotSync_User_NV, Handheld_DB_NV, "
          "Handheld_Created_IN, Record_ID, Record_Key_NV))",
          "INSERT INTO Origin_Earlier SELECT HotSync_User_NV, Handheld_DB_NV, %1, Record_ID, Merged_Key_NV, Row_ID, "
          "Sent_Set_NV FROM HotSync_Origin_T WHERE Handheld_Identity_NV <> Merged_Set_NV",
          "DROP TABLE HotSync_Origin_T", "ALTER TABLE Origin_Earlier RENAME TO HotSync_Origin_T",
          "DROP TABLE HotSync_Identity_T"})
        h.db().exec(QString::fromLatin1(statement).replace(QStringLiteral("%1"), created));
    setSortInfo(h, QByteArray());
}

struct Row {
    const char* name;
    QStringList registry;
    bool upgraded;
    std::function<void(ScenarioHarness&)> live;
};

const Row Rows[] = {
    {"ReplacementHandheld", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         h.runHotSync();
         // A new handheld: every database new, this PC unknown to it.
         makeDatabasesAnew(h, MainDatabases + QStringList{QStringLiteral("Preference")});
         typeNewFamily(h, -1, Second);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringLiteral("2"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("7")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("038.9")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 0);
     }},
    {"ApplicationInstalledAgainAfterAHotSyncThatCrashed", {}, true,
     [](ScenarioHarness& h) {
         // The first HotSync commits its merges and dies before the handheld learns the rows' identifiers:
         // the rows' origins are still recorded when the application is installed again.
         typeNewFamily(h, -1, First);
         crashHotSyncAt(h, QStringLiteral("Patients written"));
         makeDatabasesAnew(h, MainDatabases);
         typeNewFamily(h, -1, Second);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("038.9")), 1);
     }},
    {"SecondPcRefusedWithoutNetworkDb", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         h.runHotSync();
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.FirstName = QStringLiteral("Second"); });
         QFile::remove(QDir(h.palmRoot()).filePath(QStringLiteral("pcid")));
         const QString database = h.databaseSnapshot();
         const QByteArray files = mainFiles(h);
         h.runHotSync();
         EXPECT_TRUE(h.logContains(QStringLiteral("Please delete all patients"))) << join(h.logTexts()).toStdString();
         EXPECT_TRUE(h.lastRunFailed());
         EXPECT_EQ(h.databaseSnapshot(), database);
         EXPECT_EQ(mainFiles(h), files);
     }},
    {"SecondPcWithNetworkDb", {QStringLiteral("\"NetworkDB\"=dword:00000001")}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         h.runHotSync();
         QFile::remove(QDir(h.palmRoot()).filePath(QStringLiteral("pcid")));
         typeNewFamily(h, -2, Second);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
     }},
    {"HeldPatientWithAMergedVisitAndADesktopEditOfIt", {}, true,
     [](ScenarioHarness& h) {
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.LastName = LongName; });
         changeVisit(h, h.visits()[0].uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("H1"); });
         h.runHotSync();
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Visit_ID = %1").arg(a.visit)),
                   QStringList{QStringLiteral("H1")});
         // The desktop changes the room after that HotSync; the handheld has not changed it since.
         h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = 'D2', Last_Update_Date_DT = %1 WHERE Visit_ID = %2")
                         .arg(nowPlusAMinute())
                         .arg(a.visit));
         h.runHotSync();
         h.runHotSync();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Visit_ID = %1").arg(a.visit)),
                   QStringList{QStringLiteral("D2")});
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("D2")), 1) << join(h.logTexts()).toStdString();
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("H1")), 0);
         EXPECT_EQ(patientsNamed(h, LongName), 1);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Last_Name_NV FROM Patient_T")), QStringList{QStringLiteral("Able")});
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("1"));
     }},
    {"HeldNewVisitWithTwoCharges", {}, true,
     [](ScenarioHarness& h) {
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.SetIsChecked(true); });
         conduit::PtVisit visit = ScenarioHarness::visit(-1, a.patient, QDate(2005, 4, 1));
         visit.Room = QString(51, QLatin1Char('R'));
         const qint64 visitRecord = h.addVisit(visit);
         h.addCharge(ScenarioHarness::charge(-1, -1, QStringLiteral("99218"), QStringLiteral("008.45"), QDate(2005, 4, 1)));
         h.addCharge(ScenarioHarness::charge(-2, -1, QStringLiteral("99218"), QStringLiteral("038.9"), QDate(2005, 4, 1)));
         h.runHotSync();
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         // The visit and both its charges stay, dirty, until the visit is corrected.
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1) << join(h.logTexts()).toStdString();
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("038.9")), 1);
         for (const auto& c : h.charges())
             EXPECT_TRUE(c.attributes & Dirty);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringLiteral("0"));
         changeVisit(h, visitRecord, [](conduit::PtVisit& v) { v.Room = QStringLiteral("5"); });
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT v.Room_NV || '|' || i1.ICD_Number_NV || '|' || i2.ICD_Number_NV FROM "
                                         "Charge_T c JOIN Visit_T v USING (Visit_ID) JOIN lkICD_T i1 ON i1.ICD_ID = "
                                         "c.ICD1_ID JOIN lkICD_T i2 ON i2.ICD_ID = c.ICD2_ID")),
                   QStringList{QStringLiteral("5|038.9|008.45")});
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("038.9")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("5")), 1);
     }},
    {"FlaggedDesktopVisitOfAHeldPatient", {}, true,
     [](ScenarioHarness& h) { holdAFlaggedPatient(h); }},
    {"HeldFlaggedPatientMergedLater", {}, true,
     [](ScenarioHarness& h) {
         const qint64 visit = holdAFlaggedPatient(h);
         if (::testing::Test::HasFailure())
             return;
         // The physician corrects the name on the handheld; the record merges at the next HotSync.
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.LastName = QStringLiteral("Baker"); });
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("already exists"))) << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("must be deleted"))) << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("Patient Ann Baker, kept on the PalmOS device by the last HotSync, is "
                                                 "merged now")))
             << log.toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || Add_To_Palm_BT FROM Patient_T")),
                   QStringList{QStringLiteral("Baker|0")});
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1").arg(visit)),
                   QStringList{QStringLiteral("0")});
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Baker")), 1);
         EXPECT_EQ(patientsNamed(h, LongName), 0);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("DESK")), 1);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("2"));
     }},
    {"CrashAfterPatientsFile", {}, true, {}},
    {"CrashAfterVisitsFile", {}, true, {}},
    {"CrashAfterChargeFile", {}, true, {}},
    {"CrashBeforeTheFlagsCommit", {}, true, {}},
    {"CrashBetweenFlagsAndFiles", {}, true, {}},
    {"CrashAfterTheFirstFileWasPutInPlace", {}, true, {}},
    // Stopped once the first database's old file was kept and before its new one took its place: the old
    // copy left beside it is no obstacle when the set is finished.
    {"CrashAfterTheFirstOldFileWasKept", {}, true, {}},
    // A set that held a desktop patient of the second application is dropped (the handheld was typed on
    // after the set's commit): the patient is sent again and reaches the handheld.
    {"SecondApplicationsDesktopPatientAfterADroppedSet", {}, true,
     [](ScenarioHarness& h) {
         const OnBoth able = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         const qint64 other = insertPatient(h.db(), QStringLiteral("OMB"), QStringLiteral("Ombra"),
                                            QStringLiteral("Olga"), QStringLiteral("2005-01-01 00:00:00"), true, 1);
         insertVisit(h.db(), other, QStringLiteral("2005-03-01"), true);
         crashHotSyncAt(h, QStringLiteral("committed"));
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R9"); });
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_TRUE(h.logContains(QStringLiteral("and they have changed since"))) << join(h.logTexts()).toStdString();
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Ombra")), 1) << join(h.logTexts()).toStdString();
         for (const auto& p : h.patients())
             EXPECT_EQ(p.category, p.record.LastName == QStringLiteral("Ombra") ? 1 : 0) << p.record.LastName.toStdString();
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Able")), 1);
         EXPECT_EQ(h.visits().size(), 2);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R9")), 1);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Visit_ID = %1").arg(able.visit)),
                   QStringList{QStringLiteral("R9")});
         EXPECT_EQ(tableCounts(h), QStringLiteral("2|2|0"));
         EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Add_To_Palm_BT = 1")),
                   QStringList{QStringLiteral("0")});
     }},
    {"DiskFullUnderTheHandheldFiles", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync(); // the handheld carries its identity: only the set's own files meet the fault
         typeNewFamily(h, -1, First);
         const QByteArray files = mainFiles(h);
         palm::fileio::setWriteFault([](const QString& path, qint64) { return path.contains(QStringLiteral("/Charge.pdb")) ? ENOSPC : 0; });
         h.runHotSync();
         palm::fileio::setWriteFault(nullptr);
         EXPECT_EQ(mainFiles(h), files);
         EXPECT_TRUE(h.logContains(QStringLiteral("No space left on device"))) << join(h.logTexts()).toStdString();
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         // The merges had committed before the handheld's files failed: the summary counts the patient.
         EXPECT_TRUE(h.summaryLine().contains(QStringLiteral(" 1 patients synchronized"))) << h.summaryLine().toStdString();
         EXPECT_TRUE(h.lastRunFailed());
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
     }},
    {"NewFileOfAFailedReplacementCannotBeRemoved", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync(); // the handheld carries its identity: only the set's own files meet the fault
         typeNewFamily(h, -1, First);
         const QByteArray files = mainFiles(h);
         const QString stuck = palm::databaseFilePath(h.deviceDir(), QStringLiteral("Patients")) + QStringLiteral(".next");
         // The new Patients file turns into a folder that holds a file (no unlink removes that); the
         // Charge file then finds the disk full.
         palm::databaseset::setStepObserver([&stuck](const QString& step) {
             if (step != QStringLiteral("Visits written"))
                 return;
             QFile::remove(stuck);
             QDir().mkpath(stuck);
             QFile inside(stuck + QStringLiteral("/inside"));
             inside.open(QIODevice::WriteOnly);
         });
         palm::fileio::setWriteFault([](const QString& path, qint64) { return path.contains(QStringLiteral("/Charge.pdb")) ? ENOSPC : 0; });
         h.runHotSync();
         palm::fileio::setWriteFault(nullptr);
         palm::databaseset::setStepObserver(nullptr);
         const QString log = join(h.logTexts());
         EXPECT_EQ(mainFiles(h), files);
         EXPECT_TRUE(log.contains(QStringLiteral("were not replaced and stay as they were, but a file of the replacement "
                                                 "was left behind: The file \"%1\" cannot be removed: Is a directory. The "
                                                 "next HotSync removes it.")
                                      .arg(stuck)))
             << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("No space left on device"))) << log.toStdString();
         EXPECT_EQ(QDir(h.deviceDir()).entryList({QStringLiteral("*.next"), QStringLiteral("*.note")}),
                   QStringList{QFileInfo(stuck).fileName()});
         QDir(stuck).removeRecursively();
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
     }},
    {"DiskFullUnderTheDatabase", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync(); // the conduit's own tables are made
         h.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
         typeNewFamily(h, -1, First);
         const QByteArray files = mainFiles(h);
         const QString log = hotSyncOnAFullDisk(h);
         EXPECT_EQ(mainFiles(h), files);
         EXPECT_FALSE(log.contains(QStringLiteral("Could not find the Brevoro Access database"))) << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("full")) || log.contains(QStringLiteral("disk I/O error")))
             << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("] OK ")));
         EXPECT_TRUE(log.contains(QStringLiteral("RUN FAILED")));
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
     }},
    {"DesktopMemoTooLongForAHandheldRecord", {}, true,
     [](ScenarioHarness& h) {
         const qint64 big = insertPatient(h.db(), QStringLiteral("BIG"), QStringLiteral("Bigmemo"), QStringLiteral("Bo"),
                                          QStringLiteral("2005-01-01 00:00:00"), true);
         const qint64 bigVisit = insertVisit(h.db(), big, QStringLiteral("2005-03-01"), true);
         h.db().exec(QStringLiteral("UPDATE Visit_T SET Notes_NV = '%2' WHERE Visit_ID = %1")
                         .arg(bigVisit)
                         .arg(QString(40000, u'n')));
         const qint64 fine = insertPatient(h.db(), QStringLiteral("FINE"), QStringLiteral("Fine"), QStringLiteral("Fay"),
                                           QStringLiteral("2005-01-01 00:00:00"), true);
         insertVisit(h.db(), fine, QStringLiteral("2005-03-02"), true);
         typeNewFamily(h, -1, First);
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_TRUE(log.contains(QStringLiteral("Left off the PalmOS device: visit %1 of patient %2 (Bigmemo, Bo)").arg(bigVisit).arg(big)))
             << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("nnnn")));
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Fine")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Bigmemo")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(h.visits().size(), 2); // Fine's and the handheld's own; not the one that makes no record
         for (const auto& p : h.patients())
             EXPECT_GT(p.record.PatientID, 0);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1").arg(bigVisit)),
                   QStringList{QStringLiteral("1")});
         expectFamilyOnceInDatabase(h, First);
     }},
    {"ChargeStoredWithAGapInItsIcdSlots", {}, true,
     [](ScenarioHarness& h) {
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         const QString first = h.rows(QStringLiteral("SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '008.45'")).value(0);
         const QString third = h.rows(QStringLiteral("SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '038.9'")).value(0);
         ASSERT_FALSE(first.isEmpty());
         ASSERT_FALSE(third.isEmpty());
         const qint64 charge = insertCharge(h.db(), a.visit, 2, first.toLongLong(), 1, third.toLongLong());
         // The handheld holds the charge's first code, checked: its charges come back.
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.SetIsChecked(true); });
         h.addCharge(ScenarioHarness::charge(charge, a.visit, QStringLiteral("99218"), QStringLiteral("008.45"),
                                             QDate(2005, 3, 14)), 0, 0);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         QStringList codes;
         for (const auto& c : h.charges())
             codes << c.record.ICD9;
         EXPECT_EQ(codes, (QStringList{QStringLiteral("008.45"), QStringLiteral("038.9")}));
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Charge_T")), QStringLiteral("1"));
     }},
    {"SecondApplicationsVisitSentAgainAfterTheDesktopAddedOne", {}, true,
     [](ScenarioHarness& h) {
         const qint64 patient = insertPatient(h.db(), QStringLiteral("OMB"), QStringLiteral("Ombra"), QStringLiteral("Olga"),
                                              QStringLiteral("2005-01-01 00:00:00"), false, 1);
         const qint64 first = insertVisit(h.db(), patient, QStringLiteral("2005-03-01"));
         const qint64 added = insertVisit(h.db(), patient, QStringLiteral("2005-06-01"));
         h.addPatient(ScenarioHarness::patient(patient, QStringLiteral("OMB"), QStringLiteral("Ombra"), QStringLiteral("Olga")), 1, 0);
         conduit::PtVisit visit = ScenarioHarness::visit(added, patient, QDate(2005, 6, 1));
         visit.Room = QStringLiteral("OMB-ROOM");
         h.addVisit(visit);
         h.runHotSync();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Visit_ID || '|' || COALESCE(Room_NV, '') FROM Visit_T ORDER BY Visit_ID")),
                   (QStringList{QStringLiteral("%1|7").arg(first), QStringLiteral("%1|OMB-ROOM").arg(added)}))
             << join(h.logTexts()).toStdString();
     }},
    {"FirstHotSyncOnADatabaseTheDesktopNeverOpened", {}, false,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_FALSE(h.lastRunFailed());
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Type_ID = 0")), QStringLiteral("1"));
     }},
    // ---- Handhelds made apart from this PC (helpers in the block of made-apart handhelds)
    {"SameSecondReplacementAfterAStopBetweenCommitAndRenames", {}, true,
     [](ScenarioHarness& h) {
         const quint32 created = creationTimeOf(h);
         handheldTyped(h, First, created);
         // The merges are committed; the HotSync dies before the handheld's files are replaced.
         crashHotSyncAt(h, QStringLiteral("note written"));
         // A second handheld set up in the same second: the same creation time, the same record ids,
         // another family typed on it.
         handheldTyped(h, Second, created);
         h.runHotSync();
         expectCleanHotSync(h);
         expectFamilyOnceInDatabase(h, First);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(tableCounts(h), QStringLiteral("2|2|2"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("7")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("038.9")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 0);
     }},
    {"RestoredBackupFromBeforeTwoGoodHotSyncs", {}, true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         // The physician changes the room on the handheld after the backup; the HotSync takes it.
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R2"); });
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         restore(h, backup);
         h.runHotSync();
         expectCleanHotSync(h);
         Family retyped = First;
         retyped.room = QStringLiteral("R2");
         expectFamilyOnceInDatabase(h, retyped);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         // One origin row per record made on the handheld, whatever the number of HotSyncs, and the bases of
         // the set the handheld now holds (those of the sets before it are forgotten).
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM HotSync_Origin_T")), QStringLiteral("6"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("402")), 0);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
     }},
    // The second application's patient without an account is known by its names; a backup from before
    // its first HotSync brings the old copy back after the desktop renamed the patient.
    {"SecondApplicationsRestoredBackupKeepsTheDesktopsNewerPatient", {}, true,
     [](ScenarioHarness& h) {
         h.addPatient(ScenarioHarness::patient(-1, QString(), QStringLiteral("Olden"), QStringLiteral("Olga")), 1);
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         h.db().exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'Newer', First_Name_NV = 'Nora' "
                                    "WHERE Last_Name_NV = 'Olden'"));
         restore(h, backup);
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || First_Name_NV FROM Patient_T")),
                   QStringList{QStringLiteral("Newer|Nora")})
             << join(h.logTexts()).toStdString();
     }},
    // A new patient of the second application fails after its insert (its type cannot be written); the
    // next new patient may then get the same identifier: the failed patient's visit must not follow it.
    {"NewPatientFailingAfterItsInsertThenAnother", {}, true,
     [](ScenarioHarness& h) {
         h.addPatient(ScenarioHarness::patient(-2, Second.account, Second.last, QStringLiteral("Pat")));
         h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("OMB-F"), QStringLiteral("Failing"),
                                               QStringLiteral("Fay")), 1);
         conduit::PtVisit failing = ScenarioHarness::visit(-1, -1, First.date);
         failing.Room = QStringLiteral("F1");
         h.addVisit(failing);
         conduit::PtVisit second = ScenarioHarness::visit(-2, -2, Second.date);
         second.Room = Second.room;
         h.addVisit(second);
         test::failWrites(h.db().path(), QStringLiteral("Patient_T"), QStringLiteral("UPDATE"),
                          QStringLiteral("NEW.Patient_Account_NV = 'OMB-F'"));
         h.runHotSync();
         test::healWrites(h.db().path(), QStringLiteral("Patient_T"), QStringLiteral("UPDATE"));
         const QString log = join(h.logTexts());
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("Kept on the PalmOS device for the next HotSync: Patients record")))
             << log.toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT p.Patient_Account_NV || '|' || v.Room_NV FROM Visit_T v JOIN "
                                         "Patient_T p USING (Patient_ID)")),
                   QStringList{Second.account + QStringLiteral("|") + Second.room})
             << log.toStdString();
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Failing")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("F1")), 1);
     }},
    // The note of the replacement cannot be written: nothing of the rewrite may be committed, or the
    // desktop patient sent with it would count as on the handheld, which never got it.
    {"NoteOfTheReplacementCannotBeWritten", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync(); // the handheld carries its identity: only the set's own files meet the fault
         typeNewFamily(h, -1, First);
         flagDeskPatient(h);
         const QByteArray files = mainFiles(h);
         palm::fileio::setWriteFault([](const QString& path, qint64) {
             return path.contains(QStringLiteral("set-replacement.note")) ? ENOSPC : 0;
         });
         h.runHotSync();
         palm::fileio::setWriteFault(nullptr);
         EXPECT_TRUE(h.logContains(QStringLiteral("No space left on device"))) << join(h.logTexts()).toStdString();
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK")));
         EXPECT_EQ(mainFiles(h), files);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T WHERE Last_Name_NV = 'Desk'")),
                   QStringList{QStringLiteral("1")});
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    // A HotSync completed before the crash: the token it committed is not the crashed set's.
    {"CrashBeforeTheFlagsCommitAfterACompletedHotSync", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync();
         crashThenSyncAgain(h, QStringLiteral("note written"));
     }},
    // The set of a later HotSync is the one the database holds after its commit, as the first's was: the
    // next HotSync puts it in place rather than undo it under changes the database kept.
    {"CrashBetweenFlagsAndFilesAfterACompletedHotSync", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync();
         crashThenSyncAgain(h, QStringLiteral("committed"));
     }},
    // A visit held (its merge fails) that the desktop also flags for the handheld: the held record is the
    // handheld's one record of it.
    {"HeldVisitAlsoFlaggedOnTheDesktop", {}, true,
     [](ScenarioHarness& h) {
         const QString tooLong(51, QLatin1Char('R')); // longer than a room the database holds
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         changeVisit(h, h.visits().value(0).uniqueId, [&tooLong](conduit::PtVisit& v) { v.Room = tooLong; });
         h.db().exec(QStringLiteral("UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = %1").arg(a.visit));
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_TRUE(log.contains(QStringLiteral("Kept on the PalmOS device for the next HotSync: Visits record")))
             << log.toStdString();
         EXPECT_EQ(h.visits().size(), 1) << log.toStdString();
         EXPECT_EQ(visitsInRoom(h, tooLong), 1);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV || '|' || Add_To_Palm_BT FROM Visit_T")),
                   QStringList{QStringLiteral("7|1")});
         // Corrected on the handheld, it merges; still one record of it.
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R3"); });
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T")), QStringList{QStringLiteral("R3")});
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R3")), 1);
         EXPECT_EQ(h.visits().size(), 1);
     }},
    // A visit whose patient is neither on the handheld nor in the database stays on the handheld, and the
    // HotSync says it did not end well.
    {"VisitOfAPatientNotOnTheHandheld", {}, true,
     [](ScenarioHarness& h) {
         conduit::PtVisit orphan = ScenarioHarness::visit(-1, -5, First.date);
         orphan.Room = QStringLiteral("ORPHAN");
         h.addVisit(orphan);
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("because its patient is not in the database"))) << log.toStdString();
         EXPECT_TRUE(log.contains(QStringLiteral("1 records were kept on the PalmOS device"))) << log.toStdString();
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("ORPHAN")), 1);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("0"));
     }},
    // The HotSync dies after the commit that took the new set for the handheld's, before a file is put in
    // place; then another handheld, or the same one typed on since, is HotSynced: the set is not put over
    // files it was not made from.
    {"SameSecondReplacementAfterACrashBetweenTheCommitAndTheRenames", {}, true,
     [](ScenarioHarness& h) {
         const quint32 created = creationTimeOf(h);
         handheldTyped(h, First, created);
         h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = 'D1' WHERE Visit_ID = %1").arg(flagDeskPatient(h)));
         crashHotSyncAt(h, QStringLiteral("committed"));
         handheldTyped(h, Second, created);
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_TRUE(h.logContains(QStringLiteral("were replaced, and they have changed since")))
             << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(tableCounts(h), QStringLiteral("3|3|2"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
         EXPECT_EQ(visitsInRoom(h, Second.room), 1);
         EXPECT_EQ(chargesWithIcd(h, Second.icd), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("D1")), 1);
     }},
    {"HandheldTypedOnAfterACrashBetweenTheCommitAndTheRenames", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         flagDeskPatient(h);
         crashHotSyncAt(h, QStringLiteral("committed"));
         // The physician goes on with the handheld: the new visit's room changes, a second family is typed.
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R9"); });
         typeNewFamily(h, -2, Second);
         h.runHotSync();
         expectCleanHotSync(h);
         Family moved = First;
         moved.room = QStringLiteral("R9");
         expectFamilyOnceInDatabase(h, moved);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(tableCounts(h), QStringLiteral("3|3|2"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R9")), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
         EXPECT_EQ(chargesWithIcd(h, Second.icd), 1);
     }},
    // Two handhelds set up in the same second, used in turn: the first one's HotSync stops after its
    // commit, the second one's completes, and the first one's edit is then taken: the second one's commit
    // marked only its own records sent back.
    {"SameSecondHandheldsUsedInTurnAfterAStop",
     {},
     true,
     [](ScenarioHarness& h) {
         const quint32 created = creationTimeOf(h);
         handheldTyped(h, First, created);
         crashHotSyncAt(h, QStringLiteral("committed"));
         const QHash<QString, QByteArray> first = backupOf(h);
         handheldTyped(h, Second, created);
         h.runHotSync();
         expectCleanHotSync(h);
         restore(h, first);
         changeVisit(h, h.visits().value(0).uniqueId,
                     [](conduit::PtVisit& v) { v.Room = QStringLiteral("R9"); });
         h.runHotSync();
         expectCleanHotSync(h);
         Family moved = First;
         moved.room = QStringLiteral("R9");
         expectFamilyOnceInDatabase(h, moved);
         expectFamilyOnceInDatabase(h, Second);
         EXPECT_EQ(tableCounts(h), QStringLiteral("2|2|2"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R9")), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Second")), 0);
     }},
    // A backup from before the first HotSync brings back the old copy of a patient made on the handheld,
    // which the desktop renamed since: the desktop's newer name stays, on both sides.
    {"RestoredBackupKeepsTheDesktopsNewerNameOfAHandheldPatient",
     {},
     true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         h.db().exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'Newer', Last_Update_Date_DT = %1")
                         .arg(nowPlusAMinute()));
         restore(h, backup);
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV || '|' || Last_Name_NV FROM Patient_T")),
                   QStringList{First.account + QStringLiteral("|Newer")})
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Newer")), 1);
         EXPECT_EQ(patientsNamed(h, First.last), 0);
     }},
    // The same backup, on which the physician types a phone and a room after the restore: they are the
    // handheld's, and the desktop's newer name stays.
    {"RestoredBackupsFieldsTypedAfterTheRestoreAreKept",
     {},
     true,
     [](ScenarioHarness& h) {
         restoredBackupThenTyped(h, QStringLiteral("555-0142"), QStringLiteral("R7"));
     }},
    // A first name and a birth date corrected on the restored copy are the handheld's: the desktop's newer
    // last name stays, and each typed value lands in its own field.
    {"RestoredBackupsFirstNameAndBirthDateTypedAfterTheRestoreAreKept", {}, true,
     [](ScenarioHarness& h) {
         restore(h, backupThenRenamedOnTheDesktop(h));
         changePatient(h, h.patients().value(0).uniqueId, [](conduit::PtPatient& p) {
             p.FirstName = QStringLiteral("Penny");
             p.DOB.SetWithPCDate(QDate(1950, 6, 1));
         });
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(join(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || First_Name_NV || '|' || "
                                              "SUBSTR(CAST(DOB_SD AS TEXT), 1, 10) FROM Patient_T")))
                       .toStdString(),
                   "Newer|Penny|1950-06-01")
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Newer")), 1);
     }},
    {"RestoredBackupWithNothingTypedKeepsTheDesktopsValues",
     {},
     true,
     [](ScenarioHarness& h) { restoredBackupThenTyped(h, QString(), QString()); }},
    // The same backup while the desktop asks to send that patient: it is on the handheld already, and the
    // request is withdrawn; the log does not say that the last HotSync kept it there.
    {"RestoredBackupsPatientTheDesktopAsksToSendIsOnTheHandheldAlready",
     {},
     true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         h.db().exec(QStringLiteral("UPDATE Patient_T SET Add_To_Palm_BT = 1"));
         restore(h, backup);
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("kept on the PalmOS device by the last HotSync")))
             << log.toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T")),
                   QStringList{QStringLiteral("0")});
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, First.last), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 1);
     }},
    // A backup restored after the charge typed since it was merged: the handheld hands the charge's record
    // id out again, to a new charge of the same procedure with another diagnosis, which is billed too.
    {"RestoredBackupsNewChargeUnderAnOldRecordIdKeepsItsDiagnosis",
     {},
     true,
     [](ScenarioHarness& h) {
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.SetIsChecked(true); });
         const QHash<QString, QByteArray> backup = backupOf(h);
         const qint64 typed = h.addCharge(ScenarioHarness::charge(-1, a.visit, QStringLiteral("99223"),
                                                                  QStringLiteral("486"), QDate(2005, 3, 14)));
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         restore(h, backup);
         const qint64 retyped = h.addCharge(ScenarioHarness::charge(
             -1, a.visit, QStringLiteral("99223"), QStringLiteral("428.0"), QDate(2005, 3, 14)));
         ASSERT_EQ(retyped, typed) << "the restored handheld gave the new charge another record id";
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(h.rows(QStringLiteral(
                       "SELECT c.CPT_Number_NV || '|' || i1.ICD_Number_NV || '|' || i2.ICD_Number_NV "
                       "FROM Charge_T JOIN lkCPT_T c USING (CPT_ID) JOIN lkICD_T i1 ON i1.ICD_ID = "
                       "ICD1_ID JOIN lkICD_T i2 ON i2.ICD_ID = ICD2_ID")),
                   QStringList{QStringLiteral("99223|486|428.0")})
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("486")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("428.0")), 1);
     }},
    // Only the phone typed on the restored copy: the backup's older allergies and room are not changes.
    {"RestoredBackupOfAnOlderSetsPhoneTypedKeepsTheDesktopsNewerAllergies", {}, true,
     [](ScenarioHarness& h) {
         const auto [patient, visit] = restoredOlderSet(h);
         changePatient(h, patient, [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0142"); });
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(restoredFamilyRows(h), QString(First.account + QLatin1Char('|') + First.last +
                               QStringLiteral("|555-0142|Penicillin|R2|2005-03-14")).toStdString())
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
     }},
    // A family typed on a handheld holding a set, whose HotSync stops after its merges; the backup taken then
    // holds it as first merged. Its room retyped on the handheld is merged again under the same set before a
    // HotSync puts a newer set in place, and the desktop then moves the visit. Restored, the backup's copy is
    // the same family (nothing typed on it since), and its room, older than the last merge, is no change: the
    // desktop's room stays.
    {"RestoredBackupOfAStoppedHotSyncsFamilyRetypedSinceIsTheSameFamilyAndKeepsTheDesktopsNewerRoom", {}, true,
     [](ScenarioHarness& h) {
         h.runHotSync(); // the handheld holds a set of this desktop's
         typeNewFamily(h, -1, First);
         crashHotSyncAt(h, QStringLiteral("charges"));
         const QHash<QString, QByteArray> backup = backupOf(h);
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R2"); });
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1);
         h.db().exec(
             QStringLiteral("UPDATE Visit_T SET Room_NV = 'D9', Last_Update_Date_DT = %1").arg(nowPlusAMinute()));
         restore(h, backup);
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(restoredFamilyRows(h),
                   QString(First.account + QLatin1Char('|') + First.last + QStringLiteral("|||D9|") +
                           First.date.toString(Qt::ISODate))
                       .toStdString())
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(patientsNamed(h, First.last), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("D9")), 1);
         EXPECT_EQ(h.visits().size(), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    // A desktop patient, checked on the handheld; its allergies typed on the handheld and merged after the
    // backup, then corrected on the desktop; on the restored copy a phone and a new visit of that patient are
    // typed. The backup's allergies are older than the row, not a change: the desktop's newer allergies
    // stay, the phone and the visit arrive.
    {"RestoredBackupOfAnOlderSetsPhoneTypedOnADesktopPatientWithANewVisitKeepsTheDesktopsNewerAllergies", {}, true,
     [](ScenarioHarness& h) {
         const OnBoth a = sendDesktopPatient(h, QStringLiteral("A10002"), QStringLiteral("Able"));
         changePatient(h, h.patients()[0].uniqueId, [](conduit::PtPatient& p) { p.SetIsChecked(true); });
         const QHash<QString, QByteArray> backup = backupOf(h);
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.Allergies = QStringLiteral("Sulfa"); });
         h.runHotSync();
         expectCleanHotSync(h);
         h.db().exec(QStringLiteral("UPDATE Patient_T SET Allergies_NV = 'Penicillin', Last_Update_Date_DT = %1")
                         .arg(nowPlusAMinute()));
         restore(h, backup);
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0142"); });
         conduit::PtVisit added = ScenarioHarness::visit(-1, a.patient, QDate(2005, 4, 2));
         added.Room = QStringLiteral("N1");
         h.addVisit(added);
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_TRUE(h.summaryLine().contains(QStringLiteral(" 1 patients synchronized")))
             << h.summaryLine().toStdString();
         EXPECT_EQ(restoredFamilyRows(h), "A10002|Able|555-0142|Penicillin|7|2005-03-01\n"
                                          "A10002|Able|555-0142|Penicillin|N1|2005-04-02")
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|2|0"));
         EXPECT_EQ(onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Allergies; },
                              QStringLiteral("Penicillin")),
                   1);
         EXPECT_EQ(onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Phone; },
                              QStringLiteral("555-0142")),
                   1);
         // The rewrite sends a kept patient with the one visit its link holds, as after the same typing on a
         // handheld never restored.
         EXPECT_EQ(h.visits().size(), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("7")), 1);
     }},
    // The admission day corrected on the restored copy of an older set: the visit's row takes the day, and
    // the room typed after the backup (the row's, newer than the backup's) stays, as do the desktop's newer
    // allergies; one visit and one charge on each side.
    {"RestoredBackupOfAnOlderSetsCorrectedAdmissionDayKeepsTheNewerRoom", {}, true,
     [](ScenarioHarness& h) {
         const auto [patient, visit] = restoredOlderSet(h);
         changeVisit(h, visit, [](conduit::PtVisit& v) { v.DOA.SetWithPCDate(CorrectedDay); });
         expectTheCorrectedFamilyOnce(h, false);
         EXPECT_EQ(restoredFamilyRows(h),
                   QString(First.account + QLatin1Char('|') + First.last + QStringLiteral("||Penicillin|R2|") +
                           CorrectedDay.toString(Qt::ISODate))
                       .toStdString())
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
         EXPECT_EQ(onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Allergies; },
                              QStringLiteral("Penicillin")),
                   1);
     }},
    // A backup taken before the handheld's first HotSync (no identity in its databases), restored after two
    // HotSyncs, on which the admission day is corrected: one visit of the corrected day, one charge.
    {"RestoredBackupFromBeforeTheFirstHotSyncsCorrectedAdmissionDayIsOneVisitAndOneCharge", {}, true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         expectCleanHotSync(h);
         changeVisit(h, h.visits().value(0).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R2"); });
         h.runHotSync();
         expectCleanHotSync(h);
         restore(h, backup);
         correctTheAdmissionDay(h);
         expectTheCorrectedFamilyOnce(h, false);
         EXPECT_EQ(restoredFamilyRows(h),
                   QString(First.account + QLatin1Char('|') + First.last + QStringLiteral("|||R2|") +
                           CorrectedDay.toString(Qt::ISODate))
                       .toStdString())
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R2")), 1);
     }},
    // The record id of a visit typed after the backup (with a phone) is handed out again by the restored
    // copy, to a new visit of the same patient and day: a new visit, the older one keeps its room.
    {"RestoredBackupsNewVisitOfTheSamePatientAndDayUnderAReusedRecordIdIsANewVisit", {}, true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         const QHash<QString, QByteArray> backup = backupOf(h);
         const qint64 patientId = h.patients().value(0).record.PatientID;
         conduit::PtVisit older = ScenarioHarness::visit(-1, patientId, QDate(2005, 4, 2));
         older.Room = QStringLiteral("Older");
         const qint64 olderId = h.addVisit(older);
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0100"); });
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         restore(h, backup);
         conduit::PtVisit newer = ScenarioHarness::visit(-1, patientId, QDate(2005, 4, 2));
         newer.Room = QStringLiteral("Newer");
         ASSERT_EQ(h.addVisit(newer), olderId) << "the restored handheld gave the new visit another record id";
         h.runHotSync();
         expectCleanHotSync(h);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE SUBSTR(CAST(DOA_SD AS TEXT), 1, 10) = "
                                         "'2005-04-02' ORDER BY Visit_ID")),
                   (QStringList{QStringLiteral("Older"), QStringLiteral("Newer")}))
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|3|1"));
     }},
    // A new patient Alpha, whose HotSync stopped before its set's commit; the backup of the set the handheld
    // held then restored, and a new patient Bravo given Alpha's record id: a new patient, Alpha stays.
    {"RestoredBackupsNewPatientGivenAStoppedHotSyncsRecordIdIsANewPatient", {}, true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         const QHash<QString, QByteArray> backup = backupOf(h);
         // Alpha is typed, and the first patient's phone, before the HotSync that stops.
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0100"); });
         conduit::PtPatient alpha = ScenarioHarness::patient(-1, QStringLiteral("ALPHA"), QStringLiteral("Alpha"),
                                                             QStringLiteral("Al"));
         alpha.SetIsChecked(true);
         const qint64 alphaId = h.addPatient(alpha);
         crashHotSyncAt(h, QStringLiteral("note written"));
         restore(h, backup);
         conduit::PtPatient bravo = ScenarioHarness::patient(-1, QStringLiteral("BRAVO"), QStringLiteral("Bravo"),
                                                             QStringLiteral("Bo"));
         bravo.SetIsChecked(true);
         ASSERT_EQ(h.addPatient(bravo), alphaId) << "the restored handheld gave Bravo another record id";
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV || '|' || Last_Name_NV FROM Patient_T ORDER BY "
                                         "Patient_ID")),
                   (QStringList{First.account + QLatin1Char('|') + First.last, QStringLiteral("ALPHA|Alpha"),
                                QStringLiteral("BRAVO|Bravo")}))
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Bravo")), 1);
     }},
    // A database last synchronised by the build before the identities: its origin table has no identity
    // column. The upgrade keeps its rows, and a backup restored from before that HotSync is known by them.
    {"OriginRowsOfAnEarlierBuildKnowARestoredBackup", {}, true,
     [](ScenarioHarness& h) {
         const quint32 created = creationTimeOf(h);
         handheldTyped(h, First, created);
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         originTableOfTheBuildBeforeTheIdentities(h);
         restore(h, backup);
         h.runHotSync();
         expectCleanHotSync(h);
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM HotSync_Origin_T WHERE Handheld_Identity_NV = ''")),
                   QStringLiteral("3"));
         EXPECT_EQ(patientsNamed(h, First.last), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    // A database whose origin rows were written before they kept what their records held when first given:
    // the upgrade keeps them, and the restored backup's records they know go on as before: the desktop's
    // rows win.
    {"OriginRowsWithoutTheFirstGivenFieldsKeepTheDesktopsRows", {}, true,
     [](ScenarioHarness& h) {
         handheldTyped(h, First, creationTimeOf(h));
         const QHash<QString, QByteArray> backup = backupOf(h);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         // Rows of that build kept no base either, nor a frozen one.
         dropOriginColumns(h, {QStringLiteral("First_Given_NV"), QStringLiteral("Base_NV"),
                               QStringLiteral("Frozen_Base_NV")});
         restoredThenAPhoneTyped(h, backup);
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(count(h, QStringLiteral("SELECT COALESCE(Phone_NV, '') FROM Patient_T")), QString());
         // The merged records' rows, beside the bases of the set the handheld holds.
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM HotSync_Origin_T WHERE First_Given_NV = '' AND "
                                           "Handheld_Identity_NV <> Merged_Set_NV")),
                   QStringLiteral("3"));
         EXPECT_EQ(patientsNamed(h, First.last), 1);
     }},
    // Origin rows of the build that kept what a record first held as its fields' texts, and no base: the
    // texts are read by the names that build wrote them under. A phone typed on the restored copy is the
    // handheld's; the desktop's newer last name stays.
    {"OriginRowsWithOnlyTheFirstGivenFieldsOfAnEarlierBuildKeepWhatWasTypedAfterTheRestore", {}, true,
     [](ScenarioHarness& h) {
         const QHash<QString, QByteArray> backup = backupThenRenamedOnTheDesktop(h);
         h.db().exec(QStringLiteral("UPDATE HotSync_Origin_T SET First_Given_NV = "
                                    "'{\"account\":\"NEW1\",\"last\":\"First\",\"first\":\"Pat\",\"phone\":\"\"}' "
                                    "WHERE Handheld_DB_NV = 'Patients'"));
         dropOriginColumns(h, {QStringLiteral("Base_NV"), QStringLiteral("Frozen_Base_NV")});
         restoredThenAPhoneTyped(h, backup);
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_Account_NV || '|' || Last_Name_NV || '|' || First_Name_NV || "
                                         "'|' || COALESCE(Phone_NV, '') FROM Patient_T")),
                   QStringList{QStringLiteral("NEW1|Newer|Pat|555-0142")})
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Newer")), 1);
         EXPECT_EQ(onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Phone; },
                              QStringLiteral("555-0142")),
                   1);
     }},
    // A HotSync of the build before the identities stopped after its merges: the upgrade keeps its rows with
    // the keys they were merged with, and the next HotSync finds the unsent charge as it was, not corrected.
    {"OriginRowsOfAnEarlierBuildKnowAStoppedHotSyncsCharge", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         crashHotSyncAt(h, QStringLiteral("charges"));
         originTableOfTheBuildBeforeTheIdentities(h);
         h.runHotSync();
         expectCleanHotSync(h);
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(h.rows(QStringLiteral("SELECT ICD2_ID || '|' || ICD3_ID || '|' || ICD4_ID FROM Charge_T")),
                   QStringList{QStringLiteral("1|1|1")});
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    // A database whose origin rows were written before they kept their records' bases: the upgrade keeps
    // them, a HotSync that stopped after its merges is finished with nothing entered twice, and every row
    // merged again has its base, which is its first and so its frozen base too.
    {"OriginRowsWithoutBasesGoOnAsBefore", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         crashHotSyncAt(h, QStringLiteral("charges"));
         dropOriginColumns(h, {QStringLiteral("Base_NV"), QStringLiteral("Frozen_Base_NV")});
         h.runHotSync();
         expectCleanHotSync(h);
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(patientsNamed(h, First.last), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
         EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM HotSync_Origin_T WHERE Base_NV = '' OR "
                                           "Frozen_Base_NV = ''")),
                   QStringLiteral("0"));
     }},
    // A handheld whose SortInfo blocks hold someone else's bytes: its identity is carried elsewhere, and the
    // blocks stay as they were. Its HotSyncs stop in their merges, and the physician corrects a key field
    // after each: the admission day, then the charge's procedure.
    {"HandheldWhoseSortInfoIsAnothersCorrectedAtTwoStoppedHotSyncs", {}, true,
     [](ScenarioHarness& h) {
         setSortInfo(h, AnothersSortInfo);
         typeNewFamily(h, -1, First);
         crashHotSyncAtCommitOf(h, QStringLiteral("visits"));
         correctTheAdmissionDay(h);
         crashHotSyncAtCommitOf(h, QStringLiteral("charges"));
         recodeTheCharge(h);
         expectTheCorrectedFamilyOnce(h, true);
         for (const QString& name : MainDatabases)
             EXPECT_EQ(sortInfoOf(h, name), AnothersSortInfo) << name.toStdString();
     }},
    // A new handheld's first HotSync stops once its identity is committed as pending, before any file
    // carries it; the next one gives the files that identity and stops in its merges; the admission day is
    // corrected.
    {"CrashBetweenThePendingIdentityAndItsFiles", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         crashHotSyncAtCommitOf(h, QStringLiteral("identity pending"));
         const QStringList pending =
             h.rows(QStringLiteral("SELECT DISTINCT Handheld_Identity_NV FROM HotSync_Identity_T WHERE Pending_BT = 1"));
         ASSERT_EQ(pending.size(), 1);
         for (const QString& name : MainDatabases)
             EXPECT_EQ(identityOf(h, name), QString()) << name.toStdString();
         crashHotSyncAtCommitOf(h, QStringLiteral("patients"));
         for (const QString& name : MainDatabases)
             EXPECT_EQ(identityOf(h, name), pending[0]) << name.toStdString();
         correctTheAdmissionDay(h);
         expectTheCorrectedFamilyOnce(h, false);
     }},
    // The same HotSync stops between the files it writes the identity into: Patients carries it, Visits
    // and Charge not. The next one gives them the same identity and stops in its merges; both key fields
    // are corrected.
    {"CrashBetweenTheRenamesOfTheIdentitysFiles", {}, true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         crashHotSyncBeforeTheIdentityReaches(h, QStringLiteral("Visits"));
         const QString given = identityOf(h, QStringLiteral("Patients"));
         ASSERT_FALSE(given.isEmpty());
         EXPECT_EQ(identityOf(h, QStringLiteral("Visits")), QString());
         crashHotSyncAtCommitOf(h, QStringLiteral("charges"));
         for (const QString& name : MainDatabases)
             EXPECT_EQ(identityOf(h, name), given) << name.toStdString();
         correctTheAdmissionDay(h);
         recodeTheCharge(h);
         expectTheCorrectedFamilyOnce(h, true);
     }},
    // ---- end of the rows of made-apart handhelds
    // --- The database server lost at each step of a HotSync (a server database only) ---
    {"LostServerAtTheChargingPhysician", {}, true,
     [](ScenarioHarness& h) {
         loseServerThenSyncAgain(h, lostAt("lkCharging_Physician_T", "INSERT", "the HotSync user's charging physician", false));
     }},
    {"LostServerAtThePatients", {}, true,
     [](ScenarioHarness& h) { loseServerThenSyncAgain(h, lostAt("Patient_T", "INSERT", "the patients", false)); }},
    {"LostServerAtTheVisits", {}, true,
     [](ScenarioHarness& h) { loseServerThenSyncAgain(h, lostAt("Visit_T", "INSERT", "the visits", true)); }},
    {"LostServerAtTheCharges", {}, true,
     [](ScenarioHarness& h) { loseServerThenSyncAgain(h, lostAt("Charge_T", "INSERT", "the charges", true)); }},
    {"LostServerAtTheCommitOfTheHandheldSet", {}, true,
     [](ScenarioHarness& h) {
         loseServerThenSyncAgain(h, lostAt("HotSync_Set_T", "INSERT", "the rewrite of the handheld's databases", true));
     }},
    {"LostServerAtTheEndOfTheHotSync", {}, true,
     [](ScenarioHarness& h) { loseServerThenSyncAgain(h, lostAt("Prefs_T", "UPDATE", "the end of the HotSync", true)); }},
    {"ServerStoppedBeforeTheFlagsCommit", {}, true,
     [](ScenarioHarness& h) { stopServerAfterCommitThenSyncAgain(h, QStringLiteral("note written")); }},
    {"ServerStoppedAfterThePatients", {}, true,
     [](ScenarioHarness& h) { stopServerAfterCommitThenSyncAgain(h, QStringLiteral("patients")); }},
    {"ServerStoppedDuringAFirstHotSyncOnADatabaseTheDesktopNeverOpened", {}, false,
     [](ScenarioHarness& h) { stopServerAfterCommitThenSyncAgain(h, QStringLiteral("patients")); }},
    {"ServerStoppedAfterTheHandheldSetsCommit", {}, true,
     [](ScenarioHarness& h) { stopServerAfterCommitThenSyncAgain(h, QStringLiteral("rewrite")); }},
    // The answer to the set's commit lost: the next HotSync asks the database what became of the set.
    {"AnswerToTheSetsCommitLostAfterTheCommitTookEffect", {}, true,
     [](ScenarioHarness& h) { loseTheAnswerToTheSetsCommitThenSyncAgain(h, true); }},
    {"ServerEndedTheConnectionInsideTheSetsCommit", {}, true,
     [](ScenarioHarness& h) { loseTheAnswerToTheSetsCommitThenSyncAgain(h, false); }},
    // A HotSync of the same user runs on another PC against the database server: this one waits a while,
    // then stops before it reads anything of the user; once the other has ended, the next runs as usual.
    {"HotSyncOfTheSameUserRunningOnAnotherPc", {}, true,
     [](ScenarioHarness& h) {
         if (!h.db().onServer())
             GTEST_SKIP() << "a database file lies on one PC, whose HotSyncs the user's folder orders";
         h.runHotSync();
         typeNewFamily(h, -1, First);
         flagDeskPatient(h);
         const QString lock = conduit::ConduitSyncSteps::userLockName(ScenarioHarness::UserName);
         DbConnection otherPc(QStringLiteral("other-pc-hotsync"));
         otherPc.open(h.db().path());
         ASSERT_TRUE(takeNamedLock(otherPc, lock, std::chrono::milliseconds::zero()));
         const QByteArray files = mainFiles(h);
         const std::chrono::milliseconds wait = conduit::ConduitSyncSteps::userWait();
         conduit::ConduitSyncSteps::userWait() = std::chrono::milliseconds(300);
         h.runHotSync();
         conduit::ConduitSyncSteps::userWait() = wait;
         const QString log = join(h.logTexts());
         EXPECT_TRUE(log.contains(QStringLiteral("Another HotSync of Dr Harness is running against the database; this "
                                                 "one stopped before it read anything.")))
             << log.toStdString();
         EXPECT_TRUE(h.lastRunFailed());
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
         EXPECT_EQ(mainFiles(h), files);
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|0"));
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Add_To_Palm_BT FROM Patient_T")), QStringList{QStringLiteral("1")});
         releaseNamedLock(otherPc, lock);
         otherPc.close();
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(tableCounts(h), QStringLiteral("2|2|1"));
         EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
         EXPECT_EQ(patientsNamed(h, First.last), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    // --- end of the lost server's rows ---
    // --- A stopped HotSync's recovery stopped at each of its steps, with typing after each stop ---
    // The set was committed, then typed on: the recovery drops it.
    {"RecoveryOfATypedOnSetStoppedAfterItsTakeBack",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), true, QStringLiteral("set dropped"), SetUndone});
     }},
    {"RecoveryOfATypedOnSetStoppedAfterItsNewPatientsFileWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), true, QStringLiteral("Patients new file removed"), SetUndone});
     }},
    {"RecoveryOfATypedOnSetStoppedAfterItsNewVisitsFileWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), true, QStringLiteral("Visits new file removed"), SetUndone});
     }},
    {"RecoveryOfATypedOnSetStoppedAfterItsNewChargeFileWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), true, QStringLiteral("Charge new file removed"), SetUndone});
     }},
    {"RecoveryOfATypedOnSetStoppedAfterItsNoteWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(h, {QStringLiteral("committed"), true, QStringLiteral("note removed"), {}});
     }},
    // The set was committed, then typed on; the recovery runs to its end. A desktop patient already on the
    // handheld is simply there.
    {"TypedOnAfterAStopBetweenTheCommitAndTheRenames", {}, true,
     [](ScenarioHarness& h) { stopTheRecoveryThenType(h, {QStringLiteral("committed"), true, {}, SetDropped}); }},
    // The set was stopped between its renames (Patients replaced, Visits and Charge not), then typed on.
    {"StopBetweenTheRenamesThenTyping",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(h, {QStringLiteral("Patients in place"), true, {},
                                     SetDropped + QStringLiteral("; those it had replaced (Patients) go back to what "
                                                                 "the PalmOS device held")});
     }},
    // The same stop, then typing on both halves: each file is merged against what its own set held.
    {"StopBetweenTheRenamesThenTypingOnBothHalvesAfterPatients", {}, true,
     [](ScenarioHarness& h) { stopBetweenTheRenamesThenTypeOnBothHalves(h, QStringLiteral("Patients")); }},
    {"StopBetweenTheRenamesThenTypingOnBothHalvesAfterVisits", {}, true,
     [](ScenarioHarness& h) { stopBetweenTheRenamesThenTypeOnBothHalves(h, QStringLiteral("Visits")); }},
    {"RecoveryOfAPartlyRenamedSetStoppedAfterItsTakeBack",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("Patients in place"), true, QStringLiteral("set dropped"), SetUndone});
     }},
    {"RecoveryOfAPartlyRenamedSetStoppedAfterItsNewVisitsFileWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(h, {QStringLiteral("Patients in place"), true,
                                     QStringLiteral("Visits new file removed"), SetUndone});
     }},
    {"RecoveryOfAPartlyRenamedSetStoppedAfterItsPatientsWentBack",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("Patients in place"), true, QStringLiteral("Patients put back"), SetUndone});
     }},
    {"RecoveryOfAPartlyRenamedSetStoppedAfterItsNoteWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("Patients in place"), true, QStringLiteral("note removed"), {}});
     }},
    // The set was committed and not typed on: the recovery puts it in place.
    {"RecoveryThatFinishesTheSetStoppedBeforeItsFirstRename",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), false, QStringLiteral("Patients kept"), SetDropped});
     }},
    {"RecoveryThatFinishesTheSetStoppedBetweenItsRenames",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), false, QStringLiteral("Patients in place"), SetDropped});
     }},
    {"RecoveryThatFinishesTheSetStoppedAfterItsLastRename",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(
             h, {QStringLiteral("committed"), false, QStringLiteral("Charge in place"), SetFinished});
     }},
    {"RecoveryThatFinishesTheSetStoppedAfterAnOldCopyWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(h, {QStringLiteral("committed"), false,
                                     QStringLiteral("Patients old copy removed"), SetFinished});
     }},
    {"RecoveryThatFinishesTheSetStoppedAfterItsNoteWent",
     {},
     true,
     [](ScenarioHarness& h) {
         stopTheRecoveryThenType(h, {QStringLiteral("committed"), false, QStringLiteral("note removed"), {}});
     }},
    // --- end of the stopped recovery's rows ---
};

// The crash rows: a new handheld family and a flagged desktop patient, a HotSync that dies at a step of
// the set's replacement, then one that runs to its end.
const QHash<QString, QString> CrashSteps{
    {QStringLiteral("CrashAfterPatientsFile"), QStringLiteral("Patients written")},
    {QStringLiteral("CrashAfterVisitsFile"), QStringLiteral("Visits written")},
    {QStringLiteral("CrashAfterChargeFile"), QStringLiteral("Charge written")},
    {QStringLiteral("CrashBeforeTheFlagsCommit"), QStringLiteral("note written")},
    {QStringLiteral("CrashBetweenFlagsAndFiles"), QStringLiteral("committed")},
    {QStringLiteral("CrashAfterTheFirstFileWasPutInPlace"), QStringLiteral("Patients in place")},
    {QStringLiteral("CrashAfterTheFirstOldFileWasKept"), QStringLiteral("Patients kept")},
};

void crashThenSyncAgain(ScenarioHarness& h, const QString& step) {
    typeNewFamily(h, -1, First);
    const qint64 desk = insertPatient(h.db(), QStringLiteral("DESK"), QStringLiteral("Desk"), QStringLiteral("Dan"),
                                      QStringLiteral("2005-01-01 00:00:00"), true);
    insertVisit(h.db(), desk, QStringLiteral("2005-03-01"), true);
    crashHotSyncAt(h, step);
    h.runHotSync();
    const QString log = join(h.logTexts());
    EXPECT_FALSE(log.contains(QStringLiteral("already exists"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Kept on the PalmOS device"))) << log.toStdString();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expectFamilyOnceInDatabase(h, First);
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("2"));
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("2"));
    EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Desk")), 1);
    EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
    for (const auto& v : h.visits())
        EXPECT_GT(v.record.PatientID, 0);
    EXPECT_TRUE(QDir(h.deviceDir()).entryList({QStringLiteral("*.next"), QStringLiteral("*.note")}).isEmpty());
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class DeviceLifecycle : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override {
        palm::fileio::setWriteFault(nullptr);
        palm::databaseset::setStepObserver(nullptr);
    }
};

TEST_P(DeviceLifecycle, EveryTypedValueOnceOnBothSides) {
    const Row& row = GetParam();
    ScenarioHarness h(row.registry, row.upgraded);
    if (CrashSteps.contains(QLatin1String(row.name)))
        crashThenSyncAgain(h, CrashSteps.value(QLatin1String(row.name)));
    else
        row.live(h);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceLifecycle, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });


// ---- A key field corrected on the handheld: the fields a merge once knew a record by (account or names,
// admission day, procedure and diagnosis codes). Each situation leaves the handheld holding the records
// typed on it, before or after the desktop gave them their rows; the correction reaches that row, never a
// second one.

// What the database and the handheld hold of the typed family: the patient's account and last name, the
// visit's admission day, the charge's procedure code and its diagnosis codes (sorted).
struct Billed {
    QString account = QStringLiteral("NEW1");
    QString last = QStringLiteral("Corr");
    QDate admitted{2005, 12, 10};
    QString cpt = QStringLiteral("99223");
    QStringList icds{QStringLiteral("486")};
};

struct KeyCorrection {
    const char* name;
    Billed typed;                                  // what the physician typed first
    std::function<void(ScenarioHarness&)> correct; // the correction, on the handheld
    Billed corrected;                              // what it makes of the family
    bool chargeField = false; // a charge the database holds takes nothing from the handheld
};

void changeCharge(ScenarioHarness& h, const QString& icd,
                  const std::function<void(conduit::PtCharge&)>& change) {
    for (const auto& c : h.charges()) {
        if (c.record.ICD9 != icd)
            continue;
        conduit::PtCharge charge = c.record;
        change(charge);
        qint64 id = c.uniqueId;
        palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Charge"))
            ->storeRecord(id, c.category, Dirty, charge.CreateChargeDBRecord().bytes);
    }
}

// The family typed on the handheld: a checked patient, its visit, one charge record per diagnosis code.
void typeBilled(ScenarioHarness& h, const Billed& b) {
    conduit::PtPatient patient = ScenarioHarness::patient(-1, b.account, b.last, QStringLiteral("Pat"));
    patient.SetIsChecked(true);
    h.addPatient(patient);
    h.addVisit(ScenarioHarness::visit(-1, -1, b.admitted));
    for (const QString& icd : b.icds)
        h.addCharge(ScenarioHarness::charge(-1, -1, b.cpt, icd, b.admitted));
}

Billed with(Billed b, const std::function<void(Billed&)>& change) {
    change(b);
    return b;
}

const Billed Typed;
const Billed TwoCodes = with(Typed, [](Billed& b) {
    b.icds = {QStringLiteral("428.0"), QStringLiteral("486")};
});
const Billed NoAccount = with(Typed, [](Billed& b) { b.account.clear(); });

const KeyCorrection KeyCorrections[] = {
    {"AdmissionDay", Typed,
     [](ScenarioHarness& h) {
         changeVisit(h, h.visits().value(0).uniqueId,
                     [](conduit::PtVisit& v) { v.DOA.SetWithPCDate(QDate(2005, 12, 9)); });
     },
     with(Typed, [](Billed& b) { b.admitted = QDate(2005, 12, 9); })},
    {"ChargeCode", Typed,
     [](ScenarioHarness& h) {
         changeCharge(h, QStringLiteral("486"),
                      [](conduit::PtCharge& c) { c.CPT = QStringLiteral("99222"); });
     },
     with(Typed, [](Billed& b) { b.cpt = QStringLiteral("99222"); }), true},
    {"LastNameOfAPatientWithoutAccount", NoAccount,
     [](ScenarioHarness& h) {
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.LastName = QStringLiteral("Corrected"); });
     },
     with(NoAccount, [](Billed& b) { b.last = QStringLiteral("Corrected"); })},
    {"Account", Typed,
     [](ScenarioHarness& h) {
         changePatient(h, h.patients().value(0).uniqueId,
                       [](conduit::PtPatient& p) { p.PatientAccount = QStringLiteral("NEW1X"); });
     },
     with(Typed, [](Billed& b) { b.account = QStringLiteral("NEW1X"); })},
    {"SecondDiagnosisOfATwoCodeCharge", TwoCodes,
     [](ScenarioHarness& h) {
         changeCharge(h, QStringLiteral("428.0"),
                      [](conduit::PtCharge& c) { c.ICD9 = QStringLiteral("401.9"); });
     },
     with(TwoCodes,
          [](Billed& b) {
              b.icds = {QStringLiteral("401.9"), QStringLiteral("486")};
          }),
     true},
    // Both records of a two-code charge re-coded: the one charge takes the new procedure with both codes.
    {"ProcedureOfEveryCodeOfATwoCodeCharge", TwoCodes,
     [](ScenarioHarness& h) {
         for (const char* icd : {"486", "428.0"})
             changeCharge(h, QLatin1String(icd), [](conduit::PtCharge& c) { c.CPT = QStringLiteral("99222"); });
     },
     with(TwoCodes, [](Billed& b) { b.cpt = QStringLiteral("99222"); }), true},
};

// Where the handheld stands when the physician corrects: each situation first gives the handheld a set of
// this desktop's, as any handheld in use holds, then the family is typed and a HotSync runs as it says.
struct Situation {
    const char* name;
    std::function<void(ScenarioHarness&)> hotSync; // the HotSync after the typing
    bool merged;                                   // it gave the handheld the rows' identifiers
};

const Situation Situations[] = {
    {"AfterACompletedHotSync",
     [](ScenarioHarness& h) {
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
     },
     true},
    {"AfterAStopBetweenCommitAndRenames",
     [](ScenarioHarness& h) { crashHotSyncAt(h, QStringLiteral("committed")); }, false},
    {"AfterAStopAtTheFirstBatch", [](ScenarioHarness& h) { crashHotSyncAt(h, QStringLiteral("patients")); }, false},
    {"AfterAStopAfterTheVisits", [](ScenarioHarness& h) { crashHotSyncAt(h, QStringLiteral("visits")); }, false},
    {"AfterAStopAfterTheCharges", [](ScenarioHarness& h) { crashHotSyncAt(h, QStringLiteral("charges")); }, false},
    // A handheld whose databases carry no identity of ours (a new handheld, the application installed
    // again, a handheld's first HotSync with this build): its first HotSync stops in its merges.
    {"OnAHandheldWithoutIdentityAfterAStopAtItsFirstBatch",
     [](ScenarioHarness& h) {
         setSortInfo(h, QByteArray());
         crashHotSyncAtCommitOf(h, QStringLiteral("patients"));
     },
     false},
    {"OnAHandheldWithoutIdentityAfterAStopInTheMiddleOfItsMerges",
     [](ScenarioHarness& h) {
         setSortInfo(h, QByteArray());
         crashHotSyncAtCommitOf(h, QStringLiteral("visits"));
     },
     false},
    // The same where the databases' SortInfo blocks hold someone else's bytes, which stay as they were.
    {"OnAHandheldWhoseSortInfoIsAnothersAfterAStopInItsMerges",
     [](ScenarioHarness& h) {
         setSortInfo(h, AnothersSortInfo);
         crashHotSyncAtCommitOf(h, QStringLiteral("visits"));
         EXPECT_EQ(sortInfoOf(h, QStringLiteral("Visits")), AnothersSortInfo);
     },
     false},
    {"AfterAHotSyncThatFoundThePalmFolderFull",
     [](ScenarioHarness& h) {
         palm::fileio::setWriteFault([](const QString& path, qint64) {
             return path.contains(QStringLiteral("/Charge.pdb")) ? ENOSPC : 0;
         });
         h.runHotSync();
         palm::fileio::setWriteFault(nullptr);
         EXPECT_TRUE(h.logContains(QStringLiteral("No space left on device")))
             << join(h.logTexts()).toStdString();
         EXPECT_TRUE(h.lastRunFailed());
     },
     false},
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The family once in the database and once on the handheld, as `b` says, and nothing of it twice.
void expectBilledOnce(ScenarioHarness& h, const Billed& b) {
    const QString log = join(h.logTexts());
    EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1")) << log.toStdString();
    EXPECT_EQ(h.rows(QStringLiteral(
                  "SELECT COALESCE(Patient_Account_NV, '') || '|' || Last_Name_NV FROM Patient_T")),
              QStringList{b.account + QLatin1Char('|') + b.last});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT DOA_SD FROM Visit_T")),
              QStringList{b.admitted.toString(Qt::ISODate)});
    EXPECT_EQ(h.rows(QStringLiteral("SELECT c.CPT_Number_NV FROM Charge_T JOIN lkCPT_T c USING (CPT_ID)")),
              QStringList{b.cpt});
    EXPECT_EQ(
        sorted(h.rows(QStringLiteral("SELECT i.ICD_Number_NV FROM Charge_T c JOIN lkICD_T i ON i.ICD_ID IN "
                                     "(c.ICD1_ID, c.ICD2_ID, c.ICD3_ID, c.ICD4_ID) WHERE i.ICD_ID <> 1"))),
        b.icds);
    const auto patients = h.patients();
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients[0].record.PatientAccount + QLatin1Char('|') + patients[0].record.LastName,
              b.account + QLatin1Char('|') + b.last);
    const auto visits = h.visits();
    ASSERT_EQ(visits.size(), 1);
    EXPECT_EQ(visits[0].record.DOA.validDate(), std::optional<QDate>(b.admitted));
    QStringList charges;
    for (const auto& c : h.charges())
        charges << c.record.CPT + QLatin1Char('|') + c.record.ICD9;
    QStringList expected;
    for (const QString& icd : b.icds)
        expected << b.cpt + QLatin1Char('|') + icd;
    EXPECT_EQ(sorted(charges), expected);
}

class DeviceLifecycleCorrection : public ::testing::TestWithParam<std::tuple<Situation, KeyCorrection>> {
protected:
    void TearDown() override {
        palm::fileio::setWriteFault(nullptr);
        palm::databaseset::setStepObserver(nullptr);
    }
};

TEST_P(DeviceLifecycleCorrection, EveryTypedValueOnceOnBothSides) {
    const auto& [situation, correction] = GetParam();
    ScenarioHarness h;
    h.runHotSync(); // the handheld holds a set of this desktop's
    typeBilled(h, correction.typed);
    situation.hotSync(h);
    correction.correct(h);
    h.runHotSync();
    expectCleanHotSync(h);
    EXPECT_FALSE(h.logContains(QStringLiteral("Kept on the PalmOS device")))
        << join(h.logTexts()).toStdString();
    h.runHotSync();
    expectCleanHotSync(h);
    // A charge the database holds takes nothing from the handheld: the handheld gets the database's back.
    expectBilledOnce(h, correction.chargeField && situation.merged ? correction.typed : correction.corrected);
}

INSTANTIATE_TEST_SUITE_P(Corrections, DeviceLifecycleCorrection,
                         ::testing::Combine(::testing::ValuesIn(Situations),
                                            ::testing::ValuesIn(KeyCorrections)),
                         [](const ::testing::TestParamInfo<std::tuple<Situation, KeyCorrection>>& info) {
                             return std::string(std::get<1>(info.param).name) + std::get<0>(info.param).name;
                         });

// ---- A stopped HotSync, then anything on either side: it ends as the same steps uninterrupted. Each row
// runs its steps twice, once with the first HotSync of the typed family stopped and once without, and the
// two end with the same rows and the same handheld records; a record the stopped HotSync merged and the
// handheld has not changed since is unchanged, whatever its dirty mark.

// Where the first HotSync of the typed family stops: after its first batch (the patients), in the middle
// (after the visits), after the merges, between the set's commit and its renames, or between its renames.
struct Stop {
    const char* name;
    const char* step;
};
const Stop Stops[] = {{"AtTheFirstBatch", "patients"},
                      {"InTheMiddle", "visits"},
                      {"AfterTheMerges", "charges"},
                      {"AtTheSetCommit", "committed"},
                      {"AfterThePatientsRename", "Patients in place"},
                      {"AfterTheVisitsRename", "Visits in place"}};

qint64 firstPatientRow(ScenarioHarness& h) {
    return count(h, QStringLiteral("SELECT Patient_ID FROM Patient_T WHERE Patient_Account_NV = '%1'").arg(First.account))
        .toLongLong();
}

void deleteOnDesktop(ScenarioHarness& h, bool visit, bool patient) {
    const qint64 row = firstPatientRow(h);
    h.db().exec(QStringLiteral("DELETE FROM Charge_T WHERE Visit_ID IN (SELECT Visit_ID FROM Visit_T WHERE Patient_ID = %1)")
                    .arg(row));
    if (visit)
        h.db().exec(QStringLiteral("DELETE FROM Visit_T WHERE Patient_ID = %1").arg(row));
    if (patient)
        h.db().exec(QStringLiteral("DELETE FROM Patient_T WHERE Patient_ID = %1").arg(row));
}

void deleteOnHandheld(ScenarioHarness& h, const QString& database, qint64 recordId) {
    palm::RecordAdapter::open(h.deviceDir(), database)->deleteRecordById(recordId);
}

// What happens after the first HotSync, and what it leaves on both sides. A row stops the HotSync only
// where what it changes has reached the desktop: from Stops[firstStop] on.
struct Afterwards {
    const char* name;
    std::size_t firstStop;
    std::function<void(ScenarioHarness&)> change;
    std::function<void(ScenarioHarness&)> expect;
};

const QString DeskPhone = QStringLiteral("555-0100");
const QString DeskRoom = QStringLiteral("D9");

void correctPhoneOnDesktop(ScenarioHarness& h) {
    h.db().exec(QStringLiteral("UPDATE Patient_T SET Phone_NV = '%1', Last_Update_Date_DT = %2 WHERE Patient_ID = %3")
                    .arg(DeskPhone, nowPlusAMinute())
                    .arg(firstPatientRow(h)));
}
void correctRoomOnDesktop(ScenarioHarness& h) {
    h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = '%1', Last_Update_Date_DT = %2 WHERE Patient_ID = %3")
                    .arg(DeskRoom, nowPlusAMinute())
                    .arg(firstPatientRow(h)));
}

int phonesOnHandheld(ScenarioHarness& h, const QString& phone) {
    return onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Phone; }, phone);
}

const Afterwards AfterwardsRows[] = {
    {"DesktopCorrectsPhoneAndRoom", 1,
     [](ScenarioHarness& h) {
         correctPhoneOnDesktop(h);
         correctRoomOnDesktop(h);
     },
     [](ScenarioHarness& h) {
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Phone_NV || '|' || Room_NV FROM Patient_T JOIN Visit_T USING "
                                         "(Patient_ID) WHERE Patient_Account_NV = 'NEW1'")),
                   QStringList{DeskPhone + QLatin1Char('|') + DeskRoom});
         EXPECT_EQ(phonesOnHandheld(h, DeskPhone), 1);
         EXPECT_EQ(visitsInRoom(h, DeskRoom), 1);
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
     }},
    // The handheld's change of the patient wins under the conflict rule; the visit it did not change keeps
    // the desktop's room.
    {"DesktopCorrectsRoomHandheldTypesPhoneHandheldWins", 1,
     [](ScenarioHarness& h) {
         correctRoomOnDesktop(h);
         changePatient(h, h.patients().value(0).uniqueId, [](conduit::PtPatient& p) { p.Phone = QStringLiteral("555-0199"); });
     },
     [](ScenarioHarness& h) {
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Phone_NV || '|' || Room_NV FROM Patient_T JOIN Visit_T USING "
                                         "(Patient_ID) WHERE Patient_Account_NV = 'NEW1'")),
                   QStringList{QStringLiteral("555-0199|") + DeskRoom});
         EXPECT_EQ(phonesOnHandheld(h, QStringLiteral("555-0199")), 1);
         EXPECT_EQ(visitsInRoom(h, DeskRoom), 1);
     }},
    {"DesktopDeletesTheCharge", 2, [](ScenarioHarness& h) { deleteOnDesktop(h, false, false); },
     [](ScenarioHarness& h) {
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|0"));
         EXPECT_EQ(chargesWithIcd(h, First.icd), 0);
     }},
    {"DesktopDeletesTheVisit", 1, [](ScenarioHarness& h) { deleteOnDesktop(h, true, false); },
     [](ScenarioHarness& h) {
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|0|0"));
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 0);
     }},
    {"DesktopDeletesThePatient", 0, [](ScenarioHarness& h) { deleteOnDesktop(h, true, true); },
     [](ScenarioHarness& h) {
         EXPECT_EQ(tableCounts(h), QStringLiteral("0|0|0"));
         EXPECT_EQ(patientsNamed(h, First.last), 0);
     }},
    // After a stop between the renames the phone lands on the new Patients, the room on whichever Visits
    // the handheld holds: each file is merged against what its own set held. (A charge re-coded there is
    // not compared with an uninterrupted run: a charge the handheld holds under its row's identifier takes
    // no code from the handheld, one never given back does; StopBetweenTheRenamesThenTypingOnBothHalves…)
    {"HandheldTypesPhoneAndRoomOnBothHalves", 4,
     [](ScenarioHarness& h) {
         for (const auto& p : h.patients())
             if (p.record.LastName == First.last)
                 changePatient(h, p.uniqueId, [](conduit::PtPatient& r) { r.Phone = QStringLiteral("555-0101"); });
         changeVisit(h, firstFamilysVisit(h).uniqueId, [](conduit::PtVisit& v) { v.Room = QStringLiteral("R9"); });
     },
     [](ScenarioHarness& h) {
         EXPECT_EQ(h.rows(QStringLiteral("SELECT Phone_NV || '|' || Room_NV FROM Patient_T JOIN Visit_T USING "
                                         "(Patient_ID) WHERE Patient_Account_NV = 'NEW1'")),
                   QStringList{QStringLiteral("555-0101|R9")});
         EXPECT_EQ(tableCounts(h), QStringLiteral("1|1|1"));
         EXPECT_EQ(phonesOnHandheld(h, QStringLiteral("555-0101")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("R9")), 1);
         EXPECT_EQ(h.visits().size(), 1);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 1);
     }},
    {"HandheldDeletesTheChargeAndVisit", 2,
     [](ScenarioHarness& h) {
         deleteOnHandheld(h, QStringLiteral("Charge"), h.charges().value(0).uniqueId);
         deleteOnHandheld(h, QStringLiteral("Visits"), firstFamilysVisit(h).uniqueId);
     },
     [](ScenarioHarness& h) {
         EXPECT_EQ(visitsInRoom(h, First.room), 0);
         EXPECT_EQ(chargesWithIcd(h, First.icd), 0);
     }},
};

// Both sides as text, without the identifiers: the family's rows, then the handheld's records.
QString bothSides(ScenarioHarness& h) {
    QStringList handheld;
    for (const auto& p : h.patients())
        handheld << QStringLiteral("patient ") + p.record.LastName + QLatin1Char('|') + p.record.Phone;
    for (const auto& v : h.visits())
        handheld << QStringLiteral("visit ") + v.record.Room + QLatin1Char('|') +
                        v.record.DOA.validDate().value_or(QDate()).toString(Qt::ISODate);
    for (const auto& c : h.charges())
        handheld << QStringLiteral("charge ") + c.record.CPT + QLatin1Char('|') + c.record.ICD9;
    return join(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || COALESCE(Phone_NV, '') FROM Patient_T ORDER BY 1")) +
                h.rows(QStringLiteral("SELECT COALESCE(Room_NV, '') || '|' || DOA_SD FROM Visit_T ORDER BY 1")) +
                sorted(h.rows(QStringLiteral("SELECT c.CPT_Number_NV || '|' || i.ICD_Number_NV FROM Charge_T JOIN lkCPT_T "
                                             "c USING (CPT_ID) JOIN lkICD_T i ON i.ICD_ID IN (ICD1_ID, ICD2_ID, ICD3_ID, "
                                             "ICD4_ID) WHERE i.ICD_ID <> 1"))) +
                sorted(handheld));
}

// The steps of a row: a set of this desktop's on the handheld, a family typed, a HotSync (stopped at
// `stop`, or not), what happens afterwards, two HotSyncs. Returns both sides as they end.
QString stopThenAfterwards(ScenarioHarness& h, const char* stop, const Afterwards& afterwards) {
    h.runHotSync();
    typeNewFamily(h, -1, First);
    if (stop)
        crashHotSyncAt(h, QLatin1String(stop));
    else
        h.runHotSync();
    afterwards.change(h);
    for (int run = 0; run < 2; ++run) {
        h.runHotSync();
        expectCleanHotSync(h);
        EXPECT_FALSE(h.logContains(QStringLiteral("Kept on the PalmOS device"))) << join(h.logTexts()).toStdString();
    }
    afterwards.expect(h);
    return bothSides(h);
}

std::vector<Row> stopRows() {
    static std::list<std::string> names;
    std::vector<Row> rows;
    for (const Afterwards& afterwards : AfterwardsRows) {
        for (const Stop& stop : std::span(Stops).subspan(afterwards.firstStop)) {
            names.push_back(std::string(afterwards.name) + "AfterAStop" + stop.name);
            rows.push_back({names.back().c_str(), {}, true, [&afterwards, &stop](ScenarioHarness& h) {
                                QString uninterrupted;
                                {
                                    ScenarioHarness twin;
                                    uninterrupted = stopThenAfterwards(twin, nullptr, afterwards);
                                }
                                EXPECT_EQ(stopThenAfterwards(h, stop.step, afterwards).toStdString(),
                                          uninterrupted.toStdString());
                            }});
        }
    }
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Stops, DeviceLifecycle, ::testing::ValuesIn(stopRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// ---- Edges: text the handheld cannot hold, a full disk under the database, an unreadable registry file,
// what a killed HotSync left in the device folder. ----

// Many patients typed on the handheld at once, written in one go as the handheld's file; long allergy
// notes make a transaction outgrow the database's page cache, which then writes before the commit.
void typeManyPatients(ScenarioHarness& h, int count, int allergiesLength) {
    const QString path = palm::databaseFilePath(h.deviceDir(), QStringLiteral("Patients"));
    palm::PdbFile file = palm::PdbFile::load(path);
    for (int i = 1; i <= count; ++i) {
        conduit::PtPatient p =
            ScenarioHarness::patient(-i, QStringLiteral("H%1").arg(i), QStringLiteral("Many"), QStringLiteral("Pat"));
        p.Allergies = QString(allergiesLength, QLatin1Char('a'));
        file.addRecord(p.CreatePatientDBRecord().bytes, 0, Dirty);
    }
    file.save(path);
}

// The number in a summary line ("... 12 patients synchronized ...").
int patientsSynchronizedIn(const QString& log) {
    const qsizetype end = log.indexOf(QStringLiteral(" patients synchronized"));
    if (end < 0)
        return -1;
    const qsizetype start = log.lastIndexOf(QLatin1Char(' '), end - 1);
    return log.mid(start + 1, end - start - 1).toInt();
}

// A HotSync in a child process that is killed as it starts writing the file `fileName` of the device
// folder: its temporary stays, as after a crash.
void killHotSyncWhileWriting(ScenarioHarness& h, const QString& fileName) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        palm::fileio::setWriteFault([fileName](const QString& path, qint64) {
            if (QFileInfo(path).fileName() == fileName)
                _exit(9);
            return 0;
        });
        h.runHotSync();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9)
        << "the HotSync never wrote " << fileName.toStdString();
}

QStringList temporariesIn(ScenarioHarness& h) {
    return QDir(h.deviceDir()).entryList({QStringLiteral("*.hotsync-*")}, QDir::Files | QDir::Hidden);
}

// A registry file with a damaged line, in place of the harness's own.
QString writeDamagedRegistry(ScenarioHarness& h) {
    const QString path = h.db().dir() + QStringLiteral("/damaged.reg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Windows Registry Editor Version 5.00\r\n[HKEY_CLASSES_ROOT\\Brevoro\r\n\"Database\"=\"x\"\r\n");
    file.close();
    return path;
}

// Rows as one readable text, so that a failure shows the characters, not their bytes.
std::string utf8(const QStringList& rows) {
    return rows.join(QLatin1Char('\n')).toStdString();
}

const QString NguyenLukasz = QStringLiteral("Nguy\u1EC5n-\u0141ukasz");
const QString LiAna = QStringLiteral("\u674E Ana");
const QString WardOmega = QStringLiteral("Ward \u03A9");
const QString LodzNotes = QStringLiteral("From \u0141\u00F3d\u017A");

// A desktop patient and visit whose texts hold characters the handheld cannot show go to the handheld;
// there the physician changes other fields (and one of those texts); the next HotSync keeps the desktop's
// texts and takes the changes. `patientType` 1: a patient of the second application.
void unshowableTextSurvivesAChangeOfAnotherField(ScenarioHarness& h, int patientType) {
    const qint64 patient = insertPatient(h.db(), QStringLiteral("A10007"), QStringLiteral("x"), QStringLiteral("x"),
                                         QStringLiteral("2005-01-01 00:00:00"), true, patientType);
    const qint64 visit = insertVisit(h.db(), patient, QStringLiteral("2005-03-01"), true);
    h.db().exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = '%1', First_Name_NV = '%2', Phone_NV = '555-0100' "
                               "WHERE Patient_ID = %3").arg(NguyenLukasz, LiAna).arg(patient));
    h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = '%1', Notes_NV = '%2', Medication_NV = 'none' "
                               "WHERE Visit_ID = %3").arg(WardOmega, LodzNotes).arg(visit));
    const qint64 other = insertPatient(h.db(), QStringLiteral("A10008"), QStringLiteral("Plain"), QStringLiteral("Pam"),
                                       QStringLiteral("2005-01-01 00:00:00"), true);
    h.runHotSync();
    const QString first = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << first.toStdString();
    EXPECT_EQ(first.count(QStringLiteral("cannot show some characters of patient %1 (last name, first name)").arg(patient)), 1)
        << first.toStdString();
    EXPECT_EQ(first.count(QStringLiteral("cannot show some characters of visit %1 of patient %2 (room, notes)")
                              .arg(visit).arg(patient)),
              1)
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("of patient %1 ").arg(other))) << first.toStdString();
    for (const QString& value : {QStringLiteral("Nguy"), QStringLiteral("Ana"), QStringLiteral("Ward"), QStringLiteral("From")})
        EXPECT_FALSE(first.contains(value)) << "the log shows a value: " << first.toStdString();
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Nguy?n-?ukasz")), 1);
    EXPECT_EQ(visitsInRoom(h, QStringLiteral("Ward ?")), 1);

    // On the handheld: a new phone and first name for the patient, new medication for the visit. The
    // second application's patient update takes the names, not the phone.
    const QString phone = patientType == 0 ? QStringLiteral("555-0199") : QStringLiteral("555-0100");
    for (const auto& p : h.patients())
        if (p.record.PatientID == patient)
            changePatient(h, p.uniqueId, [](conduit::PtPatient& r) {
                r.Phone = QStringLiteral("555-0199");
                r.FirstName = QStringLiteral("Anna");
            });
    changeVisit(h, h.visits()[0].uniqueId, [](conduit::PtVisit& v) { v.Medication = QStringLiteral("aspirin"); });
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(utf8(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || First_Name_NV || '|' || Phone_NV FROM "
                                         "Patient_T WHERE Patient_ID = %1").arg(patient))),
              utf8({NguyenLukasz + QStringLiteral("|Anna|") + phone}));
    EXPECT_EQ(utf8(h.rows(QStringLiteral("SELECT Room_NV || '|' || Notes_NV || '|' || Medication_NV FROM Visit_T "
                                         "WHERE Visit_ID = %1").arg(visit))),
              utf8({WardOmega + QLatin1Char('|') + LodzNotes + QStringLiteral("|aspirin")}));
    EXPECT_EQ(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || First_Name_NV FROM Patient_T WHERE Patient_ID = %1")
                         .arg(other)),
              QStringList{QStringLiteral("Plain|Pam")});
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("2"));
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Visit_T")), QStringLiteral("1"));
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Nguy?n-?ukasz")), 1);
    EXPECT_EQ(onHandheld(h.patients(), [](const conduit::PtPatient& p) { return p.Phone; }, phone), 1);
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Plain")), 1);
    EXPECT_EQ(visitsInRoom(h, QStringLiteral("Ward ?")), 1);
    EXPECT_EQ(onHandheld(h.visits(), [](const conduit::PtVisit& v) { return v.Medication; }, QStringLiteral("aspirin")), 1);
}

// ---- Text the handheld cannot hold, given back after the desktop renamed it, retyped on the handheld, or
// left alone on both sides. The handheld's typing is made here byte by byte, as the handheld application
// does it, not by the project's record code: the record is cut at its fields, one text is replaced, and the
// file is written back with the record marked changed; the file's header, AppInfo block and other records
// stay as they were.

// A record's layout as the handheld application writes it: fixed fields as their byte counts, 'T' for a
// text up to its zero byte.
const char* const PatientLayout = "4TTT21TTTT414";
const char* const VisitLayout = "441TTTTT22TTT11";
// Where the texts stand among a record's texts.
enum PatientText { LastNameText = 1, FirstNameText = 2, PhoneText = 4 };
enum VisitText { RoomText = 3, NotesText = 4 };

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}
void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(quint8(value >> (24 - 8 * i)));
}

// The physician retypes text `textIndex` of the record of `database` ("Patients" or "Visits") whose first
// four bytes hold `rowId` (its PatientID or VisitID): `retype` makes the new bytes of the old ones.
void typeOnHandheld(ScenarioHarness& h, const QString& database, qint64 rowId, int textIndex,
                    const std::function<QByteArray(const QByteArray&)>& retype) {
    QFile file(palm::databaseFilePath(h.deviceDir(), database));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << database.toStdString();
    QByteArray bytes = file.readAll();
    file.close();
    const int count = quint8(bytes[76]) << 8 | quint8(bytes[77]);
    QList<quint32> offsets;
    for (int i = 0; i < count; ++i)
        offsets << bigEndian32(bytes, 78 + 8 * i);
    offsets << quint32(bytes.size());
    const char* layout = database == QLatin1String("Patients") ? PatientLayout : VisitLayout;
    for (int i = 0; i < count; ++i) {
        const QByteArray record = bytes.mid(offsets[i], offsets[i + 1] - offsets[i]);
        if (bigEndian32(record, 0) != quint32(rowId))
            continue;
        QByteArray retyped;
        qsizetype at = 0;
        int text = 0;
        for (const char* field = layout; *field != '\0'; ++field) {
            if (*field != 'T') {
                retyped += record.mid(at, *field - '0');
                at += *field - '0';
                continue;
            }
            const qsizetype end = record.indexOf('\0', at);
            ASSERT_GE(end, at) << "a text without its zero byte";
            const QByteArray value = record.mid(at, end - at);
            retyped += (text++ == textIndex ? retype(value) : value) + QByteArray(1, '\0');
            at = end + 1;
        }
        bytes.replace(offsets[i], record.size(), retyped);
        const qsizetype attributes = 78 + 8 * i + 4;
        bytes[attributes] = char(quint8(bytes[attributes]) | Dirty);
        for (int j = i + 1; j < count; ++j)
            putBigEndian32(bytes, 78 + 8 * j, offsets[j] + quint32(retyped.size() - record.size()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return;
    }
    FAIL() << "no " << database.toStdString() << " record " << rowId;
}
// A text replaced whole (the handheld's characters are plain here).
std::function<QByteArray(const QByteArray&)> typed(const char* text) {
    return [text](const QByteArray&) { return QByteArray(text); };
}

const QString Tran = QStringLiteral("Tr\u1EA7n");                // "Tr?n" on the handheld
const QString Trinh = QStringLiteral("Tr\u1ECBnh");              // "Tr?nh"
const QString Olga = QStringLiteral("\u039F\u03BB\u03B3\u03B1"); // "????"
const QString Olympia = QStringLiteral("\u039F\u03BB\u03C5\u03BC\u03C0\u03AF\u03B1"); // "???????"
const QString LodzHeld = QStringLiteral("From ?\u00F3d?");

// A desktop patient "Trần, Ολγα" (phone 555-0100) with a visit in room 12 noted "From Łódź", sent to the
// handheld, which shows "Tr?n", "????" and "From ?ód?". `patientType` 1: a patient of the second
// application.
OnBoth sendUnshowablePatient(ScenarioHarness& h, int patientType = 0) {
    OnBoth ids;
    ids.patient = insertPatient(h.db(), QStringLiteral("A20001"), Tran, Olga,
                                QStringLiteral("2005-01-01 00:00:00"), true, patientType);
    ids.visit = insertVisit(h.db(), ids.patient, QStringLiteral("2005-03-01"), true);
    h.db().exec(
        QStringLiteral("UPDATE Patient_T SET Phone_NV = '555-0100' WHERE Patient_ID = %1").arg(ids.patient));
    h.db().exec(QStringLiteral("UPDATE Visit_T SET Room_NV = '12', Notes_NV = '%1' WHERE Visit_ID = %2")
                    .arg(LodzNotes)
                    .arg(ids.visit));
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Tr?n")), 1) << join(h.logTexts()).toStdString();
    return ids;
}

// The desktop renames the patient after the HotSync.
void renameOnDesktop(ScenarioHarness& h, qint64 patient, const QString& last, const QString& first) {
    h.db().exec(QStringLiteral(
                    "UPDATE Patient_T SET Last_Name_NV = '%1', First_Name_NV = '%2', Last_Update_Date_DT = "
                    "%3 WHERE Patient_ID = %4")
                    .arg(last, first, nowPlusAMinute())
                    .arg(patient));
}

// What each side holds of the patient and its visit after the last HotSync, which ended "OK" and named the
// patient's fields the handheld cannot show (`cannotShow`) once, never their texts: the
// database's one patient ("last|first|phone") and one visit ("room|notes"), and the handheld's one patient
// and one visit, each value once.
struct BothSides {
    QString database;
    QString databaseVisit;
    QString last, first, phone; // on the handheld
    QString room, notes;
    QString cannotShow;
};
void expectOnBothSides(ScenarioHarness& h, const OnBoth& ids, const BothSides& expected) {
    const QString log = join(h.logTexts());
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("cannot show some characters of patient %1 (%2)")
                            .arg(ids.patient)
                            .arg(expected.cannotShow)),
              1)
        << log.toStdString();
    for (const QString& entry : h.logTexts()) {
        if (!entry.contains(QStringLiteral("cannot show some characters")))
            continue;
        for (const QString& text :
             {Tran, Trinh, Olga, Olympia, QStringLiteral("Tr?n"), QStringLiteral("????")})
            EXPECT_FALSE(entry.contains(text)) << "the log shows a value: " << entry.toStdString();
    }
    EXPECT_EQ(
        utf8(h.rows(QStringLiteral("SELECT Last_Name_NV || '|' || First_Name_NV || '|' || Phone_NV FROM "
                                   "Patient_T"))),
        utf8({expected.database}));
    EXPECT_EQ(utf8(h.rows(QStringLiteral("SELECT Room_NV || '|' || Notes_NV FROM Visit_T"))),
              utf8({expected.databaseVisit}));
    const auto patients = h.patients();
    ASSERT_EQ(patients.size(), 1) << h.handheldSnapshot().toStdString();
    EXPECT_EQ(patients[0].record.PatientID, ids.patient);
    EXPECT_EQ(utf8({patients[0].record.LastName, patients[0].record.FirstName, patients[0].record.Phone}),
              utf8({expected.last, expected.first, expected.phone}));
    const auto visits = h.visits();
    ASSERT_EQ(visits.size(), 1) << h.handheldSnapshot().toStdString();
    EXPECT_EQ(visits[0].record.VisitID, ids.visit);
    EXPECT_EQ(utf8({visits[0].record.Room, visits[0].record.Notes}), utf8({expected.room, expected.notes}));
}

// The desktop renames the patient to "Trịnh, Ολυμπία" while the handheld, which shows the old name as
// "Tr?n, ????", changes the phone and the visit's room: the next HotSync keeps the desktop's new name and
// the notes left alone on both sides, and takes the handheld's phone and room. `beforeTyping` runs between
// the rename and the typing (a HotSync that stops, memories of an earlier build).
void renamedNameTheHandheldCannotHold(ScenarioHarness& h, int patientType,
                                      const std::function<void(ScenarioHarness&)>& beforeTyping = {}) {
    const OnBoth ids = sendUnshowablePatient(h, patientType);
    renameOnDesktop(h, ids.patient, Trinh, Olympia);
    if (beforeTyping)
        beforeTyping(h);
    typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, PhoneText, typed("555-0199"));
    typeOnHandheld(h, QStringLiteral("Visits"), ids.visit, RoomText, typed("14B"));
    h.runHotSync();
    // The second application's patient takes the handheld's names, never its phone.
    const QString phone = patientType == 0 ? QStringLiteral("555-0199") : QStringLiteral("555-0100");
    expectOnBothSides(h, ids,
                      {Trinh + QLatin1Char('|') + Olympia + QLatin1Char('|') + phone,
                       QStringLiteral("14B|") + LodzNotes, QStringLiteral("Tr?nh"), QStringLiteral("???????"),
                       phone, QStringLiteral("14B"), LodzHeld, QStringLiteral("last name, first name")});
}

// The desktop renames the patient "Trịnh"; `between` runs (a HotSync that stops, an upgrade); the
// handheld, which still shows "Tr?n, ????", changes the phone and adds " Mai" to the first name. The next
// HotSync keeps the desktop's new last name and takes the phone and the first name the handheld changed,
// its "????" the desktop's "Ολγα" again: what the set the handheld holds gave it is known, never what a
// stopped HotSync would have given it ("Tr?nh", whose "Tr?n" would read as a last name shortened to
// "Trịn").
void renamedThenTypedOnTheHandheld(ScenarioHarness& h,
                                   const std::function<void(ScenarioHarness&, const OnBoth&)>& between) {
    const OnBoth ids = sendUnshowablePatient(h);
    renameOnDesktop(h, ids.patient, Trinh, Olga);
    between(h, ids);
    typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, PhoneText, typed("555-0199"));
    typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, FirstNameText,
                   [](const QByteArray& shown) { return shown + " Mai"; });
    h.runHotSync();
    expectOnBothSides(h, ids,
                      {Trinh + QLatin1Char('|') + Olga + QStringLiteral(" Mai|555-0199"),
                       QStringLiteral("12|") + LodzNotes, QStringLiteral("Tr?nh"), QStringLiteral("???? Mai"),
                       QStringLiteral("555-0199"), QStringLiteral("12"), LodzHeld,
                       QStringLiteral("last name, first name")});
}
void renamedAcrossAStoppedHotSync(ScenarioHarness& h, const QString& step) {
    renamedThenTypedOnTheHandheld(h, [step](ScenarioHarness& s, const OnBoth&) { crashHotSyncAt(s, step); });
}

// The database as the build before left it after sending the patient: no texts with the origin rows, but
// tables of their own holding what the set gave of the patient's names and the visit's notes.
void sentTextsOfTheBuildBefore(ScenarioHarness& h, const OnBoth& ids) {
    const QStringList set = h.rows(QStringLiteral("SELECT HotSync_User_NV || '|' || Handheld_Identity_NV "
                                                  "FROM HotSync_Origin_T WHERE Handheld_DB_NV = "
                                                  "'Patients' AND Row_ID = %1")
                                       .arg(ids.patient));
    ASSERT_EQ(set.size(), 1);
    const QString user = set[0].section(QLatin1Char('|'), 0, 0);
    const QString token = set[0].section(QLatin1Char('|'), 1);
    h.db().exec(QStringLiteral("ALTER TABLE HotSync_Origin_T DROP COLUMN Given_Texts_NV"));
    h.db().exec(QStringLiteral(
        "CREATE TABLE HotSync_Sent_Set_T (HotSync_User_NV TEXT NOT NULL, Set_Token_NV TEXT NOT "
        "NULL, PRIMARY KEY (HotSync_User_NV, Set_Token_NV))"));
    h.db().exec(QStringLiteral("CREATE TABLE HotSync_Sent_Text_T (HotSync_User_NV TEXT NOT NULL, "
                               "Set_Token_NV TEXT NOT NULL, Handheld_DB_NV "
                               "TEXT NOT NULL, Row_ID INTEGER NOT NULL, Column_NV TEXT NOT NULL, "
                               "Sent_Text_NV TEXT NOT NULL, PRIMARY KEY "
                               "(HotSync_User_NV, Set_Token_NV, Handheld_DB_NV, Row_ID, Column_NV))"));
    h.db().exec(QStringLiteral("INSERT INTO HotSync_Sent_Set_T VALUES ('%1', '%2')").arg(user, token));
    for (const auto& [database, row, column, text] :
         {std::tuple{"Patients", ids.patient, "Last_Name_NV", Tran},
          std::tuple{"Patients", ids.patient, "First_Name_NV", Olga},
          std::tuple{"Visits", ids.visit, "Notes_NV", LodzNotes}})
        h.db().exec(
            QStringLiteral("INSERT INTO HotSync_Sent_Text_T VALUES ('%1', '%2', '%3', %4, '%5', '%6')")
                .arg(user, token, QLatin1String(database))
                .arg(row)
                .arg(QLatin1String(column), text));
}

// 600 patients typed on the handheld; a HotSync whose files may not grow beyond `limit` bytes: the log
// names the disk's failure in the engine's words and counts only the patients kept; the next HotSync
// brings the rest.
void diskFullWhileThePatientsAreMerged(ScenarioHarness& h, int allergiesLength, rlim_t limit) {
    h.runHotSync(); // the conduit's own tables are made
    h.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    typeManyPatients(h, 600, allergiesLength);
    const QByteArray files = mainFiles(h);
    // One transaction for all of them, wherever the clock stands, so the disk fails at the same write
    // on every run.
    const conduit::WriteBatch::Limits before = conduit::WriteBatch::defaultLimits();
    conduit::WriteBatch::defaultLimits().milliseconds = 3600 * 1000;
    const QString log = hotSyncOnAFullDisk(h, limit);
    conduit::WriteBatch::defaultLimits() = before;
    const int kept = count(h, QStringLiteral("SELECT COUNT(*) FROM Patient_T")).toInt();
    EXPECT_LT(kept, 600) << "the disk was never full: " << log.toStdString();
    EXPECT_EQ(mainFiles(h), files);
    EXPECT_FALSE(log.contains(QStringLiteral("Cannot rollback"), Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("no such savepoint"), Qt::CaseInsensitive)) << log.toStdString();
    // The engine's own words: "database or disk is full" on a full disk, "disk I/O error" where a file
    // may grow no further (the limit here).
    EXPECT_TRUE(log.contains(QStringLiteral("database or disk is full"), Qt::CaseInsensitive) ||
                log.contains(QStringLiteral("disk I/O error"), Qt::CaseInsensitive))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("] OK "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("RUN FAILED")));
    EXPECT_EQ(patientsSynchronizedIn(log), kept) << log.toStdString();
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    EXPECT_EQ(patientsSynchronizedIn(h.summaryLine()), 600) << h.summaryLine().toStdString();
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("600"));
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(DISTINCT Patient_Account_NV) FROM Patient_T")),
              QStringLiteral("600"));
    EXPECT_EQ(patientsNamed(h, QStringLiteral("Many")), 600);
}

const Row EdgeRows[] = {
    {"DesktopTextTheHandheldCannotShowSurvivesAChangeOfAnotherField",
     {},
     true,
     [](ScenarioHarness& h) { unshowableTextSurvivesAChangeOfAnotherField(h, 0); }},
    {"SecondApplicationsTextTheHandheldCannotShowSurvivesAChangeOfAnotherField",
     {},
     true,
     [](ScenarioHarness& h) { unshowableTextSurvivesAChangeOfAnotherField(h, 1); }},
    {"RenamedNameTheHandheldCannotHoldWhileTheHandheldChangesThePhone",
     {},
     true,
     [](ScenarioHarness& h) { renamedNameTheHandheldCannotHold(h, 0); }},
    {"SecondApplicationsRenamedNameTheHandheldCannotHold",
     {},
     true,
     [](ScenarioHarness& h) { renamedNameTheHandheldCannotHold(h, 1); }},
    // The handheld's set was written by a build that remembered nothing of what it gave: the desktop's
    // value stands for it, and a '?' is not stored over a name the desktop changed since.
    {"RenamedNameTheHandheldCannotHoldOnASetOfAnEarlierBuild",
     {},
     true,
     [](ScenarioHarness& h) {
         renamedNameTheHandheldCannotHold(h, 0, [](ScenarioHarness& s) {
             s.db().exec(QStringLiteral("UPDATE HotSync_Origin_T SET Given_Texts_NV = ''"));
         });
     }},
    // The HotSync that sends the new name stops before its commit, or after it and before its files are in
    // place; the handheld, typed on, still holds the old name, and what the set it holds gave it is known
    // again, never what the stopped HotSync would have given it.
    {"RenamedNameTheHandheldCannotHoldAfterAStopBeforeTheCommit",
     {},
     true,
     [](ScenarioHarness& h) { renamedAcrossAStoppedHotSync(h, QStringLiteral("note written")); }},
    {"RenamedNameTheHandheldCannotHoldAfterAStopBetweenCommitAndRenames",
     {},
     true,
     [](ScenarioHarness& h) { renamedAcrossAStoppedHotSync(h, QStringLiteral("committed")); }},
    // A database of the build that kept what each set gave in tables of their own: at its first HotSync
    // with this build what the handheld holds is still known, and those tables are gone.
    {"RenamedNameTheHandheldCannotHoldRememberedByTheBuildBefore",
     {},
     true,
     [](ScenarioHarness& h) {
         renamedThenTypedOnTheHandheld(h, sentTextsOfTheBuildBefore);
         EXPECT_ANY_THROW(h.rows(QStringLiteral("SELECT COUNT(*) FROM HotSync_Sent_Set_T")));
         EXPECT_ANY_THROW(h.rows(QStringLiteral("SELECT COUNT(*) FROM HotSync_Sent_Text_T")));
     }},
    // What the physician really changes on the handheld wins as the conflict rule says, over the desktop's
    // rename too; a '?' the handheld left of a character it could not show is that character again.
    {"NameTheHandheldCannotHoldRetypedThere",
     {},
     true,
     [](ScenarioHarness& h) {
         const OnBoth ids = sendUnshowablePatient(h);
         renameOnDesktop(h, ids.patient, Trinh, Olga);
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, LastNameText, typed("Tran"));
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, FirstNameText,
                        [](const QByteArray& shown) { return shown + " Mai"; });
         typeOnHandheld(h, QStringLiteral("Visits"), ids.visit, NotesText,
                        [](const QByteArray& shown) { return shown + ", 2 weeks?"; });
         h.runHotSync();
         expectOnBothSides(h, ids,
                           {QStringLiteral("Tran|") + Olga + QStringLiteral(" Mai|555-0100"),
                            QStringLiteral("12|") + LodzNotes + QStringLiteral(", 2 weeks?"),
                            QStringLiteral("Tran"), QStringLiteral("???? Mai"), QStringLiteral("555-0100"),
                            QStringLiteral("12"), LodzHeld + QStringLiteral(", 2 weeks?"),
                            QStringLiteral("first name")});
     }},
    // A record the HotSync keeps on the handheld as it was (its new last name is too long for the database)
    // still holds what the set before gave it, and so does its visit, carried back with it: once the name is
    // corrected, the first name and the notes it gives back unchanged keep the desktop's texts.
    {"RecordKeptOnTheHandheldHoldsWhatItWasGivenUntilCorrected",
     {},
     true,
     [](ScenarioHarness& h) {
         const OnBoth ids = sendUnshowablePatient(h);
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, LastNameText,
                        [](const QByteArray&) { return LongName.toLatin1(); });
         renameOnDesktop(h, ids.patient, Tran, Olympia);
         h.runHotSync();
         EXPECT_FALSE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_TRUE(
             h.logContains(QStringLiteral("Kept on the PalmOS device for the next HotSync: Patients record")))
             << join(h.logTexts()).toStdString();
         EXPECT_EQ(patientsNamed(h, LongName), 1);
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, LastNameText, typed("Tran"));
         typeOnHandheld(h, QStringLiteral("Visits"), ids.visit, RoomText, typed("14B"));
         h.runHotSync();
         expectOnBothSides(h, ids,
                           {QStringLiteral("Tran|") + Olympia + QStringLiteral("|555-0100"),
                            QStringLiteral("14B|") + LodzNotes, QStringLiteral("Tran"),
                            QStringLiteral("???????"), QStringLiteral("555-0100"), QStringLiteral("14B"),
                            LodzHeld, QStringLiteral("first name")});
     }},
    // The record kept is its visit as its merge left it: the desktop's new notes, "From Łęczyca", which the
    // handheld shows as "From ??czyca". What the set before gave it ("From Łódź") is no longer what it
    // holds: given back unchanged, the notes stay the desktop's, never a mix of the two.
    {"RecordKeptOnTheHandheldWithTheDesktopsNewTextGivesItBackUnchanged",
     {},
     true,
     [](ScenarioHarness& h) {
         const QString leczyca = QStringLiteral("From \u0141\u0119czyca");
         const OnBoth ids = sendUnshowablePatient(h);
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, LastNameText,
                        [](const QByteArray&) { return LongName.toLatin1(); });
         h.db().exec(QStringLiteral(
                         "UPDATE Visit_T SET Notes_NV = '%1', Last_Update_Date_DT = %2 WHERE Visit_ID = %3")
                         .arg(leczyca, nowPlusAMinute())
                         .arg(ids.visit));
         h.runHotSync();
         EXPECT_TRUE(
             h.logContains(QStringLiteral("Kept on the PalmOS device for the next HotSync: Patients record")))
             << join(h.logTexts()).toStdString();
         ASSERT_EQ(h.visits().size(), 1);
         EXPECT_EQ(h.visits()[0].record.Notes, QStringLiteral("From ??czyca"));
         typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, LastNameText, typed("Tran"));
         typeOnHandheld(h, QStringLiteral("Visits"), ids.visit, RoomText, typed("14B"));
         h.runHotSync();
         expectOnBothSides(h, ids,
                           {QStringLiteral("Tran|") + Olga + QStringLiteral("|555-0100"),
                            QStringLiteral("14B|") + leczyca, QStringLiteral("Tran"), QStringLiteral("????"),
                            QStringLiteral("555-0100"), QStringLiteral("14B"), QStringLiteral("From ??czyca"),
                            QStringLiteral("first name")});
     }},
    // Left alone on both sides, across two HotSyncs in which the handheld changes other fields.
    {"TextTheHandheldCannotHoldLeftAloneOnBothSides",
     {},
     true,
     [](ScenarioHarness& h) {
         const OnBoth ids = sendUnshowablePatient(h);
         for (const char* phone : {"555-0199", "555-0142"}) {
             typeOnHandheld(h, QStringLiteral("Patients"), ids.patient, PhoneText, typed(phone));
             h.runHotSync();
         }
         typeOnHandheld(h, QStringLiteral("Visits"), ids.visit, RoomText, typed("14B"));
         h.runHotSync();
         expectOnBothSides(h, ids,
                           {Tran + QLatin1Char('|') + Olga + QStringLiteral("|555-0142"),
                            QStringLiteral("14B|") + LodzNotes, QStringLiteral("Tr?n"),
                            QStringLiteral("????"), QStringLiteral("555-0142"), QStringLiteral("14B"),
                            LodzHeld, QStringLiteral("last name, first name")});
     }},
    {"DamagedRegistryFileIsNamedInTheLog",
     {},
     true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         const QString good = registry::Registry::instance().path();
         const QString damaged = writeDamagedRegistry(h);
         registry::Registry::instance().setPath(damaged);
         const QString database = h.databaseSnapshot();
         const QByteArray files = mainFiles(h);
         h.runHotSync();
         const QString log = join(h.logTexts());
         EXPECT_TRUE(log.contains(QStringLiteral("The settings file cannot be read:\r\n\r\n%1, line 2: a key line must end "
                                                 "with ']'").arg(damaged)))
             << log.toStdString();
         EXPECT_FALSE(log.contains(QStringLiteral("No database file is configured"))) << log.toStdString();
         EXPECT_TRUE(h.lastRunFailed());
         EXPECT_EQ(h.databaseSnapshot(), database);
         EXPECT_EQ(mainFiles(h), files);
         // A missing file is named with its reason.
         registry::Registry::instance().setPath(damaged + QStringLiteral(".gone"));
         h.runHotSync();
         EXPECT_TRUE(h.logContains(QStringLiteral("The settings file cannot be read:\r\n\r\n%1.gone: the settings file "
                                                  "does not exist").arg(damaged)))
             << join(h.logTexts()).toStdString();
         registry::Registry::instance().setPath(good);
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
     }},
    {"TemporariesOfKilledHotSyncsGoAtTheNext",
     {},
     true,
     [](ScenarioHarness& h) {
         typeNewFamily(h, -1, First);
         // A file of the physician's own that only looks alike stays.
         QFile own(QDir(h.deviceDir()).filePath(QStringLiteral("Patients.pdb.backup")));
         own.open(QIODevice::WriteOnly);
         own.write("mine");
         own.close();
         // Each HotSync killed while it writes a file; the one after it, killed elsewhere, first takes away
         // what the one before left.
         for (const QString& file : {QStringLiteral("set-replacement.note"), QStringLiteral("EMIcd9_Zvek.pdb"),
                                     QStringLiteral("Preference.pdb")}) {
             killHotSyncWhileWriting(h, file);
             const QStringList left = temporariesIn(h);
             EXPECT_TRUE(left.size() == 1 && left[0].startsWith(file + QStringLiteral(".hotsync-")))
                 << file.toStdString() << ": " << left.join(QLatin1Char(' ')).toStdString();
         }
         h.runHotSync();
         EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
         EXPECT_TRUE(h.logContains(QStringLiteral("Removed what an interrupted HotSync left"))) << join(h.logTexts()).toStdString();
         EXPECT_EQ(temporariesIn(h), QStringList{});
         EXPECT_TRUE(QFileInfo::exists(QDir(h.deviceDir()).filePath(QStringLiteral("Patients.pdb.backup"))));
         EXPECT_TRUE(QDir(h.deviceDir()).entryList({QStringLiteral("*.next"), QStringLiteral("*.note")}).isEmpty());
         expectFamilyOnceInDatabase(h, First);
         EXPECT_EQ(patientsNamed(h, QStringLiteral("First")), 1);
         EXPECT_EQ(visitsInRoom(h, QStringLiteral("402")), 1);
         EXPECT_EQ(chargesWithIcd(h, QStringLiteral("008.45")), 1);
     }},
    // The disk refuses the commit of a transaction of small records...
    {"DiskFullWhileTheHandheldsPatientsAreMerged",
     {},
     true,
     [](ScenarioHarness& h) { diskFullWhileThePatientsAreMerged(h, 0, 64 * 1024); }},
    // ... or a write in the middle of a record's merge, when the transaction outgrew the page cache.
    {"DiskFullInTheMiddleOfAPatientsMerge",
     {},
     true,
     [](ScenarioHarness& h) { diskFullWhileThePatientsAreMerged(h, 6000, 1024 * 1024); }},
};
INSTANTIATE_TEST_SUITE_P(Edges, DeviceLifecycle, ::testing::ValuesIn(EdgeRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro::test::merge
