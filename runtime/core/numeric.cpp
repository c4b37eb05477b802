/*
 * Converts and adds numbers within the 32-bit range, stopping at the nearest limit beyond it. Both
 * functions work in a wider type and narrow only after the range checks, since casting an
 * out-of-range double is undefined.
 */
#include "runtime/core/numeric.h"

#include <cmath>
#include <limits>

std::int32_t roundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    // nearbyint uses the current rounding mode, which is round-to-nearest-even unless someone
    // changed it; rounding explicitly keeps us independent of that global state.
    double floorValue = std::floor(value);
    // Infinity gives NaN here, so neither comparison holds; the last branch leaves it infinite and
    // the limits below catch it. The tie -2.5 has floor -3 and diff 0.5; -3 is odd, so it rises to
    // -2.
    double diff = value - floorValue;
    double rounded;
    if (diff > 0.5)
        rounded = floorValue + 1.0;
    else if (diff < 0.5)
        rounded = floorValue;
    else
        rounded = std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (rounded <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}
