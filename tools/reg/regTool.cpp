#include "tools/reg/regTool.h"

#include "tools/reg/arguments.h"
#include "tools/reg/codepage.h"
#include "tools/reg/hiveKeys.h"
#include "tools/reg/regFile.h"
#include "tools/reg/valueText.h"

#include <filesystem>
#include <fstream>
#include <iostream>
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

// Asks on `out` and reads the answer from `in`: yes when it starts with y or Y.
bool confirm(std::istream& in, std::ostream& out, const std::string& question) {
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(in, answer))
        return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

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
    const DWORD type = typeOption(line);
    const std::string bytes = name ? dataOption(line, type) : std::string();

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
