#include "conduit/merge/VisitMerge.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/FirstGiven.h"
#include "conduit/merge/HandheldText.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/OmbrixVisitMerge.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/VisitMergeRules.h"
#include "conduit/merge/VisitRecord.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Visit_Fncts");

// The second application's patients carry this Patient_Type_ID; their visits have a merge of their own.
constexpr qint64 OmbrixPatientType = 1;

void closeQuietly(DE1& de, const QString& name) {
    try {
        de.recordSet(name).close();
    } catch (...) {
    }
}

void storeVisit(MergeContext& ctx, palm::PalmRecord& record) {
    PtVisit& visit = ctx.state.Visit;
    record.data = storeBuiltRecord(ctx.visits, visit, visit.CreateVisitDBRecord());
}

// A visit of a patient created on the handheld gets the patient's database identifier, on the
// handheld too, before it is merged.
bool TestVisitRecsPtID(MergeContext& ctx, palm::PalmRecord& record) {
    PtVisit& visit = ctx.state.Visit;
    try {
        std::optional<qint64> desktopId = ctx.state.desktopPatientID(visit.PatientID);
        if (!desktopId)
            desktopId = origin::rowOfHandheldMadeId(ctx, origin::Patients, origin::Visits, visit.PatientID);
        if (desktopId) {
            visit.PatientID = *desktopId;
            storeVisit(ctx, record);
        }
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("TestVisitRecsPtID"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// The conflict rule between the handheld visit and its desktop row.
// A record older than its row (brought back by a restored backup) leaves the row as it is.
bool UpdateVisit(MergeContext& ctx, palm::PalmRecord& record, const RecordSet& row, bool olderThanRow = false) {
    PtVisit& visit = ctx.state.Visit;
    try {
        switch (decideVisitConflict(visit.isChangedOnHandheld(), ctx.globals.lastHotSync,
                                    row.field(QStringLiteral("Last_Update_Date_DT")), olderThanRow)) {
        case ConflictOutcome::HandheldWins: {
            const QString command = visitCommandVariant(visit).update;
            QHash<QString, QVariant> values = visitColumnValues(visit, ctx.globals.syncTime);
            sent::mergeTextsGivenBack(ctx, origin::Visits, values, rowValues(row));
            ctx.de.execute(command, commandValues(command, values));
            break;
        }
        case ConflictOutcome::DesktopWins:
            // A row that cannot be read completely must not replace the handheld record; the reason
            // is logged there.
            if (!SetCurVisitWithRS(row, ctx.state, visit, ctx.system)) {
                ctx.state.noteMergeStepFailure();
                return false;
            }
            storeVisit(ctx, record);
            break;
        case ConflictOutcome::Unchanged:
            break;
        }
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("UpdateVisit"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// Adds the handheld visit as a new row and gives the handheld record the new row's own key. The row
// gets its real room at once: it is never looked for by patient and room, which several visits share.
bool AddVisitToPC(MergeContext& ctx, palm::PalmRecord& record, const QString& key) {
    PtVisit& visit = ctx.state.Visit;
    try {
        const QString command = visitCommandVariant(visit).insert;
        ctx.de.execute(command, commandValues(command, visitColumnValues(visit, ctx.globals.syncTime)));
        const qint64 visitId = ctx.de.identity();
        origin::remember(ctx, origin::Visits, visit.RecUniqueID, key, visitId);
        ctx.state.VisitIDPairs.push_back({visit.VisitID, visitId});
        ctx.state.InsertedVisitIDs.push_back(visitId);
        visit.VisitID = visitId;
        storeVisit(ctx, record);
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddVisitToPC"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// Whether the patient is one of the second application's. A patient Patient_T does not hold fails
// here: the visit has nowhere to go. A patient the patient merges inserted has the type they gave it;
// any other is read once, the patient merges being over before the first visit.
bool isOmbrixVisit(MergeContext& ctx, qint64 patientId) {
    if (const std::optional<qint64> inserted = ctx.state.typeOfInsertedPatient(patientId))
        return *inserted == OmbrixPatientType;
    auto known = ctx.state.PatientTypes.constFind(patientId);
    if (known == ctx.state.PatientTypes.cend()) {
        RecordSet& type = ctx.de.open(cmd::IsOmbrixVisit, {patientId});
        const QVariant patientType = type.field(QStringLiteral("Patient_Type_ID"));
        type.close();
        known = ctx.state.PatientTypes.insert(patientId, patientType);
    }
    return !known->isNull() && known->toLongLong() == OmbrixPatientType;
}

// A record brought back by a restored backup takes the row's values but for the fields typed after the
// restore (firstgiven::typedSince): whether any was; none when the row could not be read (noted).
std::optional<bool> takeTypedAfterRestore(MergeContext& ctx, const origin::Origin& known, const RecordSet& row) {
    PtVisit& visit = ctx.state.Visit;
    PtVisit desktop = visit;
    if (!SetCurVisitWithRS(row, ctx.state, desktop, ctx.system)) {
        ctx.state.noteMergeStepFailure();
        return std::nullopt;
    }
    auto typed = firstgiven::typedSince(known, visit, std::move(desktop));
    if (!typed)
        return false;
    visit = std::move(*typed);
    return true;
}

// The visit's merge once its patient is known: Merged, Dropped, or Failed when a step failed.
MergeOutcome mergeVisit(MergeContext& ctx, palm::PalmRecord& record) {
    PtVisit& visit = ctx.state.Visit;
    const QString key = origin::keyOf(visit);
    if (visit.VisitID > 0) {
        RecordSet& row = ctx.de.open(cmd::LookupVisitWID, {visit.VisitID});
        if (!row.eof()) {
            // A restored backup's copy of a set's record is older than its row.
            bool olderThanRow = false;
            if (ctx.state.RestoredDatabases.contains(origin::Visits) && visit.isChangedOnHandheld())
                if (const auto known = origin::rowOf(ctx, origin::Visits, visit.RecUniqueID, key);
                    known && known->row == visit.VisitID) {
                    const std::optional<bool> typed = takeTypedAfterRestore(ctx, *known, row);
                    if (!typed) {
                        row.close();
                        return MergeOutcome::Failed;
                    }
                    olderThanRow = !*typed;
                }
            const bool updated = UpdateVisit(ctx, record, row, olderThanRow);
            row.close();
            return mergedIf(updated);
        }
        row.close();
    }
    // A record that an earlier HotSync inserted is that row: sent again because the handheld never learnt
    // the row's identifier (whatever its user corrected since), or brought back by a restored backup, older
    // than the row.
    if (const auto known = origin::rowOf(ctx, origin::Visits, visit.RecUniqueID, key)) {
        RecordSet& row = ctx.de.open(cmd::LookupVisitWID, {known->row});
        const RecordIs is = judgeRecord(origin::factsOf(known, ctx.state.recordAsRead, key, !row.eof()));
        if (is == RecordIs::Unchanged || is == RecordIs::Changed || is == RecordIs::OlderThanRow) {
            ctx.state.VisitIDPairs.push_back({visit.VisitID, known->row});
            visit.VisitID = known->row;
            // Unchanged since its last merge, the record takes the row's values whatever its dirty mark.
            const bool unchanged = is == RecordIs::Unchanged;
            bool olderThanRow = is == RecordIs::OlderThanRow || unchanged;
            if (!unchanged && olderThanRow && visit.isChangedOnHandheld()) {
                const std::optional<bool> typed = takeTypedAfterRestore(ctx, *known, row);
                if (!typed) {
                    row.close();
                    return MergeOutcome::Failed;
                }
                olderThanRow = !*typed;
            }
            storeVisit(ctx, record);
            if (!known->sentBack)
                origin::remember(ctx, origin::Visits, visit.RecUniqueID, key, known->row);
            const bool updated = UpdateVisit(ctx, record, row, olderThanRow);
            row.close();
            return mergedIf(updated);
        }
        row.close();
        if (is == RecordIs::DeletedOnDesktop)
            return MergeOutcome::Dropped;
    }
    return mergedIf(AddVisitToPC(ctx, record, key));
}

// Whether a call of the second application's visit merge reported a failure.
struct FailureWatch {
    explicit FailureWatch(const MergeContext& ctx)
        : noErrorBefore(ctx.globals.noSyncError), stepFailedBefore(ctx.state.mergeStepFailed) {}
    bool failedSince(const MergeContext& ctx) const {
        return (noErrorBefore && !ctx.globals.noSyncError) ||
               (!stepFailedBefore && ctx.state.mergeStepFailed);
    }
    bool noErrorBefore;
    bool stepFailedBefore;
};

PatientLink* lastLinkOfPatient(SyncState& state, qint64 patientId) {
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link)
        if (link->PatientID == patientId)
            return &*link;
    return nullptr;
}
} // namespace

MergeOutcome SyncVisit(MergeContext& ctx, palm::PalmRecord& record) {
    PtVisit& visit = ctx.state.Visit;
    try {
        Parsed<PtVisit> parsed = PtVisit::ParseVisit(record.data);
        visit = std::move(parsed.record);
        visit.SetRecordInfo(record);
        ctx.state.noteAsRead(visit.VisitID, visit.PatientID);
        if (!parsed.complete) {
            const RecordError failure = parsed.errors.takeLast();
            logRecordWarnings(ctx.system, parsed.errors);
            throw RecordOperationFailed(failure);
        }
        logRecordWarnings(ctx.system, parsed.errors);

        // The desktop deleted the patient with its visits since the patient's record was merged.
        if (ctx.state.wasDropped(origin::Patients, visit.PatientID))
            return MergeOutcome::Dropped;
        bool merged = TestVisitRecsPtID(ctx, record);
        if (visitPatientUnresolved(visit)) {
            if (merged && origin::deletedOnDesktop(ctx, origin::Visits, visit.RecUniqueID, origin::keyOf(visit),
                                                   cmd::LookupVisitWID))
                return MergeOutcome::Dropped;
            return merged ? MergeOutcome::Skipped : MergeOutcome::Failed;
        }
        if (isOmbrixVisit(ctx, visit.PatientID)) {
            const FailureWatch watch(ctx);
            OMBRIX_SyncVisit(ctx, record);
            merged = merged && !watch.failedSince(ctx);
        } else {
            const MergeOutcome outcome = mergeVisit(ctx, record);
            if (outcome == MergeOutcome::Dropped && merged)
                return outcome;
            merged = outcome == MergeOutcome::Merged && merged;
        }
        return merged ? MergeOutcome::Merged : MergeOutcome::Failed;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("SyncVisit"));
        ctx.globals.noSyncError = false;
        closeQuietly(ctx.de, cmd::LookupVisitWID);
        closeQuietly(ctx.de, cmd::IsOmbrixVisit);
        return MergeOutcome::Failed;
    }
}

void AddVisitToPatientLink(MergeContext& ctx, MergeOutcome outcome) {
    const PtVisit& visit = ctx.state.Visit;
    try {
        // The scan runs from the last link, as the patient merges filled them from the last record.
        if (PatientLink* link = lastLinkOfPatient(ctx.state, visit.PatientID)) {
            link->VisitRecID = visit.RecUniqueID;
            link->VisitID = visit.VisitID;
            return;
        }
        // A visit none of this HotSync's patient records owns leaves the handheld, once it is in the
        // database; one whose merge failed stays, or its data would be nowhere.
        if (outcome != MergeOutcome::Failed)
            ctx.visits.deleteRecordById(visit.RecUniqueID);
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddVisitToPatientLink"));
        ctx.state.noteMergeStepFailure();
    }
}

} // namespace brevoro::conduit
