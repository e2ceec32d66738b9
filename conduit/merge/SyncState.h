#pragma once

#include "conduit/merge/SentTexts.h"
#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "platform/palm/RecordAdapter.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>

#include <optional>
#include <vector>

namespace brevoro::palm {
class DbQuery;
class SystemAdapter;
class UserInfo;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct SyncGlobals;

// A handheld patient record as the pass met it, and what the merges filed under it. The keep rules
// of the rewrite read it.
struct PatientLink {
    qint64 PatientRecID = 0;    // record id of the patient record on the handheld
    qint64 PatientID = 0;       // the database Patient_ID after the merge
    bool IsChecked = false;     // the record's checked bit; after DeletePatients: the patient stays
    qint64 VisitRecID = 0;      // record id of the patient's visit record, 0 while none is filed
    qint64 VisitID = 0;         // that visit's Visit_ID
    QList<qint64> ChargeRecIDs; // record ids of the charge records of that visit

    // A charge record of the patient's visit came from the handheld in this HotSync.
    bool hasHandheldCharges() const { return !ChargeRecIDs.isEmpty(); }
};

// An identifier that a handheld record carried and the database identifier that replaced it.
struct IDPair {
    qint64 HandheldID = 0;
    qint64 DesktopID = 0;
};

// A database charge that a handheld charge record was merged into.
struct ChargeSeen {
    qint64 VisitID = 0;
    qint64 ChargeID = 0;
};

// A patient that stays checked on the handheld, with the visit whose charges go back.
struct CheckedPatient {
    qint64 PatientID = 0;
    qint64 VisitID = 0;
};

// A visit record written by the rewrite: its patient and the record id the handheld gave it.
struct VisitRecord {
    qint64 PatientID = 0;
    qint64 VisitRecID = 0;
};

// A procedure the pass charged: the visit, the procedure code and modifier, and the day.
struct ChargedProcedure {
    qint64 VisitID = 0;
    qint64 CptID = 0;
    qint64 ModifierID = 0;
    QDate Day;
};

// An origin row (origin::rowOf) as the pass found it.
struct KnownOrigin {
    qint64 row = 0;
    bool sentBack = false;
    QString mergedKey;  // the record's key when it was last merged
    QString firstGiven; // what the record held when the handheld first gave it
    QByteArray base;    // the record's bytes as last merged; empty when not known
    QByteArray frozenBase; // its bytes as it first came under the row's identity; empty when not known
};

// How far the tables had grown before a record's merge: a merge that fails is undone in the database,
// and what it added here goes with it.
struct StateMark {
    std::size_t patientPairs = 0;
    std::size_t visitPairs = 0;
    std::size_t chargedPatients = 0;
    std::size_t chargesSeen = 0;
    std::size_t insertedVisits = 0;
    std::size_t chargedProcedures = 0;
    std::size_t insertedPatientTypes = 0;
};

// A record of the handheld's "Patients", "Visits" or "Charge" database as the pass read it, and what
// became of it: the one decision that the rewrite, the send flags, the log and the summary all read.
// - Merged: the record reached the database (or was matched to its row); it leaves its dirty state.
// - Held: its merge failed, or it cannot merge without a record whose merge failed (a visit of a new
//   patient, a charge of a new visit). It stays on the handheld as it was read, dirty mark included,
//   with only the parent identifiers the database gave in this HotSync written in, and is merged again
//   at the next HotSync.
// - Carried (a merged record whose parent is held): it goes back under its own record id, as merged and
//   no longer dirty, so that the held parent still points to it.
struct HandheldEntry {
    QString database;
    palm::PalmRecord original;
    palm::PalmRecord merged; // the record as its merge left it (desktop identifiers written in)
    // The identifiers the record is known by (a patient's PatientID, a visit's VisitID: as the handheld
    // sent it and as the merge left it), and those of its parent (a visit's patient, a charge's visit).
    QList<qint64> ownIds;
    QList<qint64> parentIds;
    bool held = false;
    bool carried = false;
    QString reason; // why it is held: the step and the error, never a value of the record
};

// A hash over an append-only table that the merges read by key: built as the table grows, and anew
// when a failed record's merge cut the table back. Lookups stay constant-time on a handheld of
// thousands of records, where a scan of the table for every record would grow with its square.
template <typename Row, typename Value> class TableIndex {
public:
    using Fold = void (*)(QHash<qint64, Value>& index, const Row& row);
    explicit TableIndex(Fold fold) : m_fold(fold) {}
    const QHash<qint64, Value>& over(const std::vector<Row>& rows) const {
        if (rows.size() < m_rows) {
            m_index.clear();
            m_rows = 0;
        }
        for (; m_rows < rows.size(); ++m_rows)
            m_fold(m_index, rows[m_rows]);
        return m_index;
    }

private:
    Fold m_fold;
    mutable QHash<qint64, Value> m_index;
    mutable std::size_t m_rows = 0;
};

// What one HotSync's merges hand each other. The pass owns one, made fresh for every HotSync, so
// every table starts empty.
struct SyncState {
    // One link per handheld patient record, by record index; a record of a category other than 0 and
    // 1 keeps an all-zero link.
    std::vector<PatientLink> PatientLinks;
    // Appended by the patient merges; read by the visit merge.
    std::vector<IDPair> PatientIDPairs;
    // Appended by the visit merge; read by the charge merge.
    std::vector<IDPair> VisitIDPairs;
    // Patients that received handheld charges, each once; their charging physician is written.
    std::vector<qint64> ChargedPatientIDs;
    // Appended by the charge merge.
    std::vector<ChargeSeen> ChargesSeen;
    // Built by DeletePatients.
    std::vector<CheckedPatient> CheckedPatients;
    // Filled by the rewrite, in writing order.
    std::vector<VisitRecord> VisitRecIDs;

    // The record each merge has just handled (g_objPatient, g_objVisit, g_objCharge): a merge leaves
    // here the record as merged, with the database identifiers and the handheld record info.
    PtPatient Patient;
    PtVisit Visit;
    PtCharge Charge;

    // Set when a step that a merge handles itself (an update, an insert, a link) failed and was
    // logged there: the rewrite must not run, or a record that never reached the database would be
    // purged from the handheld.
    bool mergeStepFailed = false;
    void noteMergeStepFailure() { mergeStepFailed = true; }

    // Every record of the three databases that the pass read, in reading order.
    std::vector<HandheldEntry> Entries;
    // The creation time of each handheld database as read ("Patients" -> Palm seconds): a database made
    // anew (a replacement handheld, the application installed again) has another one, so the records
    // it hands out are never taken for an earlier database's.
    QHash<QString, quint32> HandheldCreated;
    // The identity of the handheld set each database holds, as read ("Patients" -> identity); empty for a
    // database that holds none (origin::handheldIdentity).
    QHash<QString, QString> HandheldIdentity;
    // Whether that identity was given to a database that had none (identity::carriedBy): its records are
    // also known as before, by HandheldCreated, their ids and keys (origin::rowOf).
    QHash<QString, bool> HandheldIdentityGiven;
    // The databases restored from a backup since the last committed set (origin::wasRestored).
    QSet<QString> RestoredDatabases;
    // The unique-id seed each restored database's set was written with (origin::writtenSeed).
    QHash<QString, quint32> WrittenSeeds;
    // The token of the set this HotSync writes: the identity its databases will carry, and the mark of the
    // origin rows it merged, which its commit marks sent back.
    QString SetToken;
    // The identifiers of the record being merged as the handheld sent them, set by the merge once it
    // has parsed the record: its own (PatientID, VisitID; 0 for a charge) and its parent's.
    qint64 ownIdAsRead = 0;
    qint64 parentIdAsRead = 0;
    // The bytes of the record being merged as the handheld holds them: what it is judged by against its
    // base, and its base once merged.
    QByteArray recordAsRead;
    // The records this pass dropped (MergeOutcome::Dropped: their rows deleted on the desktop), by database
    // and the identifier they were read with: their children, which the desktop deleted with them, go too.
    QSet<QString> DroppedRecords;
    static QString droppedKey(const QString& database, qint64 idAsRead) {
        return database + QLatin1Char(':') + QString::number(idAsRead);
    }
    bool wasDropped(const QString& database, qint64 idAsRead) const {
        return idAsRead != 0 && DroppedRecords.contains(droppedKey(database, idAsRead));
    }
    void noteAsRead(qint64 ownId, qint64 parentId) {
        ownIdAsRead = ownId;
        parentIdAsRead = parentId;
    }

    StateMark mark() const;
    void rollBackTo(const StateMark& mark);

    // The database identifier that replaced a handheld identifier, if a merge recorded one.
    std::optional<qint64> desktopPatientID(qint64 handheldId) const;
    std::optional<qint64> desktopVisitID(qint64 handheldId) const;

    // Records a charged patient once.
    void addChargedPatient(qint64 patientId);

    // The patient of each visit the visit merge wrote or matched in this HotSync, so that the charge
    // merge need not ask the database for every charge.
    QHash<qint64, qint64> PatientOfVisit;
    // Code identifiers the charge merge found in the code tables, by lookup command and number: most
    // charges share a few codes.
    QHash<QString, qint64> KnownCodes;

    // The origin rows of each handheld database ("Patients" -> record id, and key without an identity ->
    // row), read at the first record of that database that asks (origin::rowOf). No row the pass writes is
    // asked for again in the same pass: a record is merged once, and a merge that is undone takes its row
    // with it.
    QHash<QString, QHash<QString, KnownOrigin>> Origins;
    // The same, as the rows knew a record before its database was given its identity: read once, at the
    // first record that no row of its identity knows.
    QHash<QString, QHash<QString, KnownOrigin>> OriginsBeforeIdentity;
    // What the HotSync last gave the handheld for the texts of its records (sent::rememberedSets), read
    // once, at the first record or rewrite that asks.
    std::optional<sent::RememberedSets> SentTexts;

    // The type each patient the patient merges inserted was given, and the type of each other patient
    // the visit merge asked the database for (Null when none): read once per patient.
    std::vector<IDPair> InsertedPatientTypes; // HandheldID: the patient, DesktopID: its type
    QHash<qint64, QVariant> PatientTypes;
    std::optional<qint64> typeOfInsertedPatient(qint64 patientId) const;

    // The visits the visit merge inserted, and the procedures the charge merge charged: a charge of a
    // visit this pass inserted can only join a charge this pass made, so the database is asked only when
    // the pass charged the same procedure for that visit before (procedureIsNewToVisit).
    std::vector<qint64> InsertedVisitIDs;
    std::vector<ChargedProcedure> ChargedProcedures;
    bool procedureIsNewToVisit(const ChargedProcedure& procedure) const;

    // The link of the patient with this database identifier, or null. The first one when the
    // handheld holds the patient twice.
    PatientLink* linkOfPatient(qint64 patientId);
    // The link whose visit is this database visit, or null.
    PatientLink* linkOfVisit(qint64 visitId);

    // Whether the charge merge met this database charge in this HotSync.
    bool chargeSeen(qint64 chargeId) const;
    // How many charges the charge merge met for this database visit (VisitNumCharges).
    qint32 chargesSeenForVisit(qint64 visitId) const;
    // Whether DeletePatients listed this patient as checked.
    bool isCheckedPatient(qint64 patientId) const;
    // Record id of the first visit record written for this patient, 0 when none.
    qint64 firstVisitRecID(qint64 patientId) const;

private:
    static void firstPair(QHash<qint64, qint64>& index, const IDPair& pair) {
        index.insert(pair.HandheldID, index.value(pair.HandheldID, pair.DesktopID));
    }
    static void chargeOnce(QHash<qint64, qint32>& index, const ChargeSeen& seen) { index.insert(seen.ChargeID, 1); }
    static void chargeOfVisit(QHash<qint64, qint32>& index, const ChargeSeen& seen) { ++index[seen.VisitID]; }
    TableIndex<IDPair, qint64> m_patientPairs{&firstPair};
    TableIndex<IDPair, qint64> m_visitPairs{&firstPair};
    TableIndex<ChargeSeen, qint32> m_charges{&chargeOnce};
    TableIndex<ChargeSeen, qint32> m_chargesOfVisit{&chargeOfVisit};
    static void visitOnce(QHash<qint64, qint32>& index, const qint64& visitId) { index.insert(visitId, 1); }
    static void procedureOfVisit(QHash<qint64, QList<ChargedProcedure>>& index, const ChargedProcedure& procedure) {
        index[procedure.VisitID].append(procedure);
    }
    TableIndex<qint64, qint32> m_insertedVisits{&visitOnce};
    TableIndex<IDPair, qint64> m_insertedPatientTypes{&firstPair};
    TableIndex<ChargedProcedure, QList<ChargedProcedure>> m_proceduresOfVisit{&procedureOfVisit};
};

// Everything a merge procedure works with during the pass. The adapters are the pass's open
// "Patients", "Visits" and "Charge" databases.
//
// The merges take it as their first argument, e.g. SyncPatient(MergeContext&, palm::PalmRecord&):
// the record's bytes and record info as read, its bytes replaced whenever the merge stores a new
// version. A merge logs its own errors and clears globals.noSyncError on a failure of the record; a
// step it handles itself calls state.noteMergeStepFailure().
struct MergeContext {
    DE1& de;
    palm::SystemAdapter& system;
    palm::DbQuery& dbQuery;
    palm::RecordAdapter& patients;
    palm::RecordAdapter& visits;
    palm::RecordAdapter& charges;
    const palm::UserInfo& userInfo;
    SyncGlobals& globals;
    SyncState& state;
};

} // namespace brevoro::conduit
