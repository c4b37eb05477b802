#pragma once

// The hive file behind the registry calls: one SQLite connection per process, opened on first use
// and kept open, its prepared statements, and the transaction that a RegTransaction scope holds.
// Internal to runtime/registry.

#include "runtime/registry/registry.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hive {

// Key ids of the three roots; every hive holds them from its creation on.
inline constexpr std::int64_t classesRootId = 1;
inline constexpr std::int64_t currentUserId = 2;
inline constexpr std::int64_t localMachineId = 3;

// The platform's result code for an SQLite result; `writing` picks between the read and the write
// flavour of an I/O error.
LONG resultOf(int sqliteResult, bool writing);

// A prepared statement taken from the connection's cache, reset and unbound when it goes.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : s_(statement) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void bindBlob(int index, const void* data, std::size_t size);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step();
    std::int64_t integer(int column);
    std::string_view text(int column);
    std::string_view blob(int column);

private:
    sqlite3_stmt* s_;
};

class Connection {
public:
    ~Connection();

    // Opens the hive when it is not open yet. For reading, a hive that does not exist yet is
    // ERROR_FILE_NOT_FOUND and nothing is created; for writing, the file and its folders are made.
    LONG open(bool forWriting);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    void setPath(const std::string& path);
    std::string path() const;
    void setBusyTimeout(int milliseconds);

    // The cached statement for a fixed SQL text; null (with *result set) when it cannot be made.
    sqlite3_stmt* prepare(const char* sql, LONG* result);
    // Runs SQL without results; the SQLite result.
    int exec(const char* sql);
    std::int64_t lastInsertId() const;
    bool inTransaction() const;

    // The open RegTransaction scopes: depth 0 means every call lands on its own.
    int depth = 0;
    // The first failure inside the open transaction; once set, the transaction can only be undone.
    LONG transactionError = ERROR_SUCCESS;
    // Counts hive switches, so a scope opened on an earlier hive does not touch the current one.
    std::uint64_t generation = 0;

private:
    LONG openFile(bool create);
    LONG checkSchema(bool forWriting);
    void setModes();

    std::string path_;
    sqlite3* db_ = nullptr;
    int busyTimeout_ = regDefaultBusyTimeout;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

} // namespace hive
