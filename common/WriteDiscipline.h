#pragma once

#include "common/SqlDialect.h"

#include <QString>
#include <QStringList>

// How both programs write, on either engine: how a write transaction opens, and how a write claims a row
// that another PC may delete while the write is under way. Each statement is written once, here; the two
// command catalogues (deBrevoroPC, DE1) and the data layer run it.
namespace brevoro::writes {

// What a write transaction holds, beside the rows it writes, until it ends. On a file the engine has one
// write lock for the whole database, and every writer takes it. A server locks rows only: a transaction
// that must not run beside another of its kind (two HotSyncs that each look up the same new patient, miss
// it and add it; two start-ups adding the same column) takes a lock of its kind at once instead, which
// the other writers never take.
enum class Lock {
    Rows,         // the rows it writes; on a file the write lock, from its first write on
    HotSyncBatch, // at once, a HotSync's batch: one batch of any HotSync at a time
    Schema,       // at once, a schema change: one at a time
};

// The statements that open a write transaction, in order. On a server it names its isolation, READ
// COMMITTED, whatever the server's default: each statement sees what was committed before it began, so a
// transaction that waited for a lock or a claimed row finds what the other one stored.
QStringList opening(dialect::Engine engine, Lock lock);

// The statements that make this connection's later commits return only once they are on the disk
// (`durable`), or once they are in the file's log, which a later durable commit takes to the disk with it
// (a power cut may then take the last commits, never a part of one). A server keeps its own setting:
// none there.
QStringList commitDurability(dialect::Engine engine, bool durable);

// A claim changes nothing: inside a write's transaction it finds no row when the row is gone, and holds
// the row (on a server) or the file (on a file) until the transaction ends. A delete of the row waits for
// the claim's transaction, and a claim that comes after a delete under way waits for it and then finds the
// row gone. So a charge is never stored under a visit deleted meanwhile on another PC, whichever program
// stores it: each save of a charge claims its visit first, and writes nothing when the claim finds none.
inline const QString kClaimVisitSql =
    QStringLiteral("UPDATE Visit_T SET Patient_ID = Patient_ID WHERE Visit_ID = ?");
// A patient's delete claims the patient, then every visit of it (a charge's save under way on one of them
// is waited for), and deletes the charges of its visits by kDeleteChargesOfPatientSql in the same
// transaction.
inline const QString kClaimPatientSql =
    QStringLiteral("UPDATE Patient_T SET Patient_ID = Patient_ID WHERE Patient_ID = ?");
inline const QString kClaimVisitsOfPatientSql =
    QStringLiteral("UPDATE Visit_T SET Patient_ID = Patient_ID WHERE Patient_ID = ?");
inline const QString kDeleteChargesOfPatientSql = QStringLiteral(
    "DELETE FROM Charge_T WHERE Visit_ID IN (SELECT Visit_ID FROM Visit_T WHERE Patient_ID = ?)");

} // namespace brevoro::writes
