#include "desktop/charges/ChargeIcdSlots.h"

#include <cmath>

namespace brevoro::charges {

bool icdNumberNamesCode(const QVariant& number) {
    if (number.isNull() || !number.isValid())
        return false;
    const QString text = number.toString().trimmed();
    if (text.isEmpty())
        return false;
    bool numeric = false;
    const double value = text.toDouble(&numeric);
    return !numeric || value != 0.0;
}

QString formatDescString(const QString& text, int widthTwips) {
    const double characters = std::nearbyint(double(widthTwips) / 110.0); // ties to even
    if (characters <= 0)
        return {};
    return text.left(qsizetype(characters));
}

IcdCodesCells icdCodesCells(const std::array<IcdSlotText, kIcdSlots>& slotTexts, int descWidthTwips) {
    QStringList numbers;
    QStringList descriptions;
    for (const IcdSlotText& slot : slotTexts) {
        if (!icdNumberNamesCode(slot.number))
            continue;
        numbers.append(slot.number.toString());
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
    std::size_t next = 0;
    for (const std::optional<qint64>& id : chosen)
        if (id && *id != kBlankCodeId)
            stored[next++] = *id;
    return stored;
}

} // namespace brevoro::charges
