/*
 * Checks the registry command-line tool by what it prints, the status it returns and the bytes it
 * leaves in the hive. Most tests call the tool in process through reg(), while setValue() and
 * stored() go round it to the registry calls, so a mistake in the tool cannot hide itself.
 * treeOf() and wholeHive() take snapshots that are compared before and after a refusal, or across
 * an export and import. The hive in use is state of the whole process: the fixture picks it, some
 * tests switch it midway, and helpers called afterwards read the new one. The last test starts the
 * real program on the same hive file.
 */
#include "tools/reg/regTool.h"

#include "tests/support/childProcess.h"
#include "tests/support/hiveFile.h"
#include "tests/support/tempHive.h"
#include "tools/reg/codepage.h"
#include "tools/reg/hiveKeys.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Standard output and standard error are kept apart, because a failure has to leave the first
// empty and put its message on the second.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool in process on the test's hive; `answers` is what the user types at questions.
ToolRun reg(std::vector<std::string> args, const std::string& answers = "",
            std::size_t importLimit = importSizeLimit) {
    // Empty answers mean the input ends at the first question, which the tool takes as a refusal.
    std::istringstream in(answers);
    std::ostringstream out, err;
    // No --hive is passed, so the tool works on the hive that regUseHive() chose last.
    int status = runRegTool(args, in, out, err, importLimit);
    return {status, out.str(), err.str()};
}

// The whole tree below a key: "path" for keys, "path|name" -> "type:bytes" for values.
std::map<std::string, std::string> treeOf(const KeyName& key) {
    // Each level gathers its own map and the caller merges it. A key that cannot be opened gives
    // an empty map and not a failure, so a missing key is seen in the comparison.
    std::map<std::string, std::string> tree;
    OpenKey open;
    if (openKey(key, KEY_READ, open) != ERROR_SUCCESS)
        return tree;
    tree[displayName(key)] = "key";
    std::vector<Value> values;
    valuesOf(open.get(), values);
    // The type goes in front of the raw bytes, NULs included: a REG_SZ of "2" and its NUL becomes
    // "1:2" followed by a NUL. Two values with equal bytes but different types therefore differ.
    for (const Value& v : values)
        tree[displayName(key) + "|" + v.name] = std::to_string(v.type) + ":" + v.data;
    std::vector<std::string> subKeys;
    subKeysOf(open.get(), subKeys);
    // Every entry begins with the full path of its key, so the entries of sibling keys cannot
    // collide when they are merged.
    for (const std::string& sub : subKeys)
        for (auto& entry : treeOf(childOf(key, sub)))
            tree.insert(entry);
    return tree;
}

// Taken before and after a command that must fail; equal maps mean that no key or value under
// these three roots was added, changed or lost.
std::map<std::string, std::string> wholeHive() {
    std::map<std::string, std::string> all;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT})
        for (auto& entry : treeOf({root, ""}))
            all.insert(entry);
    return all;
}

// Makes the key with any missing parents under HKEY_LOCAL_MACHINE. Callers give the length in the
// std::string they pass, because a plain literal would end at its first NUL. A failed ASSERT
// leaves just this helper, not the test that called it.
void setValue(const char* key, const char* name, DWORD type, const std::string& bytes) {
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(handle, name, 0, type,
                             reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// A missing key or value comes back as a marker text, so that tests can expect absence with the
// same comparison they use for data. The type is written on success alone; otherwise the caller's
// variable keeps what it held.
std::string stored(const char* key, const char* name, DWORD* type = nullptr) {
    OpenKey open;
    if (openKey({HKEY_LOCAL_MACHINE, key}, KEY_READ, open) != ERROR_SUCCESS)
        return "<no key>";
    Value v;
    if (valueOf(open.get(), name, v) != ERROR_SUCCESS)
        return "<no value>";
    if (type)
        *type = v.type;
    return v.data;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement. For a file that puts the bytes
    // in place before the tool reads them; for a FIFO it gives the reader its end of file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path) {
    // Reads until the end of the data, so on a FIFO it waits for a writer to come and go. A file
    // that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string utf16(const std::string& utf8) {
    // Puts the byte-order mark FF FE in front of the converted text. The result of the conversion
    // is used unchecked, so the text passed in has to be valid UTF-8.
    return "\xFF\xFE" + *convertText(utf8, "UTF-8", "UTF-16LE");
}

// The path without its root, for the helpers that supply the root as a handle; gameKey is the same
// key in the form typed to the tool.
constexpr const char* game = "Software\\Ferrowind\\Quelmora";
const std::string gameKey = std::string("HKLM\\") + game;

using RegTool = TempHive;

TEST_F(RegTool, QueryShowsEachValueAsRegExeDoes) {
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    // Four Cyrillic letters take two bytes each in UTF-8, which with the NUL makes 9.
    setValue(game, "GameNam", REG_SZ, std::string("Иван\0", 9));
    setValue(game, "Dword", REG_DWORD, std::string("\x10\0\0\0", 4));
    // The bytes are little-endian: the low half is 1 and the high half 2, so the query must print
    // 0x200000001.
    setValue(game, "Qword", REG_QWORD, std::string("\x01\0\0\0\x02\0\0\0", 8));
    setValue(game, "Binary", REG_BINARY, std::string("\x00\xFF\x10", 3));
    // The NUL between two strings is shown as \0, and the two that end the list are not shown at
    // all.
    setValue(game, "Multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6));
    setValue(game, "", REG_EXPAND_SZ, std::string("%HOME%\0", 7));
    setValue(game, "NoNul", REG_SZ, "abc");
    // A type without a name is printed as its number, with the data as hex digits.
    setValue(game, "Odd", 0x40, "\x01");
    setValue((std::string(game) + "\\Sub").c_str(), "Inner", REG_SZ, std::string("x\0", 2));

    // Without /s the values of the key are listed in the order they were stored and its subkey by
    // name alone; the value inside Sub must not appear.
    ToolRun run = reg({"query", gameKey});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n"
                       "HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\n"
                       "    GameLev    REG_SZ    2\n"
                       "    GameNam    REG_SZ    Иван\n"
                       "    Dword    REG_DWORD    0x10\n"
                       "    Qword    REG_QWORD    0x200000001\n"
                       "    Binary    REG_BINARY    00FF10\n"
                       "    Multi    REG_MULTI_SZ    a\\0bc\n"
                       "    (Default)    REG_EXPAND_SZ    %HOME%\n"
                       "    NoNul    REG_SZ    abc\n"
                       "    Odd    0x40    01\n"
                       "\n"
                       "HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\\Sub\n");
    EXPECT_EQ(run.err, "");

    // With /s the walk also prints Ferrowind, a key without values, as a bare heading.
    run = reg({"query", "HKEY_LOCAL_MACHINE\\Software", "/s"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nHKEY_LOCAL_MACHINE\\Software\\Ferrowind\n\n"
                           "HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\n"
                           "    GameLev    REG_SZ    2\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\\Quelmora\\Sub\n    Inner    REG_SZ    x\n"), std::string::npos);

    // Keys, value names and options are all given in another case than stored or documented by the
    // other calls here, and must still match.
    run = reg({"query", "hkey_local_machine\\SOFTWARE\\ferrowind\\quelmora", "/V", "gamenam"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\ferrowind\\quelmora\n"
              "    GameNam    REG_SZ    Иван\n\n"); // the key as given, the value as stored
    run = reg({"query", gameKey, "/ve"});
    EXPECT_EQ(run.out, "\nHKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\n"
                       "    (Default)    REG_EXPAND_SZ    %HOME%\n\n");
    // A search by name below a key ends with a count of matches, which the query of a single key
    // does not print.
    run = reg({"query", "HKLM", "/v", "Inner", "/s"});
    EXPECT_EQ(run.out, "\nHKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\\Sub\n"
                       "    Inner    REG_SZ    x\n\nEnd of search: 1 match(es) found.\n");
}

TEST_F(RegTool, QueryOfOneValueNamesItAsStored) {
    // Same1 and Same2 hold equal data on purpose, as do the two Cyrillic names below: a lookup
    // that recognised the value by its data could return the wrong one of a pair.
    setValue(game, "Same1", REG_SZ, std::string("x\0", 2));
    setValue(game, "Same2", REG_SZ, std::string("x\0", 2));
    setValue(game, "Имя", REG_SZ, std::string("y\0", 2));
    setValue(game, "Другое", REG_SZ, std::string("y\0", 2));
    setValue((std::string(game) + "\\Sub").c_str(), "Inner", REG_SZ, std::string("x\0", 2));
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string header = "\nHKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\n";
    const Case cases[] = {
        // Two values hold the same data: the name decides.
        {{"query", gameKey, "/v", "SAME2"}, header + "    Same2    REG_SZ    x\n\n"},
        // Other letters than ASCII ones differ in case, beside another value with the same data.
        {{"query", gameKey, "/v", "имя"}, header + "    Имя    REG_SZ    y\n\n"},
        {{"query", gameKey, "/v", "ИМЯ"}, header + "    Имя    REG_SZ    y\n\n"},
        {{"query", gameKey, "/v", "ДРУГОЕ"}, header + "    Другое    REG_SZ    y\n\n"},
        // A search below the key names each value found as stored too.
        {{"query", "HKLM", "/v", "inner", "/s"},
         "\nHKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora\\Sub\n"
         "    Inner    REG_SZ    x\n\nEnd of search: 1 match(es) found.\n"},
    };
    for (const Case& c : cases) {
        // In each case the fourth argument is the value's name as typed, so the trace tells which
        // spelling failed.
        SCOPED_TRACE(c.args[3]);
        ToolRun run = reg(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// Each case must fail in the same shape: status 1, nothing on standard output, and one line on
// standard error that begins with "ERROR: ".
TEST_F(RegTool, FailuresSayOneLineAndExitWithOne) {
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    // The numbers sit just outside their types: 4294967296 is 2^32, one more than a REG_DWORD
    // holds, and the REG_QWORD text has 17 hex digits where 16 fill 64 bits. "abc" is hex with
    // half a byte left over. Where a question could get in the way, /f suppresses it, so the
    // failure comes from the argument itself.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", gameKey},
        {"query", "HKXX\\Software"},
        {"query", "HKLM\\Software\\Nope"},
        {"query", gameKey, "/v", "Nope"},
        {"query", gameKey, "/v"},
        {"query", gameKey, "/v", "a", "/ve"},
        {"query", gameKey, "/f"},
        {"query", gameKey, "extra"},
        {"add", gameKey, "/v", "X", "/t", "REG_WHAT", "/d", "1"},
        {"add", gameKey, "/v", "X", "/t", "REG_DWORD", "/d", "4294967296"},
        {"add", gameKey, "/v", "X", "/t", "REG_DWORD", "/d", "12ab"},
        {"add", gameKey, "/v", "X", "/t", "REG_QWORD", "/d", "0x1ffffffffffffffff"},
        {"add", gameKey, "/v", "X", "/t", "REG_BINARY", "/d", "abc"},
        {"add", gameKey, "/v", "X", "/t", "REG_BINARY", "/d", "zz"},
        {"add", "HKLM\\\\Bad", "/v", "X", "/d", "1", "/f"},
        {"delete", "HKLM", "/f"},
        {"delete", "HKLM\\Software\\Nope", "/f"},
        {"delete", gameKey, "/v", "Nope", "/f"},
        {"export", "HKLM\\Software\\Nope", folder_.file("x.reg")},
        {"import", folder_.file("missing.reg")},
        {"import", folder_.file("missing.reg"), "--codepage", "nonsense-page"},
        {"query", gameKey, "--codepage", "1251"},
        // Empty text is no code page, and no hive: never the file's default nor the user's own.
        {"import", folder_.file("x.reg"), "--codepage", ""},
        {"--hive", "", "query", gameKey},
    };
    // One snapshot serves the whole loop, because no case may change anything; the comparison
    // after the loop covers them together.
    const auto before = wholeHive();
    for (const auto& args : cases) {
        std::string joined;
        for (const std::string& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        ToolRun run = reg(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("ERROR: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(wholeHive(), before);
}

TEST_F(RegTool, AddStoresEachTypeFromItsData) {
    struct Case {
        std::vector<std::string> options;
        DWORD type;
        std::string bytes;
    };
    // Without /d each type gets its smallest form: a string is one NUL, a REG_DWORD four zero
    // bytes, a REG_MULTI_SZ one NUL, and REG_NONE has no bytes. The same number is laid out by
    // type: 16 as a REG_DWORD is 10 00 00 00, while 0x01020304 as big-endian keeps 01 first. /se
    // replaces \0 as the mark between strings.
    const Case cases[] = {
        {{"/d", "Иван"}, REG_SZ, std::string("Иван\0", 9)},
        {{}, REG_SZ, std::string("\0", 1)},
        {{"/t", "REG_EXPAND_SZ", "/d", "%HOME%"}, REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
        {{"/t", "reg_dword", "/d", "16"}, REG_DWORD, std::string("\x10\0\0\0", 4)},
        {{"/t", "REG_DWORD", "/d", "0xFFFFFFFF"}, REG_DWORD, "\xFF\xFF\xFF\xFF"},
        {{"/t", "REG_DWORD"}, REG_DWORD, std::string("\0\0\0\0", 4)},
        {{"/t", "REG_DWORD_BIG_ENDIAN", "/d", "0x01020304"},
         REG_DWORD_BIG_ENDIAN,
         "\x01\x02\x03\x04"},
        {{"/t", "REG_QWORD", "/d", "0x100000002"},
         REG_QWORD,
         std::string("\x02\0\0\0\x01\0\0\0", 8)},
        {{"/t", "REG_BINARY", "/d", "00ff10"}, REG_BINARY, std::string("\0\xFF\x10", 3)},
        {{"/t", "REG_NONE"}, REG_NONE, ""},
        {{"/t", "REG_MULTI_SZ", "/d", "a\\0bc"}, REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
        {{"/t", "REG_MULTI_SZ", "/d", "a#b", "/se", "#"}, REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {{"/t", "REG_MULTI_SZ"}, REG_MULTI_SZ, std::string("\0", 1)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps the tool from asking whether to overwrite, a question
        // that would be refused here for lack of an answer.
        std::string name = "V" + std::to_string(n++);
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"add", gameKey, "/v", name};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun run = reg(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The operation completed successfully.\n");
        // No case uses this type, so if the value cannot be read back the check of the type fails
        // too.
        DWORD type = 0xFFFF;
        EXPECT_EQ(stored(game, name.c_str(), &type), c.bytes);
        EXPECT_EQ(type, c.type);
    }
    // Without /v the data goes to the default value; without data only the key is made.
    EXPECT_EQ(reg({"add", gameKey, "/d", "default"}).status, 0);
    EXPECT_EQ(stored(game, ""), std::string("default\0", 8));
    // The command succeeds with no value to store, and the key it made can be opened.
    EXPECT_EQ(reg({"add", "HKCU\\Software\\Empty"}).status, 0);
    OpenKey open;
    EXPECT_EQ(openKey({HKEY_CURRENT_USER, "Software\\Empty"}, KEY_READ, open), ERROR_SUCCESS);
}

TEST_F(RegTool, ReplacingAndDeletingAsk) {
    setValue(game, "GameNam", REG_SZ, std::string("Old\0", 4));
    setValue((std::string(game) + "\\Sub").c_str(), "Inner", REG_SZ, std::string("x\0", 2));

    // The question goes to standard output without a newline, and a refusal counts as a failure:
    // status 1, a message on standard error and the old value in place.
    ToolRun run = reg({"add", gameKey, "/v", "GameNam", "/d", "New"}, "no\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Value GameNam exists, overwrite (Yes/No)? ");
    EXPECT_EQ(run.err, "ERROR: The operation was cancelled.\n");
    EXPECT_EQ(stored(game, "GameNam"), std::string("Old\0", 4));
    EXPECT_EQ(reg({"add", gameKey, "/v", "GameNam", "/d", "New"}, "").status, 1); // no answer
    EXPECT_EQ(reg({"add", gameKey, "/v", "GameNam", "/d", "New"}, "yes\n").status, 0);
    EXPECT_EQ(stored(game, "GameNam"), std::string("New\0", 4));
    EXPECT_EQ(reg({"add", gameKey, "/v", "GameNam", "/d", "Newer", "/f"}).status, 0);
    EXPECT_EQ(stored(game, "GameNam"), std::string("Newer\0", 6));

    run = reg({"delete", gameKey, "/v", "GameNam"}, "n\n");
    EXPECT_EQ(run.out, "Delete the registry value GameNam (Yes/No)? ");
    EXPECT_EQ(run.status, 1);
    // A single letter in either case is enough as an answer: "n" above refused, and "Y" here
    // deletes.
    EXPECT_EQ(reg({"delete", gameKey, "/v", "GameNam"}, "Y\n").status, 0);
    EXPECT_EQ(stored(game, "GameNam"), "<no value>");

    setValue(game, "A", REG_SZ, "a");
    setValue(game, "B", REG_SZ, "b");
    // /va takes the values of this one key. Sub and its value have to survive, which is checked
    // below.
    EXPECT_EQ(reg({"delete", gameKey, "/va", "/f"}).status, 0);
    EXPECT_EQ(stored(game, "A"), "<no value>");
    EXPECT_EQ(stored(game, "B"), "<no value>");
    EXPECT_EQ(stored((std::string(game) + "\\Sub").c_str(), "Inner"), std::string("x\0", 2));

    run = reg({"delete", "HKLM\\Software\\Ferrowind"}, "yes\n");
    // The question spells the root out although HKLM was typed. The success line follows on the
    // same line because the typed answer is not part of the tool's output.
    EXPECT_EQ(run.out, "Delete the registry key HKEY_LOCAL_MACHINE\\Software\\Ferrowind (Yes/No)? "
                       "The operation completed successfully.\n");
    EXPECT_EQ(stored(game, "A"), "<no key>");
    // The one entry left is Software itself, so Ferrowind went with everything below it.
    EXPECT_EQ(treeOf({HKEY_LOCAL_MACHINE, "Software"}).size(), 1u);
}

// The values are chosen so that each needs another way of writing: escapes, plain text, a number,
// or hex data. The text is checked first and then imported into an empty hive, since a mistake
// made alike in both directions would pass a round trip alone.
TEST_F(RegTool, ExportWritesAVersion5FileThatImportsBack) {
    setValue(game, "GameNam", REG_SZ, std::string("Иван \"Гроза\" \\ 1") + '\0');
    storeExactBytes(HKEY_LOCAL_MACHINE, game, "NoNul", REG_SZ, "NoName"); // as an older hive has it
    // A line break cannot stand inside a quoted string of the file, so this value checks that such
    // text still survives the round trip.
    setValue(game, "Lines", REG_SZ, std::string("a\r\nb\0", 5));
    setValue(game, "Dword", REG_DWORD, std::string("\x10\0\0\0", 4));
    // One byte is too short for the dword: form, which would turn it into four. It is expected as
    // hex(4):01, which keeps the length.
    setValue(game, "ShortDword", REG_DWORD, "\x01");
    setValue(game, "Binary", REG_BINARY, std::string(200, '\x5A'));
    setValue(game, "Multi", REG_MULTI_SZ, std::string("а\0б\0\0", 7));
    setValue(game, "", REG_EXPAND_SZ, std::string("%HOME%\0", 7));
    setValue(game, "Odd", 0x40, "\x01\x02");
    setValue(game, "None", REG_NONE, "");
    // A bracket, a quote and Cyrillic letters in a key's name test that the importer finds the
    // bracket that really ends a key line.
    setValue((std::string(game) + "\\Имя [1]\\\"Q\"").c_str(), "Inner", REG_SZ,
             std::string("x\0", 2));
    const auto original = treeOf({HKEY_LOCAL_MACHINE, "Software"});

    std::string file = folder_.file("backup.reg");
    ToolRun run = reg({"export", "HKLM\\Software", file});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string bytes = readFile(file);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text = *convertText(bytes.substr(2), "UTF-16LE", "UTF-8");
    EXPECT_EQ(
        text.rfind("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]"
                   "\r\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("\"GameNam\"=\"Иван \\\"Гроза\\\" \\\\ 1\"\r\n"), std::string::npos);
    // The stored text has no NUL. A quoted string would hide that, so the export writes its six
    // characters as UTF-16 bytes under hex(1).
    EXPECT_NE(text.find("\"NoNul\"=hex(1):4e,00,6f,00,4e,00,61,00,6d,00,65,00\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"Dword\"=dword:00000010\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"ShortDword\"=hex(4):01\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=hex(2):25,00,48,00"), std::string::npos);
    EXPECT_NE(text.find("\"None\"=hex(0):\r\n"), std::string::npos);
    EXPECT_NE(text.find(",\\\r\n  5a,"), std::string::npos); // long lines go on
    // Walks from one newline to the next and requires a carriage return before each; a bare
    // newline anywhere in the file fails the test.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
        ASSERT_EQ(text[at - 1], '\r');

    // A second export asks before replacing the file.
    run = reg({"export", "HKLM\\Software", file}, "no\n");
    // After the refusal the file must hold the same bytes as before, not an emptied or
    // half-written copy.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(reg({"export", "HKLM\\Software", file, "/y"}).status, 0);

    // A new, empty hive takes over here, so whatever treeOf() finds afterwards came from the file.
    regUseHive(folder_.file("restored.db"));
    run = reg({"import", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "The operation completed successfully.\n");
    // The import stores the text that the older hive kept without its NUL with one.
    auto restored = original;
    // The entry's name is the key's path, a bar and the value's name, as treeOf() builds it. This
    // is the one difference allowed between the two trees.
    restored["HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora|NoNul"] += '\0';
    EXPECT_EQ(treeOf({HKEY_LOCAL_MACHINE, "Software"}), restored);
}

TEST_F(RegTool, ImportReadsRegedit4InItsCodePage) {
    // "Иван" in Windows-1251, as a quoted string and as hex(2) bytes.
    std::string file = folder_.file("old.reg");
    // No code page is given, so the single bytes have to be read as Windows-1251 by default. Four
    // of them become eight bytes of UTF-8, and the NUL makes 9.
    writeFile(file, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n"
                    "\"GameNam\"=\"\xC8\xE2\xE0\xED\"\r\n"
                    "\"Path\"=hex(2):c8,e2,e0,ed,00\r\n");
    ASSERT_EQ(reg({"import", file}).status, 0);
    EXPECT_EQ(stored(game, "GameNam"), std::string("Иван\0", 9));
    EXPECT_EQ(stored(game, "Path"), std::string("Иван\0", 9));

    // The same header with plain newlines and no blank line. The byte E9 is é in code page 1252
    // and another letter in the default one, so the option has to take effect; "José" is 5 bytes
    // in UTF-8 and 6 with its NUL.
    writeFile(file, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\n"
                    "\"GameNam\"=\"Jos\xE9\"\n");
    ASSERT_EQ(reg({"import", file, "--codepage", "1252"}).status, 0);
    EXPECT_EQ(stored(game, "GameNam"), std::string("José\0", 6));

    // A version 5 file saved by an editor as UTF-8 without a byte-order mark.
    writeFile(file, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\n\"GameNam\"=\"Пётр\"\n");
    ASSERT_EQ(reg({"import", file}).status, 0);
    EXPECT_EQ(stored(game, "GameNam"), std::string("Пётр") + '\0');
}

TEST_F(RegTool, ImportUnderstandsTheWholeFormat) {
    // These values exist beforehand so that the file has something to delete: a named value, a
    // default value and a key with a subkey.
    setValue(game, "Gone", REG_SZ, "x");
    setValue(game, "", REG_SZ, "x");
    setValue("Software\\Old\\Deep", "V", REG_SZ, "x");
    std::string file = folder_.file("all.reg");
    // Deleting a key or value that never existed is accepted. The file also mixes blanks round the
    // equals sign, a dword of two digits, hex data continued on the next line, the short root name
    // HKCU, and a last line that ends in a newline alone.
    writeFile(file, utf16("Windows Registry Editor Version 5.00\r\n"
                          "; a comment\r\n"
                          "\r\n"
                          "[-HKEY_LOCAL_MACHINE\\Software\\Old]\r\n"
                          "[-HKEY_LOCAL_MACHINE\\Software\\NeverWas]\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n"
                          "\"Gone\"=-\r\n"
                          "@=-\r\n"
                          "\"NeverWas\"=-\r\n"
                          "\"Quote\"=\"say \\\"hi\\\" c:\\\\x\"\r\n"
                          "  \"Spaced\" = dword:1F \r\n"
                          "\"Bin\"=hex:01,02,\\\r\n"
                          "    03,04\r\n"
                          "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                          "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
                          "\"Empty\"=hex:\r\n"
                          "[HKCU\\Software\\Short]\r\n"
                          "\"A\"=\"b\"\n"));
    ToolRun run = reg({"import", file});
    ASSERT_EQ(run.status, 0) << run.err;
    // Looking up the deleted parent suffices: the marker says that the key itself is gone, not
    // merely the value.
    EXPECT_EQ(stored("Software\\Old", "V"), "<no key>");
    EXPECT_EQ(stored(game, "Gone"), "<no value>");
    EXPECT_EQ(stored(game, ""), "<no value>");
    EXPECT_EQ(stored(game, "Quote"), std::string("say \"hi\" c:\\x") + '\0');
    DWORD type = 0;
    EXPECT_EQ(stored(game, "Spaced", &type), std::string("\x1F\0\0\0", 4));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(stored(game, "Bin", &type), "\x01\x02\x03\x04");
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(stored(game, "Q", &type), std::string("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(type, REG_QWORD);
    // Six bytes of UTF-16 are one letter and two NULs, which are stored as the three bytes of "a"
    // and two NULs.
    EXPECT_EQ(stored(game, "Multi", &type), std::string("a\0\0", 3));
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(stored(game, "Empty"), "");
    OpenKey open;
    EXPECT_EQ(openKey({HKEY_CURRENT_USER, "Software\\Short"}, KEY_READ, open), ERROR_SUCCESS);
}

// The values of the game's key, name -> "type:bytes".
std::map<std::string, std::string> gameValues() {
    // Key entries have no bar and are passed over; for values, the text after the first bar is the
    // name. The path is cut off, so the cases must not create subkeys, whose values would look
    // like the key's own. A missing key gives an empty map.
    std::map<std::string, std::string> values;
    for (const auto& [path, what] : treeOf({HKEY_LOCAL_MACHINE, game}))
        if (std::size_t bar = path.find('|'); bar != std::string::npos)
            values[path.substr(bar + 1)] = what;
    return values;
}

TEST_F(RegTool, ImportReadsEachFileAsTheRegistryEditorDoes) {
    using namespace std::string_literals;
    using Values = std::map<std::string, std::string>;
    // Builds the form treeOf() uses for a REG_SZ: its type 1, a colon, the text and the NUL that
    // the hive stores with it.
    auto sz = [](const std::string& text) { return "1:" + text + '\0'; };
    auto typed = [](DWORD type, const std::string& bytes) {
        return std::to_string(type) + ":" + bytes;
    };
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n";
    // The first line of the body is line 3.
    auto r4 = [&](const std::string& body) { return "REGEDIT4\r\n" + key + body; };
    // The body is written as UTF-8 in the table and the whole file converted here, so version 5
    // cases can hold Cyrillic text directly.
    auto v5 = [&](const std::string& body) {
        return utf16("Windows Registry Editor Version 5.00\r\n" + key + body);
    };
    struct Case {
        const char* what;
        std::string file;
        Values values;     // what the game's key holds afterwards
        // Zero means that the import must succeed. Otherwise the case expects a refusal, and
        // values is not looked at.
        int refusedAt = 0; // or the line the refusal names, the hive left as it was
    };
    const Case cases[] = {
        // A comment may follow any value's data, after blanks or not.
        {"comment after a string",
         r4("\"S\"=\"x\" ; note\r\n\"T\"=\"y\";note\r\n"),
         {{"S", sz("x")}, {"T", sz("y")}}},
        {"a semicolon inside a string",
         r4("\"S\"=\"a;b\"\r\n\"n;m\"=\"c\"\r\n"),
         {{"S", sz("a;b")}, {"n;m", sz("c")}}},
        {"comment after a dword",
         r4("\"D\"=dword:0000001f ; note\r\n\"E\"=dword:2;note\r\n"),
         {{"D", typed(REG_DWORD, "\x1F\0\0\0"s)}, {"E", typed(REG_DWORD, "\x02\0\0\0"s)}}},
        {"comment after hex data",
         r4("\"B\"=hex:01,02 ; note\r\n\"C\"=hex:03;note\r\n"
            "\"E\"=hex:04,;note\r\n\"F\"=hex: ;note\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02")},
          {"C", typed(REG_BINARY, "\x03")},
          {"E", typed(REG_BINARY, "\x04")},
          {"F", typed(REG_BINARY, "")}}},
        {"comment after a deletion",
         r4("\"S\"=\"x\"\r\n\"T\"=\"y\"\r\n\"U\"=\"z\"\r\n\"S\"=- ; gone\r\n\"T\"=-;gone\r\n"),
         {{"U", sz("z")}}},
        {"comment after the default value", r4("@=\"x\" ; note\r\n"), {{"", sz("x")}}},
        {"a second name after a string",
         r4("\"S\"=\"x\" \"T\"=\"y\"\r\n\"U\"=\"z\"\"V\"=-\r\n"),
         {{"S", sz("x")}, {"U", sz("z")}}},
        {"comments in a version 5 file",
         v5("\"S\"=\"Пётр\" ; note\r\n\"D\"=dword:1;note\r\n\"B\"=hex:01 ;note\r\n"),
         {{"S", sz("Пётр")},
          {"D", typed(REG_DWORD, "\x01\0\0\0"s)},
          {"B", typed(REG_BINARY, "\x01")}}},
        {"other text after a string", r4("\"S\"=\"x\" \"T\"\r\n"), {}, 3},
        {"other text after a dword", r4("\"D\"=dword:1 2\r\n"), {}, 3},
        {"other text after a deletion", r4("\"S\"=- x\r\n"), {}, 3},

        // A "\" at the end of a line continues it only in hex data.
        {"a comment ending in \\", r4("; note \\\r\n\"S\"=\"x\"\r\n"), {{"S", sz("x")}}},
        {"a string's comment ending in \\",
         r4("\"S\"=\"x\" ;\\\r\n\"T\"=\"y\"\r\n"),
         {{"S", sz("x")}, {"T", sz("y")}}},
        {"a dword's comment ending in \\",
         r4("\"D\"=dword:1 ;\\\r\n\"T\"=\"y\"\r\n"),
         {{"D", typed(REG_DWORD, "\x01\0\0\0"s)}, {"T", sz("y")}}},
        {"a key line ending in \\",
         "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\\r\nQuelmora]\r\n",
         {},
         2},
        {"a string line ending in \\", r4("\"S\"=\"x\"\\\r\n\"T\"=\"y\"\r\n"), {}, 3},
        {"a dword line ending in \\", r4("\"D\"=dword:1\\\r\n0\r\n"), {}, 3},

        // Hex data over several lines.
        {"over three lines",
         r4("\"B\"=hex:01,\\\r\n  02,\\\r\n\t03\r\n\"S\"=\"x\"\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02\x03")}, {"S", sz("x")}}},
        {"a comment after the \\",
         r4("\"B\"=hex:01,\\ ; note\r\n02,\\;note\r\n03\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02\x03")}}},
        {"comment and blank lines in between",
         r4("\"B\"=hex:01,\\\r\n; note\r\n\r\n \t \r\n  ; note \\\r\n02\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02")}}},
        {"nothing on the first line",
         r4("\"B\"=hex:\\\r\n01,02\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02")}}},
        {"the file ends after the \\",
         r4("\"B\"=hex:01,02,\\\r\n"),
         {{"B", typed(REG_BINARY, "\x01\x02")}}},
        {"the file ends after the \\ and a comment",
         r4("\"B\"=hex:01,\\\r\n\r\n; note"),
         {{"B", typed(REG_BINARY, "\x01")}}},
        {"the next line starts with a comma", r4("\"B\"=hex:01,\\\r\n,02\r\n"), {}, 4},
        {"the next line starts with a comma after blanks",
         r4("\"B\"=hex:01,\\\r\n\r\n  ,02\r\n"),
         {},
         5},
        {"a byte split across lines", r4("\"B\"=hex:01,0\\\r\n2\r\n"), {}, 3},
        {"a byte right before the \\", r4("\"B\"=hex:01,02\\\r\n03\r\n"), {}, 3},
        {"a line holding only \\", r4("\"B\"=hex:01,\\\r\n\\\r\n02\r\n"), {}, 4},
        {"a line holding only \\ and blanks", r4("\"B\"=hex:01,\\\r\n  \\  \r\n02\r\n"), {}, 4},
        {"text after the \\", r4("\"B\"=hex:01,\\ 02\r\n"), {}, 3},
        {"a bad byte on a later line", r4("\"B\"=hex:01,\\\r\n02,\\\r\n0g\r\n"), {}, 5},
        {"a key line where the data goes on", r4("\"B\"=hex:01,\\\r\n" + key), {}, 4},

        // The header is the first line.
        {"a blank line before REGEDIT4", "\r\n" + r4("\"S\"=\"x\"\r\n"), {}, 1},
        {"a blanks-only line before REGEDIT4", "  \r\n" + r4("\"S\"=\"x\"\r\n"), {}, 1},
        {"a blank line before version 5",
         utf16("\r\nWindows Registry Editor Version 5.00\r\n" + key + "\"S\"=\"x\"\r\n"),
         {},
         1},

        // Expandable and multi-strings end in a NUL character; strings keep their bytes.
        {"REGEDIT4 hex(2) without its NUL",
         r4("\"E\"=hex(2):41,42\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "AB\0"s)}}},
        {"REGEDIT4 hex(2) with its NUL",
         r4("\"E\"=hex(2):41,42,00\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "AB\0"s)}}},
        {"REGEDIT4 hex(7) without its NUL",
         r4("\"M\"=hex(7):61,00,62\r\n"),
         {{"M", typed(REG_MULTI_SZ, "a\0b\0"s)}}},
        {"REGEDIT4 hex(7) with its NULs",
         r4("\"M\"=hex(7):61,00,62,00,00\r\n"),
         {{"M", typed(REG_MULTI_SZ, "a\0b\0\0"s)}}},
        {"REGEDIT4 hex(2) in the code page",
         r4("\"E\"=hex(2):c8,e2\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "Ив\0"s)}}},
        {"REGEDIT4 empty hex(2) and hex(7)",
         r4("\"E\"=hex(2):\r\n\"M\"=hex(7):\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "\0"s)}, {"M", typed(REG_MULTI_SZ, "\0"s)}}},
        // A string set without its NUL is stored with one, as the registry calls do for every
        // string.
        {"REGEDIT4 hex(1) without its NUL",
         r4("\"S\"=hex(1):41\r\n"),
         {{"S", typed(REG_SZ, "A\0"s)}}},
        {"version 5 hex(2) without its NUL",
         v5("\"E\"=hex(2):41,00,42,00\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "AB\0"s)}}},
        {"version 5 hex(2) with its NUL",
         v5("\"E\"=hex(2):41,00,00,00\r\n"),
         {{"E", typed(REG_EXPAND_SZ, "A\0"s)}}},
        {"version 5 hex(7) without its NUL",
         v5("\"M\"=hex(7):61,00,00,00,62,00\r\n"),
         {{"M", typed(REG_MULTI_SZ, "a\0b\0"s)}}},
        {"version 5 hex(7) continued with a comment",
         v5("\"M\"=hex(7):d0,00,\\ ; П\r\n  1f,04\r\n"),
         {{"M", typed(REG_MULTI_SZ, "ÐП\0"s)}}},
        {"version 5 empty hex(7)", v5("\"M\"=hex(7):\r\n"), {{"M", typed(REG_MULTI_SZ, "\0"s)}}},
        {"version 5 hex(1) without its NUL",
         v5("\"S\"=hex(1):41,00\r\n"),
         {{"S", typed(REG_SZ, "A\0"s)}}},
        {"version 5 hex(2) of odd length", v5("\"E\"=hex(2):41,00,00\r\n"), {}, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts on an empty hive, as a value left by the one before would appear in
        // the comparison of the whole key.
        regUseHive(folder_.file("case" + std::to_string(n) + ".db"));
        // The counter moves on here and not in the line above, so a case's hive and its file carry
        // the same number.
        std::string file = folder_.file("case" + std::to_string(n++) + ".reg");
        writeFile(file, c.file);
        const auto before = wholeHive();
        ToolRun run = reg({"import", file});
        if (c.refusedAt) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(", line " + std::to_string(c.refusedAt) + ": "),
                      std::string::npos)
                << run.err;
            // Valid lines before the bad one must not have been applied either: a refused file
            // changes nothing.
            EXPECT_EQ(wholeHive(), before);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            // The map is compared whole, so a value the file should not have produced fails the
            // case as well as a missing one.
            EXPECT_EQ(gameValues(), c.values);
        }
    }
}

TEST_F(RegTool, AMalformedFileIsRefusedWithItsLineAndChangesNothing) {
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n";
    // Two valid lines that would change GameLev from 2 to 3 and add New. They stand before the
    // error in several cases, so an import that stored values while still reading would be
    // noticed.
    const std::string ok = "\"GameLev\"=\"3\"\r\n\"New\"=\"x\"\r\n";
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    // Nothing is wrong with the syntax of a key line with this name; it is the hive that does not
    // take a name of 300 bytes. The import has to find that out before it stores the lines above
    // it.
    const std::string tooLong(300, 'k');
    // The lines count from the header as 1: with the key on 2 and the two valid values on 3 and 4,
    // an error after them is on 5. In the case of odd UTF-16 bytes the file is of version 5, where
    // hex(1) holds two-byte units, so the single byte 41 is half a character.
    const Case cases[] = {
        {"no header", "[HKEY_LOCAL_MACHINE\\Software]\r\n", 1},
        {"wrong header", "Windows Registry Editor Version 4.00\r\n", 1},
        {"bad hex byte", "REGEDIT4\r\n" + key + ok + "\"B\"=hex:01,0g\r\n", 5},
        {"three digit byte", "REGEDIT4\r\n" + key + ok + "\"B\"=hex:012\r\n", 5},
        {"unclosed quote", "REGEDIT4\r\n" + key + "\"A\"=\"open\r\n", 3},
        {"unknown escape", "REGEDIT4\r\n" + key + "\"A\"=\"c:\\x\"\r\n", 3},
        {"text after quote", "REGEDIT4\r\n" + key + "\"A\"=\"a\" b\r\n", 3},
        {"value before key", "REGEDIT4\r\n\"A\"=\"a\"\r\n", 2},
        {"value under deleted key",
         "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\Software\\X]\r\n\"A\"=\"a\"\r\n", 3},
        {"long dword", "REGEDIT4\r\n" + key + ok + "\"D\"=dword:123456789\r\n", 5},
        {"unknown data", "REGEDIT4\r\n" + key + "\"D\"=qword:1\r\n", 3},
        {"unknown root", "REGEDIT4\r\n[HKEY_USERS\\X]\r\n", 2},
        {"root deleted", "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE]\r\n", 2},
        {"junk line", "REGEDIT4\r\n" + key + "GameLev=3\r\n", 3},
        {"no equals", "REGEDIT4\r\n" + key + "\"A\" \"a\"\r\n", 3},
        {"a byte split across lines", "REGEDIT4\r\n" + key + "\"B\"=hex:01,0\\\r\n2\r\n", 3},
        {"odd UTF-16 bytes",
         "Windows Registry Editor Version 5.00\r\n" + key + "\"S\"=hex(1):41\r\n", 3},
        {"key line without bracket", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\r\n", 2},
        {"a key the hive refuses",
         "REGEDIT4\r\n" + key + ok + "[HKEY_CURRENT_USER\\" + tooLong + "]\r\n\"A\"=\"a\"\r\n", 5},
        {"a bad path", "REGEDIT4\r\n" + key + ok + "[HKEY_CURRENT_USER\\a\\\\b]\r\n", 5},
    };
    const auto before = wholeHive();
    std::string file = folder_.file("bad.reg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.text);
        ToolRun run = reg({"import", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(", line " + std::to_string(c.line) + ": "), std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(wholeHive(), before);
    }
}

// With followLink false a symbolic link is looked at itself and not its target. On failure the
// test is marked as failed and the zeroed structure returned, so the caller goes on with a mode of
// 0.
struct stat statusOf(const std::string& path, bool followLink = true) {
    struct stat st {};
    EXPECT_EQ(followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// What a FIFO's reader gets, read on a thread of its own while the tool writes.
class FifoReader {
public:
    // Opening a FIFO for reading waits for a writer, which is why the read runs on its own thread,
    // started before the tool is called.
    explicit FifoReader(const std::string& path)
        : path_(path), thread_([this] { bytes_ = readFile(path_); }) {}
    // To be called once, before the object goes: a thread cannot be joined twice, and destroying
    // one that was not joined ends the program. The bytes are read after the join, so the two
    // threads do not touch them at the same time.
    std::string bytes() {
        // Had the tool never opened it, the reader would wait for ever: a writer that comes and
        // goes at once ends its read.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        // Without blocking, the open fails when nobody has the FIFO open for reading, as when the
        // reader has already had its end of file; then there is nothing to close.
        if (fd >= 0)
            ::close(fd);
        thread_.join();
        return bytes_;
    }

private:
    std::string path_;
    std::string bytes_;
    // Declared last because members are initialised in this order: the thread uses the path and
    // the buffer as soon as it starts.
    std::thread thread_;
};

TEST_F(RegTool, ExportWritesEachKindOfFileAsWhatItIs) {
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    // With "-" the usual success line must not be printed, since it would end up inside the
    // exported file. These bytes are then the measure for every kind of target below.
    ToolRun streamed = reg({"export", gameKey, "-"});
    ASSERT_EQ(streamed.status, 0);
    const std::string exported = streamed.out; // standard output carries the file alone
    EXPECT_EQ(exported.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(exported, utf16("Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n"
                              "\"GameLev\"=\"2\"\r\n\r\n"));

    // With this mask a new file of 0666 becomes 0640. The existing files below have the modes 0600
    // and 0604, so a mode that was not carried over would show. The mask belongs to the whole
    // process and is put back before the FIFO part.
    const mode_t umaskBefore = ::umask(027);
    const std::string file = folder_.file("scores.reg");
    // A private backup is replaced whole, and stays private.
    writeFile(file, "old");
    ::chmod(file.c_str(), 0600);
    // Another inode afterwards means that a new file took the name. The finished export replaces
    // the old one in a single step, and the .part file it was written to must be gone.
    const ino_t oldInode = statusOf(file).st_ino;
    EXPECT_EQ(reg({"export", gameKey, file, "/y"}).status, 0);
    EXPECT_EQ(readFile(file), exported);
    EXPECT_EQ(statusOf(file).st_mode & 07777, 0600u);
    EXPECT_NE(statusOf(file).st_ino, oldInode) << "renamed over, not written in place";
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    // A new file is made as any tool makes one: 0666 less the umask.
    const std::string fresh = folder_.file("fresh.reg");
    EXPECT_EQ(reg({"export", gameKey, fresh}).status, 0);
    EXPECT_EQ(statusOf(fresh).st_mode & 07777, 0640u);
    // A symbolic link is written through to its target, which keeps its mode; one that points
    // nowhere yet makes its target.
    const std::string link = folder_.file("link.reg");
    const std::string target = folder_.file("target.reg");
    writeFile(target, "old");
    ::chmod(target.c_str(), 0604);
    // The target is given relative to the link's own folder, so the tool has to resolve it from
    // there and not from its working directory.
    std::filesystem::create_symlink("target.reg", link);
    EXPECT_EQ(reg({"export", gameKey, link, "/y"}).status, 0);
    // Looks at the link itself: an export that renamed its new file over the link would leave a
    // regular file here.
    EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
    EXPECT_EQ(readFile(target), exported);
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0604u);
    const std::string dangling = folder_.file("dangling.reg");
    std::filesystem::create_symlink("made.reg", dangling);
    EXPECT_EQ(reg({"export", gameKey, dangling, "/y"}).status, 0);
    EXPECT_TRUE(S_ISLNK(statusOf(dangling, false).st_mode));
    EXPECT_EQ(readFile(folder_.file("made.reg")), exported);
    ::umask(umaskBefore);
    // A FIFO is written as a stream, and stays a FIFO.
    const std::string fifo = folder_.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        // The reader has to exist before the export, which would otherwise wait for one when it
        // opens the FIFO. The block makes it end before the FIFO's kind is checked.
        FifoReader reader(fifo);
        EXPECT_EQ(reg({"export", gameKey, fifo, "/y"}).status, 0);
        EXPECT_EQ(reader.bytes(), exported);
    }
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    // Kinds no export can be written to are refused by name, and left as they were.
    const std::string socketPath = folder_.file("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding is what creates the socket's file; nothing has to listen on it.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        const char* said;
    } refused[] = {{folder_.path().string(), "it is a directory"}, {socketPath, "it is a socket"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        // /y is given, so the refusal comes from the kind of file and not from an unanswered
        // question.
        ToolRun run = reg({"export", gameKey, r.path, "/y"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(S_ISSOCK(statusOf(socketPath).st_mode));
    ::close(listening);
}

TEST_F(RegTool, ExportWritesACharacterDeviceAsAStream) {
    // Nodes of the test's own where it may make them (as root), so that a fault replaces no node
    // of the machine; otherwise the machine's own, which a user may write but not replace.
    std::string null = "/dev/null", full = "/dev/full";
    // Root could rename a file over the machine's own /dev/null, so for root the nodes are made in
    // the test's folder. On Linux the pair 1, 3 is the null device and 1, 7 the full one.
    if (::geteuid() == 0) {
        null = folder_.file("null");
        full = folder_.file("full");
        ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        // On a file system mounted with nodev the nodes can be made but not opened, so the test
        // tries one first and skips where that fails.
        const int fd = ::open(null.c_str(), O_WRONLY);
        if (fd < 0)
            GTEST_SKIP() << "device nodes do not open in " << folder_.path() << " (nodev)";
        ::close(fd);
    }
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    ToolRun run = reg({"export", gameKey, null, "/y"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "The operation completed successfully.\n");
    // Every write to this device fails for lack of space. The tool has to notice that and report
    // it, and not print its success line.
    run = reg({"export", gameKey, full, "/y"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no space left on device"), std::string::npos) << run.err;
    // A device must be written to as it is, without the .part file and rename used for regular
    // files, so both nodes have to be character devices still.
    for (const std::string& node : {null, full}) {
        EXPECT_TRUE(S_ISCHR(statusOf(node).st_mode)) << node << " was replaced";
        EXPECT_FALSE(std::filesystem::exists(node + ".part"));
    }
}

TEST_F(RegTool, ExportReplacingAFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    setValue(game, "GameLev", REG_SZ, std::string("2\0", 2));
    const std::string file = folder_.file("theirs.reg");
    writeFile(file, "old");
    // The numbers need not belong to an existing user or group; they have only to differ from
    // root's, which a newly made file would get.
    ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_EQ(reg({"export", gameKey, file, "/y"}).status, 0);
    const struct stat st = statusOf(file);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Shows that the content was replaced, as an untouched file would keep its owner and mode too.
    EXPECT_EQ(readFile(file).substr(0, 2), "\xFF\xFE");
}

TEST_F(RegTool, ImportReadsWithABoundAndRefusesADirectory) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Ferrowind\\Quelmora]\r\n"
                             "\"GameLev\"=\"3\"\r\n";
    const std::string sound = utf16(text);
    // The padding is a comment, so this file is as valid as the shorter one and size alone can be
    // the reason to refuse it.
    const std::string padded = utf16(text + ";" + std::string(4096, 'x') + "\r\n");
    // A regular file past the bound is refused before it is read: one of the real bound's size
    // takes no room on the disk.
    const std::string huge = folder_.file("huge.reg");
    writeFile(huge, sound);
    // Stretches the file to one byte past the real bound without writing the bytes in between.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(importSizeLimit) + 1), 0);
    const std::string big = folder_.file("big.reg");
    writeFile(big, padded);
    const std::string fifo = folder_.file("fifo.reg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO's writer whose reader gave up gets EPIPE, not the signal.
    struct sigaction ignore {
    }, before{};
    // The disposition of a signal belongs to the whole process, so it covers the writer threads as
    // well; the earlier one is put back at the end.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    struct Case {
        const char* what;
        std::string path;
        std::size_t limit;
        std::string feed; // written into the FIFO while the tool reads it
        const char* said;
    };
    // The two limits of padded.size() - 1 are exceeded by exactly one byte, once by a stream,
    // whose size is not known beforehand, and once by a file. /dev/zero has no end, so the tool
    // returns at all only if it stops reading at the bound.
    const Case cases[] = {
        {"a directory", folder_.path().string(), importSizeLimit, "", "it is a directory"},
        {"a file past the bound", huge, importSizeLimit, "", "larger than 1073741824 bytes"},
        {"an endless stream", "/dev/zero", 4096, "", "larger than 4096 bytes"},
        {"a stream one past the bound", fifo, padded.size() - 1, padded, "larger than"},
        {"a file one past the bound", big, padded.size() - 1, "", "larger than"},
    };
    const auto hiveBefore = wholeHive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The writer needs a thread of its own: opening the FIFO waits until the tool opens it for
        // reading. Cases without a feed start no thread, and it is joined before the checks so
        // that none outlives its case.
        std::optional<std::thread> writer;
        if (!c.feed.empty())
            writer.emplace([&] { writeFile(c.path, c.feed); });
        ToolRun run = reg({"import", c.path}, "", c.limit);
        if (writer)
            writer->join();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(wholeHive(), hiveBefore);
    }
    // Up to the bound, a stream and a file import as any file does.
    {
        // The limit equals the size of the data, which shows that the bound itself is still
        // allowed and just what exceeds it is refused.
        std::thread writer([&] { writeFile(fifo, sound); });
        EXPECT_EQ(reg({"import", fifo}, "", sound.size()).status, 0);
        writer.join();
    }
    EXPECT_EQ(stored(game, "GameLev"), std::string("3\0", 2));
    EXPECT_EQ(reg({"import", big}, "", padded.size()).status, 0);
    ::sigaction(SIGPIPE, &before, nullptr);
}

TEST_F(RegTool, KeysDeeperThanTheHiveAllowsAreRefusedByName) {
    // Adds one "\k" for each level the hive allows, 512 in all; tooDeep has one more and is the
    // 513th.
    std::string deepest = "HKEY_CURRENT_USER";
    for (DWORD i = 0; i < maxKeyDepth; ++i)
        deepest += "\\k";
    const std::string tooDeep = deepest + "\\k";
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string file = folder_.file("deep.reg");

    writeFile(file, utf16(header + "[" + deepest + "]\r\n\"Level\"=\"512\"\r\n"));
    ASSERT_EQ(reg({"import", file}).status, 0);
    // The deepest key has to be usable and not just storable: the recursive query and the export
    // both walk down through all its levels.
    ToolRun run = reg({"query", "HKCU\\k", "/s"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(deepest + "\n    Level    REG_SZ    512\n"), std::string::npos);
    run = reg({"export", "HKCU\\k", "-"});
    EXPECT_EQ(run.status, 0) << run.err;

    const auto before = wholeHive();
    writeFile(file, utf16(header + "[HKEY_CURRENT_USER\\Other]\r\n\"A\"=\"a\"\r\n\r\n[" + tooDeep +
                          "]\r\n\"Level\"=\"513\"\r\n"));
    const std::vector<std::vector<std::string>> refused = {
        {"import", file},
        {"add", tooDeep, "/v", "Level", "/d", "513", "/f"},
        {"query", tooDeep},
        {"delete", tooDeep, "/f"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0]);
        run = reg(args);
        EXPECT_EQ(run.status, 1);
        // All four commands must give the same reason, including the query and the delete, which
        // could otherwise just say that no such key exists.
        EXPECT_NE(run.err.find("at most 512 levels below its root, and this one would lie 513"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(wholeHive(), before);
    }
    EXPECT_NE(reg({"import", file}).err.find("deep.reg, line 6: "), std::string::npos);
}

TEST_F(RegTool, TheProgramExitsWithItsStatus) {
    std::string hive = hivePath();
    {
        // The program gets the file of the hive that this process has open, so both work on one
        // hive at the same time. The block ends the child before the value is read back.
        ChildProcess tool(
            {QUELMORA_REG, "--hive", hive, "add", gameKey, "/v", "GameLev", "/d", "2", "/f"});
        // The wait for a line is bounded, so that a program that hangs fails the test and does not
        // stop it.
        EXPECT_EQ(tool.readLine(std::chrono::seconds(20)), "The operation completed successfully.");
        int status = tool.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Read through the registry calls of this process, so it shows that a value written by another
    // process is visible here.
    EXPECT_EQ(stored(game, "GameLev"), std::string("2\0", 2));
    {
        ChildProcess tool({QUELMORA_REG, "--hive", hive, "query", gameKey, "/v", "Nope"});
        int status = tool.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_TRUE(tool.restOfOutput().empty()); // the error goes to standard error
    }
    {
        ChildProcess tool({QUELMORA_REG, "--help"});
        // Just the first line of the help is compared; the text below it may change freely.
        EXPECT_EQ(tool.readLine(std::chrono::seconds(20)),
                  "Usage: quelmora-reg [--hive FILE] COMMAND ...");
        EXPECT_EQ(WEXITSTATUS(tool.wait()), 0);
    }
}

} // namespace
