#include "conduit/merge/SyncPass.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/ChargeMerge.h"
#include "conduit/merge/CptFavourites.h"
#include "conduit/merge/HandheldIdentity.h"
#include "conduit/merge/HandheldRewrite.h"
#include "conduit/merge/HeldRecords.h"
#include "conduit/merge/IcdFavourites.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/OmbrixPatientMerge.h"
#include "conduit/merge/PatientMerge.h"
#include "conduit/merge/RecordGroups.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/VisitMerge.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/ServerLoss.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"

#include <QUuid>

namespace brevoro::conduit {

namespace {
// Commits that return before they are on the disk, for as long as it lives; durable ones again after,
// also when the merges stop on an error (the batch, destroyed first, has ended its transaction then). The
// pass asks for durable commits again itself before the set's commit, where a failure must stop it.
class BatchesDurableWithTheSet {
public:
    explicit BatchesDurableWithTheSet(DE1& de) : m_de(de) { m_de.setCommitsDurable(false); }
    ~BatchesDurableWithTheSet() {
        try {
            m_de.setCommitsDurable(true);
        } catch (...) {
            // The merges stopped on an error; a connection lost meanwhile commits nothing more.
        }
    }
    BatchesDurableWithTheSet(const BatchesDurableWithTheSet&) = delete;
    BatchesDurableWithTheSet& operator=(const BatchesDurableWithTheSet&) = delete;

private:
    DE1& m_de;
};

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
                   const palm::UserInfo& userInfo, SyncGlobals& globals, identity::DatabasesRead read)
    : m_de(de), m_system(system), m_dbQuery(dbQuery), m_userInfo(userInfo), m_globals(globals),
      m_read(std::move(read)) {}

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
            // The merges' batches need not reach the disk one by one: nothing outside the database relies
            // on them before the set's commit, which is durable and takes them to the disk with it. A power
            // cut that takes the last of them leaves what a HotSync stopped at an earlier commit leaves: the
            // handheld still holds its records as read, and the next HotSync merges them again.
            const BatchesDurableWithTheSet durableWithTheSet(m_de);
            WriteBatch batch(m_de, QStringLiteral("patients"));
            // The summary counts the patients whose merges were committed: a transaction the database
            // could not keep (a full disk) took its patients with it.
            batch.setOnCommitted([this] {
                m_patientsKept = m_globals.numPatientsSynced;
                m_globals.mergesStored = true;
            });
            m_batch = &batch;
            // The headers as read go with the first merges: a record id that this HotSync merged and a
            // backup restored later hands out again is then known for another record, even when the set
            // this HotSync writes never reaches the handheld.
            batch.begin();
            origin::rememberHeadersRead(m_de, m_userInfo.hotSyncUserName(), m_headersAsRead);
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
        // The set's commit relies on it: a connection that cannot say so stops the HotSync here.
        m_de.setCommitsDurable(true);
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
        m_globals.numPatientsSynced = std::min(m_globals.numPatientsSynced, m_patientsKept);
        logPassError();
    }
    exit();
    return completed;
}

void SyncPass::openAndSize() {
    m_databases.open(m_dbQuery);
    // Opened on what the identity's step read: nothing is read twice, and nothing is held longer.
    m_read.clear();
    m_databases.patients->prepareReads(0);
    m_databases.visits->prepareReads(0);
    m_databases.charges->prepareReads(0);
    m_patientsAsRead = m_databases.patients->file();
    m_visitsAsRead = m_databases.visits->file();
    m_chargesAsRead = m_databases.charges->file();
    origin::ensureTable(m_de.dbconnBrevoro());
    for (const auto& [name, file] : {std::pair{origin::Patients, &m_patientsAsRead},
                                     {origin::Visits, &m_visitsAsRead},
                                     {origin::Charges, &m_chargesAsRead}}) {
        const identity::Carried carried =
            identity::carriedBy(m_de, m_userInfo.hotSyncUserName(), name, *file);
        m_state.HandheldCreated.insert(name, carried.created);
        m_state.HandheldIdentity.insert(name, carried.identity);
        m_state.HandheldIdentityGiven.insert(name, carried.given);
    }
    // A backup restores the handheld whole: one database whose header went back makes all three restored,
    // whether or not anything was typed on the others since.
    m_headersAsRead.clear();
    bool restored = false;
    for (const auto& [name, file] :
         {std::pair{origin::Patients, &m_patientsAsRead}, std::pair{origin::Visits, &m_visitsAsRead},
          std::pair{origin::Charges, &m_chargesAsRead}}) {
        m_headersAsRead.append({name, m_state.HandheldIdentity.value(name), file->creationTime,
                                file->uniqueIdSeed, file->modificationNumber});
        restored =
            origin::wasRestored(m_de, m_userInfo.hotSyncUserName(), m_headersAsRead.last()) || restored;
    }
    for (const origin::HeaderSeen& header : m_headersAsRead)
        if (restored) {
            m_state.RestoredDatabases.insert(header.database);
            if (const auto seed =
                    origin::writtenSeed(m_de, m_userInfo.hotSyncUserName(), header.database, header.identity))
                m_state.WrittenSeeds.insert(header.database, *seed);
        }
    m_state.SetToken = QUuid::createUuid().toString(QUuid::WithoutBraces);

    const qint32 patients = m_databases.patients->countRecords();
    m_state.PatientLinks.assign(std::size_t(patients), PatientLink{});
    m_state.PatientIDPairs.reserve(std::size_t(patients));
    m_state.ChargedPatientIDs.reserve(std::size_t(patients));
    m_state.VisitIDPairs.reserve(std::size_t(m_databases.visits->countRecords()));
    m_state.Entries.reserve(
        std::size_t(patients + m_databases.visits->countRecords() + m_databases.charges->countRecords()));

    // Each record's savepoint keeps the pages it changes until it is released; in memory, not in a
    // temporary file written for every record.
    m_de.runStatement(QStringLiteral("PRAGMA temp_store = MEMORY")).finish();
    // The count of the summary line is what the rewrite really adds; it starts at nothing.
    m_globals.numPatientsToAdd = 0;
}

SyncPass::GroupStart SyncPass::groupStart() {
    GroupStart start;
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

void SyncPass::mergeEach(palm::RecordAdapter& database, const QString& name, const Merge& merge,
                         const File& file) {
    MergeContext ctx = context();
    GroupStart group;
    RecordGroups groups(*m_batch, database.countRecords(),
                        {[&] { group = groupStart(); }, [&] { returnTo(group); }});
    for (qint32 index = groups.next(); index >= 0; index = groups.next()) {
        const palm::PalmRecord asRead = database.readRecordAtIndex(index);
        const RecordMerge merged = mergeRecord(groups, ctx, asRead, merge);
        startRecordFailureNotes();
        if (!groups.alone() && (merged.failed() || !groups.groupHolds())) {
            // Its group is undone and merged again record by record: its failure is logged then.
            groups.undoGroup();
            continue;
        }
        HandheldEntry entry = keepOrHold(groups, ctx, name, asRead, merged, file);
        noteIdentifiers(name, index, merged, entry);
        m_state.Entries.push_back(std::move(entry));
    }
    groups.end();
}

SyncPass::RecordMerge SyncPass::mergeRecord(RecordGroups& groups, MergeContext& ctx,
                                            const palm::PalmRecord& asRead, const Merge& merge) {
    RecordMerge merged;
    for (int attempt = 1;; ++attempt) {
        merged.record = asRead;
        m_state.noteAsRead(0, 0);
        m_state.recordAsRead = asRead.data;
        // A record of a group that fails is merged again alone: its failure is logged then.
        startRecordFailureNotes(!groups.failureIsFinal(attempt));
        merged.mark = m_state.mark();
        groups.beginRecord();
        merged.outcome = merge(ctx, merged.record);
        merged.failure = recordFailure();
        if (!groups.mergeAgain(merged.failure && merged.failure->transient, attempt))
            return merged;
        m_state.rollBackTo(merged.mark);
    }
}

HandheldEntry SyncPass::keepOrHold(RecordGroups& groups, MergeContext& ctx, const QString& name,
                                   const palm::PalmRecord& asRead, const RecordMerge& merged,
                                   const File& file) {
    HandheldEntry entry{name, asRead, merged.record, {}, {}, false, false, {}};
    if (merged.failed()) {
        // Nothing of the record stays in the database, nor in what the merges hand each other; the
        // record stays on the handheld.
        groups.drop();
        m_state.rollBackTo(merged.mark);
        entry.held = true;
        entry.reason = merged.failure ? reasonOf(*merged.failure) : QStringLiteral("its merge failed");
        return entry;
    }
    groups.keep();
    if (merged.outcome == MergeOutcome::Skipped) {
        entry.held = true;
        entry.reason = name == origin::Visits ? QStringLiteral("its patient is not in the database")
                                              : QStringLiteral("its visit is not in the database");
    } else if (merged.outcome == MergeOutcome::Dropped) {
        m_state.DroppedRecords.insert(SyncState::droppedKey(name, m_state.ownIdAsRead));
    } else if (file) {
        file(ctx, merged.outcome);
    }
    return entry;
}

void SyncPass::noteIdentifiers(const QString& name, qint32 index, const RecordMerge& merged,
                               HandheldEntry& entry) {
    const qint64 ownAsRead = m_state.ownIdAsRead;
    const qint64 parentAsRead = m_state.parentIdAsRead;
    entry.ownIds = idsOf({ownAsRead});
    entry.parentIds = idsOf({parentAsRead});
    if (name == origin::Visits && !entry.held) {
        // A visit this HotSync inserted (or found again) belongs to the patient its record names.
        if (m_state.VisitIDPairs.size() > merged.mark.visitPairs)
            m_state.PatientOfVisit.insert(m_state.Visit.VisitID, m_state.Visit.PatientID);
        entry.ownIds = idsOf({ownAsRead, m_state.Visit.VisitID});
        entry.parentIds = idsOf({parentAsRead, m_state.Visit.PatientID});
    } else if (name == origin::Charges && !entry.held) {
        entry.parentIds = idsOf({parentAsRead, m_state.Charge.VisitID});
    }
    if (name == origin::Patients) {
        PatientLink& link = m_state.PatientLinks[std::size_t(index)];
        link.PatientRecID = merged.record.uniqueId;
        link.PatientID = entry.held ? ownAsRead : m_state.Patient.PatientID;
        link.IsChecked = m_state.Patient.IsPatientChecked();
        if (!entry.held)
            entry.ownIds = idsOf({ownAsRead, m_state.Patient.PatientID});
    }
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
    const QString physician = m_system.getCurrentUser().currentUserName();
    m_de.sendingWrites([&] {
        for (const qint64 patientId : m_state.ChargedPatientIDs)
            m_de.execute(cmd::UpdateChargingPhysician, {physician, patientId});
    });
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
    m_read.clear();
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
