#include "conduit/merge/HandheldRewrite.h"

#include "conduit/data/DE1CommandNames.h"

#include "common/Database.h"
#include "conduit/data/CodeLookups.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldDatabases.h"
#include "conduit/merge/HandheldText.h"
#include "conduit/merge/HeldRecords.h"
#include "conduit/merge/PatientBookkeeping.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/VisitRecord.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/DatabaseSet.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SystemAdapter.h"

#include <QDateTime>
#include <QSet>
#include <QVariant>

#include <array>
#include <vector>

namespace brevoro::conduit {

namespace {

// The columns of a charge row the rewrite reads, in this order.
const char* const ChargeColumns = "Charge_ID, Visit_ID, CPT_ID, Modifier_ID, Procedure_Date_SD, Attending_NV, "
                                  "Responsibility_NV, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID";

// A charge row as the rewrite reads it: a Null code slot holds 0.
struct ChargeRow {
    qint64 chargeId = 0;
    qint64 visitId = 0;
    QVariant cptId;
    QVariant modifierId;
    QVariant procedureDate;
    QVariant attending;
    QVariant responsibility;
    std::array<qint64, 4> icdIds{};

    explicit ChargeRow(const PreparedStatement& row)
        : chargeId(row.value(0).toLongLong()), visitId(row.value(1).toLongLong()), cptId(row.value(2)),
          modifierId(row.value(3)), procedureDate(row.value(4)), attending(row.value(5)),
          responsibility(row.value(6)) {
        for (int slot = 0; slot < 4; ++slot) {
            const QVariant icd = row.value(7 + slot);
            icdIds[std::size_t(slot)] = icd.isNull() ? 0 : icd.toLongLong();
        }
    }
};

// A database as it will be written: the file as the pass found it (header, AppInfo block), its records
// still to be chosen.
palm::PdbFile startFile(const palm::PdbFile& asRead) {
    palm::PdbFile next = asRead;
    next.records.clear();
    next.modificationTime = palm::toPalmTime(QDateTime::currentDateTimeUtc());
    ++next.modificationNumber;
    return next;
}

origin::HeaderSeen headerOf(const QString& database, const QString& token, const palm::PdbFile& file) {
    return {database, token, file.creationTime, file.uniqueIdSeed, file.modificationNumber};
}

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A code identifier of a charge row; a Null slot counts as the blank code row.
qint64 codeIdOf(const QVariant& value) {
    return value.isNull() ? 1 : value.toLongLong();
}

PtCharge chargeOfSlot(CodeLookups& codes, palm::SystemAdapter& system, const ChargeRow& row, qint64 icdId) {
    PtCharge charge;
    charge.Attending = textOf(row.attending);
    charge.ChargeID = row.chargeId;
    const qint64 cptId = codeIdOf(row.cptId);
    charge.CPT = codes.GetCPTNumber(cptId);
    charge.CPTDesc = codes.GetCPTDescription(cptId);
    charge.ICD9 = codes.GetICDNumber(icdId);
    charge.IDC9Desc = codes.GetICDDescription(icdId);
    const qint64 modifierId = codeIdOf(row.modifierId);
    charge.ModDesc = codes.GetModifierDescription(modifierId);
    charge.Modifier = codes.GetModifierNumber(modifierId);
    const QVariant& date = row.procedureDate;
    if (date.isNull())
        charge.ProcedureDate.SetWithPalmOSDate(PalmOSDateType::kNoDateWord);
    else if (auto error =
                 charge.ProcedureDate.SetWithPCDate(QDate::fromString(date.toString().left(10), Qt::ISODate)))
        logRecordErrors(system, {*error});
    charge.Responsibility = textOf(row.responsibility);
    charge.VisitID = row.visitId;
    return charge;
}

// One rewrite: what goes to each database, and which send flags stay.
class Rewrite {
public:
    Rewrite(DE1& de, palm::SystemAdapter& system, const QString& user, SyncState& state,
            const HandheldFiles& asRead)
        : m_de(de), m_system(system), m_user(user), m_state(state), m_held(heldRows(state.Entries)),
          m_patients(startFile(asRead.patients)), m_visits(startFile(asRead.visits)),
          m_charges(startFile(asRead.charges)), m_texts(sent::rememberedSets(de, user, state), state) {}

    // The records that stay: held ones as read, carried ones as merged, in the order the handheld had
    // them.
    void keepHeldAndCarried(const HandheldFiles& asRead) {
        QHash<QString, QHash<quint32, palm::PdbRecord>> staying;
        for (const HandheldEntry& entry : m_state.Entries) {
            if (!entry.held && !entry.carried)
                continue;
            const palm::PdbRecord record =
                entry.held ? heldRecordAsWritten(entry, m_state)
                           : palm::PdbRecord{quint8(entry.merged.attributes & ~palm::recattr::Dirty),
                                             quint8(entry.merged.category), quint32(entry.original.uniqueId),
                                             entry.merged.data};
            staying[entry.database].insert(record.uniqueId, record);
            m_texts.kept(entry);
            if (entry.held)
                m_heldEntries.append(&entry);
            if (entry.database != origin::Visits)
                continue;
            if (entry.carried)
                for (const qint64 id : entry.ownIds)
                    m_carriedVisits.insert(id);
            else if (Parsed<PtVisit> parsed = PtVisit::ParseVisit(record.data);
                     parsed.complete && !m_heldVisitOfPatient.contains(parsed.record.PatientID))
                m_heldVisitOfPatient.insert(parsed.record.PatientID, record.uniqueId);
        }
        const auto keep = [&staying](const QString& database, const palm::PdbFile& from, palm::PdbFile& to) {
            const QHash<quint32, palm::PdbRecord>& records = staying[database];
            for (const palm::PdbRecord& record : from.records) {
                if (const auto found = records.constFind(record.uniqueId); found != records.cend())
                    to.records.append(*found);
                else if (database == origin::Patients && record.category > 1)
                    to.records.append(record); // not this application's patients: kept as they are
            }
        };
        keep(origin::Patients, asRead.patients, m_patients);
        keep(origin::Visits, asRead.visits, m_visits);
        keep(origin::Charges, asRead.charges, m_charges);
    }

    // 1. Keep marks; 2. flags for the kept patients and their visits. A held patient is on the handheld
    // already, as it was.
    void flagKeptPatients() {
        DeletePatients(m_state);
        m_checked.clear();
        for (const CheckedPatient& checked : m_state.CheckedPatients)
            m_checked.insert(checked.PatientID);
        m_de.sendingWrites([&] {
            for (auto link = m_state.PatientLinks.rbegin(); link != m_state.PatientLinks.rend(); ++link) {
                if (!link->IsChecked || m_held.patients.contains(link->PatientID))
                    continue;
                m_de.execute(cmd::SetAddToPalm_Patient, {link->PatientID});
                m_de.execute(cmd::SetAddToPalm_Visit, {link->VisitID});
            }
        });
    }

    // 5. Every flagged visit, in the order that makes a patient point to its earliest one. A flagged
    // visit of a held patient goes too, and keeps its flag until the patient is merged.
    void buildVisits() {
        m_state.VisitRecIDs.clear();
        RecordSet& rows = m_de.open(cmd::LookupVisitsToAdd);
        for (; !rows.eof(); rows.moveNext()) {
            const qint64 visitId = rows.field(QStringLiteral("Visit_ID")).toLongLong();
            const qint64 patientId = rows.field(QStringLiteral("Patient_ID")).toLongLong();
            // The held record stands for the row on the handheld; the row keeps its flag until it merges.
            if (m_held.visits.contains(visitId)) {
                m_keepVisitFlags.append(visitId);
                continue;
            }
            const bool heldPatient = m_held.patients.contains(patientId);
            if (heldPatient)
                m_keepVisitFlags.append(visitId);
            if (m_carriedVisits.contains(visitId))
                continue;
            PtVisit visit;
            QList<RecordError> dateErrors;
            fillVisitFromRow(rows, m_state, visit, &dateErrors);
            logRecordErrors(m_system, dateErrors);
            const BuiltRecord built = visit.CreateVisitDBRecord();
            if (!built.ok()) {
                leaveOut(QStringLiteral("visit %1 of %2").arg(visitId).arg(patientText(patientId)), *built.error);
                if (!heldPatient)
                    m_keepVisitFlags.append(visitId);
                continue;
            }
            const qint64 recordId = m_visits.addRecord(built.bytes, 0, 0);
            m_written.append({origin::Visits, recordId, origin::keyOf(visit), visitId, built.bytes});
            const QList<HandheldTextField> texts = textFields(visit);
            m_texts.built(origin::Visits, visitId, texts);
            sayWhatItCannotShow(QStringLiteral("visit %1 of patient %2").arg(visitId).arg(patientId), texts);
            m_state.VisitRecIDs.push_back({visit.PatientID, recordId});
            if (!m_firstVisitOfPatient.contains(visit.PatientID)) // the first one written stays
                m_firstVisitOfPatient.insert(visit.PatientID, recordId);
            m_visitsOfPatient[visit.PatientID].append({visitId, quint32(recordId)});
        }
        rows.close();
    }

    // 7. The patients that go to the handheld, after the records that stay as they were. Counts those
    // the handheld did not hold.
    void buildPatients(bool syncAllActivePatients) {
        QSet<qint64> onHandheld;
        for (const PatientLink& link : m_state.PatientLinks)
            onHandheld.insert(link.PatientID);
        // A held patient's own send flag stays. Its record is remembered as the row's, so that the
        // record's merge at a later HotSync takes the flag for one this rewrite kept, not for a desktop
        // request to send a patient the handheld holds already.
        for (const HandheldEntry* entry : m_heldEntries) {
            if (entry->database != origin::Patients)
                continue;
            for (const qint64 patientId : entry->ownIds) {
                if (patientId <= 0)
                    continue;
                RecordSet& row = m_de.open(cmd::LookupPatientWID, {patientId});
                const bool flagged = !row.eof() && row.field(QStringLiteral("Add_To_Palm_BT")).toLongLong() != 0;
                row.close();
                if (!flagged)
                    continue;
                if (!m_keepPatientFlags.contains(patientId))
                    m_keepPatientFlags.append(patientId);
                // Known under the identity the handheld holds now, and under the one it holds once this set
                // is in place (the record keeps its id there).
                const QString key = origin::keyOf(PtPatient::ParsePatient(entry->original.data).record);
                const QString identity = m_state.HandheldIdentity.value(origin::Patients);
                origin::remember(
                    m_de, m_user, origin::Patients,
                    {identity, identity.isEmpty() ? m_state.HandheldCreated.value(origin::Patients) : 0},
                    entry->original.uniqueId, key, patientId);
                origin::remember(m_de, m_user, origin::Patients, {m_state.SetToken, 0},
                                 entry->original.uniqueId, key, patientId);
            }
        }
        RecordSet& rows =
            m_de.open(syncAllActivePatients ? cmd::LookupPatientsAllActive : cmd::LookupPatientsToAdd);
        for (; !rows.eof(); rows.moveNext()) {
            const qint64 patientId = rows.field(QStringLiteral("Patient_ID")).toLongLong();
            if (m_held.patients.contains(patientId))
                continue;
            PtPatient patient;
            SetCurPatientWithRS(m_system, rows, patient);
            patient.VisitUniqueID = m_firstVisitOfPatient.value(patient.PatientID,
                                                                m_heldVisitOfPatient.value(patient.PatientID));
            patient.SetIsChecked(m_checked.contains(patient.PatientID));
            const QVariant type = rows.field(QStringLiteral("Patient_Type_ID"));
            const quint8 category = !type.isNull() && type.toLongLong() == 0 ? 0 : 1;
            const BuiltRecord built = patient.CreatePatientDBRecord();
            if (!built.ok()) {
                leaveOutPatient(patient, *built.error);
                continue;
            }
            if (!onHandheld.contains(patient.PatientID))
                ++m_added;
            m_written.append({origin::Patients, m_patients.addRecord(built.bytes, category, 0), origin::keyOf(patient),
                              patientId, built.bytes});
            const QList<HandheldTextField> texts = textFields(patient);
            m_texts.built(origin::Patients, patientId, texts);
            sayWhatItCannotShow(QStringLiteral("patient %1").arg(patientId), texts);
        }
        rows.close();
    }

    // 9. The charges that came from the handheld for the visits of the checked patients, one record per
    // ICD slot above the blank code, every filled slot in order.
    void buildCharges() {
        if (m_state.CheckedPatients.empty())
            return;
        QStringList marks;
        QVariantList visitIds;
        for (const CheckedPatient& checked : m_state.CheckedPatients) {
            marks << QStringLiteral("?");
            visitIds << checked.VisitID;
        }
        // Through a statement of the data environment, read by column position: thousands of rows, each
        // read once.
        PreparedStatement& rows = m_de.runStatement(
            QStringLiteral("SELECT %1 FROM Charge_T WHERE Visit_ID IN (").arg(QLatin1String(ChargeColumns)) +
                marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY Visit_ID DESC, Procedure_Date_SD DESC"),
            visitIds);
        // The rows are read whole before their codes are looked up, so no look-up runs on the connection
        // while the engine is still handing out rows.
        std::vector<ChargeRow> chargeRows;
        while (rows.next())
            chargeRows.emplace_back(rows);
        rows.finish();
        palm::SystemAdapter& system = m_system;
        CodeLookups codes(
            m_de, [&system](const QString& module, const QString& procedure, const BrevoroError& error) {
                system.putLogText(logtext::syncErrorBlock(module, procedure,
                                                          {error.number(), error.source(), error.description()}),
                                  palm::activity::Warning, true, 0);
            });
        for (const ChargeRow& row : chargeRows) {
            const qint64 visitId = row.visitId;
            if (!m_state.chargeSeen(row.chargeId) || m_held.visits.contains(visitId))
                continue;
            QList<std::pair<QString, QByteArray>> records; // key, bytes
            QStringList cannotShow;
            std::optional<RecordError> failure;
            for (const qint64 icd : row.icdIds) {
                if (icd <= 1)
                    continue; // an empty slot between two codes is no end: the codes after it go too
                const PtCharge charge = chargeOfSlot(codes, m_system, row, icd);
                const BuiltRecord built = charge.CreateChargeDBRecord();
                if (!built.ok()) {
                    failure = built.error;
                    break;
                }
                records.append({origin::keyOf(charge), built.bytes});
                for (const QString& field : namesOf(fieldsTheHandheldCannotShow(textFields(charge))))
                    if (!cannotShow.contains(field))
                        cannotShow << field;
            }
            if (failure) {
                leaveOut(QStringLiteral("charge %1 of visit %2").arg(row.chargeId).arg(visitId),
                         *failure);
                continue;
            }
            for (const auto& [key, bytes] : records)
                m_written.append({origin::Charges, m_charges.addRecord(bytes, 0, 0), key, row.chargeId, bytes});
            // One line for the charge, whatever number of its records holds the characters.
            if (!records.isEmpty())
                sayWhatItCannotShow(QStringLiteral("charge %1 of visit %2").arg(row.chargeId).arg(visitId), cannotShow);
        }
    }

    // Send flags are cleared only where set, and stay for what did not go (or waits for a held patient).
    void clearFlags() {
        m_de.sendingWrites([&] {
            m_de.execute(cmd::RemoveVisitAddToPalmFlags);
            for (const qint64 visitId : m_keepVisitFlags)
                m_de.execute(cmd::SetAddToPalm_Visit, {visitId});
            m_de.execute(cmd::RemovePtAddToPalmFlags);
            for (const qint64 patientId : m_keepPatientFlags)
                m_de.execute(cmd::SetAddToPalm_Patient, {patientId});
        });
    }

    // The records held or carried for the held patients' visits point to visit records that stay.
    void noteHeldVisitRecords() {
        for (auto held = m_heldVisitOfPatient.cbegin(); held != m_heldVisitOfPatient.cend(); ++held)
            m_state.VisitRecIDs.push_back({held.key(), held.value()});
    }

    // The records the set gives the handheld from the database (their bases) and those it keeps, each with
    // what it gives of the texts the handheld cannot hold whole.
    void rememberRecords(const QString& token) {
        const QStringList held{m_state.HandheldIdentity.value(origin::Patients),
                               m_state.HandheldIdentity.value(origin::Visits),
                               m_state.HandheldIdentity.value(origin::Charges)};
        origin::rememberSet(m_de, m_user, token, m_texts.withTexts(m_written), held);
        // And their headers: a later header that goes back was restored from a backup.
        origin::rememberSetHeaders(m_de, m_user,
                                   {headerOf(origin::Patients, token, m_patients),
                                    headerOf(origin::Visits, token, m_visits),
                                    headerOf(origin::Charges, token, m_charges)},
                                   held);
    }

    qint32 added() const { return m_added; }
    qint32 leftOut() const { return m_leftOut; }
    QList<palm::databaseset::Member> members() const {
        QList<palm::databaseset::Member> set{
            {origin::Patients, m_patients}, {origin::Visits, m_visits}, {origin::Charges, m_charges}};
        for (palm::databaseset::Member& member : set)
            origin::setHandheldIdentity(member.contents, m_state.SetToken);
        return set;
    }

private:
    QString patientText(qint64 patientId) {
        RecordSet& row = m_de.open(cmd::LookupPatientWID, {patientId});
        QString text = QStringLiteral("patient %1").arg(patientId);
        if (!row.eof())
            text += QStringLiteral(" (%1, %2)").arg(textOf(row.field(QStringLiteral("Last_Name_NV"))),
                                                    textOf(row.field(QStringLiteral("First_Name_NV"))));
        row.close();
        return text;
    }

    // A record goes to the handheld with characters it shows as "?": the log names the record and the
    // fields, never their text (a patient's name is no text for a log).
    void sayWhatItCannotShow(const QString& what, const QStringList& fields) {
        if (fields.isEmpty())
            return;
        m_system.putLogText(logtext::textTheHandheldCannotShow(what, fields), palm::activity::Information, true, 0);
    }
    void sayWhatItCannotShow(const QString& what, const QList<HandheldTextField>& texts) {
        sayWhatItCannotShow(what, namesOf(fieldsTheHandheldCannotShow(texts)));
    }

    void leaveOut(const QString& what, const RecordError& error) {
        ++m_leftOut;
        m_system.putLogText(logtext::rowLeftOffHandheld(what, error.procedure + QStringLiteral(": ") +
                                                                  error.description),
                            palm::activity::Warning, true, 0);
    }

    // A patient that makes no record takes its visit records off the handheld again: they would belong
    // to nobody there. All of them keep their send flags.
    void leaveOutPatient(const PtPatient& patient, const RecordError& error) {
        leaveOut(QStringLiteral("patient %1 (%2, %3)").arg(patient.PatientID).arg(patient.LastName, patient.FirstName),
                 error);
        m_keepPatientFlags.append(patient.PatientID);
        for (const auto& [visitId, recordId] : m_visitsOfPatient.value(patient.PatientID)) {
            m_keepVisitFlags.append(visitId);
            m_visits.records.removeIf([id = recordId](const palm::PdbRecord& r) { return r.uniqueId == id; });
        }
    }

    DE1& m_de;
    palm::SystemAdapter& m_system;
    QString m_user;
    SyncState& m_state;
    HeldRows m_held;
    palm::PdbFile m_patients;
    palm::PdbFile m_visits;
    palm::PdbFile m_charges;
    QSet<qint64> m_checked;
    QSet<qint64> m_carriedVisits;
    QHash<qint64, qint64> m_firstVisitOfPatient;
    QHash<qint64, qint64> m_heldVisitOfPatient;
    QHash<qint64, QList<std::pair<qint64, quint32>>> m_visitsOfPatient;
    QList<qint64> m_keepVisitFlags;
    QList<qint64> m_keepPatientFlags;
    QList<const HandheldEntry*> m_heldEntries;
    sent::SetTexts m_texts;
    QList<origin::WrittenRecord> m_written;
    qint32 m_added = 0;
    qint32 m_leftOut = 0;
};

} // namespace

RewriteResult RewriteHandheld(DE1& de, palm::SystemAdapter& system, const QString& user, const QString& deviceDir,
                              bool syncAllActivePatients, SyncState& state, HandheldDatabases& databases,
                              const HandheldFiles& asRead) {
    Rewrite rewrite(de, system, user, state, asRead);
    rewrite.keepHeldAndCarried(asRead);

    WriteBatch transaction(de, QStringLiteral("rewrite"));
    transaction.begin();
    rewrite.flagKeptPatients();
    rewrite.buildVisits();
    rewrite.noteHeldVisitRecords();
    rewrite.buildPatients(syncAllActivePatients);
    rewrite.clearFlags();
    rewrite.buildCharges();

    // The set's token commits with the flags, and with them the origins of the records this HotSync merged
    // are sent back: the handheld's records carry their rows' identifiers from now on. The token is the
    // identity the set's databases carry.
    const QString& token = state.SetToken;
    origin::markSentBack(de, user, token);
    rewrite.rememberRecords(token);
    origin::commitSetToken(de, user, token);

    // What the merges changed in the open databases is not written: the new set replaces it all.
    for (palm::RecordAdapter* adapter : {databases.patients.get(), databases.visits.get(), databases.charges.get()})
        adapter->discardChanges();
    databases.release();
    // A commit whose answer was lost (the server's connection ended under it) may have taken the set: its
    // files stay, and the next HotSync's recovery asks the database which it was.
    bool outcomeUnknown = false;
    const QList<palm::databaseset::Member> members = rewrite.members();
    try {
        palm::databaseset::replace(
            deviceDir, members, token, [&transaction] { transaction.commitQuietly(); },
            [&system](const QString& problem) {
                system.putLogText(logtext::replacementLeftBehind(problem), palm::activity::Warning, true, 0);
            },
            [&de, &outcomeUnknown] { return outcomeUnknown = de.dbconnBrevoro().lastCommitOutcomeUnknown(); });
    } catch (...) {
        if (outcomeUnknown) {
            QStringList names;
            for (const palm::databaseset::Member& member : members)
                names << member.name;
            system.putLogText(logtext::setReplacementOutcomeUnknown(names), palm::activity::Warning, true, 0);
        }
        throw;
    }
    transaction.notifyCommitted();
    return {rewrite.added(), rewrite.leftOut()};
}

} // namespace brevoro::conduit
