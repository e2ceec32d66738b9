#pragma once

#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <QString>

#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace brevoro::palm::test {

// Runs `action` and returns the number of the PalmError it throws; fails the test when it throws
// nothing.
inline qint32 errorNumberOf(const std::function<void()>& action, QString* description = nullptr) {
    try {
        action();
    } catch (const BrevoroError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    ADD_FAILURE() << "no PalmError was thrown";
    return 0;
}

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace brevoro::palm::test
