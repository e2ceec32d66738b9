#include "conduit/merge/HandheldRewrite.h"

#include "conduit/data/DE1CommandNames.h"

#include "common/Database.h"
#include "conduit/data/CodeLookups.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldDatabases.h"
#include "conduit/merge/HeldRecords.h"
#include "conduit/merge/PatientBookkeeping.h"
#include "conduit/merge/VisitRecord.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SystemAdapter.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace brevoro::conduit {

namespace {

const QList<QString> IcdSlots{QStringLiteral("ICD1_ID"), QStringLiteral("ICD2_ID"), QStringLiteral("ICD3_ID"),
                              QStringLiteral("ICD4_ID")};

// A database as it will be written: the file as the pass found it, with the records that go back.
struct Replacement {
    palm::RecordAdapter* adapter;
    const palm::PdbFile* asRead;
    palm::PdbFile next;
    bool written = false;
};

// Starts the new file with the records that stay as they were read: `keep` says which.
template <typename Keep>
Replacement startReplacement(palm::RecordAdapter& adapter, const palm::PdbFile& asRead, Keep keep) {
    Replacement replacement{&adapter, &asRead, asRead};
    replacement.next.records.clear();
    for (const palm::PdbRecord& record : asRead.records)
        if (keep(record))
            replacement.next.records.append(record);
    replacement.next.modificationTime = palm::toPalmTime(QDateTime::currentDateTimeUtc());
    ++replacement.next.modificationNumber;
    return replacement;
}

QSet<qint64> heldRecordIds(const SyncState& state, const QString& database) {
    QSet<qint64> ids;
    for (const HandheldEntry& entry : state.Entries)
        if (entry.held && entry.database == database)
            ids.insert(entry.original.uniqueId);
    return ids;
}

// A record that cannot be built ends the rewrite before anything is written; the record class's own
// Sync Error block comes first, as for every record operation that fails.
QByteArray requireBuilt(palm::SystemAdapter& system, const BuiltRecord& built) {
    if (!built.ok()) {
        logRecordErrors(system, {*built.error});
        throw ConduitError(built.error->number, built.error->description, built.error->source);
    }
    return built.bytes;
}

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A code identifier of a charge row; a Null slot counts as the blank code row.
qint64 codeIdOf(const QVariant& value) {
    return value.isNull() ? 1 : value.toLongLong();
}

// 1. Keep marks; 2. flags for the kept patients and their visits. A held patient is on the handheld
// already, as it was.
void flagKeptPatients(DE1& de, SyncState& state, const HeldRows& held) {
    DeletePatients(state);
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link) {
        if (!link->IsChecked || held.patients.contains(link->PatientID))
            continue;
        de.execute(cmd::SetAddToPalm_Patient, {link->PatientID});
        de.execute(cmd::SetAddToPalm_Visit, {link->VisitID});
    }
}

// 5. Every flagged visit, in the order that makes a patient point to its earliest one. The visits of a
// held patient wait, flagged, until the patient is merged. Returns those that wait.
QList<qint64> buildVisits(DE1& de, palm::SystemAdapter& system, SyncState& state, const HeldRows& held,
                          palm::PdbFile& visits) {
    state.VisitRecIDs.clear();
    QList<qint64> waiting;
    RecordSet& rows = de.open(cmd::LookupVisitsToAdd);
    for (; !rows.eof(); rows.moveNext()) {
        const qint64 visitId = rows.field(QStringLiteral("Visit_ID")).toLongLong();
        if (held.visits.contains(visitId))
            continue;
        if (held.patients.contains(rows.field(QStringLiteral("Patient_ID")).toLongLong())) {
            waiting.append(visitId);
            continue;
        }
        PtVisit visit;
        QList<RecordError> dateErrors;
        fillVisitFromRow(rows, state, visit, &dateErrors);
        logRecordErrors(system, dateErrors);
        const qint64 recordId = visits.addRecord(requireBuilt(system, visit.CreateVisitDBRecord()), 0, 0);
        state.VisitRecIDs.push_back({visit.PatientID, recordId});
    }
    rows.close();
    return waiting;
}

// 7. The patients that go to the handheld, after the records that stay as they were. Returns how many
// of them the handheld did not hold.
qint32 buildPatients(DE1& de, palm::SystemAdapter& system, bool syncAllActivePatients, const SyncState& state,
                     const HeldRows& held, palm::PdbFile& patients) {
    QSet<qint64> onHandheld;
    for (const PatientLink& link : state.PatientLinks)
        onHandheld.insert(link.PatientID);
    qint32 added = 0;
    RecordSet& rows =
        de.open(syncAllActivePatients ? cmd::LookupPatientsAllActive : cmd::LookupPatientsToAdd);
    for (; !rows.eof(); rows.moveNext()) {
        if (held.patients.contains(rows.field(QStringLiteral("Patient_ID")).toLongLong()))
            continue;
        PtPatient patient;
        SetCurPatientWithRS(system, rows, patient);
        if (!onHandheld.contains(patient.PatientID))
            ++added;
        patient.VisitUniqueID = state.firstVisitRecID(patient.PatientID);
        patient.SetIsChecked(state.isCheckedPatient(patient.PatientID));
        const QVariant type = rows.field(QStringLiteral("Patient_Type_ID"));
        const quint8 category = !type.isNull() && type.toLongLong() == 0 ? 0 : 1;
        patients.addRecord(requireBuilt(system, patient.CreatePatientDBRecord()), category, 0);
    }
    rows.close();
    return added;
}

PtCharge chargeOfSlot(CodeLookups& codes, palm::SystemAdapter& system, const QSqlRecord& row, qint64 icdId) {
    PtCharge charge;
    charge.Attending = textOf(row.value(QStringLiteral("Attending_NV")));
    charge.ChargeID = row.value(QStringLiteral("Charge_ID")).toLongLong();
    const qint64 cptId = codeIdOf(row.value(QStringLiteral("CPT_ID")));
    charge.CPT = codes.GetCPTNumber(cptId);
    charge.CPTDesc = codes.GetCPTDescription(cptId);
    charge.ICD9 = codes.GetICDNumber(icdId);
    charge.IDC9Desc = codes.GetICDDescription(icdId);
    const qint64 modifierId = codeIdOf(row.value(QStringLiteral("Modifier_ID")));
    charge.ModDesc = codes.GetModifierDescription(modifierId);
    charge.Modifier = codes.GetModifierNumber(modifierId);
    const QVariant date = row.value(QStringLiteral("Procedure_Date_SD"));
    if (date.isNull())
        charge.ProcedureDate.SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
    else if (auto error =
                 charge.ProcedureDate.SetWithPCDate(QDate::fromString(date.toString().left(10), Qt::ISODate)))
        logRecordErrors(system, {*error});
    charge.Responsibility = textOf(row.value(QStringLiteral("Responsibility_NV")));
    charge.VisitID = row.value(QStringLiteral("Visit_ID")).toLongLong();
    return charge;
}

// 9. The charges that came from the handheld for the visits of the checked patients, one record per
// leading ICD slot above the blank code.
void buildCharges(DE1& de, palm::SystemAdapter& system, const SyncState& state, const HeldRows& held,
                  palm::PdbFile& charges) {
    if (state.CheckedPatients.empty())
        return;
    QStringList marks;
    QVariantList visitIds;
    for (const CheckedPatient& checked : state.CheckedPatients) {
        marks << QStringLiteral("?");
        visitIds << checked.VisitID;
    }
    QSqlQuery rows = de.dbconnBrevoro().exec(
        QStringLiteral("SELECT * FROM Charge_T WHERE Visit_ID IN (") + marks.join(QStringLiteral(", ")) +
            QStringLiteral(") ORDER BY Visit_ID DESC, Procedure_Date_SD DESC"),
        visitIds);
    CodeLookups codes(
        de, [&system](const QString& module, const QString& procedure, const BrevoroError& error) {
            system.putLogText(logtext::syncErrorBlock(module, procedure,
                                                      {error.number(), error.source(), error.description()}),
                              palm::activity::Warning, true, 0);
        });
    while (rows.next()) {
        const QSqlRecord row = rows.record();
        if (!state.chargeSeen(row.value(QStringLiteral("Charge_ID")).toLongLong()) ||
            held.visits.contains(row.value(QStringLiteral("Visit_ID")).toLongLong()))
            continue;
        for (const QString& slot : IcdSlots) {
            const QVariant icd = row.value(slot);
            if (icd.isNull() || icd.toLongLong() <= 1)
                break;
            const PtCharge charge = chargeOfSlot(codes, system, row, icd.toLongLong());
            charges.addRecord(requireBuilt(system, charge.CreateChargeDBRecord()), 0, 0);
        }
    }
}

// Puts back what the files held; best effort, since the handheld has failed once already. What cannot
// be put back is logged by the caller's error tail.
void restoreAll(QList<Replacement>& replacements) {
    for (Replacement& replacement : replacements) {
        if (!replacement.written)
            continue;
        try {
            replacement.adapter->replaceContents(*replacement.asRead);
            replacement.written = false;
        } catch (...) {
        }
    }
}

// Writes the new files; a write that fails puts back the ones already written.
void replaceAll(QList<Replacement>& replacements) {
    for (Replacement& replacement : replacements)
        replacement.next.serialize(); // a model the file format refuses fails before anything is written
    try {
        for (Replacement& replacement : replacements) {
            replacement.adapter->replaceContents(replacement.next);
            replacement.written = true;
        }
    } catch (...) {
        restoreAll(replacements);
        throw;
    }
}

} // namespace

qint32 RewriteHandheld(DE1& de, palm::SystemAdapter& system, bool syncAllActivePatients, SyncState& state,
                       HandheldDatabases& databases, const HandheldFiles& asRead) {
    const HeldRows held = heldRows(state.Entries);
    const QSet<qint64> heldPatients = heldRecordIds(state, QStringLiteral("Patients"));
    const QSet<qint64> heldVisits = heldRecordIds(state, QStringLiteral("Visits"));
    const QSet<qint64> heldCharges = heldRecordIds(state, QStringLiteral("Charge"));
    QList<Replacement> replacements{
        startReplacement(*databases.patients, asRead.patients,
                         [&](const palm::PdbRecord& r) {
                             return r.category > 1 || heldPatients.contains(qint64(r.uniqueId));
                         }),
        startReplacement(*databases.visits, asRead.visits,
                         [&](const palm::PdbRecord& r) { return heldVisits.contains(qint64(r.uniqueId)); }),
        startReplacement(*databases.charges, asRead.charges,
                         [&](const palm::PdbRecord& r) { return heldCharges.contains(qint64(r.uniqueId)); })};
    Replacement& patients = replacements[0];
    Replacement& visits = replacements[1];
    Replacement& charges = replacements[2];

    WriteBatch transaction(de, QStringLiteral("rewrite"));
    transaction.begin();
    flagKeptPatients(de, state, held);
    const QList<qint64> waitingVisits = buildVisits(de, system, state, held, visits.next);
    de.execute(cmd::RemoveVisitAddToPalmFlags);
    for (const qint64 visitId : waitingVisits)
        de.execute(cmd::SetAddToPalm_Visit, {visitId});
    const qint32 added = buildPatients(de, system, syncAllActivePatients, state, held, patients.next);
    de.execute(cmd::RemovePtAddToPalmFlags);
    buildCharges(de, system, state, held, charges.next);

    replaceAll(replacements);
    try {
        transaction.commitQuietly();
    } catch (...) {
        restoreAll(replacements);
        throw;
    }
    transaction.notifyCommitted();
    return added;
}

} // namespace brevoro::conduit
