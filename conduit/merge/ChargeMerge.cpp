#include "conduit/merge/ChargeMerge.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/ChargeMergeRules.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/SystemAdapter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace brevoro::conduit {

namespace {
const QString Module = QStringLiteral("Brevoro_Charge_Fncts");

void closeQuietly(DE1& de, const QString& name) {
    try {
        de.recordSet(name).close();
    } catch (...) {
        // Closing a lookup that was never opened, or is closed already, leaves nothing to undo.
    }
}

void closeChargeSets(DE1& de) {
    for (const QString& name : {cmd::LookupChargeWID, cmd::LookupCharge, cmd::LookupVisitWID, cmd::LookupCPT,
                                cmd::LookupModifier, cmd::LookupICD9})
        closeQuietly(de, name);
}

void storeCharge(MergeContext& ctx, palm::PalmRecord& record) {
    PtCharge& charge = ctx.state.Charge;
    record.data = storeBuiltRecord(ctx.charges, charge, charge.CreateChargeDBRecord());
}

// A charge without a procedure code is taken off the handheld; it never reaches the database.
// Nothing when the record has a code; throws when the deletion failed.
bool RemoveCorruptCharge(MergeContext& ctx) {
    const PtCharge& charge = ctx.state.Charge;
    if (!chargeIsCorrupt(charge))
        return false;
    ctx.charges.deleteRecordById(charge.RecUniqueID);
    return true;
}

// A charge of a visit created on the handheld gets the visit's database identifier, on the handheld
// too, before it is merged.
bool TestChargeRecsVisitID(MergeContext& ctx, palm::PalmRecord& record) {
    PtCharge& charge = ctx.state.Charge;
    try {
        std::optional<qint64> desktopId = ctx.state.desktopVisitID(charge.VisitID);
        if (!desktopId)
            desktopId = origin::rowOfHandheldMadeId(ctx, origin::Visits, origin::Charges, charge.VisitID);
        if (desktopId) {
            charge.VisitID = *desktopId;
            storeCharge(ctx, record);
        }
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("TestChargeRecsVisitID"));
        ctx.state.noteMergeStepFailure();
        return false;
    }
}

// The identifier of a code in its code table; a code the table lacks is added with the handheld's
// description, and the new row's own key is taken. Only a code found in the table is remembered for the
// next charges: one added here goes again if the record's merge is undone.
qint64 codeIdentifier(MergeContext& ctx, const QString& lookup, const QString& insert,
                      const QString& idColumn, const QString& number, const QString& description) {
    const QString known = lookup + QLatin1Char('\n') + number;
    if (const auto found = ctx.state.KnownCodes.constFind(known); found != ctx.state.KnownCodes.cend())
        return *found;
    if (const std::optional<qint64> id = ctx.de.keyFound(lookup, {number}, idColumn)) {
        ctx.state.KnownCodes.insert(known, *id);
        return *id;
    }
    // Another PC's HotSync may add the same code at this moment: this merge takes the one row kept.
    return ctx.de.keyInsertedIfMissing(lookup, {number}, insert, {number, description}, idColumn);
}

// The identifiers of the handheld charge's codes, a blank modifier or ICD-9 being the blank code's row.
qint64 cptIdOf(MergeContext& ctx, const PtCharge& charge) {
    return codeIdentifier(ctx, cmd::LookupCPT, cmd::InsertCPT, QStringLiteral("CPT_ID"), charge.CPT,
                          charge.CPTDesc);
}

qint64 modifierIdOf(MergeContext& ctx, const PtCharge& charge) {
    return charge.Modifier.isEmpty()
               ? kBlankCodeID
               : codeIdentifier(ctx, cmd::LookupModifier, cmd::InsertModifier, QStringLiteral("Modifier_ID"),
                                charge.Modifier, charge.ModDesc);
}

qint64 icdIdOf(MergeContext& ctx, const PtCharge& charge) {
    return charge.ICD9.isEmpty() ? kBlankCodeID
                                 : codeIdentifier(ctx, cmd::LookupICD9, cmd::InsertICD9,
                                                  QStringLiteral("ICD_ID"), charge.ICD9, charge.IDC9Desc);
}

QList<ChargeIcdSlots> icdSlotsOf(RecordSet& rows) {
    QList<ChargeIcdSlots> found;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        found.append({rows.field(QStringLiteral("Charge_ID")).toLongLong(),
                      rows.field(QStringLiteral("ICD2_ID")), rows.field(QStringLiteral("ICD3_ID")),
                      rows.field(QStringLiteral("ICD4_ID"))});
    return found;
}

// Records the patient of the charge's visit as charged. A visit Visit_T does not hold fails here.
void recordChargedPatient(MergeContext& ctx, qint64 visitId) {
    if (const auto known = ctx.state.PatientOfVisit.constFind(visitId);
        known != ctx.state.PatientOfVisit.cend()) {
        ctx.state.addChargedPatient(*known);
        return;
    }
    RecordSet& visit = ctx.de.open(cmd::LookupVisitWID, {visitId});
    const qint64 patientId = visit.field(QStringLiteral("Patient_ID")).toLongLong();
    visit.close();
    ctx.state.addChargedPatient(patientId);
}

// Merges a charge made on the handheld: its diagnosis code joins the first charge of the same
// procedure with a free ICD slot, or starts a charge of its own.
bool AddChargeToPC(MergeContext& ctx, palm::PalmRecord& record, const QString& key) {
    PtCharge& charge = ctx.state.Charge;
    DE1& de = ctx.de;
    try {
        // The visit stays until this charge is stored with it, or is found gone: nothing is stored then.
        de.claimVisit(charge.VisitID);
        const qint64 cptId = cptIdOf(ctx, charge);
        const qint64 modifierId = modifierIdOf(ctx, charge);
        const qint64 icdId = icdIdOf(ctx, charge);
        const QString chargingPhysician = ctx.system.getUserInfoObject().hotSyncUserName();
        // A handheld record's date is a day; it is bound as one, with no time of day to convert.
        const QDate procedureDate =
            charge.ProcedureDate.validDate().value_or(QDate(PalmOSDateType::kFirstYear, 1, 1));

        const ChargedProcedure procedure{charge.VisitID, cptId, modifierId, procedureDate};
        QList<ChargeIcdSlots> candidates;
        if (!ctx.state.procedureIsNewToVisit(procedure)) {
            RecordSet& sameProcedure = de.open(
                cmd::LookupCharge, {charge.VisitID, cptId, modifierId, chargingPhysician, procedureDate});
            candidates = icdSlotsOf(sameProcedure);
            sameProcedure.close();
        }

        qint64 chargeId = 0;
        if (const auto slot = chooseFreeIcdSlot(candidates)) {
            chargeId = candidates[slot->row].chargeId;
            de.execute(slot->updateCommand(), {icdId, chargeId});
        } else {
            de.execute(cmd::InsertCharge,
                       {charge.VisitID, cptId, modifierId, icdId, procedureDate, chargingPhysician,
                        ctx.globals.syncTime, charge.Responsibility, charge.Attending});
            // The new row's own key: older charges of the same procedure whose slots are all taken
            // match the same keys.
            chargeId = de.identity();
            ctx.state.ChargedProcedures.push_back(procedure);
        }
        origin::remember(ctx, origin::Charges, charge.RecUniqueID, key, chargeId);
        charge.ChargeID = chargeId;
        ctx.state.ChargesSeen.push_back({charge.VisitID, chargeId});
        storeCharge(ctx, record);
        recordChargedPatient(ctx, charge.VisitID);
        return true;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddChargeToPC"));
        ctx.state.noteMergeStepFailure();
        closeChargeSets(de);
        return false;
    }
}

// The diagnosis codes of a charge row, a Null slot as the blank code.
std::array<qint64, 4> icdSlotsOfRow(const RecordSet& row) {
    std::array<qint64, 4> codes{};
    for (int slot = 0; slot < 4; ++slot) {
        const QVariant icd = row.field(QStringLiteral("ICD%1_ID").arg(slot + 1));
        codes[std::size_t(slot)] = icd.isNull() ? kBlankCodeID : icd.toLongLong();
    }
    return codes;
}

void writeIcdSlots(DE1& de, qint64 chargeId, const std::array<qint64, 4>& codes) {
    de.write(
        QStringLiteral(
            "UPDATE Charge_T SET ICD1_ID = ?, ICD2_ID = ?, ICD3_ID = ?, ICD4_ID = ? WHERE Charge_ID = ?"),
        {codes[0], codes[1], codes[2], codes[3], chargeId});
}

enum class Correction { Applied, MovedOut };

// Whether every other record merged into the charge row names the procedure `charge` names now: the
// physician re-coded the whole charge, which then stays one charge of the new procedure.
bool wholeChargeRecoded(MergeContext& ctx, qint64 chargeId, const PtCharge& charge) {
    const QString key = origin::keyOf(charge);
    bool others = false;
    for (const qint64 recordId : origin::recordsMergedInto(ctx, origin::Charges, chargeId)) {
        if (recordId == charge.RecUniqueID)
            continue;
        try {
            const palm::PalmRecord record = ctx.charges.readRecordById(recordId);
            Parsed<PtCharge> other = PtCharge::ParseCharge(record.data);
            if (record.isDeleted() || !other.complete)
                return false;
            other.record.VisitID = charge.VisitID;
            if (!origin::sameProcedure(origin::keyOf(other.record), key))
                return false;
            others = true;
        } catch (...) {
            return false; // gone from the handheld
        }
    }
    return others;
}

// A charge record corrected on the handheld before the handheld learnt its row (a HotSync stopped after
// its commit): the row takes the correction instead of billing the old code beside the new. A new
// diagnosis code replaces the old one in its slot; a new procedure (code, modifier, day) is the row's own
// when the row holds no other record's code, and otherwise the record's code leaves the row for a charge
// of its new procedure (MovedOut). A row whose old code the desktop has removed since keeps what it holds.
Correction correctCharge(MergeContext& ctx, const RecordSet& row, const origin::Origin& known,
                         const QString& key) {
    PtCharge& charge = ctx.state.Charge;
    const qint64 chargeId = known.row;
    std::array<qint64, 4> codes = icdSlotsOfRow(row);
    const QString oldIcd = origin::icdOfChargeKey(known.mergedKey);
    const qint64 oldIcdId =
        oldIcd.isEmpty() ? kBlankCodeID
                         : ctx.de.keyFound(cmd::LookupICD9, {oldIcd}, QStringLiteral("ICD_ID")).value_or(0);
    const auto slot = std::find(codes.begin(), codes.end(), oldIcdId);
    if (slot == codes.end())
        return Correction::Applied;
    const qint64 icdId = icdIdOf(ctx, charge);
    if (origin::sameProcedure(known.mergedKey, key)) {
        *slot = icdId;
        writeIcdSlots(ctx.de, chargeId, codes);
        return Correction::Applied;
    }
    std::array<qint64, 4> others{kBlankCodeID, kBlankCodeID, kBlankCodeID, kBlankCodeID};
    std::size_t kept = 0;
    for (auto other = codes.begin(); other != codes.end(); ++other)
        if (other != slot && *other != kBlankCodeID)
            others[kept++] = *other;
    if (kept > 0 && !wholeChargeRecoded(ctx, chargeId, charge)) {
        writeIcdSlots(ctx.de, chargeId, others);
        return Correction::MovedOut;
    }
    // The row takes the new procedure with its codes, the record's own in its slot.
    *slot = icdId;
    std::array<qint64, 4> now{kBlankCodeID, kBlankCodeID, kBlankCodeID, kBlankCodeID};
    std::size_t filled = 0;
    for (const qint64 code : codes)
        if (code != kBlankCodeID)
            now[filled++] = code;
    const qint64 cptId = cptIdOf(ctx, charge);
    const qint64 modifierId = modifierIdOf(ctx, charge);
    const QDate day = charge.ProcedureDate.validDate().value_or(QDate(PalmOSDateType::kFirstYear, 1, 1));
    ctx.de.write(
        QStringLiteral("UPDATE Charge_T SET CPT_ID = ?, Modifier_ID = ?, Procedure_Date_SD = ?, ICD1_ID = ?, "
                       "ICD2_ID = ?, ICD3_ID = ?, ICD4_ID = ? WHERE Charge_ID = ?"),
        {cptId, modifierId, day.toString(Qt::ISODate), now[0], now[1], now[2], now[3], chargeId});
    return Correction::Applied;
}

enum class Recall { Unknown, Recalled, MovedOut, DeletedOnDesktop };

// A record that an earlier HotSync merged is that charge, sent again because the handheld never learnt
// the charge's identifier (with what its user corrected since) or brought back by a restored backup: its
// code is not added (and billed) a second time.
Recall recallCharge(MergeContext& ctx, palm::PalmRecord& record, const QString& key) {
    PtCharge& charge = ctx.state.Charge;
    const auto known = origin::rowOf(ctx, origin::Charges, charge.RecUniqueID, key);
    if (!known)
        return Recall::Unknown;
    const qint64 rowId = known->row;
    RecordSet& row = ctx.de.open(cmd::LookupChargeWID, {rowId});
    const RecordIs is = judgeRecord(origin::factsOf(known, ctx.state.recordAsRead, key, !row.eof()));
    if (is != RecordIs::Unchanged && is != RecordIs::Changed && is != RecordIs::OlderThanRow) {
        row.close();
        return is == RecordIs::DeletedOnDesktop ? Recall::DeletedOnDesktop : Recall::Unknown;
    }
    const qint64 visitId = row.field(QStringLiteral("Visit_ID")).toLongLong();
    if (is == RecordIs::Changed && known->mergedKey != key &&
        correctCharge(ctx, row, *known, key) == Correction::MovedOut) {
        row.close();
        return Recall::MovedOut;
    }
    row.close();
    if (!known->sentBack)
        origin::remember(ctx, origin::Charges, charge.RecUniqueID, key, rowId);
    charge.VisitID = visitId;
    charge.ChargeID = rowId;
    ctx.state.ChargesSeen.push_back({charge.VisitID, charge.ChargeID});
    storeCharge(ctx, record);
    recordChargedPatient(ctx, charge.VisitID);
    return Recall::Recalled;
}

MergeOutcome addOrRecallCharge(MergeContext& ctx, palm::PalmRecord& record) {
    const QString key = origin::keyOf(ctx.state.Charge);
    try {
        switch (recallCharge(ctx, record, key)) {
        case Recall::Recalled:
            return MergeOutcome::Merged;
        case Recall::DeletedOnDesktop:
            return MergeOutcome::Dropped;
        case Recall::Unknown:
        case Recall::MovedOut:
            break;
        }
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddChargeToPC"));
        ctx.state.noteMergeStepFailure();
        closeChargeSets(ctx.de);
        return MergeOutcome::Failed;
    }
    return mergedIf(AddChargeToPC(ctx, record, key));
}

// A record of a charge the database holds changes nothing there; it is only recorded as seen.
MergeOutcome mergeKnownOrRenumbered(MergeContext& ctx, palm::PalmRecord& record) {
    PtCharge& charge = ctx.state.Charge;
    RecordSet& row = ctx.de.open(cmd::LookupChargeWID, {charge.ChargeID});
    if (row.eof()) {
        row.close();
        return addOrRecallCharge(ctx, record);
    }
    ctx.state.ChargesSeen.push_back({row.field(QStringLiteral("Visit_ID")).toLongLong(),
                                     row.field(QStringLiteral("Charge_ID")).toLongLong()});
    row.close();
    return MergeOutcome::Merged;
}

PatientLink* lastLinkOfVisit(SyncState& state, qint64 visitId) {
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link)
        if (link->VisitID == visitId)
            return &*link;
    return nullptr;
}
} // namespace

MergeOutcome SyncCharge(MergeContext& ctx, palm::PalmRecord& record) {
    PtCharge& charge = ctx.state.Charge;
    try {
        Parsed<PtCharge> parsed = PtCharge::ParseCharge(record.data);
        charge = std::move(parsed.record);
        charge.SetRecordInfo(record);
        ctx.state.noteAsRead(0, charge.VisitID);
        if (!parsed.complete) {
            const RecordError failure = parsed.errors.takeLast();
            logRecordWarnings(ctx.system, parsed.errors);
            throw RecordOperationFailed(failure);
        }
        logRecordWarnings(ctx.system, parsed.errors);

        try {
            if (RemoveCorruptCharge(ctx))
                return MergeOutcome::Removed;
        } catch (...) {
            // The record stays on the handheld as it is; it must not be merged without a code.
            logMergeError(ctx.system, Module, QStringLiteral("RemoveCorruptCharge"));
            ctx.state.noteMergeStepFailure();
            return MergeOutcome::Failed;
        }
        // The desktop deleted the visit with its charges since the visit's record was merged.
        if (ctx.state.wasDropped(origin::Visits, charge.VisitID))
            return MergeOutcome::Dropped;
        bool merged = TestChargeRecsVisitID(ctx, record);
        if (chargeVisitUnresolved(charge)) {
            if (merged && origin::deletedOnDesktop(ctx, origin::Charges, charge.RecUniqueID,
                                                   origin::keyOf(charge), cmd::LookupChargeWID))
                return MergeOutcome::Dropped;
            return merged ? MergeOutcome::Skipped : MergeOutcome::Failed;
        }
        const MergeOutcome outcome =
            chargeIsNew(charge) ? addOrRecallCharge(ctx, record) : mergeKnownOrRenumbered(ctx, record);
        if (outcome == MergeOutcome::Dropped && merged)
            return outcome;
        return mergedIf(outcome == MergeOutcome::Merged && merged);
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("SyncCharge"));
        ctx.globals.noSyncError = false;
        closeChargeSets(ctx.de);
        return MergeOutcome::Failed;
    }
}

void AddChargeToPatientLink(MergeContext& ctx, MergeOutcome outcome) {
    const PtCharge& charge = ctx.state.Charge;
    try {
        if (PatientLink* link = lastLinkOfVisit(ctx.state, charge.VisitID)) {
            link->ChargeRecIDs.append(charge.RecUniqueID);
            return;
        }
        // A charge of no visit of this HotSync's patient records leaves the handheld, once it is in the
        // database; one whose merge failed stays, or its data would be nowhere.
        if (outcome != MergeOutcome::Failed)
            ctx.charges.deleteRecordById(charge.RecUniqueID);
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("AddChargeToPatientLink"));
        ctx.state.noteMergeStepFailure();
    }
}

} // namespace brevoro::conduit
