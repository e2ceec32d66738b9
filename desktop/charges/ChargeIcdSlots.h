#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace brevoro::charges {

// Every code table's blank row: the code of an empty slot. Its number is the empty text.
inline constexpr qint64 kBlankCodeId = 1;
inline constexpr int kIcdSlots = 4;

// Whether a code column of a charge (an ICD-9 slot, the modifier) holds a code: any identifier but the
// blank row's. The save, the HotSync and the grid decide it by the identifier alone, never by the number
// the code shows, since a handheld may send a code numbered " " or "0". Null, which no part of the system
// writes, holds no code, as the rewrite of the handheld reads it.
bool holdsCode(qint64 codeId);
bool holdsCode(const QVariant& codeId);

// The first characters of text that fit widthTwips at 110 twips a character (rounded half to even).
QString formatDescString(const QString& text, int widthTwips);

// What one ICD-9 slot of a charge row holds and shows.
struct IcdSlotText {
    QVariant id;
    QVariant number;
    QVariant description;
};

// The two computed grid cells: the numbers of the slots that hold a code and their descriptions (each cut to
// descWidthTwips), one per line, separated by a CR alone.
struct IcdCodesCells {
    QString numbers;
    QString descriptions;
};
inline const QString kNoIcdNumber = QStringLiteral("0");
inline const QString kNoIcdDescription = QStringLiteral("No Code(s) Entered");

// Every filled slot is listed in slot order, also one that follows an empty slot, so a stored code is
// never hidden; a charge with no filled slot shows "0" and "No Code(s) Entered".
IcdCodesCells icdCodesCells(const std::array<IcdSlotText, kIcdSlots>& slotTexts, int descWidthTwips);

// The identifiers a save stores: the chosen codes move up to fill the slotTexts from the first, without
// gaps and without dropping any; the slotTexts left over hold the blank row.
std::array<qint64, kIcdSlots> packIcdSlots(const std::array<std::optional<qint64>, kIcdSlots>& chosen);

} // namespace brevoro::charges
