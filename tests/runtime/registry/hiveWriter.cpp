// A second process on a hive, for the tests that need one.
//
//   hiveWriter HIVE records [COUNT]   writes records until killed (or COUNT of them), and says
//                                     "s N" after each single write and "r N" after each record
//                                     has landed, on standard output
//   hiveWriter HIVE lock MS [readers] holds the hive's write lock (with "readers", every lock)
//                                     for MS milliseconds, saying "locked" once it has it
//   hiveWriter HIVE delete PATH       deletes HKEY_LOCAL_MACHINE\PATH with everything below it
//
// A record N is written in one transaction: values V0 to V9 all "N", a value Blob whose size and
// bytes follow from N, and the subtree Tree\N\Leaf (the previous Tree deleted) with N = "N". Before
// it, outside any transaction, Single\S becomes "N". See tests/runtime/registry/hiveRecord.h.

#include "runtime/registry/registry.h"
#include "tests/runtime/registry/hiveRecord.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void say(const std::string& line) {
    std::string text = line + "\n";
    // Unbuffered: what has been said has been said, even if we are killed right after.
    if (::write(1, text.data(), text.size()) < 0)
        std::_Exit(3);
}

int writeRecords(long count) {
    std::int64_t n = hiveRecord::storedRecord() + 1;
    for (long done = 0; count == 0 || done < count; ++done, ++n) {
        if (hiveRecord::writeSingle(n) == ERROR_SUCCESS)
            say("s " + std::to_string(n));
        if (hiveRecord::writeRecord(n) == ERROR_SUCCESS)
            say("r " + std::to_string(n));
        else
            --n; // busy or failed: the same record again
    }
    return 0;
}

int holdLock(const char* path, int milliseconds, bool readers) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    const char* sql = readers ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                "UPDATE keys SET name = name WHERE id = 1"
                              : "BEGIN IMMEDIATE";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;
    say("locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    regUseHive(argv[1]);
    if (std::strcmp(argv[2], "records") == 0)
        return writeRecords(argc > 3 ? std::atol(argv[3]) : 0);
    if (std::strcmp(argv[2], "lock") == 0 && argc > 3)
        return holdLock(argv[1], std::atoi(argv[3]),
                        argc > 4 && std::strcmp(argv[4], "readers") == 0);
    if (std::strcmp(argv[2], "delete") == 0 && argc > 3)
        return RegDeleteTreeA(HKEY_LOCAL_MACHINE, argv[3]) == ERROR_SUCCESS ? 0 : 1;
    return 2;
}
