#include "conduit/merge/SyncPass.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/ChargeMerge.h"
#include "conduit/merge/CptFavourites.h"
#include "conduit/merge/HandheldRewrite.h"
#include "conduit/merge/HeldRecords.h"
#include "conduit/merge/IcdFavourites.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/OmbrixPatientMerge.h"
#include "conduit/merge/PatientMerge.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/VisitMerge.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "conduit/sync/ServerLoss.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"

#include <QThread>

namespace brevoro::conduit {

namespace {
// The provider's "unspecified error": the database file is missing or held by another program.
constexpr qint32 DatabaseUnavailable = -2147467259;
// The activity code of the two database-access lines.
constexpr qint32 DatabaseAccessActivity = 21;

QString databaseAccessLine(const QString& first) {
    return first + QStringLiteral("\r\nModName: CSync\r\nSub: SyncFast\r\n");
}

// The step, the command it ran and what went wrong; the error texts name the parameter, never its value.
QString reasonOf(const MergeFailure& failure) {
    const QString command = failure.source.startsWith(QStringLiteral("DE1."))
                                ? QStringLiteral(", command ") + failure.source.mid(4)
                                : QString();
    return failure.step + command + QStringLiteral(": ") + failure.description;
}

// How often a record whose merge lost a deadlock is merged: the last failure is logged as any other.
constexpr int kRecordMergeAttempts = 6;

// Identifiers worth keeping: 0 names no record.
QList<qint64> idsOf(std::initializer_list<qint64> ids) {
    QList<qint64> out;
    for (const qint64 id : ids)
        if (id != 0 && !out.contains(id))
            out.append(id);
    return out;
}
} // namespace

SyncPass::SyncPass(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery,
                   const palm::UserInfo& userInfo, SyncGlobals& globals)
    : m_de(de), m_system(system), m_dbQuery(dbQuery), m_userInfo(userInfo), m_globals(globals) {}

SyncPass::~SyncPass() = default;

MergeContext SyncPass::context() {
    return {
        m_de,       m_system,  m_dbQuery, *m_databases.patients, *m_databases.visits, *m_databases.charges,
        m_userInfo, m_globals, m_state};
}

qsizetype SyncPass::heldCount() const {
    return std::count_if(m_state.Entries.begin(), m_state.Entries.end(),
                         [](const HandheldEntry& entry) { return entry.held; });
}

bool SyncPass::run() {
    bool completed = false;
    try {
        m_step = QStringLiteral("the start of the merges");
        openAndSize();
        {
            WriteBatch batch(m_de, QStringLiteral("patients"));
            m_batch = &batch;
            m_step = QStringLiteral("the patients");
            mergePatients();
            batch.commit();
            batch.setStep(QStringLiteral("visits"));
            m_step = QStringLiteral("the visits");
            mergeVisits();
            batch.commit();
            batch.setStep(QStringLiteral("charges"));
            m_step = QStringLiteral("the charges");
            mergeCharges();
            batch.commit();
            batch.setStep(QStringLiteral("charging physicians"));
            m_step = QStringLiteral("the charging physicians of the charged patients");
            updateChargingPhysicians();
            batch.commit();
            m_batch = nullptr;
        }
        decideRecords(m_state.Entries);
        logHeldRecords();
        m_step = QStringLiteral("the rewrite of the handheld's databases");
        const RewriteResult rewrite =
            RewriteHandheld(m_de, m_system, m_userInfo.hotSyncUserName(), m_dbQuery.deviceDir(),
                            m_globals.syncAllActivePatients, m_state, m_databases,
                            {m_patientsAsRead, m_visitsAsRead, m_chargesAsRead});
        m_globals.numPatientsToAdd = rewrite.patientsAdded;
        m_rowsLeftOut = rewrite.rowsLeftOut;
        m_rewritten = true;
        // The handheld application's E&M documentation database is left as the handheld keeps it.
        m_step = QStringLiteral("the favourites");
        SyncEMICD9Favorites(m_system, m_de, m_globals);
        SyncCPTFavorites(m_system, m_de, m_globals);
        completed = true;
    } catch (...) {
        m_batch = nullptr;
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
    m_patientsAsRead = m_databases.patients->file();
    m_visitsAsRead = m_databases.visits->file();
    m_chargesAsRead = m_databases.charges->file();
    m_state.HandheldCreated.insert(origin::Patients, m_patientsAsRead.creationTime);
    m_state.HandheldCreated.insert(origin::Visits, m_visitsAsRead.creationTime);
    m_state.HandheldCreated.insert(origin::Charges, m_chargesAsRead.creationTime);

    const qint32 patients = m_databases.patients->countRecords();
    m_state.PatientLinks.assign(std::size_t(patients), PatientLink{});
    m_state.PatientIDPairs.reserve(std::size_t(patients));
    m_state.ChargedPatientIDs.reserve(std::size_t(patients));
    m_state.VisitIDPairs.reserve(std::size_t(m_databases.visits->countRecords()));
    m_state.Entries.reserve(
        std::size_t(patients + m_databases.visits->countRecords() + m_databases.charges->countRecords()));

    origin::ensureTable(m_de.dbconnBrevoro());
    // Each record's savepoint keeps the pages it changes until it is released; in memory, not in a
    // temporary file written for every record.
    m_de.runStatement(QStringLiteral("PRAGMA temp_store = MEMORY")).finish();
    // The count of the summary line is what the rewrite really adds; it starts at nothing.
    m_globals.numPatientsToAdd = 0;
}

SyncPass::GroupStart SyncPass::groupStart(qint32 index) {
    GroupStart start;
    start.index = index;
    // The entries are only ever appended: their count is enough.
    std::vector<HandheldEntry> entries = std::move(m_state.Entries);
    start.entries = entries.size();
    start.state = m_state;
    m_state.Entries = std::move(entries);
    start.globals = m_globals;
    start.patients = m_databases.patients->view();
    start.visits = m_databases.visits->view();
    start.charges = m_databases.charges->view();
    start.logLines = m_system.context().log().entries().size();
    return start;
}

void SyncPass::returnTo(GroupStart& start) {
    std::vector<HandheldEntry> entries = std::move(m_state.Entries);
    entries.erase(entries.begin() + qsizetype(start.entries), entries.end());
    m_state = std::move(start.state);
    m_state.Entries = std::move(entries);
    m_globals = start.globals;
    m_databases.patients->restoreView(start.patients);
    m_databases.visits->restoreView(start.visits);
    m_databases.charges->restoreView(start.charges);
    m_system.context().log().truncate(start.logLines);
}

void SyncPass::mergeEach(palm::RecordAdapter& database, const QString& name,
                         const std::function<MergeOutcome(MergeContext&, palm::PalmRecord&)>& merge,
                         const std::function<void(MergeContext&, MergeOutcome)>& file) {
    MergeContext ctx = context();
    const bool grouped = m_batch->groupsRecords();
    // Records from this index down to the failing record of a group are merged again each in a
    // savepoint of its own; the records after it form groups again.
    qint32 aloneDownTo = database.countRecords();
    GroupStart group;
    for (qint32 index = database.countRecords() - 1; index >= 0; --index) {
        const bool alone = !grouped || index >= aloneDownTo;
        if (!alone && !m_batch->inGroup()) {
            group = groupStart(index);
            m_batch->beginGroup();
        }
        const palm::PalmRecord asRead = database.readRecordAtIndex(index);
        HandheldEntry entry{name, asRead, {}, {}, {}, false, false, {}};
        palm::PalmRecord record;
        MergeOutcome outcome = MergeOutcome::Failed;
        std::optional<MergeFailure> failure;
        StateMark mark;
        for (int attempt = 1;; ++attempt) {
            record = asRead;
            m_state.noteAsRead(0, 0);
            // A record of a group that fails is merged again alone: its failure is logged then.
            startRecordFailureNotes(!alone || attempt < kRecordMergeAttempts);
            mark = m_state.mark();
            if (alone)
                m_batch->beginRecord();
            outcome = merge(ctx, record);
            failure = recordFailure();
            if (!alone || !failure || !failure->transient || attempt >= kRecordMergeAttempts)
                break;
            // Another PC's transaction and this one waited for each other, and the database ended this
            // one's statement. The record's writes are undone and the records before it committed, which
            // frees every row this HotSync held; then the record is merged again from what was read.
            m_batch->dropRecord();
            m_state.rollBackTo(mark);
            m_batch->commit();
            QThread::msleep(ulong(4 << attempt));
        }
        if (!alone && (outcome == MergeOutcome::Failed || failure)) {
            // The group's writes are undone, what its merges changed here is put back as it was, and its
            // records are merged again, each alone, down to this one.
            startRecordFailureNotes();
            m_batch->dropGroup();
            returnTo(group);
            aloneDownTo = index;
            index = group.index + 1;
            continue;
        }
        startRecordFailureNotes();
        entry.merged = record;
        const qint64 ownAsRead = m_state.ownIdAsRead;
        const qint64 parentAsRead = m_state.parentIdAsRead;
        if (outcome == MergeOutcome::Failed || failure) {
            // Nothing of the record stays in the database; the record stays on the handheld.
            m_batch->dropRecord();
            m_state.rollBackTo(mark);
            entry.held = true;
            entry.reason = failure ? reasonOf(*failure) : QStringLiteral("its merge failed");
            entry.ownIds = idsOf({ownAsRead});
            entry.parentIds = idsOf({parentAsRead});
        } else {
            if (alone)
                m_batch->keepRecord();
            else
                m_batch->keepGroupedRecord();
            if (outcome == MergeOutcome::Skipped) {
                entry.held = true;
                entry.reason = name == QStringLiteral("Visits")
                                   ? QStringLiteral("its patient is not in the database")
                                   : QStringLiteral("its visit is not in the database");
            }
            if (outcome != MergeOutcome::Skipped && file)
                file(ctx, outcome);
        }
        // A visit this HotSync inserted (or found again) belongs to the patient its record names.
        if (name == origin::Visits && !entry.held && m_state.VisitIDPairs.size() > mark.visitPairs)
            m_state.PatientOfVisit.insert(m_state.Visit.VisitID, m_state.Visit.PatientID);
        if (name == origin::Visits && !entry.held) {
            entry.ownIds = idsOf({ownAsRead, m_state.Visit.VisitID});
            entry.parentIds = idsOf({parentAsRead, m_state.Visit.PatientID});
        } else if (name == origin::Charges && !entry.held) {
            entry.parentIds = idsOf({parentAsRead, m_state.Charge.VisitID});
        } else if (entry.ownIds.isEmpty() && entry.parentIds.isEmpty()) {
            entry.ownIds = idsOf({ownAsRead});
            entry.parentIds = idsOf({parentAsRead});
        }
        if (name == origin::Patients) {
            PatientLink& link = m_state.PatientLinks[std::size_t(index)];
            link.PatientRecID = record.uniqueId;
            link.PatientID = entry.held ? ownAsRead : m_state.Patient.PatientID;
            link.IsChecked = m_state.Patient.IsPatientChecked();
            if (!entry.held)
                entry.ownIds = idsOf({ownAsRead, m_state.Patient.PatientID});
        }
        m_state.Entries.push_back(std::move(entry));
    }
    m_batch->endGroup();
}

void SyncPass::mergePatients() {
    palm::RecordAdapter& patients = *m_databases.patients;
    mergeEach(patients, origin::Patients,
              [this](MergeContext& c, palm::PalmRecord& record) {
                  if (record.category == 0)
                      return SyncPatient(c, record);
                  if (record.category != 1)
                      return MergeOutcome::Removed; // not ours; filtered out below
                  const bool before = m_globals.noSyncError;
                  m_globals.noSyncError = true;
                  OMBRIX_SyncPatient(c, record);
                  const bool failed = !m_globals.noSyncError;
                  m_globals.noSyncError = before && !failed;
                  if (failed)
                      return MergeOutcome::Failed;
                  // A patient of the second application seen on the handheld is active again.
                  m_de.execute(cmd::ActivatePatient, {QString::number(m_state.Patient.PatientID)});
                  return MergeOutcome::Merged;
              },
              {});
    // Records of categories other than 0 and 1 are not this application's: neither merged nor linked
    // (an all-zero link), and the rewrite keeps them as they are.
    for (qint32 index = 0; index < patients.countRecords(); ++index)
        if (patients.readRecordAtIndex(index).category > 1)
            m_state.PatientLinks[std::size_t(index)] = PatientLink{};
    m_state.Entries.erase(std::remove_if(m_state.Entries.begin(), m_state.Entries.end(),
                                         [](const HandheldEntry& entry) {
                                             return entry.database == origin::Patients &&
                                                    entry.original.category > 1;
                                         }),
                          m_state.Entries.end());
}

void SyncPass::mergeVisits() {
    mergeEach(*m_databases.visits, origin::Visits, &SyncVisit, &AddVisitToPatientLink);
}

void SyncPass::mergeCharges() {
    mergeEach(*m_databases.charges, origin::Charges, &SyncCharge, &AddChargeToPatientLink);
}

void SyncPass::updateChargingPhysicians() {
    m_batch->begin();
    for (const qint64 patientId : m_state.ChargedPatientIDs)
        m_de.execute(cmd::UpdateChargingPhysician, {m_system.getCurrentUser().currentUserName(), patientId});
}

void SyncPass::logHeldRecords() {
    const qsizetype held = heldCount();
    if (held == 0)
        return;
    for (const HandheldEntry& entry : m_state.Entries)
        if (entry.held)
            m_system.putLogText(
                logtext::recordLeftOnHandheld(entry.database, entry.original.uniqueId, entry.reason),
                palm::activity::Warning, true, 0);
    m_system.putLogText(logtext::recordsLeftOnHandheld(qint32(held)), palm::activity::Warning, true, 0);
}

void SyncPass::exit() {
    try {
        for (const QString& name :
             {QStringLiteral("rsLookupPatientsToAdd"), QStringLiteral("rsLookupVisitsToAdd")})
            m_de.recordSet(name).close();
    } catch (...) {
        // Nothing is left open that could be closed.
    }
    // Whatever the merges changed in the handheld's records and the rewrite did not write stays
    // unwritten: the handheld keeps what it had.
    if (m_databases.isOpen()) {
        for (palm::RecordAdapter* adapter :
             {m_databases.patients.get(), m_databases.visits.get(), m_databases.charges.get()}) {
            try {
                adapter->discardChanges();
            } catch (...) {
            }
        }
    }
    m_databases.release();
}

void SyncPass::logPassError() {
    if (logServerLoss(m_system, m_step))
        return;
    const ErrorInfo error = currentErrorInfo();
    try {
        if (error.number == palm::errors::DatabaseNotFound)
            m_system.putLogText(
                databaseAccessLine(QStringLiteral("Brevoro: Could not open one of Brevoro's data tables.")),
                DatabaseAccessActivity, false, 0);
        else if (error.number == DatabaseUnavailable && !m_de.dbconnBrevoro().isOpen())
            m_system.putLogText(
                databaseAccessLine(QStringLiteral("Brevoro: Could not find the Brevoro Access "
                                                  "database or its in use by another application.")),
                DatabaseAccessActivity, false, 0);
        // Any other failure, the database's among them (a full disk), is said with its own words.
        else
            m_system.putLogText(
                logtext::syncErrorBlock(QStringLiteral("CSync"), QStringLiteral("SyncFast"), error),
                palm::activity::Warning, true, 0);
    } catch (...) {
        // A log that cannot be written is no reason to fail a second time.
    }
}

} // namespace brevoro::conduit
