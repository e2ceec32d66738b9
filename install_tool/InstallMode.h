#pragma once

#include <QString>

#include <optional>

namespace brevoro::deploy {

// What the tool installs, read once from its command line.
//   0     the handheld application and a chosen specialty
//   1     the handheld application alone; the specialty choice is hidden
//   other the handheld application alone; the specialty choice stays on screen and is ignored
constexpr qint16 kModeAppAndSpecialty = 0;
constexpr qint16 kModeAppOnly = 1;

// The mode from the whole argument text: read as a number (surrounding spaces ignored, a fraction
// rounded to the nearest whole number, halves to the even one). A text that is no number, the empty
// text included, gives 0. A number outside -32768..32767 gives nothing: the tool cannot start.
std::optional<qint16> installModeFromArguments(const QString& argumentText);

// "Overflow" with its number, as the tool shows it when the argument is out of range.
QString overflowMessage();

} // namespace brevoro::deploy
