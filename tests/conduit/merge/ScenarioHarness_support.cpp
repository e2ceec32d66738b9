/*
 * Runs whole HotSyncs between a fixture database and a handheld in a temporary folder. The
 * constructor prepares the registry, the user, the handheld databases and a preference record. A
 * test then adds records or desktop rows and calls runHotSync(), which passes a fresh context to
 * CNotify and keeps the log and the result for the log methods. Snapshots turn either side into
 * one text, so a test can compare the state before and after a run.
 */
#include "ScenarioHarness_support.h"

#include "conduit/sync/CNotify.h"
#include "handheld/BrevoroPrefs.h"
#include "handheld/PreferenceRecords.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/SyncContext.h"
#include "platform/registry/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace brevoro::test::merge {

namespace {
// The constructor creates these databases, empty, for each harness.
const QStringList ApplicationDatabases{QStringLiteral("Patients"), QStringLiteral("Visits"),
                                       QStringLiteral("Charge"), QStringLiteral("Preference")};
// The last two are not created by the constructor, so a snapshot may list them as "none".
// Preference is not part of the snapshot.
const QStringList SnapshotDatabases{QStringLiteral("Patients"), QStringLiteral("Visits"),
                                    QStringLiteral("Charge"), QStringLiteral("EMIcd9_Zvek"),
                                    QStringLiteral("FavCPT_Codes_Zvek")};

// Record appears only in the return type, so callers must name it, while Parse is deduced. The
// unique id, category and attributes are kept beside the parsed record so that tests can check
// them too.
template <typename Record, typename Parse>
QList<HandheldRecord<Record>> readAll(const QList<palm::PalmRecord>& records, Parse parse) {
    QList<HandheldRecord<Record>> out;
    for (const palm::PalmRecord& r : records)
        out.append({r.uniqueId, r.category, r.attributes, parse(r.data).record});
    return out;
}
} // namespace

ScenarioHarness::ScenarioHarness(const QStringList& registryExtras, bool upgraded)
    : m_db(FixtureDb::WithCodes, upgraded), m_previousRegistry(registry::Registry::instance().path()) {
    const QString registryPath = m_db.writeRegistry();
    // The extra lines are appended, so they belong to whichever key stands last in the written
    // file. The file object ends with this block, which closes the file before the registry is
    // pointed at it.
    if (!registryExtras.isEmpty()) {
        QFile file(registryPath);
        file.open(QIODevice::Append);
        file.write((registryExtras.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    registry::Registry::instance().setPath(registryPath);
    m_user = palm::UserManager(m_palm.path()).addUser(UserName);
    // The returned adapter is dropped at once. Later calls open the database again by name.
    for (const QString& name : ApplicationDatabases)
        palm::RecordAdapter::create(m_user.deviceDir(), name, QStringLiteral("Zvek"));
    palm::AppPreferences(m_user.deviceDir()).store(QStringLiteral("Zvek"), 3, QByteArray(31, '\0'));
    // This PC made the handheld's last HotSync, so a handheld with patients is accepted.
    conduit::BrevoroPrefs pc;
    pc.FieldName = QStringLiteral("Last Sync PC ID");
    // The identifier comes from the same folder that runHotSync() gives the SyncContext, so both
    // stand for one PC. Another folder here could make the handheld look like one last synced
    // elsewhere.
    pc.FieldValue = conduit::prefs::pcIdentifierText(palm::pcIdentifier(m_palm.path()));
    addRaw(QStringLiteral("Preference"), pc.CreatePrefDBRecord().bytes, 0, 0);
}

ScenarioHarness::~ScenarioHarness() {
    // Later tests in this process share the registry object, so it must not stay on this harness's
    // file.
    registry::Registry::instance().setPath(m_previousRegistry);
}

// Each call opens a new adapter that the caller owns, so a read after a HotSync does not go
// through one opened before it.
std::unique_ptr<palm::RecordAdapter> ScenarioHarness::open(const QString& database) const {
    return palm::RecordAdapter::open(m_user.deviceDir(), database);
}

// Each call stores a further Preference record and does not replace an earlier one, so call it
// once per harness.
void ScenarioHarness::setLastHotSync(const QDateTime& time) const {
    conduit::BrevoroPrefs pref;
    pref.FieldName = QStringLiteral("LastHotSyncDate");
    pref.FieldValue = conduit::prefs::lastHotSyncText(time);
    addRaw(QStringLiteral("Preference"), pref.CreatePrefDBRecord().bytes, 0, 0);
}

// Category comes before attributes here, but MergeFixture's stage methods take attributes first.
// Both are qint32, so a swapped pair compiles without complaint.
qint64 ScenarioHarness::addRaw(const QString& database, const QByteArray& data, qint32 category,
                               qint32 attributes) const {
    qint64 id = 0;
    // The temporary adapter is destroyed at the end of this statement, so it is not held open when
    // a HotSync starts.
    open(database)->storeRecord(id, category, attributes, data);
    return id;
}

qint64 ScenarioHarness::addPatient(const conduit::PtPatient& patient, qint32 category,
                                   qint32 attributes) const {
    return addRaw(QStringLiteral("Patients"), patient.CreatePatientDBRecord().bytes, category, attributes);
}

qint64 ScenarioHarness::addVisit(const conduit::PtVisit& visit, qint32 category, qint32 attributes) const {
    return addRaw(QStringLiteral("Visits"), visit.CreateVisitDBRecord().bytes, category, attributes);
}

qint64 ScenarioHarness::addCharge(const conduit::PtCharge& charge, qint32 category, qint32 attributes) const {
    return addRaw(QStringLiteral("Charge"), charge.CreateChargeDBRecord().bytes, category, attributes);
}

// Records come in index order and without a filter, so a caller that cares about deleted ones must
// look at the attributes.
QList<palm::PalmRecord> ScenarioHarness::records(const QString& database) const {
    auto adapter = open(database);
    QList<palm::PalmRecord> out;
    for (qint32 i = 0; i < adapter->countRecords(); ++i)
        out << adapter->readRecordAtIndex(i);
    return out;
}

QList<HandheldRecord<conduit::PtPatient>> ScenarioHarness::patients() const {
    return readAll<conduit::PtPatient>(records(QStringLiteral("Patients")),
                                       &conduit::PtPatient::ParsePatient);
}

QList<HandheldRecord<conduit::PtVisit>> ScenarioHarness::visits() const {
    return readAll<conduit::PtVisit>(records(QStringLiteral("Visits")), &conduit::PtVisit::ParseVisit);
}

QList<HandheldRecord<conduit::PtCharge>> ScenarioHarness::charges() const {
    return readAll<conduit::PtCharge>(records(QStringLiteral("Charge")), &conduit::PtCharge::ParseCharge);
}

QByteArray ScenarioHarness::fileBytes(const QString& database) const {
    QFile file(palm::databaseFilePath(m_user.deviceDir(), database));
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString ScenarioHarness::handheldSnapshot() const {
    QStringList out;
    for (const QString& database : SnapshotDatabases) {
        // The file is checked first because records() would try to open it. A missing database
        // becomes a line of its own, so its creation by a HotSync shows up as a difference.
        if (!QFile::exists(palm::databaseFilePath(m_user.deviceDir(), database))) {
            out << database + QStringLiteral(": none");
            continue;
        }
        out << database + QLatin1Char(':');
        // The data is written as hex so that each byte counts in a comparison. A record with id 5,
        // category 0, attributes 64 and the bytes 01 FF becomes "  5 c0 a64 01ff".
        for (const palm::PalmRecord& r : records(database))
            out << QStringLiteral("  %1 c%2 a%3 %4")
                       .arg(r.uniqueId)
                       .arg(r.category)
                       .arg(r.attributes)
                       .arg(QString::fromLatin1(r.data.toHex()));
    }
    return out.join(QLatin1Char('\n'));
}

// Each run gets its own context, so its log starts anew and the kept log is replaced, not
// extended.
QList<palm::LogEntry> ScenarioHarness::runHotSync(qint32 action) {
    palm::SyncContext context(m_user, action, m_palm.path());
    conduit::CNotify notify(&context);
    // BeginProcess() returns true when the run failed, so the value is stored without negation.
    m_lastRunFailed = notify.BeginProcess();
    // The context ends with this method, so its entries are kept in a member for the log methods.
    m_lastLog = context.log().entries();
    return m_lastLog;
}

QStringList ScenarioHarness::logTexts() const {
    QStringList out;
    for (const palm::LogEntry& entry : m_lastLog)
        out << QStringLiteral("[%1] %2").arg(entry.activity).arg(entry.text);
    return out;
}

bool ScenarioHarness::logContains(const QString& piece) const {
    for (const palm::LogEntry& entry : m_lastLog)
        if (entry.text.contains(piece))
            return true;
    return false;
}

// Returns the first entry with these words, or a null string when the last run logged none.
QString ScenarioHarness::summaryLine() const {
    for (const palm::LogEntry& entry : m_lastLog)
        if (entry.text.contains(QStringLiteral("patients synchronized")))
            return entry.text;
    return {};
}

QStringList ScenarioHarness::rows(const QString& sql) const {
    return m_db.rows(sql);
}

QString ScenarioHarness::databaseSnapshot() const {
    QStringList out;
    // The fixed order of tables keeps two snapshots comparable line by line.
    for (const QString& table :
         {QStringLiteral("Patient_T"), QStringLiteral("Visit_T"), QStringLiteral("Charge_T"),
          QStringLiteral("lkCPT_T"), QStringLiteral("lkICD_T"), QStringLiteral("lkPalmCPT_T"),
          QStringLiteral("lkPalmEM_T"), QStringLiteral("lkModifier_T"), QStringLiteral("Prefs_T")}) {
        out << table + QLatin1Char(':');
        // Every HotSync raises Prefs_T's count of HotSyncs; the rest of that row is what it must keep.
        const QString columns = table == QLatin1String("Prefs_T")
                                    ? QStringLiteral("Refresh_Status_BT, Synch_Suppress_BT, Archive_Records_BT, "
                                                     "Archive_Rec_Color_IN, To_HH_Color_IN, CPT_Speciality_DB_NV, "
                                                     "ICD_Speciality_DB_NV")
                                    : QStringLiteral("*");
        try {
            // Both arguments go in with one arg() call, and the number decides the place: %1 is
            // the table and %2 the columns, although %2 stands first. Sorting by the first column
            // keeps the rows in a steady order.
            out << rows(QStringLiteral("SELECT %2 FROM %1 ORDER BY 1").arg(table, columns));
        } catch (const std::exception&) {
            // A failed query is noted as a line, so a schema without one of these tables still
            // gives a full snapshot.
            out << QStringLiteral("  (no such table)");
        }
    }
    return out.join(QLatin1Char('\n'));
}

conduit::PtPatient ScenarioHarness::patient(qint64 id, const QString& account, const QString& last,
                                            const QString& first) {
    conduit::PtPatient p;
    p.PatientID = id;
    p.PatientAccount = account;
    p.LastName = last;
    p.FirstName = first;
    // insertPatient() writes 'M', so a handheld patient built here differs in gender from a
    // desktop row with the same name.
    p.Gender = QStringLiteral("F");
    return p;
}

conduit::PtVisit ScenarioHarness::visit(qint64 id, qint64 patientId, const QDate& admitted) {
    conduit::PtVisit v;
    v.VisitID = id;
    v.PatientID = patientId;
    // The date goes through SetWithPCDate(), which takes the QDate as the desktop uses it. The
    // fixed room "12" differs from the '7' that insertVisit() writes, which tells the two sides
    // apart.
    v.DOA.SetWithPCDate(admitted);
    v.Room = QStringLiteral("12");
    return v;
}

conduit::PtCharge ScenarioHarness::charge(qint64 id, qint64 visitId, const QString& cpt, const QString& icd,
                                          const QDate& date) {
    // Only these five fields are set. A test that needs other fields sets them on the returned
    // record before adding it.
    conduit::PtCharge c;
    c.ChargeID = id;
    c.VisitID = visitId;
    c.CPT = cpt;
    c.ICD9 = icd;
    c.ProcedureDate.SetWithPCDate(date);
    return c;
}

qint64 insertPatient(const FixtureDb& db, const QString& account, const QString& last, const QString& first,
                     const QString& lastUpdate, bool addToPalm, int patientType, bool inactive) {
    // Values are bound by position in the SQL's order, where Inactive_BT comes before
    // Patient_Type_ID. The function takes those two the other way round, so the list below must
    // not follow the parameters.
    return db.insert(QStringLiteral("INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                                    "Gender_CH, Physician_ID, Last_Update_Date_DT, Add_To_Palm_BT, "
                                    "Inactive_BT, Patient_Type_ID) VALUES (?, ?, ?, 'M', 0, ?, ?, ?, ?)"),
                     {account, last, first, lastUpdate, addToPalm ? 1 : 0, inactive ? 1 : 0, patientType});
}

qint64 insertVisit(const FixtureDb& db, qint64 patientId, const QString& doa, bool addToPalm,
                   const QString& lastUpdate) {
    // Room '7' is fixed in the SQL, so four values fill the four question marks.
    return db.insert(QStringLiteral("INSERT INTO Visit_T (Patient_ID, DOA_SD, Room_NV, Last_Update_Date_DT, "
                                    "Add_To_Palm_BT) VALUES (?, ?, '7', ?, ?)"),
                     {patientId, doa, lastUpdate, addToPalm ? 1 : 0});
}

qint64 insertCharge(const FixtureDb& db, qint64 visitId, qint64 cptId, qint64 icd1, qint64 icd2, qint64 icd3,
                    qint64 icd4, const QString& date) {
    // The modifier is fixed at 1 and the status at 0. The date must come without a time, since one
    // is added for the last update: "2005-03-10" is stored as such for the procedure and as
    // "2005-03-10 00:00:00" for the update.
    return db.insert(QStringLiteral("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
                                    "ICD3_ID, ICD4_ID, Procedure_Date_SD, Charging_Physician_NV, "
                                    "Responsibility_NV, Attending_NV, Record_Status_IN, Last_Update_Date_DT) "
                                    "VALUES (?, ?, 1, ?, ?, ?, ?, ?, 'Dr Harness', '', '', 0, ?)"),
                     {visitId, cptId, icd1, icd2, icd3, icd4, date, date + QStringLiteral(" 00:00:00")});
}

// Stands for an edit made on the handheld between two HotSyncs. There must be at least one visit,
// because first() may not be called on an empty list.
void retypeFirstVisitRoom(const ScenarioHarness& h, const QString& room) {
    palm::PalmRecord record = h.records(QStringLiteral("Visits")).first();
    // The stored record is parsed and encoded again with a new room, so the other parsed fields
    // keep their values.
    conduit::PtVisit fixed = conduit::PtVisit::ParseVisit(record.data).record;
    fixed.Room = room;
    // Passing the existing id rewrites that record instead of adding one. Its category is kept,
    // but its attributes are replaced by Dirty alone, which marks it as changed for the next run.
    palm::RecordAdapter::open(h.deviceDir(), QStringLiteral("Visits"))
        ->storeRecord(record.uniqueId, record.category, palm::recattr::Dirty, fixed.CreateVisitDBRecord().bytes);
}

} // namespace brevoro::test::merge
