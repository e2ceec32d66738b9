#pragma once

#include <QtGlobal>

// Shifts of 32-bit values as the handheld date word needs them: within 32 bits, bits pushed out are
// lost, and zeros enter on the right (left shift) or at the top (right shift, also over the sign bit).
namespace brevoro::conduit::tovrin {

// Counts 1 to 30 are meant; any other count gives 0.
constexpr qint32 LShiftLong(qint32 value, qint32 shift) {
    if (shift < 1 || shift > 30)
        return 0;
    return qint32(quint32(value) << shift);
}

constexpr qint32 RShiftLong(qint32 value, qint32 shift) {
    if (shift < 1 || shift > 30)
        return 0;
    return qint32(quint32(value) >> shift);
}

} // namespace brevoro::conduit::tovrin
