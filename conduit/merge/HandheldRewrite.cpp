#include "conduit/merge/HandheldRewrite.h"

#include "common/Database.h"
#include "conduit/data/CodeLookups.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldDatabases.h"
#include "conduit/merge/PatientBookkeeping.h"
#include "conduit/merge/VisitRecord.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SystemAdapter.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace brevoro::conduit {

namespace {

const QList<QString> IcdSlots{QStringLiteral("ICD1_ID"), QStringLiteral("ICD2_ID"), QStringLiteral("ICD3_ID"),
                              QStringLiteral("ICD4_ID")};

// A database as it will be written: the file as it stands, its records replaced.
struct Replacement {
    QString path;
    palm::PdbFile original;
    palm::PdbFile next;
};

// The file is brought up to date first, so that putting back `original` restores what it held.
Replacement startReplacement(palm::RecordAdapter& adapter) {
    adapter.flush();
    Replacement replacement{adapter.filePath(), adapter.file(), {}};
    replacement.next = replacement.original;
    replacement.next.records.clear();
    replacement.next.modificationTime = palm::toPalmTime(QDateTime::currentDateTimeUtc());
    ++replacement.next.modificationNumber;
    return replacement;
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

// 1. Keep marks; 2. flags for the kept patients and their visits.
void flagKeptPatients(DE1& de, SyncState& state) {
    DeletePatients(state);
    for (auto link = state.PatientLinks.rbegin(); link != state.PatientLinks.rend(); ++link) {
        if (!link->IsChecked)
            continue;
        de.execute(QStringLiteral("SetAddToPalm_Patient"), {link->PatientID});
        de.execute(QStringLiteral("SetAddToPalm_Visit"), {link->VisitID});
    }
}

// 5. Every flagged visit, in the order that makes a patient point to its earliest one.
void buildVisits(DE1& de, palm::SystemAdapter& system, SyncState& state, palm::PdbFile& visits) {
    state.VisitRecIDs.clear();
    RecordSet& rows = de.open(QStringLiteral("LookupVisitsToAdd"));
    for (; !rows.eof(); rows.moveNext()) {
        PtVisit visit;
        QList<RecordError> dateErrors;
        fillVisitFromRow(rows, state, visit, &dateErrors);
        logRecordErrors(system, dateErrors);
        const qint64 recordId = visits.addRecord(requireBuilt(system, visit.CreateVisitDBRecord()), 0, 0);
        state.VisitRecIDs.push_back({visit.PatientID, recordId});
    }
    rows.close();
}

// 7. The patients that go to the handheld, after the records of categories the pass never merged.
void buildPatients(DE1& de, palm::SystemAdapter& system, bool syncAllActivePatients, const SyncState& state,
                   const palm::PdbFile& current, palm::PdbFile& patients) {
    for (const palm::PdbRecord& record : current.records)
        if (record.category > 1)
            patients.records.append(record);
    RecordSet& rows = de.open(syncAllActivePatients ? QStringLiteral("LookupPatientsAllActive")
                                                    : QStringLiteral("LookupPatientsToAdd"));
    for (; !rows.eof(); rows.moveNext()) {
        PtPatient patient;
        SetCurPatientWithRS(system, rows, patient);
        patient.VisitUniqueID = state.firstVisitRecID(patient.PatientID);
        patient.SetIsChecked(state.isCheckedPatient(patient.PatientID));
        const QVariant type = rows.field(QStringLiteral("Patient_Type_ID"));
        const quint8 category = !type.isNull() && type.toLongLong() == 0 ? 0 : 1;
        patients.addRecord(requireBuilt(system, patient.CreatePatientDBRecord()), category, 0);
    }
    rows.close();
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
void buildCharges(DE1& de, palm::SystemAdapter& system, const SyncState& state, palm::PdbFile& charges) {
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
        if (!state.chargeSeen(row.value(QStringLiteral("Charge_ID")).toLongLong()))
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

// Writes the new files; a write that fails puts back the ones already written.
void replaceAll(QList<Replacement>& replacements) {
    for (Replacement& replacement : replacements)
        replacement.next.serialize(); // a model the file format refuses fails before anything is written
    qsizetype written = 0;
    try {
        for (; written < replacements.size(); ++written)
            replacements[written].next.save(replacements[written].path);
    } catch (...) {
        for (qsizetype i = 0; i < written; ++i)
            replacements[i].original.save(replacements[i].path);
        throw;
    }
}

void restoreAll(const QList<Replacement>& replacements) {
    for (const Replacement& replacement : replacements)
        replacement.original.save(replacement.path);
}

} // namespace

void RewriteHandheld(DE1& de, palm::SystemAdapter& system, palm::DbQuery& dbQuery, bool syncAllActivePatients,
                     SyncState& state, HandheldDatabases& databases) {
    QList<Replacement> replacements{startReplacement(*databases.patients),
                                    startReplacement(*databases.visits),
                                    startReplacement(*databases.charges)};
    Replacement& patients = replacements[0];
    Replacement& visits = replacements[1];
    Replacement& charges = replacements[2];

    DbConnection::Transaction transaction(de.dbconnBrevoro());
    flagKeptPatients(de, state);
    buildVisits(de, system, state, visits.next);
    de.execute(QStringLiteral("RemoveVisitAddToPalmFlags"));
    buildPatients(de, system, syncAllActivePatients, state, patients.original, patients.next);
    de.execute(QStringLiteral("RemovePtAddToPalmFlags"));
    buildCharges(de, system, state, charges.next);

    // The adapters share the files' contents in memory: none may outlive the replacement.
    databases.release();
    try {
        replaceAll(replacements);
        try {
            transaction.commit();
        } catch (...) {
            restoreAll(replacements);
            throw;
        }
    } catch (...) {
        databases.open(dbQuery);
        throw;
    }
    databases.open(dbQuery);
}

} // namespace brevoro::conduit
