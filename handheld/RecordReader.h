#pragma once

#include "platform/palm/ByteArrayUtility.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// Reads a handheld record's fields one after the other from position 0. Every read checks the record's
// end: a short record throws palm::PalmError (ReadPastEnd) and nothing beyond the bytes is touched.
class RecordReader {
public:
    explicit RecordReader(QByteArray data) : m_data(std::move(data)) {}

    qint32 getLong();
    quint16 getWord();
    quint8 getByte();
    bool getBoolean() { return getByte() != 0; } // any byte but 0 is True
    // A text up to its zero byte, at most `maxLength` characters.
    QString getText(qint32 maxLength = palm::ByteArrayUtility::DefaultTextLimit);
    // Moves the position to `position` (at most the record's end).
    void seek(qint32 position);

    qint32 position() const { return m_position; }

private:
    QByteArray m_data;
    qint32 m_position = 0;
    palm::ByteArrayUtility m_utility;
};

} // namespace brevoro::conduit
