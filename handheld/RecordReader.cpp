/*
 * Decodes a record's fields from a byte array, one call after another. Each getter passes the
 * current position to the byte utility and stores the position it returns, so the calls must
 * follow the record's field order. seek() breaks that sequence for areas of fixed size.
 */
#include "handheld/RecordReader.h"

#include "platform/palm/PalmError.h"

namespace brevoro::conduit {

namespace {
constexpr bool kHandheldOrder = true; // most significant byte first
}

qint32 RecordReader::getLong() {
    qint32 value = 0;
    m_position = m_utility.getLong(m_data, m_position, kHandheldOrder, value);
    return value;
}

quint16 RecordReader::getWord() {
    // The utility fills a signed word and the cast keeps its 16 bits: the bytes FF FE come out as
    // 65534, and a caller that needs -2 casts back to qint16.
    qint16 value = 0;
    m_position = m_utility.getWord(m_data, m_position, kHandheldOrder, value);
    return quint16(value);
}

quint8 RecordReader::getByte() {
    quint8 value = 0;
    m_position = m_utility.getByte(m_data, m_position, value);
    return value;
}

QString RecordReader::getText(qint32 maxLength) {
    QString text;
    m_position = m_utility.getText(m_data, m_position, maxLength, text);
    return text;
}

void RecordReader::seek(qint32 position) {
    if (position < 0 || position > m_data.size())
        throw palm::PalmError(palm::errors::ReadPastEnd,
                              QStringLiteral("Position %1 lies outside the record of %2 bytes.")
                                  .arg(position)
                                  .arg(m_data.size()));
    m_position = position;
}

} // namespace brevoro::conduit
