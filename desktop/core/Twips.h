#pragma once

#include <QRect>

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
// A control's place given as left, top, width and height in twips.
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QRect toPixels(const QRect& twipsRect) {
    return rect(twipsRect.left(), twipsRect.top(), twipsRect.width(), twipsRect.height());
}

} // namespace brevoro::twips
