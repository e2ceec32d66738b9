#pragma once

// The floors a HotSync is measured against: the reads and writes the same HotSync makes, made straight
// through the engine's own interface in one transaction, on a copy of the database the HotSync started
// from. Each says through plansOk whether every statement searches what it should, printing their plans
// when printPlans; each returns the seconds its work took.

#include "HandheldWork.h"

#include <QString>

namespace brevoro::bench {

class FloorEngine;

// What every record of one HotSync shares.
namespace hotsync {
inline const QByteArray User = "Dr Bench";   // the HotSync user, who is also the charging physician
inline constexpr qint64 HandheldCreated = 1; // the handheld databases' creation time
inline const QByteArray SyncTime = "2005-06-01 00:00:00";
inline constexpr qint64 BlankModifier = 1;     // the code row of "no modifier"
inline const QByteArray SetToken = "token";    // the handheld set the rewrite commits
inline const QByteArray Patients = "Patients"; // the handheld's databases
inline const QByteArray Visits = "Visits";
inline const QByteArray Charges = "Charge";
} // namespace hotsync

// Makes the tables a HotSync makes for itself (which record each row came from, the last set committed),
// as it makes them.
void createHotSyncTables(FloorEngine& db);

// One statement a record on either engine: the plainest fast way in a process of its own (SQLite), and
// one round trip a statement on a server.
double perStatementFloorSeconds(const QString& location, const HandheldWork& work, bool printPlans,
                                bool& plansOk);

// On a server: each statement made once for all the records it concerns (values bound as arrays).
double setBasedFloorSeconds(const QString& serverUri, const HandheldWork& work, bool printPlans,
                            bool& plansOk);

} // namespace brevoro::bench
