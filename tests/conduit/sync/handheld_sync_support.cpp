/*
 * Builds a desktop database and a Palm folder with one user, runs HotSyncs against the pair and
 * reads back what each side holds. The constructor leaves both sides ready, tests then plant or
 * remove records, call runHotSync and query the results. State passes through files: the record
 * helpers open the handheld database afresh on each call, so what one stores the conduit can read.
 * The registry path is shared by the whole process, so two fixtures alive at once must end in
 * reverse order of creation.
 */
#include "handheld_sync_support.h"

#include "conduit/sync/CNotify.h"
#include "handheld/BrevoroPrefs.h"
#include "handheld/PtPatient.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/registry/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace brevoro::test::sync {

namespace {
// Created empty for the new user, which is why a test can remove one of them to play a handheld
// that lacks it.
const QStringList ApplicationDatabases{QStringLiteral("Patients"), QStringLiteral("Visits"),
                                       QStringLiteral("Charge"), QStringLiteral("Preference")};
} // namespace

// The old registry path is read in the initialiser list, before setPath replaces it, so the
// destructor has something to put back.
HandheldSyncFixture::HandheldSyncFixture(const QStringList& registryExtras)
    : m_db(FixtureDb::WithCodes), m_previousRegistry(registry::Registry::instance().path()) {
    QString registryPath = m_db.writeRegistry();
    // The extra lines go at the end of the file before the registry is pointed at it, each closed
    // with a CRLF.
    if (!registryExtras.isEmpty()) {
        QFile f(registryPath);
        f.open(QIODevice::Append);
        f.write((registryExtras.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    registry::Registry::instance().setPath(registryPath);
    m_user = palm::UserManager(m_palm.path()).addUser(UserName);
    for (const QString& name : ApplicationDatabases)
        palm::RecordAdapter::create(m_user.deviceDir(), name, QStringLiteral("Zvek"));
    storePalmPreferences();
}

HandheldSyncFixture::~HandheldSyncFixture() {
    // This body runs before the members are destroyed, so the registry stops pointing at this
    // fixture's file while m_db still exists.
    registry::Registry::instance().setPath(m_previousRegistry);
}

qint64 HandheldSyncFixture::addRecord(const QString& database, const QByteArray& data,
                                      qint32 attributes) const {
    auto adapter = palm::RecordAdapter::open(m_user.deviceDir(), database);
    // Zero goes in and storeRecord fills in the id that is returned.
    qint64 id = 0;
    adapter->storeRecord(id, 0, attributes, data);
    return id;
}

qint32 HandheldSyncFixture::countRecords(const QString& database) const {
    return palm::RecordAdapter::open(m_user.deviceDir(), database)->countRecords();
}

void HandheldSyncFixture::removeDatabase(const QString& database) const {
    QFile::remove(palm::databaseFilePath(m_user.deviceDir(), database));
}

void HandheldSyncFixture::addPatient(const QString& account) const {
    conduit::PtPatient patient;
    patient.PatientAccount = account;
    patient.LastName = QStringLiteral("Handheld");
    // Marked dirty, the Palm flag for a record changed on the handheld; addPreference leaves its
    // attributes at 0.
    addRecord(QStringLiteral("Patients"), patient.CreatePatientDBRecord().bytes, palm::recattr::Dirty);
}

void HandheldSyncFixture::addPreference(const QString& name, const QString& value) const {
    conduit::BrevoroPrefs pref;
    pref.FieldName = name;
    pref.FieldValue = value;
    addRecord(QStringLiteral("Preference"), pref.CreatePrefDBRecord().bytes);
}

QStringList HandheldSyncFixture::preferences() const {
    QStringList out;
    auto adapter = palm::RecordAdapter::open(m_user.deviceDir(), QStringLiteral("Preference"));
    for (qint32 i = 0; i < adapter->countRecords(); ++i) {
        const auto parsed = conduit::BrevoroPrefs::ParsePref(adapter->readRecordAtIndex(i).data);
        out << parsed.record.FieldName + QLatin1Char('=') + parsed.record.FieldValue;
    }
    return out;
}

void HandheldSyncFixture::storePalmPreferences() const {
    palm::AppPreferences(m_user.deviceDir()).store(QStringLiteral("Zvek"), 3, QByteArray(31, '\0'));
}

void HandheldSyncFixture::removePalmPreferences() const {
    QFile::remove(
        palm::databaseFilePath(m_user.deviceDir(), palm::AppPreferences::savedDatabaseName(), true));
}

QList<palm::LogEntry> HandheldSyncFixture::runHotSync(qint32 action) {
    palm::SyncContext context(m_user, action, m_palm.path());
    conduit::CNotify notify(&context);
    notify.BeginProcess();
    return context.log().entries();
}

QString HandheldSyncFixture::refreshStatus() const {
    // In SQL a Null joined with || gives Null, so both columns must hold a value for the "1|2"
    // form to appear.
    return m_db.scalar(QStringLiteral("SELECT Refresh_Status_BT || '|' || Refresh_Count_IN FROM Prefs_T"));
}

int HandheldSyncFixture::chargingPhysicianRows(const QString& name) const {
    // Quotes are doubled for the SQL literal, O'Neil becoming O''Neil. The copy is needed because
    // replace changes the string it is called on.
    return m_db
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM lkCharging_Physician_T WHERE Charging_Physician_NV = '%1'")
                .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))))
        .toInt();
}

// The activity comes first, so an information line reads "[-1] OK brevoro_conduit ...".
QStringList texts(const QList<palm::LogEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << QStringLiteral("[%1] %2").arg(e.activity).arg(e.text);
    return out;
}

} // namespace brevoro::test::sync
