#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one place where the game turns numbers into stored text and back.

// Decimal digits with a leading "-" for negative values; no blanks, no leading zeros.
std::string numberToText(std::int64_t value);

// The lenient reading: after leading blanks, the leading decimal number of the text (optional sign,
// digits, optional fraction after a point); the rest is ignored. No number at all reads as 0.
double textToNumber(std::string_view text);

// textToNumber rounded to the nearest integer, halves to even; beyond 32 bits it saturates.
std::int32_t textToInt(std::string_view text);
