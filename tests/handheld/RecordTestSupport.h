#pragma once

#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <string>

namespace brevoro::conduit::test {

// A record written as byte values and texts in order: numbers are single bytes, texts their
// Windows-1252 bytes (without the zero byte, which the table lists).
struct RecordBytes {
    QByteArray data;

    RecordBytes& bytes(std::initializer_list<int> values) {
        for (int v : values)
            data.append(char(v));
        return *this;
    }
    RecordBytes& text(const char* latin1) {
        data.append(latin1);
        data.append('\0');
        return *this;
    }
    operator QByteArray() const { return data; }
};

// Hex text of bytes, for readable failure messages.
inline std::string hex(const QByteArray& data) {
    return data.toHex(' ').toStdString();
}

inline std::string str(const QString& text) {
    return text.toStdString();
}

} // namespace brevoro::conduit::test
