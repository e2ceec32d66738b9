#pragma once

#include "desktop/charges/ChargeEntryCheck.h"

#include <QDateTime>

namespace brevoro {
class deBrevoroPC;
}

namespace brevoro::charges {

// The writes of the charge windows, through the desktop's named commands. Every value is bound.

// Inserts a charge of the visit (record status 1, no attending physician, no responsibility) stamped
// with `now`, and returns its identifier: the connection's last inserted row.
qint64 insertCharge(deBrevoroPC& de, qint64 visitId, const ChargeValues& values, const QDateTime& now);

// Rewrites every column the entry row holds of the charge chargeId, moving it to visitId, stamped with
// `now`. False when the charge no longer exists (deleted on another PC or by a HotSync): nothing was
// written.
[[nodiscard]] bool updateCharge(deBrevoroPC& de, qint64 chargeId, qint64 visitId, const ChargeValues& values,
                                const QDateTime& now);

void deleteCharge(deBrevoroPC& de, qint64 chargeId);

} // namespace brevoro::charges
