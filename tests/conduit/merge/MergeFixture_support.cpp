/*
 * Builds a desktop database and a handheld in temporary storage, so that a test can call one merge
 * on its own. The stage methods encode a record, store it on the handheld and read it back, and
 * context() gathers the fixture's members for the merge. Afterwards the other methods read the
 * handheld, the database and the log again, so they show what the merge left behind.
 */
#include "MergeFixture_support.h"

#include "conduit/merge/RecordOrigin.h"

#include <stdexcept>

namespace brevoro::test::merge {

MergeFixture::MergeFixture()
    : db(FixtureDb::WithCodes), de(QStringLiteral("merge-fixture")),
      userInfo(palm::UserManager::userIdForName(UserName), UserName, 0) {
    // The user comes first: the sync context is built on it, and its device folder is where the
    // three handheld databases are created.
    user = palm::UserManager(palmFolder.path()).addUser(UserName);
    sync = std::make_unique<palm::SyncContext>(user, 0, palmFolder.path());
    // Both adapters are built on *sync, so the context must exist before them.
    system = std::make_unique<palm::SystemAdapter>(*sync);
    dbQuery = std::make_unique<palm::DbQuery>(*sync);
    patients =
        palm::RecordAdapter::create(user.deviceDir(), QStringLiteral("Patients"), QStringLiteral("Zvek"));
    visits = palm::RecordAdapter::create(user.deviceDir(), QStringLiteral("Visits"), QStringLiteral("Zvek"));
    charges = palm::RecordAdapter::create(user.deviceDir(), QStringLiteral("Charge"), QStringLiteral("Zvek"));
    de.dbconnBrevoro().open(db.path());
    globals.reset(SyncTime);
    // Set after reset(), so that the fixture's own value is the one that stands.
    globals.lastHotSync = LastHotSync;
    // The pass makes the conduit's own tables before it merges anything.
    conduit::origin::ensureTable(de.dbconnBrevoro());
}

MergeFixture::~MergeFixture() = default;

conduit::MergeContext MergeFixture::context() {
    // The values go by position and the three record adapters have one type, so swapping two of
    // them would compile and send records to the wrong database.
    return {de, *system, *dbQuery, *patients, *visits, *charges, userInfo, globals, state};
}

palm::PalmRecord MergeFixture::stageRaw(palm::RecordAdapter& adapter, const QByteArray& data,
                                        qint32 attributes, qint32 category) {
    // storeRecord() takes the id by reference. It starts at 0 for a new record, and the id it then
    // holds is used to read the record back with its stored attributes.
    qint64 id = 0;
    adapter.storeRecord(id, category, attributes, data);
    return adapter.readRecordById(id);
}

palm::PalmRecord MergeFixture::stagePatient(const conduit::PtPatient& patient, qint32 attributes,
                                            qint32 category) {
    return stageRaw(*patients, patient.CreatePatientDBRecord().bytes, attributes, category);
}

palm::PalmRecord MergeFixture::stageVisit(const conduit::PtVisit& visit, qint32 attributes) {
    return stageRaw(*visits, visit.CreateVisitDBRecord().bytes, attributes);
}

palm::PalmRecord MergeFixture::stageCharge(const conduit::PtCharge& charge, qint32 attributes) {
    return stageRaw(*charges, charge.CreateChargeDBRecord().bytes, attributes);
}

conduit::PtPatient MergeFixture::patientRecord(qint64 uniqueId) const {
    return conduit::PtPatient::ParsePatient(patients->readRecordById(uniqueId).data).record;
}

conduit::PtVisit MergeFixture::visitRecord(qint64 uniqueId) const {
    return conduit::PtVisit::ParseVisit(visits->readRecordById(uniqueId).data).record;
}

conduit::PtCharge MergeFixture::chargeRecord(qint64 uniqueId) const {
    return conduit::PtCharge::ParseCharge(charges->readRecordById(uniqueId).data).record;
}

bool MergeFixture::isLive(const palm::RecordAdapter& adapter, qint64 uniqueId) const {
    // A record marked deleted can still be read by its id, so the mark decides here and not
    // whether the record is found.
    return !adapter.readRecordById(uniqueId).isDeleted();
}

QStringList MergeFixture::rows(const QString& sql) const {
    return db.rows(sql);
}

QStringList MergeFixture::logTexts() const {
    QStringList out;
    for (const palm::LogEntry& entry : sync->log().entries())
        out << QStringLiteral("[%1] %2").arg(entry.activity).arg(entry.text);
    return out;
}

bool MergeFixture::logContains(const QString& piece) const {
    for (const palm::LogEntry& entry : sync->log().entries())
        if (entry.text.contains(piece))
            return true;
    return false;
}

} // namespace brevoro::test::merge
