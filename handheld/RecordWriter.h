#pragma once

#include "platform/palm/ByteArrayUtility.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// The longest record the conduit builds: its lengths are 16-bit signed numbers on the handheld side.
inline constexpr qint32 kMaxRecordLength = 32767;

// Bytes a text takes in a record: one a character and its zero byte.
inline qint32 recordTextSize(const QString& text) {
    return palm::ByteArrayUtility::textSize(text);
}

// Writes a handheld record's fields one after the other into an array of exactly the record's length.
// A value that does not fit its field throws BrevoroError (recorderr::Overflow); nothing is then handed out.
class RecordWriter {
public:
    // BrevoroError (recorderr::Overflow) for a length above kMaxRecordLength.
    explicit RecordWriter(qint32 length);

    // A 4-byte field: a signed 32-bit value.
    void putLong(qint64 value, const char* field);
    void putWord(quint16 value);
    // A 1-byte field: 0 to 255.
    void putByte(qint32 value, const char* field);
    void putBoolean(bool value) { putByte(value ? 0xFF : 0x00, "Boolean"); }
    void putText(const QString& text);

    // The record; a record whose fields did not fill it exactly is a fault of the record class.
    QByteArray finish();

private:
    QByteArray m_data;
    qint32 m_position = 0;
    palm::ByteArrayUtility m_utility;
};

} // namespace brevoro::conduit
