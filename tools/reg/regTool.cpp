#include "tools/reg/regTool.h"

#include "tools/reg/codepage.h"
#include "tools/reg/hiveKeys.h"
#include "tools/reg/regFile.h"

#include "runtime/core/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace {

constexpr const char* usageText =
    R"(Usage: quelmora-reg [--hive FILE] COMMAND ...

  query  KEY [/v NAME | /ve] [/s]
  add    KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/se SEPARATOR] [/f]
  delete KEY [/v NAME | /ve | /va] [/f]
  export KEY FILE [/y]
  import FILE [--codepage CODEPAGE]

KEY is ROOT\Path\To\Key, ROOT one of HKLM, HKCU, HKCR or HKEY_LOCAL_MACHINE,
HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, e.g. HKLM\Software\Ferrowind\Quelmora.
TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD,
REG_DWORD_BIG_ENDIAN, REG_BINARY or REG_NONE. DWORD and QWORD data are decimal or
0x hexadecimal, BINARY and NONE data are hexadecimal digits, MULTI_SZ strings are
separated by \0 (or by the /se separator).
/f and /y answer Yes to the question add, delete and export would ask.
export writes a "Windows Registry Editor Version 5.00" file (UTF-16LE); import reads
those and REGEDIT4 files, which are read in Windows-1251 unless --codepage names
another code page (a number such as 1252, or an iconv name); a version 5 file
without a byte-order mark is read as UTF-8. An import lands whole or not at all.
--hive FILE works on that hive file instead of the default one:
)";

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& message) {
    throw Failure{message};
}

[[noreturn]] void failWith(LONG result) {
    fail(describeResult(result));
}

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

std::string typeName(DWORD type) {
    for (const auto& [name, value] : typeNames())
        if (value == type)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", type);
    return text;
}

std::uint64_t littleEndian(const std::string& bytes) {
    std::uint64_t n = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
}

std::string hexDigits(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", c);
        text += pair;
    }
    return text;
}

// The data as reg.exe shows it.
std::string dataText(const Value& v) {
    char number[24];
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return v.data.substr(0, v.data.find('\0'));
    case REG_MULTI_SZ: {
        std::string text = v.data;
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        std::string shown;
        for (char c : text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return shown;
    }
    case REG_DWORD:
    case REG_QWORD:
        if (v.data.size() == (v.type == REG_DWORD ? 4u : 8u)) {
            std::snprintf(number, sizeof number, "0x%llx",
                          static_cast<unsigned long long>(littleEndian(v.data)));
            return number;
        }
        return hexDigits(v.data);
    case REG_DWORD_BIG_ENDIAN:
        if (v.data.size() == 4) {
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

// The parsed command line: the command, its plain arguments and its /options.
struct CommandLine {
    std::string command;
    std::vector<std::string> plain;
    std::map<std::string, std::optional<std::string>> options; // "/V" -> NAME, "/F" -> nullopt
    std::string hive;
    std::string codepage;
};

// The tool's spelling of a word given in any case ("query" -> "QUERY"), one of `words` or of the
// keys of a table; empty when it is none of them.
std::string spellingOf(std::string_view given, const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (equalNoCase(given, word))
            return word;
    return {};
}
template <class Value>
std::string spellingOf(std::string_view given, const std::map<std::string, Value>& table) {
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
    const std::string name = spellingOf(std::string_view(arg).substr(1), names);
    return name.empty() ? name : "/" + name;
}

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
            if (i + 1 >= args.size())
                fail(arg + " needs a value.");
            (arg == "--hive" ? line.hive : line.codepage) = args[++i];
        } else if (line.command.empty()) {
            line.command = spellingOf(arg, valued);
            if (line.command.empty())
                fail("Invalid syntax: unknown command \"" + arg + "\".");
        } else if (std::string name = optionName(arg); !name.empty()) {
            if (line.options.count(name))
                fail("Invalid syntax: " + arg + " is given twice.");
            const auto& withValue = valued.at(line.command);
            if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
                if (i + 1 >= args.size())
                    fail("Invalid syntax: " + arg + " needs a value.");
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

// The one value name the options pick: /v NAME or /ve (empty); nullopt for neither.
std::optional<std::string> valueNameOption(const CommandLine& line) {
    bool v = line.options.count("/V");
    bool ve = line.options.count("/VE");
    if (v && ve)
        fail("Invalid syntax: /v and /ve exclude each other.");
    if (v)
        return *line.options.at("/V");
    if (ve)
        return std::string();
    return std::nullopt;
}

bool confirm(std::istream& in, std::ostream& out, const std::string& question) {
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(in, answer))
        return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// ------------------------------------------------------------------------------------------------

// The values of a key and the names of its subkeys, read in full; a failure ends the command.
struct KeyContents {
    std::vector<Value> values;
    std::vector<std::string> subKeys;
};

KeyContents contentsOf(const KeyName& key) {
    OpenKey open;
    if (LONG r = openKey(key, KEY_READ, open); r != ERROR_SUCCESS)
        failWith(r);
    KeyContents contents;
    if (LONG r = valuesOf(open.get(), contents.values); r != ERROR_SUCCESS)
        failWith(r);
    if (LONG r = subKeysOf(open.get(), contents.subKeys); r != ERROR_SUCCESS)
        failWith(r);
    return contents;
}

void queryKey(std::ostream& out, const KeyName& key, bool recurse) {
    auto [values, subKeys] = contentsOf(key);
    out << "\n" << displayName(key) << "\n";
    for (const Value& v : values)
        printValue(out, v);
    if (recurse) {
        for (const std::string& sub : subKeys)
            queryKey(out, childOf(key, sub), true);
        return;
    }
    if (!subKeys.empty())
        out << "\n";
    for (const std::string& sub : subKeys)
        out << displayName(childOf(key, sub)) << "\n";
}

// Every key at or below `key` that holds the value, printed as a block; the number found.
int searchValue(std::ostream& out, const KeyName& key, const std::string& name, bool recurse) {
    OpenKey open;
    if (LONG r = openKey(key, KEY_READ, open); r != ERROR_SUCCESS)
        failWith(r);
    int found = 0;
    Value v;
    LONG r = valueOf(open.get(), name, v);
    if (r == ERROR_SUCCESS) {
        out << "\n" << displayName(key) << "\n";
        printValue(out, v);
        ++found;
    } else if (r != ERROR_FILE_NOT_FOUND) {
        failWith(r);
    }
    if (recurse) {
        std::vector<std::string> subKeys;
        if (LONG e = subKeysOf(open.get(), subKeys); e != ERROR_SUCCESS)
            failWith(e);
        for (const std::string& sub : subKeys)
            found += searchValue(out, childOf(key, sub), name, true);
    }
    return found;
}

void query(const CommandLine& line, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/S"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    bool recurse = line.options.count("/S");
    std::optional<std::string> name = valueNameOption(line);
    std::ostringstream text; // nothing is printed when the query fails part way
    if (!name) {
        queryKey(text, key, recurse);
    } else {
        int found = searchValue(text, key, *name, recurse);
        if (found == 0)
            failWith(ERROR_FILE_NOT_FOUND);
        if (recurse)
            text << "\nEnd of search: " << found << " match(es) found.";
        text << "\n";
    }
    out << text.str();
}

std::uint64_t numberData(const std::string& text, std::uint64_t max) {
    std::string digits = text;
    int base = 10;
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
        if (n > (max - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            fail("Invalid data: \"" + text + "\" is too large for the type.");
        n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return n;
}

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
        if (separator.empty())
            fail("Invalid syntax: the /se separator is empty.");
        std::string bytes;
        std::size_t begin = 0;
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
        return hexData(data);
    }
}

LONG createKey(const KeyName& key, OpenKey& result) {
    HKEY handle = 0;
    LONG r = RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    result = OpenKey(handle);
    return r;
}

void add(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/T", "/D", "/SE", "/F"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    std::optional<std::string> name = valueNameOption(line);
    bool withData = line.options.count("/T") || line.options.count("/D");
    if (!name && withData)
        name = std::string(); // data without a name goes to the default value, as reg.exe does
    DWORD type = REG_SZ;
    if (line.options.count("/T")) {
        const std::string named = spellingOf(*line.options.at("/T"), typeNames());
        if (named.empty())
            fail("Invalid type: \"" + *line.options.at("/T") + "\".");
        type = typeNames().at(named);
    }
    std::string bytes;
    if (name) {
        std::string separator = line.options.count("/SE") ? *line.options.at("/SE") : "\\0";
        bytes = valueData(type, line.options.count("/D") ? *line.options.at("/D") : "", separator);
    }

    if (name && !line.options.count("/F")) {
        OpenKey existing;
        Value old;
        if (openKey(key, KEY_READ, existing) == ERROR_SUCCESS &&
            valueOf(existing.get(), *name, old) == ERROR_SUCCESS &&
            !confirm(in, out,
                     "Value " + (name->empty() ? "(Default)" : *name) + " exists, overwrite"))
            fail("The operation was cancelled.");
    }
    RegTransaction change;
    OpenKey open;
    if (LONG r = createKey(key, open); r != ERROR_SUCCESS)
        failWith(r);
    if (name) {
        if (LONG r = RegSetValueExA(open.get(), name->c_str(), 0, type,
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()));
            r != ERROR_SUCCESS)
            failWith(r);
    }
    if (LONG r = change.commit(); r != ERROR_SUCCESS)
        failWith(r);
    out << "The operation completed successfully.\n";
}

void remove(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/VA", "/F"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    std::optional<std::string> name = valueNameOption(line);
    bool allValues = line.options.count("/VA");
    if (allValues && name)
        fail("Invalid syntax: /va excludes /v and /ve.");
    if (!name && !allValues && key.path.empty())
        fail("Invalid key name: a root key cannot be deleted.");

    OpenKey open;
    if (LONG r = openKey(key, KEY_ALL_ACCESS, open); r != ERROR_SUCCESS)
        failWith(r);
    std::vector<Value> values;
    if (allValues) {
        if (LONG r = valuesOf(open.get(), values); r != ERROR_SUCCESS)
            failWith(r);
    } else if (name) {
        Value v;
        if (LONG r = valueOf(open.get(), *name, v); r != ERROR_SUCCESS)
            failWith(r);
    }
    std::string question =
        allValues ? "Delete all values under the registry key " + displayName(key)
        : name    ? "Delete the registry value " + (name->empty() ? "(Default)" : *name)
                  : "Delete the registry key " + displayName(key);
    if (!line.options.count("/F") && !confirm(in, out, question))
        fail("The operation was cancelled.");

    RegTransaction change;
    LONG r = ERROR_SUCCESS;
    if (allValues) {
        for (const Value& v : values)
            if (r == ERROR_SUCCESS)
                r = RegDeleteValueA(open.get(), v.name.c_str());
    } else if (name) {
        r = RegDeleteValueA(open.get(), name->c_str());
    } else {
        open = OpenKey();
        r = RegDeleteTreeA(key.root, key.path.c_str());
    }
    if (r == ERROR_SUCCESS)
        r = change.commit();
    if (r != ERROR_SUCCESS)
        failWith(r);
    out << "The operation completed successfully.\n";
}

void exportKey(RegFileWriter& file, const KeyName& key) {
    auto [values, subKeys] = contentsOf(key);
    file.key(key);
    for (const Value& v : values)
        file.value(v);
    for (const std::string& sub : subKeys)
        exportKey(file, childOf(key, sub));
}

void exportFile(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/Y"}, 2);
    KeyName key = keyArgument(line.plain[0]);
    const std::string& path = line.plain[1];
    RegFileWriter file;
    exportKey(file, key);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && !line.options.count("/Y") &&
        !confirm(in, out, "File " + path + " already exists. Overwrite"))
        fail("The operation was cancelled.");
    // Written beside the target and renamed over it, so a failed export leaves the old file.
    std::string temporary = path + ".part";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << file.bytes();
        stream.close();
        if (!stream) {
            std::filesystem::remove(temporary, ignored);
            fail("Cannot write the file \"" + path + "\".");
        }
    }
    std::filesystem::rename(temporary, path, ignored);
    if (ignored) {
        std::filesystem::remove(temporary, ignored);
        fail("Cannot write the file \"" + path + "\".");
    }
    out << "The operation completed successfully.\n";
}

LONG applyChange(const RegFileChange& change, OpenKey& current) {
    switch (change.kind) {
    case RegFileChange::Kind::createKey:
        return createKey(change.key, current);
    case RegFileChange::Kind::deleteKey: {
        current = OpenKey();
        LONG r = RegDeleteTreeA(change.key.root, change.key.path.c_str());
        return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
    }
    case RegFileChange::Kind::setValue:
        return RegSetValueExA(current.get(), change.value.name.c_str(), 0, change.value.type,
                              reinterpret_cast<const std::uint8_t*>(change.value.data.data()),
                              static_cast<DWORD>(change.value.data.size()));
    case RegFileChange::Kind::deleteValue: {
        LONG r = RegDeleteValueA(current.get(), change.value.name.c_str());
        return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
    }
    }
    return ERROR_INVALID_PARAMETER;
}

void importFile(const CommandLine& line, std::ostream& out) {
    allowOnly(line, {}, 1);
    const std::string& path = line.plain[0];
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        fail("Cannot open the file \"" + path + "\".");
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    std::string codepage = line.codepage.empty() ? "" : codepageName(line.codepage);
    if (!codepage.empty() && !isKnownEncoding(codepage))
        fail("Unknown code page \"" + line.codepage + "\".");
    RegFileContent content = readRegFile(bytes.str(), codepage);
    if (!content.error.empty())
        fail(path + ", line " + std::to_string(content.errorLine) + ": " + content.error + ".");

    RegTransaction import;
    OpenKey current;
    for (const RegFileChange& change : content.changes)
        if (LONG r = applyChange(change, current); r != ERROR_SUCCESS)
            fail(path + ", line " + std::to_string(change.line) + ": " + describeResult(r));
    current = OpenKey();
    if (LONG r = import.commit(); r != ERROR_SUCCESS)
        failWith(r);
    out << "The operation completed successfully.\n";
}

} // namespace

int runRegTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            out << usageText << "  " << regHivePath() << "\n";
            return 0;
        }
    try {
        CommandLine line = parseCommandLine(args);
        if (line.command.empty())
            fail("Invalid syntax: no command. Type \"quelmora-reg --help\" for usage.");
        if (!line.codepage.empty() && line.command != "IMPORT")
            fail("Invalid syntax: --codepage goes with import only.");
        if (!line.hive.empty())
            regUseHive(line.hive);
        if (line.command == "QUERY")
            query(line, out);
        else if (line.command == "ADD")
            add(line, in, out);
        else if (line.command == "DELETE")
            remove(line, in, out);
        else if (line.command == "EXPORT")
            exportFile(line, in, out);
        else
            importFile(line, out);
    } catch (const Failure& failure) {
        out << std::flush;
        err << "ERROR: " << failure.message << "\n";
        return 1;
    }
    return 0;
}
