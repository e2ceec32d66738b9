/*
 * Moves numbers and texts between variables and a byte array at a given position. The put methods
 * check the value and the range before they write the first byte, so a failed call leaves the
 * array as it was; they never grow it. Each returned position can be passed to the next call,
 * which lets a caller walk through a record field by field.
 */
#include "platform/palm/ByteArrayUtility.h"

#include "platform/palm/Cp1252.h"
#include "platform/palm/PalmError.h"

namespace brevoro::palm {

namespace {

// Checks that `length` bytes from `position` lie inside an array of `size` bytes.
void requireRange(qsizetype size, qint32 position, qint64 length) {
    // The sum is made in 64 bits, so a large position cannot wrap round and pass. Ending exactly
    // at the array's end is allowed: with 8 bytes, a word fits at position 6 but not at 7.
    if (position < 0 || qint64(position) + length > size)
        throw PalmError(errors::ReadPastEnd,
                        QStringLiteral("Position %1 and %2 bytes lie outside the byte array of %3 bytes.")
                            .arg(position)
                            .arg(length)
                            .arg(size));
}

void requireValue(qint64 value, qint64 low, qint64 high) {
    if (value < low || value > high)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("The value %1 does not fit %2 to %3.").arg(value).arg(low).arg(high));
}

// Writes the low `width` bytes of `value`; most significant first when `swapBytes`.
void putNumber(QByteArray& array, qint32 position, int width, bool swapBytes, quint32 value) {
    for (int i = 0; i < width; ++i) {
        // For the word 0x1234, swapBytes gives shifts 8 and 0 and so the bytes 12 34; without it
        // the shifts are 0 and 8 and the bytes 34 12.
        const int shift = swapBytes ? 8 * (width - 1 - i) : 8 * i;
        array[position + i] = char(value >> shift);
    }
}

quint32 getNumber(const QByteArray& array, qint32 position, int width, bool swapBytes) {
    quint32 value = 0;
    for (int i = 0; i < width; ++i) {
        const int shift = swapBytes ? 8 * (width - 1 - i) : 8 * i;
        // Where char is signed, a byte such as 0xAE would widen to a negative number and set all
        // higher bits; going through quint8 prevents that.
        value |= quint32(quint8(array[position + i])) << shift;
    }
    return value;
}

} // namespace

qint32 ByteArrayUtility::putWord(QByteArray& array, qint32 position, bool swapBytes, qint32 value) const {
    // Signed and unsigned words share one range, so -1 and 65535 both store FF FF, and getWord
    // returns -1 for either.
    requireValue(value, -32768, 65535);
    requireRange(array.size(), position, 2);
    putNumber(array, position, 2, swapBytes, quint32(value));
    return position + 2;
}

qint32 ByteArrayUtility::getWord(const QByteArray& array, qint32 position, bool swapBytes,
                                 qint16& value) const {
    requireRange(array.size(), position, 2);
    value = qint16(quint16(getNumber(array, position, 2, swapBytes)));
    return position + 2;
}

qint32 ByteArrayUtility::putLong(QByteArray& array, qint32 position, bool swapBytes, qint64 value) const {
    // The value comes in as 64 bits because no 32-bit type holds both ends of this range.
    // 4294967295 is stored as four FF bytes and read back by getLong as -1.
    requireValue(value, -2147483648ll, 4294967295ll);
    requireRange(array.size(), position, 4);
    putNumber(array, position, 4, swapBytes, quint32(value));
    return position + 4;
}

qint32 ByteArrayUtility::getLong(const QByteArray& array, qint32 position, bool swapBytes,
                                 qint32& value) const {
    requireRange(array.size(), position, 4);
    value = qint32(getNumber(array, position, 4, swapBytes));
    return position + 4;
}

qint32 ByteArrayUtility::putByte(QByteArray& array, qint32 position, qint32 value) const {
    requireValue(value, -128, 255);
    requireRange(array.size(), position, 1);
    array[position] = char(value);
    return position + 1;
}

qint32 ByteArrayUtility::getByte(const QByteArray& array, qint32 position, quint8& value) const {
    requireRange(array.size(), position, 1);
    // The sign is not kept: -1 stored by putByte comes back as 255.
    value = quint8(array[position]);
    return position + 1;
}

qint32 ByteArrayUtility::putText(QByteArray& array, qint32 position, const QString& text) const {
    const QByteArray bytes = cp1252::encode(text);
    // The zero byte is counted in, so "AB" at position 3 needs bytes 3 to 5 and the call returns
    // 6.
    requireRange(array.size(), position, qint64(bytes.size()) + 1);
    std::copy(bytes.begin(), bytes.end(), array.begin() + position);
    array[position + bytes.size()] = '\0';
    return position + qint32(bytes.size()) + 1;
}

qint32 ByteArrayUtility::getText(const QByteArray& array, qint32 position, qint32 maxLength,
                                 QString& text) const {
    // A length of 0 lets the position equal the array's size, where nothing is left to read, and
    // keeps the slices below within bounds.
    requireRange(array.size(), position, 0);
    if (maxLength < 0)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("A text cannot be %1 characters long.").arg(maxLength));
    const qsizetype available = array.size() - position;
    const qsizetype scan = std::min<qsizetype>(available, maxLength);
    // The index counts from the start of the slice, not of the array, so it is also the text's
    // length.
    const qsizetype zero = QByteArrayView(array).sliced(position, scan).indexOf('\0');
    if (zero >= 0) {
        text = cp1252::decode(QByteArrayView(array).sliced(position, zero));
        return position + qint32(zero) + 1;
    }
    // With four bytes left and no zero among them, a limit of 4 returns all four, while a limit of
    // 5 throws. A zero byte just behind the limit is not consumed: "AB" and its zero read with
    // limit 2 return the position of that zero.
    if (maxLength <= available) { // the limit came first
        text = cp1252::decode(QByteArrayView(array).sliced(position, scan));
        return position + qint32(scan);
    }
    throw PalmError(errors::ReadPastEnd,
                    QStringLiteral("The text at position %1 runs to the end of the byte array of %2 bytes "
                                   "without its zero byte.")
                        .arg(position)
                        .arg(array.size()));
}

qint32 ByteArrayUtility::textSize(const QString& text) {
    // Equals the distance putText advances, so it can size an array beforehand.
    return qint32(cp1252::encodedSize(text)) + 1;
}

} // namespace brevoro::palm
