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

// One code pick list when Save is pressed: its text and the identifier of the code that the text
// shows (Null when no listed code has that text). An empty text is no code.
struct CodeChoice {
    QString text;
    QVariant id;
    // The code's description as its box shows it; no check reads it.
    QString description = {};
};

// What the entry row holds when Save is pressed.
struct ChargeEntry {
    QString procedureDateText;
    QString chargingPhysician;
    CodeChoice cpt;
    CodeChoice modifier;
    std::array<CodeChoice, kIcdSlots> icd;
};

// The entry row's six codes top to bottom: 0 CPT, 1 modifier, 2 to 5 the ICD-9 slots.
inline constexpr int kCodeRows = 2 + kIcdSlots;
CodeChoice& codeAt(ChargeEntry& entry, int codeRow);
const CodeChoice& codeAt(const ChargeEntry& entry, int codeRow);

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

// The checks in the order the user meets them: procedure date, charging physician, CPT code. A code
// text that names no listed code, or a procedure date that is no date, throws BrevoroError (type
// mismatch); the save reports it as a failure.
ChargeCheck checkChargeEntry(const ChargeEntry& entry);

} // namespace brevoro::charges
