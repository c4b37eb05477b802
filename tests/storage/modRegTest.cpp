/*
 * Checks how text goes into the registry's hive and comes back. The tests read through read() and
 * write through writeRegString(); storeRaw() plants values that bypass the write path, and
 * storedOf() shows the raw type and bytes, so an error shared by reader and writer cannot cancel
 * itself out. The rule held throughout is that a REG_SZ value reads as its bytes less the last
 * one, while a missing value, another type or an unusable hive reads as empty text.
 */
#include "storage/modReg.h"

#include "tests/support/hiveFile.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Stores bytes as another tool might, with any type and any byte count: text without its NUL
// too, which the registry calls themselves add, but which an older hive may hold.
void storeRaw(const char* name, DWORD type, const std::string& bytes) {
    storeExactBytes(gameRoot, gameKeyPath, name, type, bytes);
}

struct Stored {
    DWORD type = 0;
    std::string bytes;
};

// Asks twice: the first query has no buffer and yields only the byte count, the second fills a
// string of that size. The bytes keep their closing NUL, which read() would drop.
Stored storedOf(const char* name) {
    Stored s;
    HKEY key = 0;
    RegOpenKeyExA(gameRoot, gameKeyPath, 0, KEY_READ, &key);
    DWORD size = 0;
    RegQueryValueExA(key, name, nullptr, &s.type, nullptr, &size);
    s.bytes.assign(size, '\0');
    RegQueryValueExA(key, name, nullptr, &s.type, reinterpret_cast<std::uint8_t*>(s.bytes.data()),
                     &size);
    RegCloseKey(key);
    return s;
}

std::string read(const char* name) {
    return readRegString(gameRoot, gameKeyPath, name);
}

using ValueStore = TempHive;

TEST_F(ValueStore, WhatIsMissingReadsAsEmptyText) {
    EXPECT_EQ(read("GameLev"), "");                    // no hive, no key
    EXPECT_FALSE(std::filesystem::exists(hivePath())); // and reading made none
    // From here the hive and the key exist, so each empty read below has one cause: the value, the
    // path or the root differs.
    writeRegString(gameRoot, gameKeyPath, "GameCol", "3");
    EXPECT_EQ(read("GameLev"), ""); // no value
    EXPECT_EQ(readRegString(gameRoot, "Software\\Ferrowind\\Other", "GameCol"), "");
    EXPECT_EQ(readRegString(HKEY_CURRENT_USER, gameKeyPath, "GameCol"), "");
    EXPECT_EQ(read("GameCol"), "3");
}

TEST_F(ValueStore, StoredValuesAsOtherToolsLeaveThem) {
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
        std::string text;
    };
    // The byte strings are built with an explicit count because a plain literal would end at its
    // first NUL. The last byte is dropped whatever it is: "ab\0cd\0" has 6 bytes and reads as 5
    // with the inner NUL kept, and "NoName" without a NUL loses its final letter.
    const Case cases[] = {
        {"GameNam", REG_SZ, std::string("NoName\0", 7), "NoName"},
        {"NoNul", REG_SZ, "NoName", "NoNam"}, // one character less than the byte count
        {"Empty", REG_SZ, std::string("\0", 1), ""},
        {"NoBytes", REG_SZ, "", ""},
        {"Cyrillic", REG_SZ, std::string("Иван\0", 9), "Иван"},
        {"InnerNul", REG_SZ, std::string("ab\0cd\0", 6), std::string("ab\0cd", 5)},
        {"GameLev", REG_DWORD, std::string("\x02\0\0\0", 4), ""},
        {"Expand", REG_EXPAND_SZ, std::string("2\0", 2), ""},
        {"Binary", REG_BINARY, std::string("2\0", 2), ""},
        {"Multi", REG_MULTI_SZ, std::string("2\0\0", 3), ""},
    };
    for (const Case& c : cases)
        storeRaw(c.name, c.type, c.bytes);
    for (const Case& c : cases)
        EXPECT_EQ(read(c.name), c.text) << c.name;
}

TEST_F(ValueStore, WritesStoreTextWithItsNulAsRegSz) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t byteCount;
    };
    const Case cases[] = {
        {"GameNam", "NoName", 7},
        {"GameNam2", "Иван", 9}, // UTF-8: two bytes a letter
        {"Date00", "", 1},
        {"Score00", "-5", 3},
    };
    for (const Case& c : cases) {
        writeRegString(gameRoot, gameKeyPath, c.name, c.text);
        Stored s = storedOf(c.name);
        EXPECT_EQ(s.type, REG_SZ) << c.name;
        // Appending '\0' as a character really lengthens the string, so empty text must be stored
        // as one byte and "-5" as three.
        EXPECT_EQ(s.bytes, c.text + '\0') << c.name;
        EXPECT_EQ(s.bytes.size(), c.byteCount) << c.name;
        EXPECT_EQ(read(c.name), c.text) << c.name;
    }
}

TEST_F(ValueStore, AWriteReplacesAValueOfAnotherType) {
    storeRaw("GameLev", REG_DWORD, std::string("\x02\0\0\0", 4));
    writeRegString(gameRoot, gameKeyPath, "GameLev", "2");
    // The type has to change along with the data: left as REG_DWORD, the value would read as empty
    // text.
    EXPECT_EQ(storedOf("GameLev").type, REG_SZ);
    EXPECT_EQ(read("GameLev"), "2");
}

TEST_F(ValueStore, TheFirstWriteCreatesTheWholeKeyPath) {
    regUseHive(folder_.file("fresh/hive.db"));
    writeRegString(gameRoot, gameKeyPath, "GameLev", "1");
    EXPECT_EQ(read("GameLev"), "1");
    // The parent is opened on its own, so the write must have left it as a real key and not just
    // as a prefix of a longer path.
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ferrowind", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(ValueStore, AHiveThatCannotBeUsedFailsSilently) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the registry first touches it.
    std::ofstream(hivePath()) << "not a hive";
    writeRegString(gameRoot, gameKeyPath, "GameLev", "1");
    EXPECT_EQ(read("GameLev"), "");
    std::ifstream in(hivePath());
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a hive");
}

} // namespace
