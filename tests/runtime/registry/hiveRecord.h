/*
 * Turns a number n into a full set of registry contents, writes them to the hive in use and checks
 * them on reading back. Everything stored follows from n, so a reader that knows only the number
 * in V0 can rebuild each expected byte and compare. Numbers start at 1, because 0 stands for
 * "nothing stored" in both the readers and the checker.
 */
#pragma once

// The record that the kill and two-process tests write and check: several values, a value of
// some kilobytes and a subtree that is deleted and made again, all in one transaction, so that a
// half-written record shows.

#include "runtime/registry/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace hiveRecord {

inline constexpr const char* recordKey = "Software\\Kill";
// Kept apart from recordKey: a lone write here must not create the record's key, which checkRecord
// reports when it has no V0.
inline constexpr const char* singleKey = "Software\\Single";

// Needs n >= 0. Both size and bytes vary with n: record 1 has 1037 bytes starting at 1, record 150
// has 6550 starting at 150, so a blob left from a neighbouring record does not match.
inline std::string blobOf(std::int64_t n) {
    std::string blob(1000 + static_cast<std::size_t>(n * 37 % 7000), '\0');
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>((n + static_cast<std::int64_t>(i)) & 0xFF);
    return blob;
}

// The closing NUL is part of the stored data, as REG_SZ expects: 12 gives three bytes.
inline std::string textOf(std::int64_t n) {
    return std::to_string(n) + '\0';
}

inline LONG setBytes(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

// The value's bytes; false when it cannot be read.
inline bool getBytes(HKEY root, const std::string& path, const char* name, std::string& bytes) {
    HKEY key = 0;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        bytes.assign(size, '\0');
        ok =
            RegQueryValueExA(key, name, nullptr, nullptr,
                             reinterpret_cast<std::uint8_t*>(bytes.data()), &size) == ERROR_SUCCESS;
        // The second query sets size to what it delivered, which may be less than first announced
        // if another process wrote in between.
        bytes.resize(size);
    }
    RegCloseKey(key);
    return ok;
}

// Stops at the closing NUL and gives 0 when there are no leading digits.
inline std::int64_t numberIn(const std::string& bytes) {
    return std::strtoll(bytes.c_str(), nullptr, 10);
}

// The number of the record in the hive, 0 when there is none.
inline std::int64_t storedRecord() {
    std::string bytes;
    return getBytes(HKEY_LOCAL_MACHINE, recordKey, "V0", bytes) ? numberIn(bytes) : 0;
}

inline LONG writeSingle(std::int64_t n) {
    HKEY key = 0;
    LONG r = RegCreateKeyExA(HKEY_LOCAL_MACHINE, singleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr);
    if (r == ERROR_SUCCESS)
        r = setBytes(key, "S", REG_SZ, textOf(n));
    RegCloseKey(key);
    return r;
}

// Results of the single calls are dropped, since an error inside the transaction comes out of
// commit().
inline LONG writeRecord(std::int64_t n) {
    RegTransaction record;
    HKEY key = 0;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, recordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    for (int i = 0; i < 10; ++i)
        setBytes(key, ("V" + std::to_string(i)).c_str(), REG_SZ, textOf(n));
    setBytes(key, "Blob", REG_BINARY, blobOf(n));
    // Must precede the new Leaf, or it would delete that too. Without it the last record's number
    // would stay as a second child. For the first record there is no Tree, and that does no harm.
    RegDeleteTreeA(key, "Tree");
    HKEY leaf = 0;
    RegCreateKeyExA(key, ("Tree\\" + std::to_string(n) + "\\Leaf").c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &leaf, nullptr);
    setBytes(leaf, "N", REG_SZ, textOf(n));
    RegCloseKey(leaf);
    RegCloseKey(key);
    return record.commit();
}

// Empty when the hive holds record m whole (or no record at all, m = 0); else what is wrong.
inline std::string checkRecord(std::int64_t& m) {
    m = storedRecord();
    if (m == 0) {
        HKEY key = 0;
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, recordKey, 0, KEY_READ, &key) == ERROR_SUCCESS
                   ? (RegCloseKey(key), "a record key without V0")
                   : "";
    }
    std::string bytes;
    // V0 is compared again because storedRecord only parsed its digits. If V0 says 3 and V7 still
    // 2, the result is "V7 is not 3".
    for (int i = 0; i < 10; ++i) {
        std::string name = "V" + std::to_string(i);
        if (!getBytes(HKEY_LOCAL_MACHINE, recordKey, name.c_str(), bytes) || bytes != textOf(m))
            return name + " is not " + std::to_string(m);
    }
    if (!getBytes(HKEY_LOCAL_MACHINE, recordKey, "Blob", bytes) || bytes != blobOf(m))
        return "Blob is not that of " + std::to_string(m);
    HKEY tree = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(recordKey) + "\\Tree").c_str(), 0, KEY_READ,
                      &tree) != ERROR_SUCCESS)
        return "no Tree";
    std::vector<std::string> children;
    for (DWORD i = 0;; ++i) {
        char name[64];
        // Reset on each turn: the call takes the buffer's size and replaces it with the name's
        // length.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(tree, i, name, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name, size);
    }
    RegCloseKey(tree);
    if (children != std::vector<std::string>{std::to_string(m)})
        return "Tree does not hold exactly " + std::to_string(m);
    if (!getBytes(HKEY_LOCAL_MACHINE,
                  std::string(recordKey) + "\\Tree\\" + std::to_string(m) + "\\Leaf", "N", bytes) ||
        bytes != textOf(m))
        return "Leaf is not " + std::to_string(m);
    return "";
}

inline std::int64_t storedSingle() {
    std::string bytes;
    return getBytes(HKEY_LOCAL_MACHINE, singleKey, "S", bytes) ? numberIn(bytes) : 0;
}

} // namespace hiveRecord
