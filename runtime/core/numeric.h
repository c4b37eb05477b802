#pragma once

#include <cstdint>

// The platform's conversion of a floating-point number to a 32-bit integer: the nearest integer,
// halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). The original platform raised an
// overflow error beyond the 32-bit range; we saturate instead, and NaN becomes 0, so no stored or
// computed value can crash a caller or wrap around.
std::int32_t roundToInt32(double value);

// Sum of two 32-bit integers that saturates instead of wrapping.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);
