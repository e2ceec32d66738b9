#pragma once

#include "handheld/PtCharge.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace brevoro::conduit {

// Every code table's blank row: the code of an empty modifier or ICD-9 field, and the value of a free
// ICD slot of a charge.
inline constexpr qint64 kBlankCodeID = 1;

// A handheld charge without a procedure code cannot become a charge; it is taken off the handheld.
inline bool chargeIsCorrupt(const PtCharge& charge) {
    return charge.CPT.isEmpty();
}

// A charge whose visit still carries no database identifier is left for a later HotSync.
inline bool chargeVisitUnresolved(const PtCharge& charge) {
    return charge.VisitID < 0;
}

// A charge made on the handheld and never merged.
inline bool chargeIsNew(const PtCharge& charge) {
    return charge.ChargeID < 0;
}

// The ICD slots after the first of one Charge_T row of the same procedure (LookupCharge).
struct ChargeIcdSlots {
    qint64 chargeId = 0;
    QVariant icd2;
    QVariant icd3;
    QVariant icd4;
};

// Where a further diagnosis code of a procedure goes: the first row, in the order given, with a free
// slot, and its first free slot among ICD2 to ICD4 (ICD1 is always taken).
struct IcdSlotChoice {
    qsizetype row = 0;
    int slot = 2; // 2, 3 or 4
    QString updateCommand() const;
};

// No choice when every row's slots are taken: the code then starts a charge of its own.
std::optional<IcdSlotChoice> chooseFreeIcdSlot(const QList<ChargeIcdSlots>& rows);

} // namespace brevoro::conduit
