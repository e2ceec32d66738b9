#pragma once

namespace brevoro {

// Lets the user pick the program for a file whose type has none associated: the desktop program's
// answer to a shell open that finds no program.
void installOpenWithChooser();

} // namespace brevoro
