/*
 * Runs one command against the registry hive: parse the arguments, pick the hive, then query, add,
 * delete, export or import. A command's failure travels as a Failure thrown from wherever it
 * arises up to runRegTool, which prints it and returns 1. Reading commands walk a tree
 * recursively, each level opening its children from its own handle. Changing commands check their
 * input and ask their question first, then work inside a RegTransaction, so leaving before commit
 * keeps none of the changes. The hive has to be chosen before a handler opens its first key.
 */
#include "tools/reg/regTool.h"

#include "tools/reg/arguments.h"
#include "tools/reg/codepage.h"
#include "tools/reg/files.h"
#include "tools/reg/hiveKeys.h"
#include "tools/reg/regFile.h"
#include "tools/reg/valueText.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

// The text ends in a colon because runRegTool appends the hive path to it. As a raw string it
// prints \0 and the backslashes of key paths as they stand.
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
export writes FILE - to standard output, and a FIFO or a device as a stream; a
regular file is replaced whole, keeping its mode and owner.
export writes a "Windows Registry Editor Version 5.00" file (UTF-16LE); import reads
those and REGEDIT4 files, which are read in Windows-1251 unless --codepage names
another code page (a number such as 1252, or an iconv name); a version 5 file
without a byte-order mark is read as UTF-8. An import lands whole or not at all.
--hive FILE works on that hive file instead of the default one:
)";

// Asks on `out` and reads the answer from `in`: yes when it starts with y or Y.
bool confirm(std::istream& in, std::ostream& out, const std::string& question) {
    // Flushed so that the question is visible before the read blocks.
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    // End of input counts as No, so a run without anyone to answer changes nothing.
    if (!std::getline(in, answer))
        return false;
    // Just the first character decides: "yes" and "Y" agree, while an empty line or " y" with a
    // leading space declines.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Opens for reading the key `key` names, `sub` below the open key (or root) `parent`; a failure
// ends the command. A walk of a tree opens each key from its parent's handle: opened from the
// root, each key of a deep tree would be looked for along its whole path again, and the walk
// would take time that grows with the square of the depth.
OpenKey openBelow(HKEY parent, const std::string& sub, const KeyName& key) {
    HKEY handle = 0;
    LONG r = RegOpenKeyExA(parent, sub.c_str(), 0, KEY_READ, &handle);
    // The handle gets its owner before the result is looked at, so it is held on both the failing
    // and the normal way out.
    OpenKey open(handle);
    if (r != ERROR_SUCCESS)
        fail(describeKeyResult(key, r));
    return open;
}

// The values of a key and the names of its subkeys, read in full; a failure ends the command.
struct KeyContents {
    std::vector<Value> values;
    std::vector<std::string> subKeys;
};

// Both lists are complete before the caller goes on, so callers print or recurse from copies and
// not in the middle of an enumeration.
KeyContents contentsOf(HKEY key) {
    KeyContents contents;
    if (LONG r = valuesOf(key, contents.values); r != ERROR_SUCCESS)
        failWith(r);
    if (LONG r = subKeysOf(key, contents.subKeys); r != ERROR_SUCCESS)
        failWith(r);
    return contents;
}

// `parent` and `sub` locate the key, while `key` carries its full name for headings and messages;
// the two must describe the same key. With `recurse` each subkey prints a block of its own, depth
// first; without it the subkeys are listed by full name under the values.
void queryKey(std::ostream& out, HKEY parent, const std::string& sub, const KeyName& key,
              bool recurse) {
    OpenKey open = openBelow(parent, sub, key);
    auto [values, subKeys] = contentsOf(open.get());
    out << "\n" << displayName(key) << "\n";
    for (const Value& v : values)
        printValue(out, v);
    if (recurse) {
        for (const std::string& child : subKeys)
            queryKey(out, open.get(), child, childOf(key, child), true);
        // Without this return the children would be listed a second time after their own blocks.
        return;
    }
    if (!subKeys.empty())
        out << "\n";
    for (const std::string& child : subKeys)
        out << displayName(childOf(key, child)) << "\n";
}

// Every key at or below `key` that holds the value, printed as a block; the number found.
int searchValue(std::ostream& out, HKEY parent, const std::string& sub, const KeyName& key,
                const std::string& name, bool recurse) {
    OpenKey open = openBelow(parent, sub, key);
    int found = 0;
    Value v;
    LONG r = valueOf(open.get(), name, v);
    // A key without the value is no error here: the search goes on below it, and query decides
    // what a total of zero means. Other results end the command.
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
        for (const std::string& child : subKeys)
            found += searchValue(out, open.get(), child, childOf(key, child), name, true);
    }
    // The sum covers this key and, when recursing, its subtree: a hit here plus two below gives 3.
    return found;
}

void query(const CommandLine& line, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/S"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    bool recurse = line.options.count("/S");
    // No name means the whole key is shown; an empty name is still a name, that of the default
    // value.
    std::optional<std::string> name = valueNameOption(line);
    std::ostringstream text; // nothing is printed when the query fails part way
    if (!name) {
        queryKey(text, key.root, key.path, key, recurse);
    } else {
        int found = searchValue(text, key.root, key.path, key, *name, recurse);
        // Finding nothing is a failure, with or without /s, so a script can test for a value by
        // the exit status.
        if (found == 0)
            failWith(ERROR_FILE_NOT_FOUND);
        if (recurse)
            text << "\nEnd of search: " << found << " match(es) found.";
        text << "\n";
    }
    out << text.str();
}

// Opens the key if it already exists, as RegCreateKeyExA does, so callers need not check first.
// `result` gives up what it held even when the call fails, and then holds the zero handle.
LONG createKey(const KeyName& key, OpenKey& result) {
    HKEY handle = 0;
    LONG r = RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    result = OpenKey(handle);
    return r;
}

// With neither a name nor data this just makes sure the key exists. "add KEY /d x" sets the
// default value, since /t or /d alone turns the missing name into an empty one.
void add(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/T", "/D", "/SE", "/F"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    std::optional<std::string> name = valueNameOption(line);
    bool withData = line.options.count("/T") || line.options.count("/D");
    if (!name && withData)
        name = std::string(); // data without a name goes to the default value, as reg.exe does
    const DWORD type = typeOption(line);
    const std::string bytes = name ? dataOption(line, type) : std::string();

    // The question comes up only if both the key and the value are there: a key that does not open
    // stops the condition before valueOf and confirm are reached.
    if (name && !line.options.count("/F")) {
        OpenKey existing;
        Value old;
        if (openKey(key, KEY_READ, existing) == ERROR_SUCCESS &&
            valueOf(existing.get(), *name, old) == ERROR_SUCCESS &&
            !confirm(in, out,
                     "Value " + (name->empty() ? "(Default)" : *name) + " exists, overwrite"))
            fail("The operation was cancelled.");
    }
    // Begun after the question, so no transaction stays open while the user thinks. Declared
    // before `open`, it is also destroyed after it, so on a failure the key handle goes first.
    RegTransaction change;
    OpenKey open;
    if (LONG r = createKey(key, open); r != ERROR_SUCCESS)
        fail(describeKeyResult(key, r));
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

// Three cases share this path: /va empties a key of its values, /v or /ve deletes one value, and
// neither deletes the key with its subtree.
void remove(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/V", "/VE", "/VA", "/F"}, 1);
    KeyName key = keyArgument(line.plain[0]);
    std::optional<std::string> name = valueNameOption(line);
    bool allValues = line.options.count("/VA");
    if (allValues && name)
        fail("Invalid syntax: /va excludes /v and /ve.");
    // Only deleting the key itself is refused for a root; "delete HKLM /va" passes this check.
    if (!name && !allValues && key.path.empty())
        fail("Invalid key name: a root key cannot be deleted.");

    // The target is looked up before the question, so a missing key or value is reported without
    // asking about it.
    OpenKey open;
    if (LONG r = openKey(key, KEY_ALL_ACCESS, open); r != ERROR_SUCCESS)
        fail(describeKeyResult(key, r));
    std::vector<Value> values;
    if (allValues) {
        if (LONG r = valuesOf(open.get(), values); r != ERROR_SUCCESS)
            failWith(r);
    } else if (name) {
        Value v;
        if (LONG r = valueOf(open.get(), *name, v); r != ERROR_SUCCESS)
            failWith(r);
    }
    // allValues is tested first here and in the delete below; keep both in the same order, or the
    // question would describe a different deletion from the one made.
    std::string question =
        allValues ? "Delete all values under the registry key " + displayName(key)
        : name    ? "Delete the registry value " + (name->empty() ? "(Default)" : *name)
                  : "Delete the registry key " + displayName(key);
    if (!line.options.count("/F") && !confirm(in, out, question))
        fail("The operation was cancelled.");

    RegTransaction change;
    LONG r = ERROR_SUCCESS;
    if (allValues) {
        // After the first failure the remaining values are skipped and `r` keeps that first error.
        for (const Value& v : values)
            if (r == ERROR_SUCCESS)
                r = RegDeleteValueA(open.get(), v.name.c_str());
    } else if (name) {
        r = RegDeleteValueA(open.get(), name->c_str());
    } else {
        // The handle on the key is given up before the tree it points into is deleted.
        open = OpenKey();
        r = RegDeleteTreeA(key.root, key.path.c_str());
    }
    // The commit's result lands in the same `r`, so the check below covers both a failed delete
    // and a failed commit.
    if (r == ERROR_SUCCESS)
        r = change.commit();
    if (r != ERROR_SUCCESS)
        failWith(r);
    out << "The operation completed successfully.\n";
}

// A key's block is written before those of its subkeys, so the file names parents ahead of
// children.
void exportKey(RegFileWriter& file, HKEY parent, const std::string& sub, const KeyName& key) {
    OpenKey open = openBelow(parent, sub, key);
    auto [values, subKeys] = contentsOf(open.get());
    file.key(key);
    for (const Value& v : values)
        file.value(v);
    for (const std::string& child : subKeys)
        exportKey(file, open.get(), child, childOf(key, child));
}

void exportFile(const CommandLine& line, std::istream& in, std::ostream& out) {
    allowOnly(line, {"/Y"}, 2);
    KeyName key = keyArgument(line.plain[0]);
    const std::string& path = line.plain[1];
    // The whole tree is collected in memory before the question and before the file is written: a
    // key that cannot be read leaves an existing file as it was.
    RegFileWriter file;
    exportKey(file, key.root, key.path, key);
    const bool toStandardOutput = path == "-";
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and brings up the question.
    if (!toStandardOutput &&
        std::filesystem::exists(std::filesystem::symlink_status(path, ignored)) &&
        !line.options.count("/Y") &&
        !confirm(in, out, "File " + path + " already exists. Overwrite"))
        fail("The operation was cancelled.");
    writeExportFile(path, file.bytes(), out);
    // Standard output carries the file: nothing may follow it there.
    if (!toStandardOutput)
        out << "The operation completed successfully.\n";
}

// `current` carries the open key from one change to the next: createKey sets it, and the setValue
// and deleteValue changes after it act on it. The changes must therefore be applied in file order,
// with a createKey ahead of the values of its key.
LONG applyChange(const RegFileChange& change, OpenKey& current) {
    switch (change.kind) {
    case RegFileChange::Kind::createKey:
        return createKey(change.key, current);
    case RegFileChange::Kind::deleteKey: {
        current = OpenKey();
        LONG r = RegDeleteTreeA(change.key.root, change.key.path.c_str());
        // A key that is already absent is what the file asked for, so importing the same file
        // twice works. Deleted values are treated alike below.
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
    // Each kind returns from its own case; this is for a number outside the enum.
    return ERROR_INVALID_PARAMETER;
}

void importFile(const CommandLine& line, std::ostream& out, std::size_t importLimit) {
    allowOnly(line, {}, 1);
    const std::string& path = line.plain[0];
    // An empty name leaves the choice of encoding to readRegFile. A given one is checked before
    // the file is read.
    std::string codepage = line.codepage.empty() ? "" : codepageName(line.codepage);
    if (!codepage.empty() && !isKnownEncoding(codepage))
        fail("Unknown code page \"" + line.codepage + "\".");
    RegFileContent content = readRegFile(readImportFile(path, importLimit), codepage);
    if (!content.error.empty())
        fail(path + ", line " + std::to_string(content.errorLine) + ": " + content.error + ".");

    // One transaction spans the whole file: if the fifth change fails, the loop leaves before
    // commit and the four before it are not kept.
    RegTransaction import;
    OpenKey current;
    for (const RegFileChange& change : content.changes)
        if (LONG r = applyChange(change, current); r != ERROR_SUCCESS)
            fail(path + ", line " + std::to_string(change.line) + ": " +
                 describeKeyResult(change.key, r));
    // The last key handle is released before the commit.
    current = OpenKey();
    if (LONG r = import.commit(); r != ERROR_SUCCESS)
        failWith(r);
    out << "The operation completed successfully.\n";
}

} // namespace

int runRegTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, std::size_t importLimit) {
    // Help is looked for ahead of parsing, so it works beside otherwise invalid arguments. The
    // path shown is the one in force before --hive is applied.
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
        // Must stay ahead of the dispatch, since the handlers open keys in whatever hive is
        // current.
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
            importFile(line, out, importLimit);
    } catch (const Failure& failure) {
        // Flushed first so that a question already asked appears before the error when both
        // streams share a terminal.
        out << std::flush;
        err << "ERROR: " << failure.message << "\n";
        return 1;
    }
    return 0;
}
