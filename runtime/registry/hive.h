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
    // A file that is not a hive (damaged, or another program's database) is ERROR_BADDB, and
    // nothing of it is written: it is looked at through a read-only connection first.
    LONG open(bool forWriting);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    void setPath(const std::string& path);
    std::string path() const;
    void setBusyTimeout(int milliseconds);

    // The system's error number behind the last failure to open the file (0 when none is known).
    int lastErrno() const { return lastErrno_; }

    // A hive in memory in place of the file, for the rest of the run: a copy of the file's keys
    // and values where `copyFile` and the file can still be read, else an empty hive. `copied`
    // tells which.
    LONG openInMemory(bool copyFile, bool& copied);
    bool inMemory() const { return inMemory_; }
    // Whether the file is open but may only be read.
    bool readOnly() const;
    // Whether SQLite's integrity check, reading the file without changing it, finds it damaged
    // inside: an index that no longer matches its rows opens and reads without an error, yet a
    // lookup through it finds another value's row. A file that cannot be read that way (locked,
    // no database at all) is not known to be damaged: opening it meets that itself.
    bool fileDamagedInside() const;
    // A write landed in the hive in memory: the file now lacks something of this run.
    void noteWrittenInMemory() {
        if (inMemory_)
            diverged_ = true;
    }
    // From a copy that still holds exactly what the file held, goes back to the file when it can
    // be opened for writing now (without waiting for another process's lock). Nothing of this run
    // is lost by it, so it is tried before every write made with no key open.
    void backToFileWhenWritable();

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

    // The kind of file at the hive's path, seen through a read-only connection: ERROR_SUCCESS for a
    // hive or an empty file, ERROR_BADDB for anything else that SQLite reads, or why it cannot
    // be read.
    LONG lookAtFile(const std::string& file);
    void finalizeStatements();

    std::string path_;
    sqlite3* db_ = nullptr;
    int lastErrno_ = 0;
    bool inMemory_ = false;
    bool copyOfFile_ = false; // the hive in memory began as a copy of the file
    bool diverged_ = false;   // and something was written into it since
    int busyTimeout_ = regDefaultBusyTimeout;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

} // namespace hive
