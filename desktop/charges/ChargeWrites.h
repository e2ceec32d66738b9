#pragma once

#include "desktop/charges/ChargeEntryCheck.h"

#include <QDateTime>

#include <optional>

namespace brevoro {
class deBrevoroPC;
}

namespace brevoro::charges {

// The writes of the charge windows, through the desktop's named commands. Every value is bound.
//
// A charge is never stored under a visit that no longer exists: each write runs in one transaction that
// first claims its visit (another PC may delete the visit, with its charges, while a charge is entered)
// and writes nothing when the visit is gone.

// Inserts a charge of the visit (record status 1, no attending physician, no responsibility) stamped
// with `now`, and returns its identifier: the connection's last inserted row. None when the visit no
// longer exists: nothing was written.
std::optional<qint64> insertCharge(deBrevoroPC& de, qint64 visitId, const ChargeValues& values,
                                   const QDateTime& now);

enum class UpdateOutcome {
    Written,
    ChargeGone, // the charge was deleted on another PC; its visit remains
    VisitGone,  // the visit was deleted, with its charges
};
// Rewrites every column the entry row holds of the charge chargeId, moving it to visitId, stamped with
// `now`. Nothing is written unless the outcome is Written.
[[nodiscard]] UpdateOutcome updateCharge(deBrevoroPC& de, qint64 chargeId, qint64 visitId,
                                         const ChargeValues& values, const QDateTime& now);

void deleteCharge(deBrevoroPC& de, qint64 chargeId);

} // namespace brevoro::charges
