#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace brevoro {
class DbConnection;
}
namespace brevoro::palm {
class PdbFile;
class RecordAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;

// An identity for every handheld database the HotSync merges, from its first HotSync on: a database that
// carries none of ours (a new handheld, the application installed again, a restored backup taken before
// one was given, a database last synchronised by an earlier build) gets one before any record of it is
// merged, so that no merged record is ever known by what its user may correct.
//
// Where the identity is carried: in the database's SortInfo block, which the handheld application leaves
// alone (origin::handheldIdentity), as the sets the rewrite writes carry theirs. A database whose SortInfo
// block holds someone else's bytes keeps them; its identity is carried by the header's creation time
// instead, which neither the handheld application nor its record adapter reads: it becomes a mark that
// this table maps to the identity (and keeps the creation time it replaced). The rewrite copies the header,
// so such a database keeps its identity from set to set.
//
// The steps, each safe to stop after: the identity is committed as the user's pending identity for each
// database that lacks one; each such database's file is written with it (beside the one in use, then
// renamed into place); then the identities are no longer pending. A HotSync that finds a database still
// without one while its pending identity is there (a stop between the commit and the last rename) gives it
// that same identity and goes on. A pending identity is given only to the database it was meant for (the
// same name and creation time): a database made anew in between gets a new one.
//
// The table keeps every identity it gave with the creation time of the database it was given to: a record
// of a database that has just been given one is also known as before (origin::rowOf), by that creation
// time, its record id and its key, among the rows of the build before the identities and of the
// identities given earlier to a database made at the same time (a backup restored from before its first
// HotSync).
namespace identity {

// Creates the table when the database has none (inside the conduit's schema change, origin::ensureTable).
void createTable(DbConnection& connection);
// The table's name, for the look at what the database has.
QString tableName();

// What identifies a handheld database's records.
struct Carried {
    QString identity;    // empty: the database carries none of ours
    quint32 created = 0; // its creation time as it was when it carried none (as read when it has none)
    bool given = false;  // the identity was given to a database that had none (not a set's token)
};
Carried carriedBy(DE1& de, const QString& user, const QString& database, const palm::PdbFile& file);

// The handheld databases as a step read them, held open: adapters opened on a database while these are held
// share what was read (palm::RecordAdapter), rather than reading and parsing its file again.
using DatabasesRead = std::vector<std::unique_ptr<palm::RecordAdapter>>;

// Gives each of the user's Patients, Visits and Charge databases that carries no identity of ours one, in
// the steps above. A missing database is left to the pass. Errors are the database's or a PalmError of the
// file's write; what was committed or written before them stays for the next HotSync. Returns the
// databases as read, and as written where one was given an identity, for the pass that opens them next.
DatabasesRead giveWhereMissing(DE1& de, const QString& user, const QString& deviceDir);

// The SQL that lists the identities given to a database made at a creation time, but one: parameters
// user, database, creation time, the identity left out.
QString identitiesGivenAtCreationSql();

} // namespace identity

} // namespace brevoro::conduit
