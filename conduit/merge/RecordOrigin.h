#pragma once

#include <QString>

#include <optional>

namespace brevoro {
class DbConnection;
}

namespace brevoro::conduit {

struct MergeContext;

// Which handheld record each row that a HotSync inserted came from: the HotSync user, the handheld
// database and the record's unique id. A record is written there in the same transaction as its row,
// so a record that the handheld sends again — because a HotSync stopped after the commit and before the
// handheld learnt the row's identifier — is matched to its row instead of being inserted twice.
namespace origin {

inline const QString Patients = QStringLiteral("Patients");
inline const QString Visits = QStringLiteral("Visits");
inline const QString Charges = QStringLiteral("Charge");

// Creates the conduit's table when the database has none.
void ensureTable(DbConnection& connection);

// The row that an earlier HotSync merged this record into, if any (the row may since have been
// deleted: the caller looks it up).
std::optional<qint64> rowOf(MergeContext& ctx, const QString& database, qint64 recordId);

// Remembers the row the record was merged into.
void remember(MergeContext& ctx, const QString& database, qint64 recordId, qint64 rowId);

} // namespace origin

} // namespace brevoro::conduit
