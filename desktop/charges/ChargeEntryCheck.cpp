#include "desktop/charges/ChargeEntryCheck.h"

#include "common/DateText.h"
#include "common/Error.h"

namespace brevoro::charges {

namespace {
constexpr qint32 kTypeMismatch = 13;
}

ChargeCheck checkChargeEntry(const ChargeEntry& entry) {
    ChargeCheck check;
    if (entry.procedureDateText.isEmpty()) {
        check.refusal = kProcedureDateRequired;
        return check;
    }
    if (entry.chargingPhysician.isEmpty()) {
        check.refusal = kChargingPhysicianRequired;
        return check;
    }
    if (!entry.cptId) {
        check.refusal = kCptCodeRequired;
        return check;
    }
    const std::optional<QDate> date = datetext::parseShortDate(entry.procedureDateText);
    if (!date)
        throw BrevoroError(kTypeMismatch, QStringLiteral("Type mismatch"));
    check.values.procedureDate = *date;
    check.values.chargingPhysician = entry.chargingPhysician;
    check.values.cptId = *entry.cptId;
    check.values.modifierId = entry.modifierId.value_or(kBlankCodeId);
    check.values.icdIds = packIcdSlots(entry.icdIds);
    return check;
}

} // namespace brevoro::charges
