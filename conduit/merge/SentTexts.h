#pragma once

#include "conduit/merge/HandheldText.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace brevoro {
class DbConnection;
}

namespace brevoro::conduit {

class DE1;
struct HandheldEntry;
struct MergeContext;
struct SyncState;

// What the HotSync last gave the handheld for each text it could not hold whole (a name such as
// "Trần", which the handheld shows as "Tr?n"): by HotSync user, the handheld set it went with (the set's
// token), the handheld database, the desktop row the record stands for and the column. A set is
// remembered even when every text it gave went whole: the merges then know that the handheld holds what
// it shows. Only patients and visits are remembered: a charge the database holds takes nothing from its
// handheld record.
//
// The texts are written in the transaction that commits the set's token, so that they never name a set
// the database did not commit. The set the handheld held before stays remembered beside it until a later
// set replaces both: a set that is committed but dropped (the handheld's files changed before it was put
// in place) is forgotten, and the handheld holds the one before it again.
namespace sent {

// The texts of the set the handheld holds, as the merges read them.
struct RememberedSet {
    QString token; // empty: nothing is remembered (a set of an earlier build, or none)
    // By record ("Patients\n17"): each text the handheld was given and could not hold whole, by column.
    // A record whose texts are not known (one the merge changed and kept on the handheld) names the
    // column "".
    QHash<QString, QHash<QString, QString>> records;
};

// Creates the tables when the database has none.
void ensureTable(DbConnection& connection);

// The remembered set of the user's handheld, read once for the pass.
const RememberedSet& rememberedSet(DE1& de, const QString& user, SyncState& state);

// What the handheld was given for the texts of its record of `database` that carries the desktop row
// identifier `rowId` (as the handheld sent it). A record made on the handheld (rowId 0 or less) holds
// what its user typed.
GivenTexts givenTo(MergeContext& ctx, const QString& database, qint64 rowId);

// The texts of a handheld record that wins over its desktop row, as the merge stores them: `values` by
// column (as patientColumnValues and visitColumnValues give them), the row by column. The record is the
// one the merge has just read (its identifier as the handheld sent it).
void mergeTextsGivenBack(MergeContext& ctx, const QString& database, QHash<QString, QVariant>& values,
                         const QHash<QString, QVariant>& desktopRow);

// The texts of a new handheld set, gathered as the rewrite writes its records.
class SetTexts {
public:
    explicit SetTexts(const RememberedSet& before) : m_before(before) {}
    // A record built from its desktop row: the texts it gives the handheld.
    void built(const QString& database, qint64 rowId, const QList<HandheldTextField>& fields);
    // A record that stays on the handheld as it was read (held) or as its merge left it (carried).
    void kept(const HandheldEntry& entry);
    // Writes them with the set's token, in the transaction that commits the set, and forgets every set
    // of the user but this one and the one the handheld holds now.
    void remember(DE1& de, const QString& user, const QString& token) const;

private:
    const RememberedSet& m_before;
    QHash<QString, QHash<QString, QString>> m_records;
};

// The set `token` was dropped after its commit: the handheld holds the set before it. In the caller's
// transaction.
void forgetSet(DE1& de, const QString& user, const QString& token);

} // namespace sent

} // namespace brevoro::conduit
