#pragma once

#include "conduit/merge/HandheldText.h"
#include "conduit/merge/RecordOrigin.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace brevoro::conduit {

class DE1;
struct HandheldEntry;
struct MergeContext;
struct SyncState;

// What the HotSync last gave the handheld for each text it could not hold whole (a name such as
// "Trần", which the handheld shows as "Tr?n"), kept with the origin row of each record the set gave the
// handheld (origin::WrittenRecord::givenTexts), under the set's token: the identity its databases carry
// (origin::handheldIdentity). It is written by origin::rememberSet with the record's base, in the
// transaction that commits the set's token, and forgotten with the set's other rows. A record whose
// texts all went whole is known to hold what it shows. Only patients and visits are remembered: a charge
// the database holds takes nothing from its handheld record.
//
// The merges read the set whose identity the handheld's database carries, so a set that never reached the
// handheld (dropped after its commit) is never taken for what it holds, nor is a newer set for an old
// backup. A record that set neither wrote nor kept, a row that a merge made, and every record of a set
// whose texts nobody remembered (one written by a build before they were remembered) or of a database
// without an identity are not known. The texts an earlier build kept in tables of their own are moved to the
// origin rows once, when the database is upgraded (origin::ensureTable).
namespace sent {

// The texts of the sets the handheld's databases carry, as the merges read them: by set, database and row
// ("token\nPatients\n17"), each text the handheld was given and could not hold whole, by column (none
// for a record that holds its texts whole). A record not named is not known.
struct RememberedSets {
    QHash<QString, QHash<QString, QString>> records;
};

// The form an origin row keeps a record's texts in: the texts the handheld could not hold whole by column
// ("{}" when it holds them all whole), or empty when they are not known.
QString keptForm(const std::optional<QHash<QString, QString>>& shown);
std::optional<QHash<QString, QString>> fromKeptForm(const QString& kept);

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
    // The records the set writes (`written`), each with the texts it gives the handheld, and the records
    // it keeps, without bytes (they have no base), with what the handheld holds of their texts: what
    // origin::rememberSet keeps of the set.
    QList<origin::WrittenRecord> withTexts(QList<origin::WrittenRecord> written) const;

private:
    const RememberedSets& m_before;
    const SyncState& m_state;
    // By database and row ("Patients\n17").
    QHash<QString, QHash<QString, QString>> m_built;
    QHash<QString, origin::WrittenRecord> m_kept;
};

} // namespace sent

} // namespace brevoro::conduit
