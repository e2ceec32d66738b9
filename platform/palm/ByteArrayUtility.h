#pragma once

#include <QByteArray>
#include <QString>

namespace brevoro::palm {

// Reads and writes numbers and texts inside a record's bytes. Positions count bytes from 0; every
// call returns the position behind what it read or wrote. `swapBytes` true means the handheld's order
// (most significant byte first, which is what every record uses); false means least significant first.
// Any access outside the array, a negative position or a value that does not fit throws PalmError
// (ReadPastEnd for reads and writes beyond the array, InvalidArgument for values); nothing is changed
// then.
class ByteArrayUtility {
public:
    // Longest text GetText reads when the caller passes no limit.
    static constexpr qint32 DefaultTextLimit = 32000;

    // 16-bit numbers. putWord accepts -32768..65535 (a signed or an unsigned word); getWord gives the
    // word as a signed 16-bit value (0xCAAE reads as -13650).
    qint32 putWord(QByteArray& array, qint32 position, bool swapBytes, qint32 value) const;
    qint32 getWord(const QByteArray& array, qint32 position, bool swapBytes, qint16& value) const;

    // 32-bit numbers. putLong accepts -2^31..2^32-1; getLong gives a signed 32-bit value.
    qint32 putLong(QByteArray& array, qint32 position, bool swapBytes, qint64 value) const;
    qint32 getLong(const QByteArray& array, qint32 position, bool swapBytes, qint32& value) const;

    // One byte.
    qint32 putByte(QByteArray& array, qint32 position, qint32 value) const; // 0..255 or -128..-1
    qint32 getByte(const QByteArray& array, qint32 position, quint8& value) const;

    // Text, one Windows-1252 byte a character, closed by a zero byte; the array must hold the text and
    // its zero byte. Characters outside Windows-1252 are written as '?'.
    qint32 putText(QByteArray& array, qint32 position, const QString& text) const;
    // Reads up to the zero byte, at most `maxLength` characters. The returned position lies behind the
    // zero byte; when `maxLength` characters were read before any zero byte, it lies behind them. A
    // text that runs to the end of the array without its zero byte throws ReadPastEnd.
    qint32 getText(const QByteArray& array, qint32 position, qint32 maxLength, QString& text) const;

    // Bytes a text takes with its zero byte.
    static qint32 textSize(const QString& text);
};

} // namespace brevoro::palm
