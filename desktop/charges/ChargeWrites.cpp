#include "desktop/charges/ChargeWrites.h"

#include "common/DateText.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

namespace brevoro::charges {

namespace {
constexpr int kRecordStatusEntered = 1;
}

qint64 insertCharge(deBrevoroPC& de, qint64 visitId, const ChargeValues& values, const QDateTime& now) {
    de.execute(cmd::InsertCharge,
               {visitId, values.cptId, values.modifierId, values.icdIds[0], values.icdIds[1],
                values.icdIds[2], values.icdIds[3], values.chargingPhysician, values.procedureDate, now,
                kRecordStatusEntered, QString(), QString()});
    return de.BrevoroConnPC().lastInsertId();
}

bool updateCharge(deBrevoroPC& de, qint64 chargeId, qint64 visitId, const ChargeValues& values,
                  const QDateTime& now) {
    return de.execute(cmd::UpdateCharge,
                      {QString::number(visitId), QString::number(values.cptId),
                       QString::number(values.modifierId), QString::number(values.icdIds[0]),
                       QString::number(values.icdIds[1]), QString::number(values.icdIds[2]),
                       QString::number(values.icdIds[3]), datetext::shortDate(values.procedureDate),
                       values.chargingPhysician, QString(), QString(), datetext::shortDateTime(now),
                       QString::number(chargeId)}) != 0;
}

void deleteCharge(deBrevoroPC& de, qint64 chargeId) {
    de.execute(cmd::DeleteCharge, {chargeId});
}

} // namespace brevoro::charges
