#pragma once

#include <cmath>
#include <cstdint>

namespace forms {

// The one rule between twips and pixels. Positions and sizes are twips, 15 to a logical pixel
// whatever the screen reports (a screen scaled by 2 makes every logical pixel two device pixels).
//
// A twip position p lies on pixel floor(p / 15 + 1/2): the nearest pixel, halves upwards. The rule
// commutes with shifts by whole pixels (pixel(p - 15) == pixel(p) - 1 for every p), so a cell drawn
// from L to L + size - 15 always ends exactly one pixel before the next cell's origin L + size,
// whatever the size (620 and 460 twips are 41 1/3 and 30 2/3 pixels). Rounding halves to even would
// break that: 37.5 and 22.5 twips would fall on the same pixel.
inline constexpr int twipsPerPixel = 15;

inline int twipsToPixels(double twips) {
    double pixels = std::floor(twips / twipsPerPixel + 0.5);
    if (!(pixels > -1e9)) // NaN and far negative
        return pixels != pixels ? 0 : -1000000000;
    if (pixels > 1e9)
        return 1000000000;
    return static_cast<int>(pixels);
}

inline float pixelsToTwips(double pixels) {
    return static_cast<float>(pixels * twipsPerPixel);
}

// Points to pixels at 96 dots per inch, as font heights are given to the toolkit.
inline int pointsToPixels(double points) {
    return static_cast<int>(std::floor(points * 96.0 / 72.0 + 0.5));
}

} // namespace forms
