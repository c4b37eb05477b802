#pragma once

// Names of members and property-bag keys match without regard to case (host-internal).

#include <string>
#include <string_view>

// Equal without regard to case: ASCII letters directly, other letters (Cyrillic...) by Unicode
// case folding.
bool equalNoCase(std::string_view a, std::string_view b);
