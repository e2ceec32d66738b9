/*
 * Chooses the physician's text by Null checks alone: with last name "Ray", a Null first name and
 * user name "ray1" the result is "ray1", and three Nulls give an empty text.
 */
#include "desktop/charges/ChargingPhysicianText.h"

namespace brevoro::charges {

namespace {
bool present(const QVariant& value) {
    return value.isValid() && !value.isNull();
}
} // namespace

QString chargingPhysicianText(const QVariant& userName, const QVariant& firstName, const QVariant& lastName) {
    if (present(lastName) && present(firstName))
        return lastName.toString() + QStringLiteral(", ") + firstName.toString();
    return present(userName) ? userName.toString() : QString();
}

} // namespace brevoro::charges
