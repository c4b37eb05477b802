#pragma once

// Text from one encoding to another, through the C library's iconv: UTF-16 for .reg files of
// version 5, the Windows code pages for REGEDIT4 files, UTF-8 everywhere else.

#include <optional>
#include <string>
#include <string_view>

// The bytes converted, or nullopt when they are not valid text of `from` or cannot be written in
// `to` (or an encoding is unknown).
std::optional<std::string> convertText(std::string_view bytes, const std::string& from,
                                       const std::string& to);

// An iconv name for what --codepage says: a Windows code page number ("1251", "1252") or a name.
std::string codepageName(const std::string& given);

// Whether iconv knows the encoding.
bool isKnownEncoding(const std::string& name);
