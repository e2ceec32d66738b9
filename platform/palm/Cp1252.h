#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the character set of handheld text: one byte a character. Qt 6 ships no such codec,
// so this is a fixed table. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control characters of the same value, so every byte string survives a round trip.
namespace brevoro::palm::cp1252 {

// The character that `byte` stands for.
char16_t toUnicode(unsigned char byte) noexcept;

// The byte for `ch`, or '?' when Windows-1252 has no such character.
char fromUnicode(char16_t ch) noexcept;

// True when `ch` has a byte of its own in Windows-1252.
bool canEncode(char16_t ch) noexcept;

// Whole texts. Characters outside Windows-1252 (including surrogate pairs) become one '?' each.
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// The number of bytes encode(text) makes.
qsizetype encodedSize(QStringView text) noexcept;

// The text as the handheld holds it and gives it back: decode(encode(text)).
QString asHeld(QStringView text);
// True when every character of `text` has a byte of its own: the handheld gives it back unchanged.
bool holdsAll(QStringView text) noexcept;

} // namespace brevoro::palm::cp1252
