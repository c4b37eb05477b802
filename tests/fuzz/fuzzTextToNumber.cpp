#include "runtime/core/numeric.h"
#include "storage/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any text reads as a number without crashing, the integer reading agrees with rounding the
// number, and a number written back reads as itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double number = textToNumber(text);
    std::int32_t integer = textToInt(text);
    if (integer != roundToInt32(number))
        std::abort();
    if (textToInt(numberToText(integer)) != integer)
        std::abort();
    if (std::isnan(number))
        std::abort();
    return 0;
}
