#pragma once

#include "desktop/core/Twips.h"

#include <QRect>

namespace brevoro {

// A control's place as the dialog's designer gave it, in twips, on the screen.
inline QRect twipsRect(int left, int top, int width, int height) {
    return {twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height)};
}

} // namespace brevoro
