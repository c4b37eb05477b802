#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8 everywhere. Where a rule counts characters (a name box of ten characters, where a
// caption starts), it counts code points with this one helper, never bytes. A malformed sequence
// counts one per byte that cannot start a character, so the count never runs past the text.
std::size_t codePointCount(std::string_view text);

// The characters of a text in order, as codePointCount counts them: each runs from a byte that is
// no continuation byte to the next such byte; continuation bytes before the first belong to none.
std::vector<std::string_view> characters(std::string_view text);

// The first `count` characters of a text, cut on a character boundary.
std::string leftChars(std::string_view text, std::size_t count);

// The text without blanks at both ends.
std::string trimBlanks(std::string_view text);

// The one rule by which names match without regard to case: registry keys and values, property-bag
// keys, a control's members and events, a description's keys, a command line's fixed words. Valid
// UTF-8 folds by Unicode's case folding, the same whatever the locale, so "Имя" and "ИМЯ" are one
// name; a text that is not valid UTF-8 folds its ASCII letters and keeps its other bytes, so two
// different malformed names never become one. The hive stores names folded by it: changing it
// would lose names stored before.
std::string foldCase(std::string_view name);
// Whether two names are one name under foldCase.
bool equalNoCase(std::string_view a, std::string_view b);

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
