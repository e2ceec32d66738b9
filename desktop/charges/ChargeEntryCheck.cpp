/*
 * Turns the texts and ids of an entry row into the values a save writes, or into one refusal. An
 * empty required field yields a message, whereas a filled field that cannot be interpreted throws,
 * so a caller has to handle both. The values are filled in after the last check and keep their
 * defaults when a refusal is set.
 */
#include "desktop/charges/ChargeEntryCheck.h"

#include "common/DateText.h"
#include "common/Error.h"

namespace brevoro::charges {

namespace {
constexpr qint32 kTypeMismatch = 13;

BrevoroError typeMismatch() {
    return BrevoroError(kTypeMismatch, QStringLiteral("Type mismatch"));
}

// The identifier of a chosen code; nullopt for an empty choice.
std::optional<qint64> idOf(const CodeChoice& choice) {
    if (choice.text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = choice.id.isNull() ? 0 : choice.id.toLongLong(&ok);
    if (!ok)
        throw typeMismatch();
    return id;
}
} // namespace

CodeChoice& codeAt(ChargeEntry& entry, int codeRow) {
    return codeRow == 0 ? entry.cpt : codeRow == 1 ? entry.modifier : entry.icd[codeRow - 2];
}

const CodeChoice& codeAt(const ChargeEntry& entry, int codeRow) {
    // The other overload selects a member without changing it, and the result becomes const again
    // here.
    return codeAt(const_cast<ChargeEntry&>(entry), codeRow);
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
    // The ids are converted before the CPT refusal, so an unlisted modifier or ICD-9 text throws
    // even when the CPT box is empty.
    const std::optional<qint64> cpt = idOf(entry.cpt);
    const std::optional<qint64> modifier = idOf(entry.modifier);
    std::array<std::optional<qint64>, kIcdSlots> icd;
    for (int slot = 0; slot < kIcdSlots; ++slot)
        icd[slot] = idOf(entry.icd[slot]);
    if (!cpt) {
        check.refusal = kCptCodeRequired;
        return check;
    }
    // Parsed last: an unreadable date together with an empty CPT box gives the CPT refusal, not a
    // type mismatch.
    const std::optional<QDate> date = datetext::parseShortDate(entry.procedureDateText);
    if (!date)
        throw typeMismatch();
    check.values.procedureDate = *date;
    check.values.chargingPhysician = entry.chargingPhysician;
    check.values.cptId = *cpt;
    check.values.modifierId = modifier.value_or(kBlankCodeId);
    check.values.icdIds = packIcdSlots(icd);
    return check;
}

} // namespace brevoro::charges
