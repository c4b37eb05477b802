/*
 * Writes a Guid as braced upper-case text and hashes it for use as a key.
 */
#include "controls/host/guid.h"

#include <cstdio>

std::string Guid::text() const {
    // 38 characters of text and the terminating null.
    char buffer[39];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                  data4[6], data4[7]);
    return buffer;
}

std::size_t std::hash<Guid>::operator()(const Guid& g) const noexcept {
    std::uint64_t a = (std::uint64_t(g.data1) << 32) | (std::uint64_t(g.data2) << 16) | g.data3;
    std::uint64_t b = 0;
    for (auto byte : g.data4)
        b = (b << 8) | byte;
    // The multiplication keeps equal halves from cancelling to zero in the xor.
    return std::hash<std::uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
}
