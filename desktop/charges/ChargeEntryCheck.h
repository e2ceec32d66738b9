#pragma once

#include "desktop/charges/ChargeIcdSlots.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace brevoro::charges {

inline const QString kProcedureDateRequired =
    QStringLiteral("Procedure Date is required.  Select a Procedure Date in order to save.");
inline const QString kChargingPhysicianRequired =
    QStringLiteral("Charging Physicain is required.  Select a Charging Physician in order to save.");
inline const QString kCptCodeRequired = QStringLiteral(
    "A CPT code is needed to add a charge.  Select a CPT code from the list in order to save.");

// What the entry row holds when Save is pressed. A code is nullopt when its combo is empty.
struct ChargeEntry {
    QString procedureDateText;
    QString chargingPhysician;
    std::optional<qint64> cptId;
    std::optional<qint64> modifierId;
    std::array<std::optional<qint64>, kIcdSlots> icdIds;
};

// The values a save writes.
struct ChargeValues {
    QDate procedureDate;
    QString chargingPhysician;
    qint64 cptId = kBlankCodeId;
    qint64 modifierId = kBlankCodeId;
    std::array<qint64, kIcdSlots> icdIds{kBlankCodeId, kBlankCodeId, kBlankCodeId, kBlankCodeId};
};

// The outcome of the checks: the first refusal's text, or the values to write.
struct ChargeCheck {
    std::optional<QString> refusal;
    ChargeValues values;
};

// The checks in the order the user meets them: procedure date, charging physician, CPT code. A
// procedure date that is no date throws BrevoroError (type mismatch); the save reports it as a failure.
ChargeCheck checkChargeEntry(const ChargeEntry& entry);

} // namespace brevoro::charges
