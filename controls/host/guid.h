#pragma once

// Identifiers of libraries, classes and interfaces, written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal on output, either case on
// input).

#include "runtime/core/text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // The text form with braces; nothing else is accepted (no blanks, no missing braces).
    static constexpr std::optional<Guid> parse(std::string_view text);
    std::string text() const;

    constexpr bool isNull() const { return *this == Guid{}; }
    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

// A GUID written in the source: `"{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}"_guid`. A malformed
// literal does not compile.
consteval Guid operator""_guid(const char* text, std::size_t size);

template <> struct std::hash<Guid> { std::size_t operator()(const Guid& g) const noexcept; };

// --- inline definitions --------------------------------------------------------------------------

namespace guid_detail {
constexpr bool readHex(std::string_view text, std::size_t at, std::size_t digits,
                       std::uint64_t& out) {
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int d = hexDigitValue(text[at + i]);
        if (d < 0)
            return false;
        out = out * 16 + static_cast<std::uint64_t>(d);
    }
    return true;
}
} // namespace guid_detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid g;
    std::uint64_t v = 0;
    if (!guid_detail::readHex(text, 1, 8, v))
        return std::nullopt;
    g.data1 = static_cast<std::uint32_t>(v);
    if (!guid_detail::readHex(text, 10, 4, v))
        return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!guid_detail::readHex(text, 15, 4, v))
        return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    constexpr std::size_t bytesAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!guid_detail::readHex(text, bytesAt[i], 2, v))
            return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

consteval Guid operator""_guid(const char* text, std::size_t size) {
    auto g = Guid::parse(std::string_view(text, size));
    if (!g)
        throw "malformed GUID literal"; // a compile-time error, never thrown at run time
    return *g;
}
