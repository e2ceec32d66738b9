#pragma once

#include "conduit/merge/RecordJudgement.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace brevoro {
class DbConnection;
}
namespace brevoro::palm {
class PdbFile;
}

namespace brevoro::conduit {

class DE1;
class PtCharge;
class PtPatient;
class PtVisit;
class PalmOSDateType;
struct MergeContext;
struct HandheldEntry;

// Which handheld record each row that a HotSync inserted came from. A record is written there in the same
// transaction as its row, one origin row per record made on a handheld, and kept: a record that the
// handheld sends again is matched to its row instead of being inserted twice, whether a HotSync stopped
// after the commit and before the handheld learnt the row's identifier, or an old backup of the handheld
// was restored.
//
// A record is known by what the handheld carries: the identity of the handheld set it was read from
// (handheldIdentity(): each set the rewrite writes carries a new one in each of its databases) and its
// record id, never by a field its user may correct. A database without an identity (a handheld's first
// HotSync, one made anew, one restored from a backup taken before its first HotSync, one last synchronised
// by an earlier build) is given one before any of its records is merged (identity::giveWhereMissing). Its
// records are then also known as before: by the database's creation time, the record id and the record's
// key (keyOf()), among the rows of an earlier build and of the identities given before to a database made
// at the same time, so that a handheld made in the same second, whose record ids are the same, is not
// taken for another.
//
// Once the rewrite that gives the merged records their rows' identifiers has committed, the origin rows of
// the records that HotSync merged are marked sent back with that set's token (and no longer so when the set
// is dropped); rows of another handheld stay as they are. A record that matches a row sent back is older
// than what the handheld has since held (a restored backup): it is not entered again, and the desktop's row
// wins over what it carries, but for the fields of a record without an identity (a backup taken before the
// handheld's first HotSync) that hold otherwise than the record did when the handheld first gave it:
// those were typed after the restore, and are the handheld's (firstgiven::typedSince). A restored backup
// hands out the record ids again, so a record whose key differs from the one such a row was merged with is
// another record. A record that matches a row not yet sent back never reached the handheld under its row's
// identifier, and merges under the ordinary rules whatever its user changed since.
//
// Each origin row also keeps the record's base: its bytes as the handheld held them when the HotSync last
// merged it (written with every merge, in the merge's transaction) or wrote it (the rows of a set the
// rewrite writes, known under that set's identity, committed with the set's token; those of sets the
// handheld no longer holds are forgotten then), and, for the records that set gave or kept, what it gave
// the handheld of their texts (sent::). A record read again is judged against its base
// (judgeRecord): equal, it is unchanged whatever its dirty mark, and the desktop's values and deletions
// stand. Beside it each row keeps the base frozen for its identity: the record's bytes as it first came
// under that identity (as the set wrote it, or as first merged), which later merges never overwrite. A
// backup of that set holds one of the two, or a state between them: on a restored record, a field that
// differs from both was typed after the restore (firstgiven::typedSince).
namespace origin {

inline const QString Patients = QStringLiteral("Patients");
inline const QString Visits = QStringLiteral("Visits");
inline const QString Charges = QStringLiteral("Charge");

// Creates the conduit's tables when the database has none. An origin table of the build before the
// identities keeps its rows, as rows of databases without an identity; one without the records' keys is
// made anew: its rows could match another handheld's records.
void ensureTable(DbConnection& connection);

// The identity a HotSync wrote into a handheld database (its SortInfo block, which the handheld
// application leaves alone): empty for a database that holds none, or a SortInfo block that is not ours.
QString handheldIdentity(const palm::PdbFile& database);
// Writes the identity of the set `token` into a database the rewrite is about to write. A SortInfo block
// of someone else's is left as it is: that database then carries no identity.
void setHandheldIdentity(palm::PdbFile& database, const QString& token);

// A record's key: the fields a physician does not retype once the record is made and by which the merge
// knows it (a patient's account, or names when it has none; a visit's patient and admission day; a
// charge's visit, codes and day), with the database's identifiers the merge has already given its
// parent. Case does not count, as in the database's own look-ups.
// A record's day as its key and what it first held hold it: the day alone, as a date and time would be
// read through the time zone; empty for no date.
QString dayOf(const PalmOSDateType& date);

QString keyOf(const PtPatient& patient);
QString keyOf(const PtVisit& visit);
QString keyOf(const PtCharge& charge);

// Parts of a charge's key: its diagnosis code, and whether two keys name the same procedure (visit, codes
// but the diagnosis, day).
QString icdOfChargeKey(const QString& key);
bool sameProcedure(const QString& chargeKey, const QString& otherChargeKey);

struct Origin {
    qint64 row = 0;
    bool sentBack = false; // a committed rewrite gave the handheld the row's identifier
    QString mergedKey;     // the record's key when it was last merged
    // What the record held when the handheld first gave it, as an earlier build kept it (the fields' texts),
    // for a record of a database without an identity; empty when not known.
    QString firstGiven;
    // The record's base: its bytes as the handheld held them when last merged; empty when not known.
    QByteArray base;
    bool identified = false; // its database carries a set's identity
    bool restored = false;   // its database was restored from a backup since the last set (wasRestored)
    // The base frozen for the row's identity: the record's bytes as it first came under it (as the set wrote
    // it, or as first merged), which later merges leave as they are; empty when not known (a row of an
    // earlier build).
    QByteArray frozenBase;
};
// The row that an earlier HotSync merged this record into, if any (the row may since have been deleted:
// the caller looks it up, and judgeRecord decides what the record is).
std::optional<Origin> rowOf(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key);
// What judgeRecord needs of a record read as `asRead` (its bytes) with `key`, whose origin is `known`.
RecordFacts factsOf(const std::optional<Origin>& known, const QByteArray& asRead, const QString& key,
                    bool rowExists);

// The record ids of the records of `database` that an earlier HotSync merged into row `rowId` (the
// diagnosis codes of one charge are one record each).
QList<qint64> recordsMergedInto(MergeContext& ctx, const QString& database, qint64 rowId);

// The row of a record of `parentDatabase` (Patients, or Visits) that a record of `childDatabase` names by
// the identifier its handheld made for it (negative), where the two files belong to different sets: a
// HotSync stopped between the renames of its set left some databases renamed (their records name their
// parents by the rows' identifiers) and others not (still the handheld's own identifiers). The parent
// record that bore the identifier is found among the origin rows of the child's own set, by its base.
// Nothing when the files are of one set (the merge of this HotSync resolves those) or no base names it.
std::optional<qint64> rowOfHandheldMadeId(MergeContext& ctx, const QString& parentDatabase,
                                          const QString& childDatabase, qint64 handheldId);

// Whether the record, unchanged since the HotSync last merged it, lost its row on the desktop since
// (RecordIs::DeletedOnDesktop): it then leaves the handheld and nothing of it is written. Asked before its
// parent is looked for, since the desktop deletes a row's children with it. `lookupById` is the command
// that finds the row by its identifier.
bool deletedOnDesktop(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key,
                      const QString& lookupById);

// Remembers the row the record was merged into (or matched to again), not yet sent back, as merged by this
// HotSync, with the record as read (SyncState::recordAsRead) as its base, and as its frozen base when the
// row had no base yet.
void remember(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key, qint64 rowId);
// Where a handheld database's records are known: its identity, or its creation time when it has none.
struct HandheldOf {
    QString identity;
    quint32 created = 0;
};
// The same outside a merge: the rewrite remembers the row a held record stands for, whose send flag it
// keeps, so that the merge of that record at a later HotSync knows the flag for its own. Not marked as
// merged by this HotSync: the handheld keeps the record as it was.
void remember(DE1& de, const QString& user, const QString& database, const HandheldOf& handheld,
              qint64 recordId, const QString& key, qint64 rowId);

// A record the rewrite writes into a new set, as the set holds it: it is known under the set's identity
// by its record id from then on, with its bytes as its base.
struct WrittenRecord {
    QString database;
    qint64 recordId = 0;
    QString key; // keyOf the record
    qint64 rowId = 0;
    QByteArray bytes; // none for a record the set keeps as the handheld held it: it has no base
    // What the set gives the handheld of the record's texts that it cannot hold whole (sent::keptForm);
    // empty when that is not known.
    QString givenTexts = {};
};
// Remembers the records of the set `token` in the rewrite's transaction, sent back with it, and forgets
// the records of the user's earlier sets but those the handheld's databases carry now (`identities`):
// a set that never reached the handheld, or one it no longer holds, has no records to know.
void rememberSet(DE1& de, const QString& user, const QString& token, const QList<WrittenRecord>& records,
                 const QStringList& identities);
// Calls `each` with the row and what the set gave (WrittenRecord::givenTexts) of every origin row of the
// set `identity` of the user's handheld database that knows it.
void forEachGivenTexts(DE1& de, const QString& user, const QString& database, const QString& identity,
                       const std::function<void(qint64 rowId, const QString& givenTexts)>& each);

// The rows that records of a handheld database (by record id) were merged into, outside a merge.
QSet<qint64> rowsOf(DE1& de, const QString& user, const QString& database, const HandheldOf& handheld,
                    const QSet<qint64>& recordIds);

// Marks the origin rows of the records this HotSync merged (set `token`, SyncState::SetToken) sent back,
// in the rewrite's transaction: those of the held records were undone with them, and rows of another
// handheld, which this HotSync never read, stay as they are.
void markSentBack(DE1& de, const QString& user, const QString& token);
// The set `token` never reached the handheld after all (it was dropped): its rows were not sent back.
void unmarkSentBack(DE1& de, const QString& user, const QString& token);

// What a handheld database's header said of it: a restored backup brings back a header older than the one
// a HotSync last read (a lower unique-id seed or modification number), which nothing the handheld does
// itself can make. The last read is kept per user and database as created, so that a database made anew
// (a new handheld, the application installed again) is never taken for a restored one; the header of each
// set as written is kept per set identity, while the handheld may hold that set: the record ids above its
// seed are those a restored copy of it hands out again.
struct HeaderSeen {
    QString database;
    QString identity; // the set identity the database carries (handheldIdentity), or the set's token
    quint32 created = 0;
    quint32 uniqueIdSeed = 0;
    quint32 modificationNumber = 0;
};
// Remembers the headers as read, with the first merges of a HotSync: what the handheld held then.
void rememberHeadersRead(DE1& de, const QString& user, const QList<HeaderSeen>& headers);
// Remembers the headers of the set the rewrite writes, in the transaction of the set's commit, and forgets
// those of sets the handheld no longer holds (`identities`, as rememberSet).
void rememberSetHeaders(DE1& de, const QString& user, const QList<HeaderSeen>& headers,
                        const QStringList& identities);
// Whether the database read with `header` was restored from a backup since a HotSync last read it, or
// carries the identity of a set older than the one the user's last committed set put in its place.
bool wasRestored(DE1& de, const QString& user, const HeaderSeen& header);
// The unique-id seed the set `identity` was written with for `database`; none when not known.
std::optional<quint32> writtenSeed(DE1& de, const QString& user, const QString& database,
                                   const QString& identity);

// Which handheld set (a token the rewrite makes) the database last committed for the user: the
// handheld's files and the send flags agree once the files of that set are in place.
void commitSetToken(DE1& de, const QString& user, const QString& token);
bool isCommittedSetToken(DbConnection& connection, const QString& user, const QString& token);

} // namespace origin

} // namespace brevoro::conduit
