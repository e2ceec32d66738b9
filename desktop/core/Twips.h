#pragma once

// Window layouts and stored grid widths are in twips (1440 to the inch); on a 96-dpi screen a pixel
// is 15 twips.
namespace brevoro::twips {

constexpr int kPerPixel = 15;
constexpr int toPixels(int twips) {
    return twips / kPerPixel;
}
constexpr int fromPixels(int pixels) {
    return pixels * kPerPixel;
}

} // namespace brevoro::twips
