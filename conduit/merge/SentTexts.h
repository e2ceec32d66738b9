#pragma once

#include "conduit/merge/HandheldText.h"

#include <QHash>
#include <QList>
#include <QSet>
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
// token, the identity its databases carry: origin::handheldIdentity), the handheld database, the desktop
// row the record stands for and the column. A set is remembered even when every text it gave went whole:
// the merges then know that the handheld holds what it shows. Only patients and visits are remembered: a
// charge the database holds takes nothing from its handheld record.
//
// The merges read the set whose identity the handheld's database carries, so a set that never reached the
// handheld (dropped after its commit) is never taken for what it holds, nor is a newer set for an old
// backup. The texts are written in the transaction that commits the set's token; the sets the handheld
// holds when a new one is written stay remembered beside it until a later set replaces them.
namespace sent {

// The texts of the sets the handheld's databases carry, as the merges read them.
struct RememberedSets {
    // The remembered sets among them: a database without an identity, or one whose set nobody
    // remembered (written by an earlier build), is not known.
    QSet<QString> tokens;
    // By set, database and row ("token\nPatients\n17"): each text the handheld was given and could not
    // hold whole, by column. A record whose texts are not known (one the merge changed and kept on the
    // handheld) names the column "".
    QHash<QString, QHash<QString, QString>> records;
};

// Creates the tables when the database has none.
void ensureTable(DbConnection& connection);

// The remembered sets of the user's handheld databases as the pass read them, read once for the pass.
const RememberedSets& rememberedSets(DE1& de, const QString& user, SyncState& state);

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
    SetTexts(const RememberedSets& before, const SyncState& state) : m_before(before), m_state(state) {}
    // A record built from its desktop row: the texts it gives the handheld.
    void built(const QString& database, qint64 rowId, const QList<HandheldTextField>& fields);
    // A record that stays on the handheld as it was read (held) or as its merge left it (carried).
    void kept(const HandheldEntry& entry);
    // Writes them with the set's token, in the transaction that commits the set, and forgets every set
    // of the user but this one and those the handheld's databases carry now.
    void remember(DE1& de, const QString& user, const QString& token) const;

private:
    const RememberedSets& m_before;
    const SyncState& m_state;
    QHash<QString, QHash<QString, QString>> m_records;
};

} // namespace sent

} // namespace brevoro::conduit
