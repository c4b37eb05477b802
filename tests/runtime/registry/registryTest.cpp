/*
 * Drives the registry calls against a hive file and checks result codes together with the sizes,
 * types and bytes left in the caller's buffers. Small helpers wrap the raw calls: one pair moves
 * exact bytes in and out of values, another opens and creates keys, and one loop serves both
 * enumerations. A test that must prove data reached the file calls regUseHive with the same path
 * again; that closes every handle, so keys are opened anew after it. Handles are plain numbers
 * closed by hand. The last test uses no fixture, because it works on the environment variables
 * that choose the default path.
 */
#include "runtime/registry/registry.h"

#include "tests/support/hiveFile.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Each doubled backslash is one separator, so the path has three levels and creating it on an
// empty hive makes three keys.
constexpr const char* gameKey = "Software\\Ferrowind\\Quelmora";

// What one query gave. A failed size call leaves data empty, exactly as a stored value of no bytes
// does, so a test that must tell the two apart compares result as well.
struct Queried {
    LONG result;
    DWORD type;
    Bytes data;
};

// Queries in two steps, as callers of this interface do: a call without a buffer tells the size,
// then a second call fills a buffer of just that size. Both go through the same handle, so a
// missing right or a deleted key shows up in the first one.
Queried query(HKEY key, const char* name) {
    // The starting type is one that no case in these tests stores, so a call that succeeds without
    // writing the type fails the comparison.
    Queried q{ERROR_SUCCESS, 0xFFFF, {}};
    DWORD size = 0;
    q.result = RegQueryValueExA(key, name, nullptr, &q.type, nullptr, &size);
    // After a failure the size is not used and no buffer is made; the caller gets the code of the
    // first call.
    if (q.result != ERROR_SUCCESS)
        return q;
    // The filler byte makes a gap visible: if the call counted a byte that it did not write, 0x7f
    // would stand in the result. For a size of 0 the string still gives a non-null pointer, so the
    // second call gets a buffer with no room rather than no buffer.
    q.data.assign(size, '\x7f');
    q.result = RegQueryValueExA(key, name, nullptr, &q.type,
                                reinterpret_cast<std::uint8_t*>(q.data.data()), &size);
    // The second call's count decides the length. A smaller count cuts bytes off and a larger one
    // pads with NULs, so a disagreement between the two calls shows when the data is compared.
    q.data.resize(size);
    return q;
}

// A text value as the game reads it: its bytes without the NUL that stored text ends in.
Bytes textOf(HKEY key, const char* name) {
    // The result code is dropped here, so a value that is missing or may not be read comes back as
    // empty text.
    Bytes data = query(key, name).data;
    // Only one NUL goes: "ab\0\0" would give "ab\0". The check for empty comes first because
    // back() on an empty string is undefined.
    if (!data.empty() && data.back() == '\0')
        data.pop_back();
    return data;
}

// Hands over exactly the bytes given, with no NUL counted in: "1" passes one byte, Bytes("1\0", 2)
// passes two. An empty string passes a count of 0 with a pointer that is not null.
LONG set(HKEY key, const char* name, DWORD type, const Bytes& data) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

// For keys whose creation is taken for granted. A test that expects an error calls RegCreateKeyExA
// itself, since any other result than success is reported as a failure here.
HKEY create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS,
            DWORD* disposition = nullptr) {
    HKEY key = 0;
    // An ASSERT would not compile in a function that returns a value, so a failure is recorded and
    // the test runs on. The handle is then 0 unless the call wrote something else.
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, disposition),
              ERROR_SUCCESS)
        << path;
    return key;
}

// Returns the code instead of checking it, because many tests expect the open to fail and then
// look at what was written to the handle.
LONG open(HKEY root, const char* path, REGSAM access, HKEY& key) {
    return RegOpenKeyExA(root, path, 0, access, &key);
}

// The names an enumeration gives, index by index, until it has no more; `read` makes the call for
// one index into the name buffer.
template <class Read> std::vector<std::string> namesOf(Read&& read) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The size goes in as room and comes back as the length of the name, so it is set again
        // for each index. Otherwise a name of one letter would leave room for only one byte at the
        // next call.
        DWORD size = sizeof name;
        LONG r = read(i, name, &size);
        // This code is the normal end of an enumeration, so it is tested before the check for
        // success.
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        EXPECT_EQ(r, ERROR_SUCCESS);
        // A call that fails the same way at each index, as one through a closed handle does, would
        // never report the end; without this break the loop would not stop.
        if (r != ERROR_SUCCESS)
            break;
        // Built from the count and not up to the NUL, so a count that is off by one gives a
        // different name and fails the comparison.
        names.emplace_back(name, size);
    }
    return names;
}

// An enumeration that is refused records a failure and gives an empty list. A test that expects a
// refusal therefore calls RegEnumKeyExA directly.
std::vector<std::string> subKeys(HKEY key) {
    return namesOf([key](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyExA(key, i, name, size, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> valueNames(HKEY key) {
    return namesOf([key](DWORD i, char* name, DWORD* size) {
        return RegEnumValueA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

using Registry = TempHive;

// Writes one value of each kind, reopens the hive and expects type and bytes back unchanged,
// whether or not they make sense together.
TEST_F(Registry, ValuesKeepTheirTypeAndExactBytes) {
    struct Case {
        const char* name;
        DWORD type;
        Bytes data;
    };
    // The counts are given because a plain literal would end at its first NUL: Bytes("a\0bc\0\0",
    // 6) keeps all six bytes. "Иван" takes 8 bytes in UTF-8 and 9 with its NUL. The REG_DWORD of a
    // single byte and the type 0x12345678 show that neither the size for a type nor the type
    // number is checked. Each text that has bytes already ends in a NUL, so storing adds nothing.
    const Case cases[] = {
        {"GameNam", REG_SZ, Bytes("NoName\0", 7)},
        {"Empty", REG_SZ, ""},
        {"Cyrillic", REG_SZ, Bytes("Иван\0", 9)},
        {"GameLev", REG_DWORD, Bytes("\x02\x00\x00\x00", 4)},
        {"Short", REG_DWORD, Bytes("\x01", 1)},
        {"Blob", REG_BINARY, Bytes("\x00\xff\x00\x10", 4)},
        {"Multi", REG_MULTI_SZ, Bytes("a\0bc\0\0", 6)},
        {"Big", REG_QWORD, Bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"Path", REG_EXPAND_SZ, Bytes("%HOME%\0", 7)},
        {"Nothing", REG_NONE, ""},
        {"", REG_SZ, Bytes("default\0", 8)},
        {"Odd", 0x12345678, "x"},
    };
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    for (const Case& c : cases)
        ASSERT_EQ(set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
    RegCloseKey(key);

    // Through a fresh connection, so the bytes come from the file and not from memory.
    regUseHive(hivePath());
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_READ, key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        Queried q = query(key, c.name);
        // Checked apart from the data, because a missing value would also give empty data and so
        // match the cases that store no bytes.
        EXPECT_EQ(q.result, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(q.type, c.type) << c.name;
        EXPECT_EQ(q.data, c.data) << c.name;
    }
    // The null name is the default value too.
    EXPECT_EQ(query(key, nullptr).data, Bytes("default\0", 8));
    RegCloseKey(key);
}

// Follows the size through the calls: it goes in as the room in the buffer and comes out as the
// full size of the value, also when the value does not fit.
TEST_F(Registry, QueryTellsTheSizeAndRefusesAShortBuffer) {
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    ASSERT_EQ(set(key, "GameNam", REG_SZ, Bytes("NoName\0", 7)), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 7u);

    std::uint8_t buffer[16];
    // The filler shows which bytes a call touched; the eighth one matters below.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // One byte less than the 7 stored. The call fails but tells the full 7, so a caller can
    // enlarge its buffer and ask again.
    size = 6;
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    size = 8; // one more than needed, as readRegString asks
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    // The stored text already ends in a NUL, so no second one is added although there is room:
    // byte 8 is still '#'.
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(buffer), 8), Bytes("NoName\0#", 8));

    // Only type, or nothing at all, is fine; a buffer without a size is not.
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    // Without a size the call cannot know how much room the buffer has, so it must refuse instead
    // of writing.
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    // The reserved argument has to be null; a pointer to a zero is refused as well.
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(key, "GameNam", &reserved, &type, nullptr, &size),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, MissingHiveKeyAndValue) {
    // Starts with a number that is not 0, so the check after the failed open proves that the call
    // itself wrote the 0.
    HKEY key = 0x1234;
    // No hive file yet: reading finds nothing and creates nothing.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, 0x19, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0u);
    // A root works as a handle without being opened, even while there is no file behind it.
    EXPECT_EQ(query(HKEY_LOCAL_MACHINE, "GameLev").result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(subKeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{});
    // Has to stand before the first create, which is what makes the file.
    EXPECT_FALSE(std::filesystem::exists(hivePath()));

    HKEY game = create(HKEY_LOCAL_MACHINE, gameKey);
    EXPECT_TRUE(std::filesystem::exists(hivePath()));
    EXPECT_EQ(query(game, "GameLev").result, ERROR_FILE_NOT_FOUND);
    // The hive and the parent key exist now, so this fails on the last level only, with the same
    // code as when there was no hive at all.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "Software\\Ferrowind\\Other", 0x19, key),
              ERROR_FILE_NOT_FOUND);
    // The same path under another root is another key.
    EXPECT_EQ(open(HKEY_CURRENT_USER, gameKey, 0x19, key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(game);
}

TEST_F(Registry, CreateMakesEveryMissingKeyAndTheFolders) {
    // Neither "deep" nor "er" exists yet, so the create below has to make both folders before it
    // can make the file.
    regUseHive(folder_.file("deep/er/hive.db"));
    DWORD disposition = 0;
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey, 0x3F, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_TRUE(std::filesystem::exists(folder_.file("deep/er/hive.db")));
    auto perms = std::filesystem::status(folder_.file("deep")).permissions();
    // Masked to the permission bits, the folder gives its owner everything and nobody else
    // anything, which is mode 0700.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    RegCloseKey(key);

    // A different case and a trailing backslash still lead to the key made above. The disposition
    // is what tells an opened key from a second one made beside it.
    key = create(HKEY_LOCAL_MACHINE, "software\\FERROWIND\\quelmora\\", 0x3F, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    HKEY software = 0;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, "Software", KEY_READ, software), ERROR_SUCCESS);
    // One name in its first spelling: the create in capitals neither added a twin nor renamed the
    // key.
    EXPECT_EQ(subKeys(software), std::vector<std::string>{"Ferrowind"});
    RegCloseKey(software);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Ferrowind\\Quelmora\\Игроки");
    // The second set of each pair replaces the data of the first. The Cyrillic pair is there
    // because folding only ASCII letters would pass for GameLev and leave "Имя" and "ИМЯ" as two
    // values.
    ASSERT_EQ(set(key, "GameLev", REG_SZ, Bytes("1\0", 2)), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "GAMELEV", REG_SZ, Bytes("2\0", 2)), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "Имя", REG_SZ, Bytes("a\0", 2)), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "ИМЯ", REG_SZ, Bytes("b\0", 2)), ERROR_SUCCESS);
    EXPECT_EQ(query(key, "gamelev").data, Bytes("2\0", 2));
    EXPECT_EQ(query(key, "имя").data, Bytes("b\0", 2));
    // Two names from four writes, each spelled as it was first set, while the data read above is
    // that of the last write.
    EXPECT_EQ(valueNames(key), (std::vector<std::string>{"GameLev", "Имя"}));
    RegCloseKey(key);

    HKEY again = 0;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE\\ferrowind\\QUELMORA\\игроки", KEY_READ, again),
              ERROR_SUCCESS);
    RegCloseKey(again);
    HKEY parent = 0;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_READ, parent), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(parent), std::vector<std::string>{"Игроки"});
    RegCloseKey(parent);
}

// Rights are fixed when a handle is opened and checked at each call, so handles to one key can
// differ in what they allow.
TEST_F(Registry, HandlesCarryTheirRights) {
    HKEY writer = create(HKEY_LOCAL_MACHINE, gameKey, 0x3F);
    ASSERT_EQ(set(writer, "GameLev", REG_SZ, Bytes("2\0", 2)), ERROR_SUCCESS);
    RegCloseKey(writer);

    HKEY reader = 0;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, 0x19, reader), ERROR_SUCCESS);
    EXPECT_EQ(query(reader, "GameLev").data, Bytes("2\0", 2));
    EXPECT_EQ(set(reader, "GameLev", REG_SZ, Bytes("3\0", 2)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "GameLev"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeA(reader, nullptr), ERROR_ACCESS_DENIED);
    // The refusals above are not enough by themselves: the value is read again to show that none
    // of the three calls changed anything before it was denied.
    EXPECT_EQ(query(reader, "GameLev").data, Bytes("2\0", 2));

    // Reopening the same key through a read handle asks for rights of its own.
    HKEY same = 0;
    // An empty path names the handle's own key. The new handle may write although the one it came
    // through may not, so rights are not inherited from the handle used.
    ASSERT_EQ(open(reader, "", KEY_SET_VALUE, same), ERROR_SUCCESS);
    EXPECT_EQ(set(same, "GameLev", REG_SZ, Bytes("3\0", 2)), ERROR_SUCCESS);
    // The right to set does not bring the right to read.
    EXPECT_EQ(query(same, "GameLev").result, ERROR_ACCESS_DENIED);
    HKEY setOnly = 0;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_SET_VALUE, setOnly), ERROR_SUCCESS);
    char name[16];
    DWORD size = sizeof name;
    // Enumerating values takes a right of its own too. The buffer is large enough, so the access
    // check is the only thing that can fail the call.
    EXPECT_EQ(RegEnumValueA(setOnly, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    for (HKEY k : {reader, same, setOnly})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, ClosedAndUnknownHandlesAreInvalid) {
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close is reported, not ignored, and the number does not come to mean another key
    // meanwhile.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(query(key, "GameLev").result, ERROR_INVALID_HANDLE);
    EXPECT_EQ(set(key, "GameLev", REG_SZ, "1"), ERROR_INVALID_HANDLE);
    // 0 is what a failed open leaves in the handle, so using it without looking at the result ends
    // in this error.
    EXPECT_EQ(set(0, "GameLev", REG_SZ, "1"), ERROR_INVALID_HANDLE);
    HKEY result = 0;
    // A number that was never handed out is refused as the starting point of a path as well.
    EXPECT_EQ(open(0x80000005u, "Software", KEY_READ, result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS); // roots are never closed
    // With nowhere to put the handle, the call is refused at once, before it looks whether the key
    // exists (at this point it does).
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);

    // Switching hives closes every handle.
    key = create(HKEY_LOCAL_MACHINE, gameKey);
    // Naming the path already in use counts as a switch too: the file stays the same, yet the
    // handle is dead.
    regUseHive(hivePath());
    EXPECT_EQ(query(key, "x").result, ERROR_INVALID_HANDLE);
}

// Separates paths of a wrong form, which give ERROR_BAD_PATHNAME, from names that are too long and
// arguments that do not fit, which give ERROR_INVALID_PARAMETER.
TEST_F(Registry, BadPathsAndArguments) {
    struct Case {
        const char* path;
        LONG result;
    };
    // The two sides of the limit for one key name: 255 bytes pass and 256 do not.
    const std::string longName(256, 'k');
    const std::string longestName(255, 'k');
    // The literal is two backslashes, so the whole path is 257 bytes long while the name in it
    // stays at 255. It passes only if the trailing ones are dropped before the length is checked.
    const std::string longestEnded = longestName + "\\\\";
    const Case cases[] = {
        {"\\Software", ERROR_BAD_PATHNAME},
        {"Software\\\\Ferrowind", ERROR_BAD_PATHNAME},
        {"\\", ERROR_BAD_PATHNAME}, // an end without a path before it
        {"\\\\\\", ERROR_BAD_PATHNAME},
        {"Software\\\\", ERROR_SUCCESS}, // a path may end in more than one "\"
        {longName.c_str(), ERROR_INVALID_PARAMETER},
        {longestEnded.c_str(), ERROR_SUCCESS}, // the ends are no part of the name
        {longestName.c_str(), ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  c.result)
            << c.path;
        // For the refused paths the handle is 0 and the result of closing it is ignored.
        RegCloseKey(key);
    }
    HKEY key = create(HKEY_CURRENT_USER, "Software");
    EXPECT_EQ(RegSetValueExA(key, "x", 1, REG_SZ, nullptr, 0), ERROR_INVALID_PARAMETER);
    // A null pointer is accepted only with a count of 0, as the next call shows; it then stores a
    // value of no bytes.
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(query(key, "x").data, "");
    // One byte past the longest value name, taken from the constant so that the test follows the
    // bound if it is changed.
    const std::string longValueName(maxValueNameLength + 1, 'v');
    EXPECT_EQ(set(key, longValueName.c_str(), REG_SZ, "1"), ERROR_INVALID_PARAMETER);
    // The options argument is 1 in this call. It is refused, where the 0 passed elsewhere is
    // accepted.
    HKEY other = 0;
    EXPECT_EQ(
        RegCreateKeyExA(key, "Volatile", 0, nullptr, 1, KEY_ALL_ACCESS, nullptr, &other, nullptr),
        ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, DeletingValuesKeysAndTrees) {
    HKEY top = create(HKEY_CLASSES_ROOT, "CLSID\\{A}");
    // Made as a path of two more levels, so {A} gets a subkey that has a subkey of its own and
    // only a deletion of the whole tree can remove it.
    HKEY inner = create(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32\\Deeper");
    ASSERT_EQ(set(top, "", REG_SZ, "Top"), ERROR_SUCCESS);
    ASSERT_EQ(set(inner, "ThreadingModel", REG_SZ, "Apartment"), ERROR_SUCCESS);
    HKEY sibling = create(HKEY_CLASSES_ROOT, "CLSID\\{B}");
    ASSERT_EQ(set(sibling, "", REG_SZ, "Sibling"), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueA(top, ""), ERROR_SUCCESS);
    // The same call again finds nothing: the default value can be missing like any other.
    EXPECT_EQ(RegDeleteValueA(top, ""), ERROR_FILE_NOT_FOUND);
    // {A} still holds InprocServer32, and RegDeleteKeyA takes only a key without subkeys.
    // RegDeleteTreeA on the next line takes the key with everything below it and finds it in
    // another case.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "clsid\\{a}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_FILE_NOT_FOUND);

    // Handles to deleted keys say so; the sibling is untouched.
    EXPECT_EQ(query(inner, "ThreadingModel").result, ERROR_KEY_DELETED);
    EXPECT_EQ(set(inner, "ThreadingModel", REG_SZ, "Both"), ERROR_KEY_DELETED);
    HKEY child = 0;
    // Creating through the old handle must not bring the deleted path back to life.
    EXPECT_EQ(RegCreateKeyExA(top, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(textOf(sibling, ""), "Sibling");
    HKEY clsid = 0;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, "CLSID", KEY_READ, clsid), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(clsid), std::vector<std::string>{"{B}"});

    // A key without subkeys goes with RegDeleteKeyA; a null subkey of RegDeleteTreeA empties a key
    // but keeps it.
    HKEY all = create(HKEY_CLASSES_ROOT, "CLSID");
    ASSERT_EQ(set(all, "Note", REG_SZ, "x"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeA(clsid, nullptr), ERROR_ACCESS_DENIED); // a read handle
    EXPECT_EQ(RegDeleteTreeA(all, nullptr), ERROR_SUCCESS);
    // The key itself was kept, so this handle, opened before the emptying, still works and finds
    // nothing.
    EXPECT_EQ(subKeys(clsid), std::vector<std::string>{});
    EXPECT_EQ(valueNames(clsid), std::vector<std::string>{});
    // Now that {B} is gone CLSID has no subkeys, so the plain deletion is enough.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(HKEY_CLASSES_ROOT), std::vector<std::string>{});
    // Every key in this list but one path's worth of siblings is checked above; closing is done
    // for all of them alike, since a handle stays open until it is closed even when its key has
    // been deleted.
    for (HKEY k : {top, inner, sibling, clsid, all})
        RegCloseKey(k);
}

// Subkeys and values follow different orders, and a call that lacks room reports sizes by
// different rules for name and data.
TEST_F(Registry, EnumerationOrderAndShortBuffers) {
    HKEY key = create(HKEY_CURRENT_USER, "Order");
    for (const char* name : {"b", "C", "a"})
        RegCloseKey(create(key, name));
    for (const char* name : {"Zeta", "alpha", "Mid"})
        ASSERT_EQ(set(key, name, REG_BINARY, "12345"), ERROR_SUCCESS);
    // Replaces both type and data of a value that exists. It stays at index 0, which the
    // enumeration below relies on.
    ASSERT_EQ(set(key, "Zeta", REG_DWORD, "1234"), ERROR_SUCCESS); // keeps its place

    // Subkeys come sorted without regard to case, although they were made as b, C, a; sorting by
    // bytes would put "C" first. Values come in the order in which they were first set, so "Zeta"
    // stays before "alpha".
    EXPECT_EQ(subKeys(key), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(valueNames(key), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

    char name[8];
    DWORD nameSize = 5; // "alpha" needs 6 with its NUL
    DWORD type = 0;
    std::uint8_t data[8];
    DWORD dataSize = sizeof data;
    EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    // The size for the name stays at the 5 passed in, so it does not tell how much is needed; a
    // caller has to try again with a larger buffer.
    EXPECT_EQ(nameSize, 5u);
    nameSize = sizeof name;
    // Now the name fits and the data, 5 bytes, does not. For data the call does tell the size
    // needed.
    dataSize = 4;
    EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 5u);
    EXPECT_EQ(nameSize, sizeof name); // the name fits, but the row is not copied out
    EXPECT_EQ(type, REG_BINARY);
    dataSize = sizeof data;
    nameSize = sizeof name;
    // Index 0 is "Zeta", with the type and the 4 bytes of its second write.
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(data), dataSize), "1234");
    nameSize = sizeof name;
    // The indexes 0 to 2 are taken by the three values, so 3 is the first one past the end.
    EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // Room for the NUL alone; even the one-letter name "a" needs 2 bytes.
    nameSize = 1;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey(key);
}

// The class is given when the key is made and comes back only through the enumeration of its
// parent, so the parent is opened for it.
TEST_F(Registry, KeyClassIsKept) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Classy\\Leaf", 0, "MyClass", 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY parent = 0;
    ASSERT_EQ(open(HKEY_CURRENT_USER, "Classy", KEY_READ, parent), ERROR_SUCCESS);
    char name[16];
    char cls[16];
    DWORD nameSize = sizeof name;
    DWORD classSize = sizeof cls;
    ASSERT_EQ(RegEnumKeyExA(parent, 0, name, &nameSize, nullptr, cls, &classSize), ERROR_SUCCESS);
    // Reading up to the NUL works only if the call wrote one. The size below leaves it out: 7
    // told, 8 bytes used.
    EXPECT_EQ(std::string(cls), "MyClass");
    EXPECT_EQ(classSize, 7u);
    RegCloseKey(parent);
}

TEST_F(Registry, TransactionLandsWholeOrNotAtAll) {
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    ASSERT_EQ(set(key, "GameSaveA", REG_SZ, "old A"), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "GameSaveB", REG_SZ, "old B"), ERROR_SUCCESS);

    {
        // Ends without a commit, so leaving the block undoes the changed value and the three keys
        // made below.
        RegTransaction abandoned;
        EXPECT_EQ(set(key, "GameSaveA", REG_SZ, "new A"), ERROR_SUCCESS);
        EXPECT_EQ(textOf(key, "GameSaveA"), "new A"); // the scope sees its own writes
        RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Made\\In\\Scope"));
    }
    // The handle was opened before the scope and outlives it; only what was written through it is
    // undone.
    EXPECT_EQ(textOf(key, "GameSaveA"), "old A");
    HKEY made = 0;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "Software\\Made", KEY_READ, made), ERROR_FILE_NOT_FOUND);

    {
        // One failing write dooms the whole record, even when the caller ignores its result.
        HKEY reader = 0;
        ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, 0x19, reader), ERROR_SUCCESS);
        RegTransaction failing;
        EXPECT_EQ(set(key, "GameSaveA", REG_SZ, "new A"), ERROR_SUCCESS);
        // Refused because of the handle's rights, which would harm nothing alone. Inside the scope
        // it also marks the record as failed.
        EXPECT_EQ(set(reader, "GameSaveB", REG_SZ, "new B"), ERROR_ACCESS_DENIED);
        // This handle may write, and still the call gets the code of the earlier failure: once a
        // record has failed, no later write is taken into it.
        EXPECT_EQ(set(key, "GameSaveB", REG_SZ, "new B"), ERROR_ACCESS_DENIED);
        // The commit reports that first failure and keeps nothing, so the "new A" that succeeded
        // is gone too.
        EXPECT_EQ(failing.commit(), ERROR_ACCESS_DENIED);
        RegCloseKey(reader);
    }
    EXPECT_EQ(textOf(key, "GameSaveA"), "old A");
    EXPECT_EQ(textOf(key, "GameSaveB"), "old B");

    {
        // Scopes nest. An inner one that is dropped takes back only its own writes and, unlike a
        // failed write, leaves the outer record fit to commit.
        RegTransaction outer;
        EXPECT_EQ(set(key, "GameSaveA", REG_SZ, "new A"), ERROR_SUCCESS);
        {
            RegTransaction dropped;
            EXPECT_EQ(set(key, "GameSaveB", REG_SZ, "dropped B"), ERROR_SUCCESS);
        }
        {
            RegTransaction kept;
            // Writes the value that the dropped scope had changed; its text is the one that must
            // be found at the end.
            EXPECT_EQ(set(key, "GameSaveB", REG_SZ, "new B"), ERROR_SUCCESS);
            EXPECT_EQ(kept.commit(), ERROR_SUCCESS);
        }
        // Deleting what is not there changes nothing and does not doom the record.
        EXPECT_EQ(RegDeleteValueA(key, "NotThere"), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(outer.commit(), ERROR_SUCCESS);
        // A scope commits once; a second commit is refused and the first one stands.
        EXPECT_EQ(outer.commit(), ERROR_INVALID_PARAMETER);
    }
    // Read through a fresh connection, which shows that the outer commit put both values into the
    // file.
    regUseHive(hivePath());
    HKEY fresh = 0;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_READ, fresh), ERROR_SUCCESS);
    EXPECT_EQ(textOf(fresh, "GameSaveA"), "new A");
    EXPECT_EQ(textOf(fresh, "GameSaveB"), "new B");
    RegCloseKey(fresh);
}

TEST_F(Registry, ATransactionOnAnEarlierHiveLeavesTheNewOneAlone) {
    // Held by pointer so that the test can choose when it is destroyed: after the hive has been
    // switched and the new one written to.
    auto scope = std::make_unique<RegTransaction>();
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    ASSERT_EQ(set(key, "GameLev", REG_SZ, "1"), ERROR_SUCCESS);
    regUseHive(folder_.file("other.db")); // undoes the open scope
    HKEY other = create(HKEY_LOCAL_MACHINE, gameKey);
    EXPECT_EQ(set(other, "GameLev", REG_SZ, "2"), ERROR_SUCCESS);
    // The scope belongs to the hive that was left, so there is nothing it could commit. It must
    // say so and not commit on the new hive.
    EXPECT_EQ(scope->commit(), ERROR_INVALID_HANDLE);
    // Destroyed while the other hive is in use: undoing here must not touch the "2" just written,
    // which the next line reads back.
    scope.reset();
    EXPECT_EQ(textOf(other, "GameLev"), "2");
    RegCloseKey(other);
    regUseHive(hivePath());
    // Back on the first hive even the key is missing, since it was created inside the scope that
    // the switch undid.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_READ, key), ERROR_FILE_NOT_FOUND);
}

// Text types get one NUL when their last byte is not one already; other types keep their bytes as
// given.
TEST_F(Registry, TextIsStoredWithItsNul) {
    struct Case {
        const char* name;
        DWORD type;
        Bytes given;
        Bytes stored;
    };
    // The rule looks at the last byte only. "ab\0cd" gets a NUL in spite of the one inside it, and
    // 5 bytes become 6. A REG_MULTI_SZ gets one NUL as well, not a pair: "a\0b" becomes 4 bytes. A
    // text of no bytes stays at 0.
    const Case cases[] = {
        {"NoNul", REG_SZ, "NoName", Bytes("NoName\0", 7)}, // the count leaves the NUL out
        {"WithNul", REG_SZ, Bytes("NoName\0", 7), Bytes("NoName\0", 7)},
        {"InnerNul", REG_SZ, Bytes("ab\0cd", 5), Bytes("ab\0cd\0", 6)}, // only the end counts
        {"Expand", REG_EXPAND_SZ, "%HOME%", Bytes("%HOME%\0", 7)},
        {"Multi", REG_MULTI_SZ, Bytes("a\0b", 3), Bytes("a\0b\0", 4)},
        {"MultiEnded", REG_MULTI_SZ, Bytes("a\0b\0\0", 5), Bytes("a\0b\0\0", 5)},
        {"NoBytes", REG_SZ, "", ""}, // no text to end
        {"Binary", REG_BINARY, "ab", "ab"},
        {"None", REG_NONE, "ab", "ab"},
        {"Dword", REG_DWORD, "\x01\x02\x03\x04", "\x01\x02\x03\x04"},
    };
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    for (const Case& c : cases) {
        // From a buffer that ends where the count does, so a look past it trips the sanitizer.
        std::vector<std::uint8_t> exact(c.given.begin(), c.given.end());
        // For the case without bytes the vector may give a null pointer, which is allowed with a
        // count of 0.
        EXPECT_EQ(
            RegSetValueExA(key, c.name, 0, c.type, exact.data(), static_cast<DWORD>(exact.size())),
            ERROR_SUCCESS)
            << c.name;
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        // The size counts the NUL that was added, so a value given as 6 bytes is told as 7 before
        // any reopening.
        EXPECT_EQ(size, c.stored.size()) << c.name;
    }
    RegCloseKey(key);

    regUseHive(hivePath());
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, gameKey, KEY_READ, key), ERROR_SUCCESS);
    // After reopening the bytes come from the file, so the NUL was stored and is not just added
    // while reading.
    for (const Case& c : cases) {
        Queried q = query(key, c.name);
        EXPECT_EQ(q.type, c.type) << c.name;
        EXPECT_EQ(q.data, c.stored) << c.name;
    }
    RegCloseKey(key);
}

// Covers the reading side: a text stored without its NUL gets one put after it in the buffer if
// there is room, through both RegQueryValueExA and RegEnumValueA.
TEST_F(Registry, UnterminatedTextReadsWithANulAfterIt) {
    // Values as an older hive or another program left them, read into a buffer of 8 '#' of which
    // the call is told `room`.
    struct Case {
        const char* name;
        DWORD type;
        Bytes stored;
        DWORD room;
        Bytes buffer;
    };
    // Traced for "Text": 6 bytes are copied, the NUL becomes the seventh and the eighth stays '#'.
    // With room for 6 the call still succeeds and writes no NUL, so a caller that needs one has to
    // offer a byte more than the size told. "Multi" gets a single NUL, and the text of no bytes
    // gets its NUL in the first byte.
    const Case cases[] = {
        {"Text", REG_SZ, "NoName", 8, Bytes("NoName\0#", 8)},
        {"JustFits", REG_SZ, "NoName", 6, "NoName##"},                     // no room for a NUL
        {"Ended", REG_SZ, Bytes("NoName\0", 7), 8, Bytes("NoName\0#", 8)}, // nothing more
        {"Expand", REG_EXPAND_SZ, "%HOME%", 8, Bytes("%HOME%\0#", 8)},
        {"Multi", REG_MULTI_SZ, Bytes("a\0b", 3), 8, Bytes("a\0b\0####", 8)},
        {"Empty", REG_SZ, "", 8, Bytes("\0#######", 8)},
        {"Binary", REG_BINARY, "NoName", 8, "NoName##"}, // not text
    };
    // RegSetValueExA would add the missing NUL, so the values are put into the hive by another way
    // that keeps their bytes as they are.
    for (const Case& c : cases)
        storeExactBytes(HKEY_CURRENT_USER, "Old", c.name, c.type, c.stored);
    HKEY key = 0;
    ASSERT_EQ(open(HKEY_CURRENT_USER, "Old", KEY_READ, key), ERROR_SUCCESS);
    // Counts along with the cases: values are enumerated in the order they were stored, so the
    // index of a case is its place in the table.
    DWORD index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer(8, '#');
        DWORD size = c.room;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, &type,
                                   reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(buffer, c.buffer);
        EXPECT_EQ(size, c.stored.size()); // the count told stays the stored one
        EXPECT_EQ(type, c.type);

        // Filled again, because the bytes left by the first call would hide an enumeration that
        // writes nothing.
        buffer.assign(8, '#');
        size = c.room;
        char name[16];
        DWORD nameSize = sizeof name;
        EXPECT_EQ(RegEnumValueA(key, index++, name, &nameSize, nullptr, &type,
                                reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::string(name, nameSize), c.name);
        EXPECT_EQ(buffer, c.buffer);
        EXPECT_EQ(size, c.stored.size());
    }
    RegCloseKey(key);
}

// Making a key below a handle asks for no right on that handle; the new handle gets exactly the
// rights named in the call.
TEST_F(Registry, ChildrenAreMadeBelowAHandleOfAnyRights) {
    RegCloseKey(create(HKEY_CURRENT_USER, "Parent"));
    // Each row opens the parent with these rights only; the children have rights of their own.
    const REGSAM parentRights[] = {KEY_NOTIFY, 0, KEY_QUERY_VALUE, KEY_CREATE_SUB_KEY};
    int n = 0;
    for (REGSAM rights : parentRights) {
        SCOPED_TRACE(rights);
        HKEY parent = 0;
        ASSERT_EQ(open(HKEY_CURRENT_USER, "Parent", rights, parent), ERROR_SUCCESS);
        // A new name for each row, Child0, Child1 and so on, so that every row makes its keys and
        // the disposition is that of a new key.
        const std::string path = "Child" + std::to_string(n++) + "\\Deeper";
        HKEY writer = 0;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &writer, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        EXPECT_EQ(set(writer, "V", REG_BINARY, "1"), ERROR_SUCCESS);
        // Even the handle that made the key may not read it, since it asked only to set.
        EXPECT_EQ(query(writer, "V").result, ERROR_ACCESS_DENIED);
        // Opening the existing key the same way gives the rights asked for, no more.
        HKEY reader = 0;
        ASSERT_EQ(RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr,
                                  &reader, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
        EXPECT_EQ(query(reader, "V").data, "1");
        EXPECT_EQ(set(reader, "V", REG_BINARY, "2"), ERROR_ACCESS_DENIED);
        for (HKEY k : {parent, writer, reader})
            RegCloseKey(k);
    }
}

TEST_F(Registry, KeyPathsMayEndInSeveralBackslashes) {
    // The path ends in three backslashes. They are dropped, so two keys are made and none with an
    // empty name.
    HKEY key = create(HKEY_CURRENT_USER, "Trail\\Inner\\\\\\");
    RegCloseKey(key);
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER), std::vector<std::string>{"Trail"});
    HKEY trail = 0;
    ASSERT_EQ(open(HKEY_CURRENT_USER, "Trail\\\\", KEY_READ, trail), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(trail), std::vector<std::string>{"Inner"}); // no key of an empty name
    HKEY inner = 0;
    // Four backslashes at the end, through a handle and in another case, still find the key.
    EXPECT_EQ(open(trail, "inner\\\\\\\\", KEY_READ, inner), ERROR_SUCCESS);
    // Dropping the ends would leave an empty path, which names the handle's own key; a path of
    // nothing but backslashes is refused instead.
    EXPECT_EQ(open(trail, "\\\\", KEY_READ, inner), ERROR_BAD_PATHNAME);
    // Deleting treats trailing backslashes the same way, and the list below shows that it took the
    // inner key.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Trail\\Inner\\\\"), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(trail), std::vector<std::string>{});
    RegCloseKey(inner);
    RegCloseKey(trail);
}

// A chain of `levels` keys named "d", as a path: "d\d\...\d".
std::string chain(DWORD levels) {
    std::string path;
    // The separator goes before every level but the first, since a path that starts with a
    // backslash is refused. 3 levels give "d\d\d".
    for (DWORD i = 0; i < levels; ++i)
        path += i ? "\\d" : "d";
    return path;
}

TEST_F(Registry, KeysLieAtMost512LevelsBelowTheirRoot) {
    // Counted from the root, whether the path starts at the root or at a handle below it, and the
    // same for every call that takes a path: no key can be made deeper, nor a deeper path opened
    // or deleted (which a hive made before the bound may still hold).
    HKEY middle = create(HKEY_CURRENT_USER, chain(500).c_str());
    const std::string deepest = chain(maxKeyDepth);
    const std::string tooDeep = chain(maxKeyDepth + 1);
    const std::string deepestEnded = deepest + "\\\\"; // the ends are no level
    struct Case {
        const char* what;
        HKEY from;
        std::string path;
        LONG result;
    };
    // The first row makes the deepest chain and the later successful rows open it again, so the
    // order of the rows does not change their results. The last two show that the level of the
    // handle is added to the length of the path.
    const Case cases[] = {
        {"the deepest from the root", HKEY_CURRENT_USER, deepest, ERROR_SUCCESS},
        {"with trailing backslashes", HKEY_CURRENT_USER, deepestEnded, ERROR_SUCCESS},
        {"one deeper from the root", HKEY_CURRENT_USER, tooDeep, ERROR_INVALID_PARAMETER},
        {"the deepest from a handle at 500", middle, chain(12), ERROR_SUCCESS},
        {"one deeper from a handle at 500", middle, chain(13), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExA(c.from, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  c.result);
        // A refused create leaves the handle 0 and a successful one does not.
        EXPECT_EQ(key != 0, c.result == ERROR_SUCCESS);
        RegCloseKey(key);
        key = 0;
        // The too deep key does not exist, yet the answer is ERROR_INVALID_PARAMETER and not
        // ERROR_FILE_NOT_FOUND: the depth decides before any lookup.
        EXPECT_EQ(RegOpenKeyExA(c.from, c.path.c_str(), 0, KEY_READ, &key), c.result);
        if (c.result == ERROR_SUCCESS) {
            // And nothing below the deepest key, through its own handle.
            HKEY below = 0;
            // From the deepest key a single level more is level 513, although the path given is
            // only one name.
            EXPECT_EQ(RegCreateKeyExA(key, "more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below,
                                      nullptr),
                      ERROR_INVALID_PARAMETER);
            EXPECT_EQ(RegOpenKeyExA(key, "more", 0, KEY_READ, &below), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(below, 0u);
            // The handle's own key is at the bound, not past it.
            EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &below), ERROR_SUCCESS);
            RegCloseKey(below);
        }
        RegCloseKey(key);
        // Only the refused paths are tried for deletion. Deleting the others would take away the
        // chain that later rows and the check at the end need.
        if (c.result != ERROR_SUCCESS) {
            EXPECT_EQ(RegDeleteKeyA(c.from, c.path.c_str()), c.result);
            EXPECT_EQ(RegDeleteTreeA(c.from, c.path.c_str()), c.result);
        }
    }
    // Nothing was made past the bound: the deepest key has no subkey.
    HKEY last = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deepest.c_str(), 0, KEY_READ, &last), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(last), std::vector<std::string>{});
    RegCloseKey(last);
    // The deepest key can be deleted by its full path: the bound allows 512 levels and the key has
    // no subkey.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, deepest.c_str()), ERROR_SUCCESS);
    RegCloseKey(middle);
}

// Opening a root with a null or empty path hands back the root itself, not a new handle.
TEST_F(Registry, ARootOpenedItselfIsTheRoot) {
    struct Case {
        HKEY root;
        const char* subKey;
        REGSAM access;
    };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, nullptr, KEY_READ},
        {HKEY_CURRENT_USER, "", KEY_ALL_ACCESS},
        {HKEY_CLASSES_ROOT, "", 0}, // the root's rights, not those asked for
    };
    for (const Case& c : cases) {
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyExA(c.root, c.subKey, 0, c.access, &key), ERROR_SUCCESS);
        EXPECT_EQ(key, c.root);
        EXPECT_EQ(subKeys(key), std::vector<std::string>{}); // enumerates, though asked for 0
        // Closing reports success and leaves the root usable, so code may close what it opened
        // without asking whether it was a root.
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    EXPECT_FALSE(std::filesystem::exists(hivePath())); // and no hive was made for it

    // Any other key opened itself is a handle of its own, with the rights asked for.
    HKEY game = create(HKEY_LOCAL_MACHINE, gameKey);
    HKEY same = 0;
    ASSERT_EQ(open(game, nullptr, KEY_QUERY_VALUE, same), ERROR_SUCCESS);
    // Two handles to one key are told apart, so closing one does not close the other and each
    // keeps its rights.
    EXPECT_NE(same, game);
    EXPECT_EQ(set(same, "V", REG_SZ, "1"), ERROR_ACCESS_DENIED);
    RegCloseKey(same);
    RegCloseKey(game);
}

// Runs each kind of call through a handle whose key is gone, then shows how such calls act inside
// a transaction.
TEST_F(Registry, AHandleToADeletedKeySaysSoToEveryCall) {
    HKEY doomed = create(HKEY_CURRENT_USER, "Doomed");
    ASSERT_EQ(set(doomed, "V", REG_SZ, "x"), ERROR_SUCCESS);
    // Gives the deleted tree a child, so the calls on "Child" below name something that once
    // existed and exists again under the new key. Finding it by its path would be the mistake to
    // catch.
    RegCloseKey(create(doomed, "Child"));
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Doomed"), ERROR_SUCCESS);
    // A key made again under the same name is another key.
    HKEY again = create(HKEY_CURRENT_USER, "Doomed\\Child");

    // Room enough for every name and value here: only the deletion can fail a call.
    std::uint8_t data[16];
    char name[16];
    DWORD nameSize = 0;
    DWORD dataSize = 0;
    HKEY result = 0;
    // The calls are held as functions so that one loop can prepare the same buffers and make the
    // same checks for all of them.
    struct Case {
        const char* call;
        std::function<LONG()> run;
    };
    const Case cases[] = {
        {"query a value it had",
         [&] { return RegQueryValueExA(doomed, "V", nullptr, nullptr, data, &dataSize); }},
        {"query a value it never had",
         [&] { return RegQueryValueExA(doomed, "W", nullptr, nullptr, nullptr, &dataSize); }},
        {"set", [&] { return set(doomed, "V", REG_SZ, "y"); }},
        {"delete a value", [&] { return RegDeleteValueA(doomed, "V"); }},
        {"enumerate subkeys",
         [&] { return RegEnumKeyExA(doomed, 0, name, &nameSize, nullptr, nullptr, nullptr); }},
        {"enumerate values",
         [&] {
             return RegEnumValueA(doomed, 0, name, &nameSize, nullptr, nullptr, data, &dataSize);
         }},
        {"open itself", [&] { return open(doomed, "", KEY_READ, result); }},
        {"open a child", [&] { return open(doomed, "Child", KEY_READ, result); }},
        {"open a path below", [&] { return open(doomed, "Child\\More\\\\", KEY_READ, result); }},
        {"create a child",
         [&] {
             return RegCreateKeyExA(doomed, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &result, nullptr);
         }},
        {"create itself",
         [&] {
             return RegCreateKeyExA(doomed, "", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result,
                                    nullptr);
         }},
        {"delete a child", [&] { return RegDeleteKeyA(doomed, "Child"); }},
        {"delete itself", [&] { return RegDeleteKeyA(doomed, ""); }},
        {"delete a tree below", [&] { return RegDeleteTreeA(doomed, "Child"); }},
        {"empty itself", [&] { return RegDeleteTreeA(doomed, nullptr); }},
    };
    for (const Case& c : cases) {
        // The calls share these variables and may overwrite them, so they are set again for each
        // one; a size left at 0 would bring in an error about room.
        nameSize = sizeof name;
        dataSize = sizeof data;
        result = 0x1234;
        EXPECT_EQ(c.run(), ERROR_KEY_DELETED) << c.call;
        // The handle may be left alone or set to 0. Any other number would mean that a key was
        // opened or made in spite of the error.
        EXPECT_TRUE(result == 0x1234 || result == 0) << c.call << ": a handle " << result;
    }
    HKEY check = 0;
    ASSERT_EQ(open(HKEY_CURRENT_USER, "Doomed", KEY_READ, check), ERROR_SUCCESS);
    // The new key of the same name kept its child through all the deletions and got no value "V"
    // from the set.
    EXPECT_EQ(subKeys(check), std::vector<std::string>{"Child"});
    EXPECT_EQ(valueNames(check), std::vector<std::string>{});

    // Deleting through it finds nothing to delete, which leaves a record whole; a write through
    // it fails the record, as any failed write does.
    {
        RegTransaction record;
        EXPECT_EQ(set(again, "Kept", REG_SZ, "1"), ERROR_SUCCESS);
        // These three report an error and the commit still succeeds; a deletion that finds its key
        // gone does not fail the record.
        EXPECT_EQ(RegDeleteValueA(doomed, "V"), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteKeyA(doomed, ""), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteTreeA(doomed, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(record.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(textOf(again, "Kept"), "1");
    {
        RegTransaction record;
        EXPECT_EQ(set(again, "Lost", REG_SZ, "1"), ERROR_SUCCESS);
        // A write is different: its data would be lost, so the record fails, the commit gives this
        // same code and "Lost" is undone.
        EXPECT_EQ(set(doomed, "V", REG_SZ, "1"), ERROR_KEY_DELETED);
        EXPECT_EQ(record.commit(), ERROR_KEY_DELETED);
    }
    EXPECT_EQ(query(again, "Lost").result, ERROR_FILE_NOT_FOUND);
    // The handle itself is still open and closes normally, although its key is gone.
    EXPECT_EQ(RegCloseKey(doomed), ERROR_SUCCESS);
    for (HKEY k : {again, check})
        RegCloseKey(k);
}

TEST_F(Registry, AnEmptySubkeyDeletesTheHandlesOwnKey) {
    HKEY leaf = create(HKEY_CLASSES_ROOT, "CLSID\\{A}\\Leaf");
    ASSERT_EQ(set(leaf, "", REG_SZ, "x"), ERROR_SUCCESS);
    HKEY parent = create(HKEY_CLASSES_ROOT, "CLSID\\{A}");

    // An empty path names the key of the handle, and the rule about subkeys holds for it too.
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_ACCESS_DENIED); // it has a subkey
    // Null is not the same as empty here: it is refused, while RegDeleteTreeA takes null to mean
    // the contents of the handle's key.
    EXPECT_EQ(RegDeleteKeyA(leaf, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyA(leaf, ""), ERROR_SUCCESS);
    EXPECT_EQ(query(leaf, "").result, ERROR_KEY_DELETED);
    // The handle outlives its key, so deleting again reports the deletion and not a missing key.
    EXPECT_EQ(RegDeleteKeyA(leaf, ""), ERROR_KEY_DELETED);
    EXPECT_EQ(subKeys(parent), std::vector<std::string>{});
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_SUCCESS); // now it has none
    HKEY clsid = 0;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, "CLSID", KEY_READ, clsid), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(clsid), std::vector<std::string>{});

    // The roots stay, with or without subkeys.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(subKeys(HKEY_CLASSES_ROOT), std::vector<std::string>{"CLSID"});
    for (HKEY k : {leaf, parent, clsid})
        RegCloseKey(k);
}

TEST_F(Registry, AMissingValueHasSizeZero) {
    // Starts with a size of 8, so a returned 0 was written by the call. It is tried with and
    // without a buffer because a caller that looks only at the size must get 0 both ways.
    auto sizeOfMissing = [](HKEY key, bool withBuffer) {
        std::uint8_t buffer[8];
        DWORD size = sizeof buffer;
        EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, withBuffer ? buffer : nullptr,
                                   &size),
                  ERROR_FILE_NOT_FOUND);
        return size;
    };
    for (bool withBuffer : {false, true})
        EXPECT_EQ(sizeOfMissing(HKEY_LOCAL_MACHINE, withBuffer), 0u) << "no hive yet";
    HKEY key = create(HKEY_LOCAL_MACHINE, gameKey);
    // Another value of 5 bytes lies in the same key, so a size taken from the wrong value would
    // show.
    ASSERT_EQ(set(key, "There", REG_BINARY, "12345"), ERROR_SUCCESS);
    for (bool withBuffer : {false, true}) {
        EXPECT_EQ(sizeOfMissing(key, withBuffer), 0u) << withBuffer;
        // A root without values in a hive that now exists, next to the earlier case where there
        // was no hive at all.
        EXPECT_EQ(sizeOfMissing(HKEY_CLASSES_ROOT, withBuffer), 0u) << withBuffer;
    }
    RegCloseKey(key);
}

// A call that lacks room for either part writes neither, so a caller never sees a name without its
// data or class.
TEST_F(Registry, AShortEnumerationBufferLeavesTheNameAsItWas) {
    HKEY key = create(HKEY_CURRENT_USER, "Short");
    ASSERT_EQ(set(key, "alpha", REG_BINARY, "12345"), ERROR_SUCCESS);
    HKEY sub = 0;
    ASSERT_EQ(RegCreateKeyExA(key, "alpha", 0, "MyClass", 0, KEY_READ, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);

    // "alpha" needs 6 bytes with its NUL, its data 5, its class "MyClass" 8.
    struct Case {
        const char* what;
        DWORD nameRoom;
        DWORD dataRoom; // 0xFFFF: no data buffer
        LONG result;
        DWORD nameSize; // after the call
        DWORD dataSize;
        Bytes name; // the buffer of 8 bytes after the call
        Bytes data;
    };
    const Bytes untouched(8, '#');
    // After a failure the name size is still the room passed in, while the data size is always the
    // 5 bytes there are. Only success changes the name size, to the length without the NUL: 6 goes
    // in and 5 comes out.
    const Case values[] = {
        {"short name", 5, 8, ERROR_MORE_DATA, 5, 5, untouched, untouched},
        {"short data", 6, 4, ERROR_MORE_DATA, 6, 5, untouched, untouched},
        {"both short", 1, 1, ERROR_MORE_DATA, 1, 5, untouched, untouched},
        {"no room at all", 0, 0, ERROR_MORE_DATA, 0, 5, untouched, untouched},
        {"short name, no data buffer", 5, 0xFFFF, ERROR_MORE_DATA, 5, 5, untouched, untouched},
        {"both fit", 6, 5, ERROR_SUCCESS, 5, 5, Bytes("alpha\0##", 8), "12345###"},
        {"name fits, no data buffer", 6, 0xFFFF, ERROR_SUCCESS, 5, 5, Bytes("alpha\0##", 8),
         untouched},
    };
    for (const Case& c : values) {
        Bytes name = untouched;
        Bytes data = untouched;
        DWORD nameSize = c.nameRoom;
        // Without a buffer the room passed is 0. That is not a lack of room: the call then only
        // tells the size and succeeds if the name fits.
        DWORD dataSize = c.dataRoom == 0xFFFF ? 0 : c.dataRoom;
        DWORD type = 0;
        auto* buffer = reinterpret_cast<std::uint8_t*>(data.data());
        EXPECT_EQ(RegEnumValueA(key, 0, name.data(), &nameSize, nullptr, &type,
                                c.dataRoom == 0xFFFF ? nullptr : buffer, &dataSize),
                  c.result)
            << c.what;
        EXPECT_EQ(nameSize, c.nameSize) << c.what;
        EXPECT_EQ(dataSize, c.dataSize) << c.what;
        // The type is told even when the call fails for lack of room.
        EXPECT_EQ(type, REG_BINARY) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(data, c.data) << c.what;
    }

    // The same for a subkey, with its class in place of data.
    const Case keys[] = {
        {"short name", 5, 8, ERROR_MORE_DATA, 5, 7, untouched, untouched},
        {"short class", 6, 7, ERROR_MORE_DATA, 6, 7, untouched, untouched},
        {"short name, no class buffer", 5, 0xFFFF, ERROR_MORE_DATA, 5, 7, untouched, untouched},
        {"both fit", 6, 8, ERROR_SUCCESS, 5, 7, Bytes("alpha\0##", 8), Bytes("MyClass\0", 8)},
        {"name fits, no class buffer", 6, 0xFFFF, ERROR_SUCCESS, 5, 7, Bytes("alpha\0##", 8),
         untouched},
    };
    // The class counts differently from data, as it needs its NUL: room for 7 fails and the size
    // told is 7 again, so a caller must add 1 to it before the next try.
    for (const Case& c : keys) {
        Bytes name = untouched;
        Bytes cls = untouched;
        DWORD nameSize = c.nameRoom;
        DWORD classSize = c.dataRoom == 0xFFFF ? 0 : c.dataRoom;
        EXPECT_EQ(RegEnumKeyExA(key, 0, name.data(), &nameSize, nullptr,
                                c.dataRoom == 0xFFFF ? nullptr : cls.data(), &classSize),
                  c.result)
            << c.what;
        EXPECT_EQ(nameSize, c.nameSize) << c.what;
        EXPECT_EQ(classSize, c.dataSize) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(cls, c.data) << c.what;
    }
    RegCloseKey(key);
}

TEST(RegistryPath, DefaultFollowsXdgDataHome) {
    // An empty path goes back to the default, which is worked out from the environment; the
    // changes below show in regHivePath without another switch.
    regUseHive("");
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may change or free the text that getenv pointed to. After that
    // the pointer is only compared with null.
    std::string keep = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(regHivePath(), "/somewhere/data/quelmora/hive.db");
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // ignored, as the convention says
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME counts as not set, so the path falls back to .local/share under
    // HOME.
    EXPECT_EQ(regHivePath(), "/home/player/.local/share/quelmora/hive.db");
    regUseHive("/tmp/elsewhere.db");
    // A path given by the program wins over both variables.
    EXPECT_EQ(regHivePath(), "/tmp/elsewhere.db");
    regUseHive("");
    ::setenv("HOME", home.c_str(), 1);
    // A variable that was not set before is removed and not set to empty, so later tests in the
    // same process see the environment as it was.
    if (saved)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
