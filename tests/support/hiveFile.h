#pragma once

// Writes into the hive file past the registry calls, for what those calls would not store but a
// hive may hold: text without its NUL left by an older hive or another program, names longer than
// the calls allow in a file edited by hand. Tests that include this link SQLite::SQLite3.
//
// The change is made through a connection of its own, as another process would make it; keys
// opened afterwards see it at once, so no key should be open meanwhile.

#include "runtime/registry/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

// Runs one SQL statement on the hive file with ?1, ?2... bound to the byte strings given, as blobs.
inline void editHiveFile(const std::string& sql, const std::vector<std::string>& blobs) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(regHivePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    for (std::size_t i = 0; i < blobs.size(); ++i)
        sqlite3_bind_blob(s, static_cast<int>(i + 1), blobs[i].data(),
                          static_cast<int>(blobs[i].size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1) << sql;
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Stores the value under root\path, creating the key, with exactly the type and bytes given.
inline void storeExactBytes(HKEY root, const std::string& path, const char* name, DWORD type,
                            const std::string& bytes) {
    // Written first as binary, which the calls keep byte for byte, under a mark that only this
    // value holds; then the mark gives way to the bytes and the type.
    const std::string mark = "storeExactBytes " + std::string(name);
    HKEY key = 0;
    ASSERT_EQ(
        RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    LONG set =
        RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const std::uint8_t*>(mark.data()),
                       static_cast<DWORD>(mark.size()));
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
    editHiveFile("UPDATE vals SET type = " + std::to_string(type) + ", data = ?2 WHERE data = ?1",
                 {mark, bytes});
}
