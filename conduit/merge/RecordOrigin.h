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
struct MergeContext;
struct HandheldEntry;

// Which handheld record each row that a HotSync inserted came from: the HotSync user, the handheld
// database, that database's creation time and the record's unique id. A record is written there in the
// same transaction as its row, so a record that the handheld sends again — because a HotSync stopped
// after the commit and before the handheld learnt the row's identifier — is matched to its row instead
// of being inserted twice.
//
// A handheld database made anew (a replacement handheld, the application installed again) hands out
// record ids from the start again, but has another creation time: its records never match an earlier
// database's rows. And once the rewrite that gives every merged record its row's identifier has
// committed, the user's origin rows are removed (but those of records still held), so none outlives
// the handheld files it was made for.
namespace origin {

inline const QString Patients = QStringLiteral("Patients");
inline const QString Visits = QStringLiteral("Visits");
inline const QString Charges = QStringLiteral("Charge");

// Creates the conduit's tables when the database has none. An origin table of an earlier build, keyed
// without the creation time, is made anew: its rows could match another handheld's records.
void ensureTable(DbConnection& connection);

// The row that an earlier HotSync merged this record into, if any (the row may since have been
// deleted: the caller looks it up).
std::optional<qint64> rowOf(MergeContext& ctx, const QString& database, qint64 recordId);

// Remembers the row the record was merged into.
void remember(MergeContext& ctx, const QString& database, qint64 recordId, qint64 rowId);
// The same outside a merge: the rewrite remembers the row a held record stands for, whose send flag it
// keeps, so that the merge of that record at a later HotSync knows the flag for its own.
void remember(DE1& de, const QString& user, const QString& database, quint32 created, qint64 recordId,
              qint64 rowId);

// Removes the user's origin rows but those of the held records, in the rewrite's transaction.
void forgetAllBut(DE1& de, const QString& user, const QList<const HandheldEntry*>& held,
                  const std::function<quint32(const QString& database)>& createdOf);

// Which handheld set (a token the rewrite makes) the database last committed for the user: the
// handheld's files and the send flags agree once the files of that set are in place.
void commitSetToken(DE1& de, const QString& user, const QString& token);
bool isCommittedSetToken(DbConnection& connection, const QString& user, const QString& token);

} // namespace origin

} // namespace brevoro::conduit
