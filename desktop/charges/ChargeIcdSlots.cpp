/*
 * Decides which code slots of a charge are filled, and turns the slots into the grid's two text
 * cells or into the identifiers to store. Both paths skip empty slots through holdsCode.
 */
#include "desktop/charges/ChargeIcdSlots.h"

#include <cmath>

namespace brevoro::charges {

bool holdsCode(qint64 codeId) {
    return codeId != kBlankCodeId;
}

bool holdsCode(const QVariant& codeId) {
    if (codeId.isNull() || !codeId.isValid())
        return false;
    // Text that is no number converts to 0, which differs from the blank row's 1, so the flag has
    // to be checked too.
    bool isNumber = false;
    const qint64 id = codeId.toLongLong(&isNumber);
    return isNumber && holdsCode(id);
}

QString formatDescString(const QString& text, int widthTwips) {
    // 2800 twips give 25.45, so 25 characters; 275 give 2.5, so 2.
    const double characters = std::nearbyint(double(widthTwips) / 110.0); // ties to even
    if (characters <= 0)
        return {};
    return text.left(qsizetype(characters));
}

IcdCodesCells icdCodesCells(const std::array<IcdSlotText, kIcdSlots>& slotTexts, int descWidthTwips) {
    QStringList numbers;
    QStringList descriptions;
    for (const IcdSlotText& slot : slotTexts) {
        if (!holdsCode(slot.id))
            continue;
        // A Null number still adds an empty line, keeping numbers and descriptions paired line by
        // line.
        numbers.append(slot.number.isNull() ? QString() : slot.number.toString());
        const QString description = slot.description.isNull() ? QString() : slot.description.toString();
        descriptions.append(formatDescString(description, descWidthTwips));
    }
    if (numbers.isEmpty())
        return {kNoIcdNumber, kNoIcdDescription};
    return {numbers.join(u'\r'), descriptions.join(u'\r')};
}

std::array<qint64, kIcdSlots> packIcdSlots(const std::array<std::optional<qint64>, kIcdSlots>& chosen) {
    std::array<qint64, kIcdSlots> stored;
    stored.fill(kBlankCodeId);
    // Chosen {none, 7, 1, 9} is stored as {7, 9, 1, 1}.
    std::size_t next = 0;
    for (const std::optional<qint64>& id : chosen)
        if (id && holdsCode(*id))
            stored[next++] = *id;
    return stored;
}

} // namespace brevoro::charges
