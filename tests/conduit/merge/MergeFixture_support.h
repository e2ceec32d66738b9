#pragma once

#include "conduit/data/DE1.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/RecordAdapter.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace brevoro::test::merge {

// One merge procedure at a time, without the rest of the pass: a fixture database (the 2005 code set)
// with DE1 open on it, a handheld with empty "Patients", "Visits" and "Charge" databases, and the
// per-sync state and run values that the pass would hand over. Stage a record, call a merge with
// context() and the record as read, then check rows, handheld records, state and log.
class MergeFixture {
public:
    static inline const QString UserName = QStringLiteral("Dr Merge");
    // The sync time and the handheld's last HotSync of every test unless it sets its own.
    static inline const QDateTime SyncTime = QDateTime(QDate(2005, 3, 20), QTime(10, 30, 15));
    static inline const QDateTime LastHotSync = QDateTime(QDate(2005, 3, 1), QTime(9, 0, 0));

    MergeFixture();
    ~MergeFixture();
    MergeFixture(const MergeFixture&) = delete;
    MergeFixture& operator=(const MergeFixture&) = delete;

    conduit::MergeContext context();

    // Stages a record and returns it as the pass reads it.
    palm::PalmRecord stagePatient(const conduit::PtPatient& patient, qint32 attributes = palm::recattr::Dirty,
                                  qint32 category = 0);
    palm::PalmRecord stageVisit(const conduit::PtVisit& visit, qint32 attributes = palm::recattr::Dirty);
    palm::PalmRecord stageCharge(const conduit::PtCharge& charge, qint32 attributes = palm::recattr::Dirty);
    palm::PalmRecord stageRaw(palm::RecordAdapter& adapter, const QByteArray& data, qint32 attributes,
                              qint32 category = 0);

    // The record with that id now, parsed; whether it is still live (not marked deleted).
    conduit::PtPatient patientRecord(qint64 uniqueId) const;
    conduit::PtVisit visitRecord(qint64 uniqueId) const;
    conduit::PtCharge chargeRecord(qint64 uniqueId) const;
    bool isLive(const palm::RecordAdapter& adapter, qint64 uniqueId) const;

    QStringList rows(const QString& sql) const;
    QString scalar(const QString& sql) const { return db.scalar(sql); }
    QStringList logTexts() const;
    bool logContains(const QString& piece) const;

    FixtureDb db;
    QTemporaryDir palmFolder;
    palm::HotSyncUser user;
    std::unique_ptr<palm::SyncContext> sync;
    conduit::DE1 de;
    std::unique_ptr<palm::SystemAdapter> system;
    std::unique_ptr<palm::DbQuery> dbQuery;
    std::unique_ptr<palm::RecordAdapter> patients;
    std::unique_ptr<palm::RecordAdapter> visits;
    std::unique_ptr<palm::RecordAdapter> charges;
    palm::UserInfo userInfo;
    conduit::SyncGlobals globals;
    conduit::SyncState state;
};

} // namespace brevoro::test::merge
