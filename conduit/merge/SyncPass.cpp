#include "conduit/merge/SyncPass.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/ChargeMerge.h"
#include "conduit/merge/CptFavourites.h"
#include "conduit/merge/HandheldRewrite.h"
#include "conduit/merge/IcdFavourites.h"
#include "conduit/merge/OmbrixPatientMerge.h"
#include "conduit/merge/PatientMerge.h"
#include "conduit/merge/VisitMerge.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
// The provider's "unspecified error": the database file is missing or held by another program.
constexpr qint32 DatabaseUnavailable = -2147467259;
// The activity code of the two database-access lines.
constexpr qint32 DatabaseAccessActivity = 21;

QString databaseAccessLine(const QString& first) {
    return first + QStringLiteral("\r\nModName: CSync\r\nSub: SyncFast\r\n");
}
} // namespace

SyncPass::SyncPass(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery,
                   const palm::UserInfo& userInfo, SyncGlobals& globals)
    : m_de(de), m_system(system), m_dbQuery(dbQuery), m_userInfo(userInfo), m_globals(globals) {}

MergeContext SyncPass::context() {
    return {
        m_de,       m_system,  m_dbQuery, *m_databases.patients, *m_databases.visits, *m_databases.charges,
        m_userInfo, m_globals, m_state};
}

bool SyncPass::run() {
    bool completed = false;
    try {
        openAndSize();
        mergePatients();
        mergeVisits();
        mergeCharges();
        updateChargingPhysicians();
        if (m_globals.noSyncError && !m_state.mergeStepFailed) {
            RewriteHandheld(m_de, m_system, m_dbQuery, m_globals.syncAllActivePatients, m_state, m_databases);
            m_rewritten = true;
        }
        // The handheld application's E&M documentation database is left as the handheld keeps it.
        SyncEMICD9Favorites(m_system, m_de, m_globals);
        SyncCPTFavorites(m_system, m_de, m_globals);
        settle();
        completed = true;
    } catch (...) {
        logPassError();
    }
    exit();
    return completed;
}

void SyncPass::openAndSize() {
    m_databases.open(m_dbQuery);
    m_databases.patients->prepareReads(0);
    m_databases.visits->prepareReads(0);
    m_databases.charges->prepareReads(0);

    const qint32 patients = m_databases.patients->countRecords();
    m_state.PatientLinks.assign(std::size_t(patients), PatientLink{});
    m_state.PatientIDPairs.reserve(std::size_t(patients));
    m_state.ChargedPatientIDs.reserve(std::size_t(patients));
    m_state.VisitIDPairs.reserve(std::size_t(m_databases.visits->countRecords()));

    // Counted before any handheld record is merged: the patients the desktop asked to send.
    m_globals.numPatientsToAdd = m_de.open(QStringLiteral("NumPatientsToAdd")).recordCount();
    m_de.recordSet(QStringLiteral("rsNumPatientsToAdd")).close();
}

void SyncPass::mergePatients() {
    MergeContext ctx = context();
    for (qint32 index = m_databases.patients->countRecords() - 1; index >= 0; --index) {
        palm::PalmRecord record = m_databases.patients->readRecordAtIndex(index);
        if (record.category == 0) {
            SyncPatient(ctx, record);
        } else if (record.category == 1) {
            OMBRIX_SyncPatient(ctx, record);
            // A patient of the second application seen on the handheld is active again.
            m_de.execute(QStringLiteral("ActivatePatient"), {QString::number(m_state.Patient.PatientID)});
        } else {
            continue; // not this application's record: neither merged nor linked
        }
        PatientLink& link = m_state.PatientLinks[std::size_t(index)];
        link.PatientRecID = record.uniqueId;
        link.PatientID = m_state.Patient.PatientID;
        link.IsChecked = m_state.Patient.IsPatientChecked();
    }
}

void SyncPass::mergeVisits() {
    MergeContext ctx = context();
    for (qint32 index = m_databases.visits->countRecords() - 1; index >= 0; --index) {
        palm::PalmRecord record = m_databases.visits->readRecordAtIndex(index);
        const MergeOutcome outcome = SyncVisit(ctx, record);
        AddVisitToPatientLink(ctx, outcome);
    }
}

void SyncPass::mergeCharges() {
    MergeContext ctx = context();
    for (qint32 index = m_databases.charges->countRecords() - 1; index >= 0; --index) {
        palm::PalmRecord record = m_databases.charges->readRecordAtIndex(index);
        const MergeOutcome outcome = SyncCharge(ctx, record);
        AddChargeToPatientLink(ctx, outcome);
    }
}

void SyncPass::updateChargingPhysicians() {
    for (const qint64 patientId : m_state.ChargedPatientIDs)
        m_de.execute(QStringLiteral("UpdateChargingPhysician"),
                     {m_system.getCurrentUser().currentUserName(), patientId});
}

void SyncPass::settle() {
    for (palm::RecordAdapter* adapter :
         {m_databases.patients.get(), m_databases.visits.get(), m_databases.charges.get()})
        if (adapter->countRecords() > 0)
            adapter->settleChanges();
}

void SyncPass::exit() {
    try {
        for (const QString& name :
             {QStringLiteral("rsLookupPatientsToAdd"), QStringLiteral("rsLookupVisitsToAdd")})
            m_de.recordSet(name).close();
    } catch (...) {
        // Nothing is left open that could be closed.
    }
    m_databases.release();
}

void SyncPass::logPassError() {
    const ErrorInfo error = currentErrorInfo();
    try {
        if (error.number == palm::errors::DatabaseNotFound)
            m_system.putLogText(
                databaseAccessLine(QStringLiteral("Brevoro: Could not open one of Brevoro's data tables.")),
                DatabaseAccessActivity, false, 0);
        else if (error.number == DatabaseUnavailable)
            m_system.putLogText(
                databaseAccessLine(QStringLiteral("Brevoro: Could not find the Brevoro Access "
                                                  "database or its in use by another application.")),
                DatabaseAccessActivity, false, 0);
        else
            m_system.putLogText(
                logtext::syncErrorBlock(QStringLiteral("CSync"), QStringLiteral("SyncFast"), error),
                palm::activity::Warning, true, 0);
    } catch (...) {
        // A log that cannot be written is no reason to fail a second time.
    }
}

} // namespace brevoro::conduit
