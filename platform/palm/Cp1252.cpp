#include "platform/palm/Cp1252.h"

#include <array>

namespace brevoro::palm::cp1252 {

namespace {

// Characters of the bytes 0x80..0x9F; the rest of the table is Latin-1.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// The byte of `ch`, or -1.
int byteOf(char16_t ch) noexcept {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == ch)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

char16_t toUnicode(unsigned char byte) noexcept {
    return (byte >= 0x80 && byte <= 0x9F) ? HighTable[byte - 0x80] : char16_t(byte);
}

char fromUnicode(char16_t ch) noexcept {
    const int byte = byteOf(ch);
    return byte < 0 ? '?' : char(byte);
}

bool canEncode(char16_t ch) noexcept {
    return byteOf(ch) >= 0;
}

QString decode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

namespace {
// A surrogate pair is one character: one byte.
bool startsPair(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}
} // namespace

qsizetype encodedSize(QStringView text) noexcept {
    qsizetype size = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (startsPair(text, i)) {
            --size;
            ++i;
        }
    return size;
}

QByteArray encode(QStringView text) {
    // Handheld records are built by the ten thousand in a HotSync: the bytes are written in place.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (startsPair(text, i))
            ++i; // one '?' for the whole character
        out[n++] = fromUnicode(ch.unicode());
    }
    bytes.truncate(n);
    return bytes;
}

QString asHeld(QStringView text) {
    return decode(encode(text));
}

bool holdsAll(QStringView text) noexcept {
    for (const QChar ch : text)
        if (!canEncode(ch.unicode()))
            return false;
    return true;
}

} // namespace brevoro::palm::cp1252
