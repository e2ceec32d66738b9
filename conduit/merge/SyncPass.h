#pragma once

#include "conduit/merge/HandheldDatabases.h"
#include "conduit/merge/HandheldIdentity.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/MergeOutcome.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"

#include <functional>
#include <optional>

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
class UserInfo;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
class RecordGroups;
class WriteBatch;
struct SyncGlobals;

// The two-way pass of one HotSync (SyncFast): every handheld patient, visit and charge is merged into
// the database, the charged patients get the HotSync user as charging physician, the handheld is
// rewritten from the database, and the favourites are merged. It owns the per-sync state, fresh for
// every pass. It never raises an error: its error tail logs it.
//
// One rule holds throughout: a handheld record leaves the handheld, or loses its dirty mark, only after
// what it carries is committed in the database. Each record's writes are undone together when its
// merge fails; such a record, and the patient, visits and charges it belongs with, stay on the handheld
// as they were read, dirty marks included, and are merged again at the next HotSync. The log names each
// of them and why. The handheld's files are written only after the database has committed, and when
// the pass fails they are left as they were.
class SyncPass {
public:
    // `read`: the handheld's databases as the step before read them, held until the pass has opened its
    // own (identity::DatabasesRead).
    SyncPass(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery, const palm::UserInfo& userInfo,
             SyncGlobals& globals, identity::DatabasesRead read = {});
    ~SyncPass();

    // Runs the pass. False when an error ended it early (it is logged).
    bool run();

    const SyncState& state() const { return m_state; }
    // Whether the handheld databases were rewritten.
    bool rewritten() const { return m_rewritten; }
    // How many handheld records stay on the handheld to be merged again.
    qsizetype heldCount() const;
    // How many desktop rows made no handheld record and were left out.
    qint32 rowsLeftOut() const { return m_rowsLeftOut; }

private:
    MergeContext context();
    // What a group of records' merges change outside the database, as it was before the group: when
    // one of its records fails, the group is undone and merged again from here.
    struct GroupStart {
        qint32 index = 0;
        SyncState state; // its entries aside
        std::size_t entries = 0;
        SyncGlobals globals;
        palm::RecordAdapter::View patients;
        palm::RecordAdapter::View visits;
        palm::RecordAdapter::View charges;
        qsizetype logLines = 0;
    };
    GroupStart groupStart();
    void returnTo(GroupStart& start);
    void openAndSize();

    using Merge = std::function<MergeOutcome(MergeContext&, palm::PalmRecord&)>;
    using File = std::function<void(MergeContext&, MergeOutcome)>;
    // One record's merge as it ended: the record as the merge left it, and how far the per-sync tables
    // had grown before it.
    struct RecordMerge {
        palm::PalmRecord record;
        MergeOutcome outcome = MergeOutcome::Failed;
        std::optional<MergeFailure> failure;
        StateMark mark;
        bool failed() const { return outcome == MergeOutcome::Failed || failure.has_value(); }
    };
    // Merges every record of one database, last first: each record is read, merged, kept or held, and
    // noted with the identifiers it came with. Each record's writes are undone alone when its merge
    // fails (RecordGroups).
    void mergeEach(palm::RecordAdapter& database, const QString& name, const Merge& merge, const File& file);
    RecordMerge mergeRecord(RecordGroups& groups, MergeContext& ctx, const palm::PalmRecord& asRead,
                            const Merge& merge);
    // A failed record is held with nothing of it kept; a record whose parent has no database identifier
    // is held too; any other is kept and filed under its patient's link.
    HandheldEntry keepOrHold(RecordGroups& groups, MergeContext& ctx, const QString& name,
                             const palm::PalmRecord& asRead, const RecordMerge& merged, const File& file);
    // The identifiers the record is known by, as it came and as merged, and a patient record's link.
    void noteIdentifiers(const QString& name, qint32 index, const RecordMerge& merged, HandheldEntry& entry);
    void mergePatients();
    void mergeVisits();
    void mergeCharges();
    void updateChargingPhysicians();
    void logHeldRecords();
    void exit();
    void logPassError();

    DE1& m_de;
    palm::SystemAdapter& m_system;
    palm::DbQuery& m_dbQuery;
    const palm::UserInfo& m_userInfo;
    SyncGlobals& m_globals;
    SyncState m_state;
    HandheldDatabases m_databases;
    identity::DatabasesRead m_read; // until m_databases are open
    // The three databases as the pass found them: held records go back as they were read.
    palm::PdbFile m_patientsAsRead;
    palm::PdbFile m_visitsAsRead;
    palm::PdbFile m_chargesAsRead;
    // The three databases' headers as read (origin::wasRestored).
    QList<origin::HeaderSeen> m_headersAsRead;
    WriteBatch* m_batch = nullptr;
    // The step under way, as a failure that ends the pass names it.
    QString m_step;
    bool m_rewritten = false;
    qint32 m_rowsLeftOut = 0;
    qint32 m_patientsKept = 0; // numPatientsSynced at the last commit of the merges
};

} // namespace brevoro::conduit
