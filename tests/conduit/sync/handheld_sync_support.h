#pragma once

#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace brevoro::test::sync {

// A HotSync set-up: a fixture database with a registry pointing at it, and a Palm folder with one
// HotSync user whose handheld holds the application's empty databases.
class HandheldSyncFixture {
public:
    static inline const QString UserName = QStringLiteral("Dr Sync");

    explicit HandheldSyncFixture(const QStringList& registryExtras = {});
    ~HandheldSyncFixture();

    FixtureDb& db() { return m_db; }
    const palm::HotSyncUser& user() const { return m_user; }
    QString palmRoot() const { return m_palm.path(); }
    QString deviceDir() const { return m_user.deviceDir(); }

    // Adds a record (attributes as given) to a handheld database; returns its id.
    qint64 addRecord(const QString& database, const QByteArray& data, qint32 attributes = 0) const;
    qint32 countRecords(const QString& database) const;
    void removeDatabase(const QString& database) const;
    void addPatient(const QString& account) const;
    void addPreference(const QString& name, const QString& value) const;
    // name=value of every "Preference" record, in index order.
    QStringList preferences() const;
    // The application's preference block.
    void storePalmPreferences() const;
    void removePalmPreferences() const;

    // One HotSync through the conduit's entry point with that action; returns its log.
    QList<palm::LogEntry> runHotSync(qint32 action);

    // Prefs_T's Refresh_Status_BT and Refresh_Count_IN as "flag|count": "0|0" before any HotSync.
    QString refreshStatus() const;
    int chargingPhysicianRows(const QString& name) const;

private:
    FixtureDb m_db;
    QTemporaryDir m_palm;
    palm::HotSyncUser m_user;
    QString m_previousRegistry;
};

// Texts of the entries, for readable failure messages.
QStringList texts(const QList<palm::LogEntry>& entries);

} // namespace brevoro::test::sync
