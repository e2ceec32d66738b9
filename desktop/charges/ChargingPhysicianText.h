#pragma once

#include <QString>
#include <QVariant>

namespace brevoro::charges {

// How a charging physician is shown and stored on a charge: "Last, First" when neither name column is
// Null (empty texts count as present, giving ", "), otherwise the HotSync user name.
QString chargingPhysicianText(const QVariant& userName, const QVariant& firstName, const QVariant& lastName);

} // namespace brevoro::charges
