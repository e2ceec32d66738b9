/*
 * Turns the argument text into a 16-bit mode; text that is no finite number falls back to mode 0.
 */
#include "install_tool/InstallMode.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace brevoro::deploy {

std::optional<qint16> installModeFromArguments(const QString& argumentText) {
    const QString text = argumentText.trimmed();
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return kModeAppAndSpecialty;
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    // The range test sees the rounded value: 32767.4 becomes 32767 and passes, while 32767.5
    // becomes 32768 and gives nothing.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

QString overflowMessage() {
    return QStringLiteral("The command line could not be read as a mode.\r\n\r\nOverflow (Number: 6)");
}

} // namespace brevoro::deploy
