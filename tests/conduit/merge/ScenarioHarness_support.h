#pragma once

#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

namespace brevoro::test::merge {

// A handheld record as read back: where it lives and its parsed fields.
template <typename Record> struct HandheldRecord {
    qint64 uniqueId = 0;
    qint32 category = 0;
    qint32 attributes = 0;
    Record record;
};

// One HotSync scenario: a fixture database (the 2005 code set) with a registry file pointing at it, and
// a Palm folder with one HotSync user whose handheld holds the application's databases, this PC's
// identifier and the application's preference block. Stage handheld records, run a HotSync, read back
// the rows, the handheld records and the log.
class ScenarioHarness {
public:
    static inline const QString UserName = QStringLiteral("Dr Harness");

    // registryExtras: further registry lines, e.g. "\"SyncAllActivePatients\"=dword:00000001".
    // upgraded false: the database as installed, never opened by the desktop program.
    explicit ScenarioHarness(const QStringList& registryExtras = {}, bool upgraded = true);
    ~ScenarioHarness();
    ScenarioHarness(const ScenarioHarness&) = delete;
    ScenarioHarness& operator=(const ScenarioHarness&) = delete;

    FixtureDb& db() { return m_db; }
    const FixtureDb& db() const { return m_db; }
    QString palmRoot() const { return m_palm.path(); }
    QString deviceDir() const { return m_user.deviceDir(); }
    const palm::HotSyncUser& user() const { return m_user; }

    // The handheld's last HotSync time (LastHotSyncDate); none staged means 1 January 1990.
    void setLastHotSync(const QDateTime& time) const;

    // Stages records as the handheld application writes them; each returns the record id. Attributes
    // default to "changed on the handheld".
    qint64 addPatient(const conduit::PtPatient& patient, qint32 category = 0,
                      qint32 attributes = palm::recattr::Dirty) const;
    qint64 addVisit(const conduit::PtVisit& visit, qint32 category = 0,
                    qint32 attributes = palm::recattr::Dirty) const;
    qint64 addCharge(const conduit::PtCharge& charge, qint32 category = 0,
                     qint32 attributes = palm::recattr::Dirty) const;
    qint64 addRaw(const QString& database, const QByteArray& data, qint32 category, qint32 attributes) const;

    // Read back, in index order.
    QList<HandheldRecord<conduit::PtPatient>> patients() const;
    QList<HandheldRecord<conduit::PtVisit>> visits() const;
    QList<HandheldRecord<conduit::PtCharge>> charges() const;
    QList<palm::PalmRecord> records(const QString& database) const;
    // The database file's bytes: compare two of them to see that nothing changed.
    QByteArray fileBytes(const QString& database) const;
    // The records of the three main databases and the favourites, as text (id, category, attributes,
    // bytes): equal texts mean equal handheld contents.
    QString handheldSnapshot() const;

    // A HotSync with the action (0: synchronize) through the conduit's entry point; its log.
    QList<palm::LogEntry> runHotSync(qint32 action = 0);
    const QList<palm::LogEntry>& lastLog() const { return m_lastLog; }
    // Whether the conduit reported the last HotSync as failed (the sync host's exit status).
    bool lastRunFailed() const { return m_lastRunFailed; }
    QStringList logTexts() const;
    bool logContains(const QString& piece) const;
    // The summary line of the last run (the line that names "patients synchronized"), or empty.
    QString summaryLine() const;

    // Rows as text ("a|b|c"), for compact table checks.
    QStringList rows(const QString& sql) const;
    // A database snapshot of the tables the HotSync writes: equal snapshots mean nothing changed.
    QString databaseSnapshot() const;

    // Helpers to make records with the fields most tests set.
    static conduit::PtPatient patient(qint64 id, const QString& account, const QString& last,
                                      const QString& first);
    static conduit::PtVisit visit(qint64 id, qint64 patientId, const QDate& admitted);
    static conduit::PtCharge charge(qint64 id, qint64 visitId, const QString& cpt, const QString& icd,
                                    const QDate& date);

private:
    std::unique_ptr<palm::RecordAdapter> open(const QString& database) const;

    FixtureDb m_db;
    QTemporaryDir m_palm;
    palm::HotSyncUser m_user;
    QString m_previousRegistry;
    QList<palm::LogEntry> m_lastLog;
    bool m_lastRunFailed = false;
};

// Adds rows to the fixture database with bound values; each returns the new row's key.
qint64 insertPatient(const FixtureDb& db, const QString& account, const QString& last, const QString& first,
                     const QString& lastUpdate = QStringLiteral("2005-01-01 00:00:00"),
                     bool addToPalm = false, int patientType = 0, bool inactive = false);
qint64 insertVisit(const FixtureDb& db, qint64 patientId, const QString& doa, bool addToPalm = false,
                   const QString& lastUpdate = QStringLiteral("2005-01-01 00:00:00"));
qint64 insertCharge(const FixtureDb& db, qint64 visitId, qint64 cptId, qint64 icd1, qint64 icd2 = 1,
                    qint64 icd3 = 1, qint64 icd4 = 1, const QString& date = QStringLiteral("2005-03-14"));

// The physician corrects the first visit record on the handheld: a new room, the record dirty again.
void retypeFirstVisitRoom(const ScenarioHarness& h, const QString& room);

} // namespace brevoro::test::merge
