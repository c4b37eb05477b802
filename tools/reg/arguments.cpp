/*
 * Turns the words of a registry tool's command line into checked values. parseCommandLine sorts
 * them into a command, options and plain arguments; the other public functions then read that
 * result for the key, the value name, the type and the data as bytes. The parser keeps options the
 * command does not take, so allowOnly must come before the functions that read option values.
 * dataOption needs the type first, since the type decides how the text is read. Errors leave as a
 * thrown Failure, so a returned value is complete.
 */
#include "tools/reg/arguments.h"

#include "tools/reg/valueText.h"

#include "runtime/core/text.h"

#include <algorithm>

// Declared noreturn, so callers may use a value right after the check that would have failed, as
// keyArgument does with its optional.
[[noreturn]] void fail(const std::string& message) {
    throw Failure{message};
}

[[noreturn]] void failWith(LONG result) {
    fail(describeResult(result));
}

namespace {

// The tool's spelling of a word given in any case ("query" -> "QUERY"), one of `words` or of the
// keys of a table; empty when it is none of them.
std::string spellingOf(std::string_view given, const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (equalNoCase(given, word))
            return word;
    return {};
}
template <class Mapped>
std::string spellingOf(std::string_view given, const std::map<std::string, Mapped>& table) {
    for (const auto& [word, value] : table)
        if (equalNoCase(given, word))
            return word;
    return {};
}

// The option "/v" or "-v" and the like, as "/V"; empty for an argument. Only the tool's own option
// names count, so a path such as /tmp/a.reg is an argument.
std::string optionName(const std::string& arg) {
    static const std::vector<std::string> names = {"V", "VE", "VA", "S", "T", "D", "SE", "F", "Y"};
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
        return {};
    // The rest must match a whole name, so /ve is VE and not V with something after it.
    const std::string name = spellingOf(std::string_view(arg).substr(1), names);
    return name.empty() ? name : "/" + name;
}

std::uint64_t numberData(const std::string& text, std::uint64_t max) {
    std::string digits = text;
    int base = 10;
    // More than two characters are needed, so a bare 0x is read as decimal and refused at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    if (digits.empty())
        fail("Invalid data: \"" + text + "\" is not a number.");
    std::uint64_t n = 0;
    for (char c : digits) {
        int d = hexDigitValue(c);
        if (d < 0 || d >= base)
            fail("Invalid data: \"" + text + "\" is not a number.");
        // Tested before multiplying, so n cannot wrap. With max 4294967295 and n 429496729, a next
        // digit 5 passes ((max - 5) / 10 is 429496729) and 6 fails (429496728).
        if (n > (max - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            fail("Invalid data: \"" + text + "\" is too large for the type.");
        n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return n;
}

// Takes the low byte first: 1 in four bytes is 01 00 00 00, and reversed 00 00 00 01.
std::string bytesOf(std::uint64_t n, int count, bool bigEndian) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    if (bigEndian)
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

std::string hexData(const std::string& text) {
    if (text.size() % 2)
        fail("Invalid data: hexadecimal data needs two digits a byte.");
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            fail("Invalid data: \"" + text + "\" is not hexadecimal.");
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string valueData(DWORD type, const std::string& data, const std::string& separator) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return data + '\0';
    case REG_MULTI_SZ: {
        // An empty separator would be found at begin each time without moving on, and the loop
        // would never end.
        if (separator.empty())
            fail("Invalid syntax: the /se separator is empty.");
        std::string bytes;
        std::size_t begin = 0;
        // Each piece gets a null and the list one more: a;b split at ; gives a, null, b, null,
        // null. Empty data skips the loop and leaves the single null of an empty list.
        while (!data.empty()) {
            std::size_t end = data.find(separator, begin);
            bytes += data.substr(begin, end == std::string::npos ? end : end - begin);
            bytes += '\0';
            if (end == std::string::npos)
                break;
            begin = end + separator.size();
        }
        return bytes + '\0';
    }
    case REG_DWORD:
        return bytesOf(data.empty() ? 0 : numberData(data, 0xFFFFFFFFu), 4, false);
    case REG_DWORD_BIG_ENDIAN:
        return bytesOf(data.empty() ? 0 : numberData(data, 0xFFFFFFFFu), 4, true);
    case REG_QWORD:
        return bytesOf(data.empty() ? 0 : numberData(data, ~std::uint64_t{0}), 8, false);
    default:
        // Types not named above, binary among them, take pairs of hex digits; empty data gives no
        // bytes.
        return hexData(data);
    }
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    // Options that take a value, by command.
    static const std::map<std::string, std::vector<std::string>> valued = {
        {"QUERY", {"/V"}}, {"ADD", {"/V", "/T", "/D", "/SE"}}, {"DELETE", {"/V"}}, {"EXPORT", {}},
        {"IMPORT", {}},
    };
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--hive" || arg == "--codepage") {
            // Empty text is no value: --hive '' would go to the user's own hive and --codepage ''
            // to the file's default code page, as if neither had been given.
            if (i + 1 >= args.size() || args[i + 1].empty())
                fail(arg + " needs a value.");
            (arg == "--hive" ? line.hive : line.codepage) = args[++i];
        } else if (line.command.empty()) {
            // The command must come before its options, because it decides which of them take a
            // value; only --hive and --codepage may stand ahead of it.
            line.command = spellingOf(arg, valued);
            if (line.command.empty())
                fail("Invalid syntax: unknown command \"" + arg + "\".");
        } else if (std::string name = optionName(arg); !name.empty()) {
            // Names are already in one spelling, so -v after /V counts as twice.
            if (line.options.count(name))
                fail("Invalid syntax: " + arg + " is given twice.");
            const auto& withValue = valued.at(line.command);
            if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
                if (i + 1 >= args.size())
                    fail("Invalid syntax: " + arg + " needs a value.");
                // The next word is taken whatever it looks like: /d /f stores "/f" as the data.
                line.options[name] = args[++i];
            } else {
                line.options[name] = std::nullopt;
            }
        } else {
            line.plain.push_back(arg);
        }
    }
    return line;
}

void allowOnly(const CommandLine& line, std::initializer_list<const char*> allowed,
               std::size_t plainCount) {
    for (const auto& option : line.options) {
        const std::string& name = option.first;
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&](const char* a) { return name == a; }) == allowed.end())
            fail("Invalid syntax: " + name + " does not go with " + line.command + ".");
    }
    if (line.plain.size() != plainCount)
        fail("Invalid syntax: " + line.command + " takes " + std::to_string(plainCount) +
             (plainCount == 1 ? " argument" : " arguments") + " besides its options.");
}

KeyName keyArgument(const std::string& text) {
    std::optional<KeyName> key = parseKeyName(text);
    if (!key)
        fail("Invalid key name: \"" + text + "\" (it starts with HKLM, HKCU or HKCR).");
    return *key;
}

// Three answers: a name, an empty string for the default value, or nothing when neither option was
// given.
std::optional<std::string> valueNameOption(const CommandLine& line) {
    bool v = line.options.count("/V");
    bool ve = line.options.count("/VE");
    if (v && ve)
        fail("Invalid syntax: /v and /ve exclude each other.");
    // /V holds a value for QUERY, ADD and DELETE; the other commands store it without one, which
    // allowOnly has to refuse first.
    if (v)
        return *line.options.at("/V");
    if (ve)
        return std::string();
    return std::nullopt;
}

DWORD typeOption(const CommandLine& line) {
    if (!line.options.count("/T"))
        return REG_SZ;
    const std::string named = spellingOf(*line.options.at("/T"), typeNames());
    if (named.empty())
        fail("Invalid type: \"" + *line.options.at("/T") + "\".");
    return typeNames().at(named);
}

std::string dataOption(const CommandLine& line, DWORD type) {
    // The default separator is two characters, a backslash and a zero, not a null byte.
    std::string separator = line.options.count("/SE") ? *line.options.at("/SE") : "\\0";
    return valueData(type, line.options.count("/D") ? *line.options.at("/D") : "", separator);
}
