/*
 * Builds a record in a zero-filled array whose length the caller works out beforehand. Each put
 * method stores the position the byte utility returns, so the calls must follow the record's field
 * order. finish() compares the last position with the length, which turns a skipped field or a
 * wrong length calculation into an error.
 */
#include "handheld/RecordWriter.h"

#include "handheld/RecordError.h"

#include "common/Error.h"

#include <limits>

namespace brevoro::conduit {

namespace {

constexpr bool kHandheldOrder = true; // most significant byte first

[[noreturn]] void overflow(const QString& description) {
    // Raised inside the record code; runRecordOperation turns it into the record's error.
    throw BrevoroError(recorderr::Overflow, description, QStringLiteral("brevoro_conduit"));
}

} // namespace

RecordWriter::RecordWriter(qint32 length) {
    // Checked before the array is made, so a negative length does not reach QByteArray; 32767 is
    // accepted and 32768 refused.
    if (length < 0 || length > kMaxRecordLength)
        overflow(
            QStringLiteral("A record of %1 bytes is longer than the %2 bytes a handheld record may hold.")
                .arg(length)
                .arg(kMaxRecordLength));
    m_data = QByteArray(length, '\0');
}

void RecordWriter::putLong(qint64 value, const char* field) {
    // The parameter has 64 bits so that 2147483648 arrives intact and is refused, where a 32-bit
    // parameter would already have turned it into a negative number.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        overflow(QStringLiteral("%1 %2 does not fit the record's 4-byte field.")
                     .arg(QLatin1String(field))
                     .arg(value));
    m_position = m_utility.putLong(m_data, m_position, kHandheldOrder, value);
}

void RecordWriter::putWord(quint16 value) {
    m_position = m_utility.putWord(m_data, m_position, kHandheldOrder, value);
}

void RecordWriter::putByte(qint32 value, const char* field) {
    if (value < 0 || value > 255)
        overflow(QStringLiteral("%1 %2 does not fit the record's 1-byte field.")
                     .arg(QLatin1String(field))
                     .arg(value));
    m_position = m_utility.putByte(m_data, m_position, value);
}

void RecordWriter::putText(const QString& text) {
    m_position = m_utility.putText(m_data, m_position, text);
}

QByteArray RecordWriter::finish() {
    if (m_position != m_data.size())
        overflow(QStringLiteral("The fields filled %1 of the record's %2 bytes.")
                     .arg(m_position)
                     .arg(m_data.size()));
    return m_data;
}

} // namespace brevoro::conduit
