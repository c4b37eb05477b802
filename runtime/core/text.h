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
