#include "conduit/merge/ChargeMergeRules.h"

namespace brevoro::conduit {

namespace {
// A Null slot is not free: only the blank code row marks a slot as unused.
bool isFree(const QVariant& slot) {
    return !slot.isNull() && slot.isValid() && slot.toLongLong() == kBlankCodeID;
}
} // namespace

QString IcdSlotChoice::updateCommand() const {
    return QStringLiteral("UpdateICD%1ChargeT").arg(slot);
}

std::optional<IcdSlotChoice> chooseFreeIcdSlot(const QList<ChargeIcdSlots>& rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ChargeIcdSlots& row = rows[i];
        if (isFree(row.icd2))
            return IcdSlotChoice{i, 2};
        if (isFree(row.icd3))
            return IcdSlotChoice{i, 3};
        if (isFree(row.icd4))
            return IcdSlotChoice{i, 4};
    }
    return std::nullopt;
}

} // namespace brevoro::conduit
