/*
 * Turns integers into decimal text and reads numbers back leniently. The reader scans sign,
 * integer digits and fraction by hand, and only a rebuilt copy of those digits reaches from_chars;
 * the integer reading then rounds that double.
 */
#include "storage/numbers.h"

#include "runtime/core/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string numberToText(std::int64_t value) {
    return std::to_string(value);
}

double textToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t intBegin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    std::string_view intDigits = text.substr(intBegin, i - intBegin);
    std::string_view fracDigits;
    if (i < text.size() && text[i] == '.') {
        std::size_t fracBegin = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        fracDigits = text.substr(fracBegin, i - fracBegin);
    }
    // A lone sign or point, like blank or empty text, has no digit and reads as 0.
    if (intDigits.empty() && fracDigits.empty())
        return 0.0;

    // Rebuilt so that from_chars sees digits and at most one inner point: ".5" becomes "0.5", "5."
    // becomes "5", and "1e5" was already cut to "1".
    std::string number(intDigits.empty() ? "0" : intDigits);
    if (!fracDigits.empty()) {
        number += '.';
        number += fracDigits;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: a huge integer part is infinite, a tiny fraction is 0.
        bool hugeValue = intDigits.find_first_not_of('0') != std::string_view::npos;
        value = hugeValue ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign goes on last, so a negative number too large for a double becomes minus infinity.
    return negative ? -value : value;
}

std::int32_t textToInt(std::string_view text) {
    return roundToInt32(textToNumber(text));
}
