#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are UTF-8 everywhere. Where a rule counts characters (a name box of ten characters, where a
// caption starts), it counts code points with this one helper, never bytes. A malformed sequence
// counts one per byte that cannot start a character, so the count never runs past the text.
std::size_t codePointCount(std::string_view text);

// The first `count` characters of a text, cut on a character boundary.
std::string leftChars(std::string_view text, std::size_t count);

// The text without blanks at both ends.
std::string trimBlanks(std::string_view text);

// Equal when only the case of ASCII letters differs; other bytes must match exactly. For the
// fixed English names of a format or a command line, not for names people type.
bool equalAsciiNoCase(std::string_view a, std::string_view b);

// The value of a hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
