#include "conduit/merge/PatientMerge.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/FirstGiven.h"
#include "conduit/merge/HandheldText.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/PatientBookkeeping.h"
#include "conduit/merge/PatientMergeRules.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Patient_Fncts");

const QString ById = cmd::LookupPatientWID;
const QString ByAccount = cmd::LookupPatientWAccountID;
const QString ByNames = cmd::LookupPatientWFNLN;

RecordSet& runLookup(DE1& de, PatientLookup lookup, const PtPatient& patient) {
    switch (lookup) {
    case PatientLookup::ById:
        return de.open(ById, {patient.PatientID});
    case PatientLookup::ByAccount:
        return de.open(ByAccount, {patient.PatientAccount});
    case PatientLookup::ByNames:
        break;
    }
    return de.open(ByNames, {patient.FirstName, patient.LastName});
}

void closeLookups(DE1& de) {
    for (const QString& name : {ById, ByAccount, ByNames}) {
        try {
            de.recordSet(name).close();
        } catch (...) {
        }
    }
}

void storePatient(MergeContext& ctx, palm::PalmRecord& record) {
    PtPatient& patient = ctx.state.Patient;
    record.data = storeBuiltRecord(ctx.patients, patient, patient.CreatePatientDBRecord());
}

// The conflict rule between the handheld patient and the desktop row it was matched to. False when it
// failed (logged here).
bool UpdatePatient(MergeContext& ctx, palm::PalmRecord& record, const RecordSet& row, bool force) {
    PtPatient& patient = ctx.state.Patient;
    try {
        switch (decideConflict(force, patient.isChangedOnHandheld(), ctx.globals.lastHotSync,
                               row.field(QStringLiteral("Last_Update_Date_DT")))) {
        case ConflictOutcome::HandheldWins: {
            const QString command = patientUpdateCommand(patient);
            QHash<QString, QVariant> values = patientColumnValues(patient, ctx.globals.syncTime, QString());
            sent::mergeTextsGivenBack(ctx, origin::Patients, values, rowValues(row));
            ctx.de.execute(command, commandValues(command, values));
            break;
        }
        case ConflictOutcome::DesktopWins:
            // The checked bit and the visit record id are not the row's: they travel back unchanged.
            SetCurPatientWithRS(ctx.system, row, patient);
            storePatient(ctx, record);
            break;
        case ConflictOutcome::Unchanged:
            break;
        }
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("UpdatePatient"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// Adds the handheld patient as a new row and gives the handheld record its identifier: the new row's
// own key, never a search by account or names, which other patients may share.
bool AddPatientToPC(MergeContext& ctx, palm::PalmRecord& record, const QString& key) {
    PtPatient& patient = ctx.state.Patient;
    try {
        const QString command = patientInsertCommand(patient);
        ctx.de.execute(command, commandValues(command, patientColumnValues(patient, ctx.globals.syncTime,
                                                                           ctx.userInfo.hotSyncUserName())));
        const qint64 patientId = ctx.de.identity();
        origin::remember(ctx, origin::Patients, patient.RecUniqueID, key, patientId);
        ctx.de.execute(cmd::SetPatientType, {qint64(0), patientId});
        ctx.state.InsertedPatientTypes.push_back({patientId, 0});
        ctx.state.PatientIDPairs.push_back({patient.PatientID, patientId});
        patient.PatientID = patientId;
        storePatient(ctx, record);
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddPatientToPC"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// A desktop patient that the desktop asked to send is on the handheld already: the request is
// withdrawn for the patient and all its visits, and the log says so. A flag that an earlier rewrite
// kept while this very record was held is no such request: the patient and its flagged visits go back
// with this HotSync's rewrite, and the log says that instead.
void withdrawPendingSend(MergeContext& ctx, const RecordSet& row, const QString& key) {
    const QVariant pending = row.field(QStringLiteral("Add_To_Palm_BT"));
    if (pending.isNull() || !pending.toBool())
        return;
    const PtPatient& patient = ctx.state.Patient;
    if (const auto kept = origin::rowOf(ctx, origin::Patients, patient.RecUniqueID, key);
        kept && !kept->sentBack && kept->row == patient.PatientID) {
        ctx.system.putLogText(heldPatientMergedLine(patient.FirstName, patient.LastName), palm::activity::Warning,
                              true, 0);
        return;
    }
    ctx.de.execute(cmd::UpdatePatientAddToPalmFld, {patient.PatientID});
    ctx.de.execute(cmd::UpdateVisitAddToPalmFldWPatientID, {patient.PatientID});
    ctx.system.putLogText(patientWithdrawalLine(patient.FirstName, patient.LastName), palm::activity::Warning,
                          true, 0);
}

// A record brought back by a restored backup takes the row's values but for the fields typed after the
// restore (firstgiven::typedSince); false when none was, and the row wins whole.
bool takeTypedAfterRestore(MergeContext& ctx, const origin::Origin& known, const RecordSet& row) {
    PtPatient& patient = ctx.state.Patient;
    PtPatient desktop = patient;
    SetCurPatientWithRS(ctx.system, row, desktop);
    auto typed = firstgiven::typedSince(known, patient, std::move(desktop));
    if (!typed)
        return false;
    patient = std::move(*typed);
    return true;
}

// Takes over a desktop patient found by account or names for the handheld record.
bool adoptRow(MergeContext& ctx, palm::PalmRecord& record, const RecordSet& row, bool force, const QString& key) {
    PtPatient& patient = ctx.state.Patient;
    const qint64 patientId = row.field(QStringLiteral("Patient_ID")).toLongLong();
    if (patientId != patient.PatientID) {
        ctx.state.PatientIDPairs.push_back({patient.PatientID, patientId});
        patient.PatientID = patientId;
        storePatient(ctx, record);
    }
    const bool updated = UpdatePatient(ctx, record, row, force);
    withdrawPendingSend(ctx, row, key);
    return updated;
}

// The record's merge after parsing: Merged, Dropped, or Failed when a step failed.
MergeOutcome mergePatient(MergeContext& ctx, palm::PalmRecord& record) {
    PtPatient& patient = ctx.state.Patient;
    const QString key = origin::keyOf(patient);
    const PatientLookup first = firstPatientLookup(patient);
    if (first == PatientLookup::ById) {
        RecordSet& row = runLookup(ctx.de, first, patient);
        if (!row.eof()) {
            // A restored backup's copy of a set's record is older than its row.
            bool olderThanRow = false;
            if (ctx.state.RestoredDatabases.contains(origin::Patients) && patient.isChangedOnHandheld())
                if (const auto known = origin::rowOf(ctx, origin::Patients, patient.RecUniqueID, key);
                    known && known->row == patient.PatientID)
                    olderThanRow = !takeTypedAfterRestore(ctx, *known, row);
            const bool updated = UpdatePatient(ctx, record, row, olderThanRow);
            withdrawPendingSend(ctx, row, key);
            return mergedIf(updated);
        }
        row.close();
    }
    // A record that an earlier HotSync inserted is that row: sent again because the handheld never learnt
    // the row's identifier (whatever its user corrected since), or brought back by a restored backup, older
    // than the row (the row wins). Its content never makes it another patient. What it is against its
    // base decides the rest (judgeRecord).
    const auto known = origin::rowOf(ctx, origin::Patients, patient.RecUniqueID, key);
    RecordSet* knownRow = known ? &ctx.de.open(ById, {known->row}) : nullptr;
    const RecordIs is = judgeRecord(origin::factsOf(known, ctx.state.recordAsRead, key, knownRow && !knownRow->eof()));
    switch (is) {
    case RecordIs::New:
        if (knownRow)
            knownRow->close();
        break;
    case RecordIs::DeletedOnDesktop:
        knownRow->close();
        return MergeOutcome::Dropped;
    case RecordIs::AddedAgain:
        knownRow->close();
        return mergedIf(AddPatientToPC(ctx, record, key));
    case RecordIs::Unchanged:
    case RecordIs::Changed:
    case RecordIs::OlderThanRow: {
        RecordSet& row = *knownRow;
        const bool unchanged = is == RecordIs::Unchanged;
        ctx.state.PatientIDPairs.push_back({patient.PatientID, known->row});
        patient.PatientID = known->row;
        // Unchanged since its last merge, the record takes the row's values whatever its dirty mark.
        bool olderThanRow = is == RecordIs::OlderThanRow || unchanged;
        if (!unchanged && olderThanRow && patient.isChangedOnHandheld())
            olderThanRow = !takeTypedAfterRestore(ctx, *known, row);
        storePatient(ctx, record);
        if (!known->sentBack)
            origin::remember(ctx, origin::Patients, patient.RecUniqueID, key, known->row);
        const bool updated = UpdatePatient(ctx, record, row, olderThanRow);
        withdrawPendingSend(ctx, row, key);
        return mergedIf(updated);
    }
    }
    // A record made on the handheld takes over a desktop patient it matches, whose data then replaces
    // what was typed; one whose identifier the database no longer knows is matched the same way but
    // keeps the ordinary conflict rule.
    const bool force = first != PatientLookup::ById;
    RecordSet& row = runLookup(ctx.de, patientFallbackLookup(patient), patient);
    if (row.eof()) {
        row.close();
        return mergedIf(AddPatientToPC(ctx, record, key));
    }
    return mergedIf(adoptRow(ctx, record, row, force, key));
}

} // namespace

MergeOutcome SyncPatient(MergeContext& ctx, palm::PalmRecord& record) {
    PtPatient& patient = ctx.state.Patient;
    try {
        Parsed<PtPatient> parsed = PtPatient::ParsePatient(record.data);
        patient = std::move(parsed.record);
        patient.SetRecordInfo(record);
        ctx.state.noteAsRead(patient.PatientID, 0);
        if (!parsed.complete) {
            // A damaged record is not merged: half of it would overwrite a desktop patient.
            const RecordError failure = parsed.errors.takeLast();
            logRecordWarnings(ctx.system, parsed.errors);
            throw RecordOperationFailed(failure);
        }
        logRecordWarnings(ctx.system, parsed.errors);

        const MergeOutcome outcome = mergePatient(ctx, record);
        closeLookups(ctx.de);
        if (outcome == MergeOutcome::Merged)
            ++ctx.globals.numPatientsSynced;
        return outcome;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("SyncPatient"));
        ctx.globals.noSyncError = false;
        closeLookups(ctx.de);
        return MergeOutcome::Failed;
    }
}

} // namespace brevoro::conduit
