#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevoro {
class DbConnection;
}

namespace brevoro::conduit {

class DE1;
class PtCharge;
class PtPatient;
class PtVisit;
struct MergeContext;
struct HandheldEntry;

// Which handheld record each row that a HotSync inserted came from: the HotSync user, the handheld
// database, that database's creation time, the record's unique id and the record's key (what it held
// when first merged, keyOf()). A record is written there in the same transaction as its row, one origin
// row per record made on a handheld, and kept: a record that the handheld sends again is matched to its
// row instead of being inserted twice, whether a HotSync stopped after the commit and before the
// handheld learnt the row's identifier, or an old backup of the handheld was restored.
//
// Only the same record matches. A handheld database made anew (a replacement handheld, the application
// installed again) hands out record ids from the start again, mostly under another creation time; one
// made in the same second (two handhelds set up together, or restored from one backup) has the same
// creation time and record ids but other records: their keys differ, and they are new records.
//
// Once the rewrite that gives the merged records their rows' identifiers has committed, the records'
// origin rows are marked sent back with that set's token (and no longer so when the set is dropped). A record that matches a row sent back is older than what the
// handheld has since held (a restored backup): it is not entered again, and the desktop's row wins over
// what it carries. One that matches a row not yet sent back never reached the handheld under its row's
// identifier, and merges under the ordinary rules.
namespace origin {

inline const QString Patients = QStringLiteral("Patients");
inline const QString Visits = QStringLiteral("Visits");
inline const QString Charges = QStringLiteral("Charge");

// Creates the conduit's tables when the database has none. An origin table of an earlier build, without
// the records' keys, is made anew: its rows could match another handheld's records.
void ensureTable(DbConnection& connection);

// A record's key: the fields a physician does not retype once the record is made and by which the merge
// knows it (a patient's account, or names when it has none; a visit's patient and admission day; a
// charge's visit, codes and day), with the database's identifiers the merge has already given its
// parent. Case does not count, as in the database's own look-ups.
QString keyOf(const PtPatient& patient);
QString keyOf(const PtVisit& visit);
QString keyOf(const PtCharge& charge);

struct Origin {
    qint64 row = 0;
    bool sentBack = false; // a committed rewrite gave the handheld the row's identifier
};
// The row that an earlier HotSync merged this record into, if any (the row may since have been deleted:
// the caller looks it up).
std::optional<Origin> rowOf(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key);

// Remembers the row the record was merged into, not yet sent back.
void remember(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key, qint64 rowId);
// The same outside a merge: the rewrite remembers the row a held record stands for, whose send flag it
// keeps, so that the merge of that record at a later HotSync knows the flag for its own.
void remember(DE1& de, const QString& user, const QString& database, quint32 created, qint64 recordId,
              const QString& key, qint64 rowId);

// Marks the user's origin rows sent back with the set `token` but those of the held records, in the
// rewrite's transaction.
void markSentBackAllBut(DE1& de, const QString& user, const QString& token, const QList<const HandheldEntry*>& held,
                        const std::function<quint32(const QString& database)>& createdOf);
// The set `token` never reached the handheld after all (it was dropped): its rows were not sent back.
void unmarkSentBack(DE1& de, const QString& user, const QString& token);

// Which handheld set (a token the rewrite makes) the database last committed for the user: the
// handheld's files and the send flags agree once the files of that set are in place.
void commitSetToken(DE1& de, const QString& user, const QString& token);
bool isCommittedSetToken(DbConnection& connection, const QString& user, const QString& token);

} // namespace origin

} // namespace brevoro::conduit
