/*
 * Turns a stored value into one printed line, choosing the form of the data by its type and
 * falling back to plain hexadecimal digits where the type has no form of its own or a number has
 * the wrong size.
 */
#include "tools/reg/valueText.h"

#include <cstdio>
#include <ostream>

const std::map<std::string, DWORD>& typeNames() {
    static const std::map<std::string, DWORD> names = {
        {"REG_NONE", REG_NONE},
        {"REG_SZ", REG_SZ},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ},
        {"REG_BINARY", REG_BINARY},
        {"REG_DWORD", REG_DWORD},
        {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
        {"REG_LINK", REG_LINK},
        {"REG_MULTI_SZ", REG_MULTI_SZ},
        {"REG_RESOURCE_LIST", 8},
        {"REG_FULL_RESOURCE_DESCRIPTOR", 9},
        {"REG_RESOURCE_REQUIREMENTS_LIST", 10},
        {"REG_QWORD", REG_QWORD},
    };
    return names;
}

// Searches the name table by number; a type not in it, such as 255, comes out as "0xFF".
std::string typeName(DWORD type) {
    for (const auto& [name, value] : typeNames())
        if (value == type)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", type);
    return text;
}

namespace {

// Goes from the last byte to the first, so 2C 01 00 00 gives 300. Callers pass at most 8 bytes,
// which is what the result can hold.
std::uint64_t littleEndian(const std::string& bytes) {
    std::uint64_t n = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
}

std::string hexDigits(const std::string& bytes) {
    std::string text;
    char pair[3];
    // Taken as unsigned so that a byte such as FF stays two digits and fits `pair`.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", c);
        text += pair;
    }
    return text;
}

} // namespace

std::string dataText(const Value& v) {
    char number[24];
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Stops at the first NUL; without one, find gives npos and the whole data is shown.
        return v.data.substr(0, v.data.find('\0'));
    case REG_MULTI_SZ: {
        std::string text = v.data;
        // The closing NULs go first, so only separators are left to show: a, NUL, b, NUL, NUL
        // prints as a\0b.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        std::string shown;
        for (char c : text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return shown;
    }
    case REG_DWORD:
    case REG_QWORD:
        // A number is shown only at its exact size; a REG_DWORD of 3 bytes prints as 6 hexadecimal
        // digits.
        if (v.data.size() == (v.type == REG_DWORD ? 4u : 8u)) {
            std::snprintf(number, sizeof number, "0x%llx",
                          static_cast<unsigned long long>(littleEndian(v.data)));
            return number;
        }
        return hexDigits(v.data);
    case REG_DWORD_BIG_ENDIAN:
        if (v.data.size() == 4) {
            // Reversing lets littleEndian read it: 00 00 01 2C becomes 2C 01 00 00, shown as
            // 0x12c.
            std::string reversed(v.data.rbegin(), v.data.rend());
            std::snprintf(number, sizeof number, "0x%llx",
                          static_cast<unsigned long long>(littleEndian(reversed)));
            return number;
        }
        return hexDigits(v.data);
    default:
        return hexDigits(v.data);
    }
}

void printValue(std::ostream& out, const Value& v) {
    out << "    " << (v.name.empty() ? "(Default)" : v.name) << "    " << typeName(v.type) << "    "
        << dataText(v) << "\n";
}
