// The hive when things go wrong: files that are not hives, damaged files, read-only files and
// folders, a full or failing disk, another process holding the hive, two writers at once. The
// calls fail with an error code, nothing crashes and nothing stored is lost.

#include "runtime/registry/registry.h"
#include "tests/runtime/registry/hiveRecord.h"
#include "tests/support/childProcess.h"
#include "tests/support/failingDiskHive.h"
#include "tests/support/faultyDisk.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* gameKey = "Software\\Ferrowind\\Quelmora";

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

LONG setText(HKEY key, const char* name, const std::string& text) {
    return hiveRecord::setBytes(key, name, REG_SZ, text + '\0');
}

// Writes a value under the game's key, as one whole call sequence.
LONG store(const char* name, const std::string& text) {
    HKEY key = 0;
    LONG r = RegCreateKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr);
    if (r == ERROR_SUCCESS)
        r = setText(key, name, text);
    RegCloseKey(key);
    return r;
}

// The value's text under the game's key, or the error of the first call that failed.
LONG load(const char* name, std::string& text) {
    HKEY key = 0;
    LONG r = RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, KEY_READ, &key);
    if (r != ERROR_SUCCESS)
        return r;
    DWORD size = 0;
    r = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
    if (r == ERROR_SUCCESS) {
        std::string bytes(size, '\0');
        r = RegQueryValueExA(key, name, nullptr, nullptr,
                             reinterpret_cast<std::uint8_t*>(bytes.data()), &size);
        text = bytes.substr(0, size ? size - 1 : 0);
    }
    RegCloseKey(key);
    return r;
}

std::string loaded(const char* name) {
    std::string text;
    LONG r = load(name, text);
    return r == ERROR_SUCCESS ? text : "error " + std::to_string(r);
}

using HiveFaults = TempHive;

TEST_F(HiveFaults, AFileThatIsNoHiveIsRefusedAndLeftAsItIs) {
    std::string other = folder_.file("other.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES ('mine')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    // A hive that someone gave a trigger of their own.
    std::string trapped = folder_.file("trapped.db");
    regUseHive(trapped);
    ASSERT_EQ(store("GameLev", "1"), ERROR_SUCCESS);
    regUseHive(hivePath());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(trapped.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER t AFTER INSERT ON vals BEGIN DELETE FROM keys; END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    struct Case {
        const char* what;
        std::string path;
        std::string bytes; // written first unless empty
    };
    const Case cases[] = {
        {"text", folder_.file("text.db"), "GameLev=1\nGameCol=3\n"},
        {"zeros", folder_.file("zeros.db"), std::string(8192, '\0')},
        {"SQLite header, nothing else", folder_.file("header.db"),
         std::string("SQLite format 3\0", 16) + std::string(84, '\x01')},
        {"another program's database", other, ""},
        {"a hive with a trigger", trapped, ""},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty())
            writeFile(c.path, c.bytes);
        const std::string before = fileBytes(c.path);
        regUseHive(c.path);
        std::string text;
        EXPECT_EQ(load("GameLev", text), ERROR_BADDB) << c.what;
        EXPECT_EQ(store("GameLev", "2"), ERROR_BADDB) << c.what;
        {
            RegTransaction record;
            EXPECT_EQ(store("GameSaveA", "x"), ERROR_BADDB) << c.what;
            EXPECT_EQ(record.commit(), ERROR_BADDB) << c.what;
        }
        regUseHive(hivePath());
        EXPECT_TRUE(fileBytes(c.path) == before) << c.what << " was changed";
    }
}

TEST_F(HiveFaults, AnEmptyFileBecomesAHiveOnTheFirstWrite) {
    writeFile(hivePath(), "");
    EXPECT_EQ(loaded("GameLev"), "error 2");
    EXPECT_EQ(fileBytes(hivePath()).size(), 0u);
    EXPECT_EQ(store("GameLev", "3"), ERROR_SUCCESS);
    regUseHive(hivePath());
    EXPECT_EQ(loaded("GameLev"), "3");
}

TEST_F(HiveFaults, ADamagedHiveFailsWithoutCrashing) {
    // Enough keys and values for a few pages of each table and index.
    for (int k = 0; k < 40; ++k) {
        HKEY key = 0;
        std::string path = std::string(gameKey) + "\\Sub" + std::to_string(k);
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (int v = 0; v < 10; ++v)
            setText(key, ("Value" + std::to_string(v)).c_str(), std::string(60, 'a' + v));
        RegCloseKey(key);
    }
    regUseHive(hivePath());
    const std::string pristine = fileBytes(hivePath());
    ASSERT_GT(pristine.size(), 4096u * 4);

    const std::set<LONG> expected = {ERROR_SUCCESS,     ERROR_FILE_NOT_FOUND, ERROR_BADDB,
                                     ERROR_KEY_DELETED, ERROR_NO_MORE_ITEMS,  ERROR_MORE_DATA,
                                     ERROR_CANTREAD,    ERROR_CANTWRITE};
    std::string damaged = folder_.file("damaged.db");
    for (std::size_t page = 0; page < pristine.size() / 4096; ++page) {
        for (std::size_t offset : {0, 8, 100, 2000, 4090}) {
            std::string bytes = pristine;
            std::size_t at = page * 4096 + offset;
            if (page == 0 && offset == 0)
                at = 16; // the page size: the magic text itself is the other test's case
            for (std::size_t i = at; i < at + 6 && i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            writeFile(damaged, bytes);
            regUseHive(damaged);
            std::vector<LONG> results;
            HKEY key = 0;
            results.push_back(RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, KEY_ALL_ACCESS, &key));
            for (DWORD i = 0; key && i < 45; ++i) {
                char name[300];
                DWORD size = sizeof name;
                LONG r = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr);
                results.push_back(r);
                if (r != ERROR_SUCCESS)
                    break;
                HKEY sub = 0;
                results.push_back(RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, &sub));
                std::string text;
                results.push_back(load("Value3", text));
                std::uint8_t data[100];
                DWORD dataSize = sizeof data;
                results.push_back(
                    RegQueryValueExA(sub, "Value3", nullptr, nullptr, data, &dataSize));
                results.push_back(setText(sub, "Value3", "changed"));
                RegCloseKey(sub);
            }
            results.push_back(store("New", "value"));
            results.push_back(
                RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Ferrowind\\Quelmora\\Sub7"));
            RegCloseKey(key);
            regUseHive(hivePath());
            for (LONG r : results)
                EXPECT_TRUE(expected.count(r))
                    << "page " << page << " offset " << offset << ": " << r;
        }
    }
}

class FaultyDisk : public FailingDiskHive {};

TEST_F(FaultyDisk, AFullDiskKeepsWhatWasStored) {
    ASSERT_EQ(store("GameSaveA", "old A"), ERROR_SUCCESS);
    ASSERT_EQ(store("GameSaveB", "old B"), ERROR_SUCCESS);

    faultyDisk::failWrites(SQLITE_FULL);
    EXPECT_EQ(store("GameSaveA", "new A"), ERROR_DISK_FULL);
    {
        RegTransaction record;
        store("GameSaveA", "new A");
        store("GameSaveB", std::string(20000, 'b')); // more than fits in memory unwritten
        EXPECT_EQ(record.commit(), ERROR_DISK_FULL);
    }
    EXPECT_EQ(loaded("GameSaveA"), "old A");
    faultyDisk::failWrites(SQLITE_OK);
    EXPECT_EQ(loaded("GameSaveA"), "old A");
    regUseHive(hivePath());
    EXPECT_EQ(loaded("GameSaveA"), "old A");
    EXPECT_EQ(loaded("GameSaveB"), "old B");
    EXPECT_EQ(store("GameSaveA", "new A"), ERROR_SUCCESS);
    EXPECT_EQ(loaded("GameSaveA"), "new A");
}

TEST_F(FaultyDisk, FailingWritesAndReadsSayWhich) {
    faultyDisk::failWrites(SQLITE_FULL);
    EXPECT_EQ(store("GameLev", "1"), ERROR_DISK_FULL); // a new hive cannot be made
    faultyDisk::failWrites(SQLITE_IOERR_WRITE);
    EXPECT_EQ(store("GameLev", "1"), ERROR_CANTWRITE);
    faultyDisk::failWrites(SQLITE_OK);
    ASSERT_EQ(store("GameLev", "1"), ERROR_SUCCESS);

    regUseHive(hivePath());
    faultyDisk::failReads(SQLITE_IOERR_READ);
    // Opening the hive reads it first: a drive that cannot be read fails right there.
    const std::set<LONG> unreadable = {ERROR_CANTREAD, ERROR_CANTOPEN};
    std::string text;
    EXPECT_TRUE(unreadable.count(load("GameLev", text)));
    EXPECT_TRUE(unreadable.count(store("GameLev", "2")));
    faultyDisk::failReads(SQLITE_OK);
    EXPECT_EQ(loaded("GameLev"), "1");
}

// Runs the body in a child process without the power of root over permissions, so read-only
// files and folders are read-only also when the tests run as root. The body's failures fail the
// test.
void withoutRoot(const std::function<void(TempFolder&)>& body) {
    regUseHive("/nonexistent/none.db"); // nothing open that the child could inherit
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        }
        {
            TempFolder folder;
            body(folder);
            regUseHive("");
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(HiveFaultsWithoutRoot, AReadOnlyHiveIsReadAndNotWritten) {
    withoutRoot([](TempFolder& folder) {
        std::string path = folder.file("hive.db");
        regUseHive(path);
        ASSERT_EQ(store("GameLev", "2"), ERROR_SUCCESS);
        regUseHive(path);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_EQ(loaded("GameLev"), "2");
        EXPECT_EQ(store("GameLev", "3"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(store("Other", "3"), ERROR_ACCESS_DENIED);
        regUseHive(path);
        EXPECT_EQ(loaded("GameLev"), "2");
    });
}

TEST(HiveFaultsWithoutRoot, AHiveInAReadOnlyFolderIsNotWritten) {
    withoutRoot([](TempFolder& folder) {
        std::string path = folder.file("data/hive.db");
        regUseHive(path);
        ASSERT_EQ(store("GameLev", "2"), ERROR_SUCCESS);
        regUseHive(path);
        std::string data = folder.file("data");
        ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
        // Write-ahead logging needs its side files next to the hive: without them the hive can be
        // neither read nor written, and the game goes on with its defaults.
        std::string text;
        LONG read = load("GameLev", text);
        EXPECT_TRUE(read == ERROR_SUCCESS || read == ERROR_ACCESS_DENIED) << read;
        if (read == ERROR_SUCCESS) {
            EXPECT_EQ(text, "2");
        }
        LONG written = store("GameLev", "3");
        EXPECT_TRUE(written == ERROR_ACCESS_DENIED || written == ERROR_CANTOPEN) << written;
        regUseHive(path);
        ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
        EXPECT_EQ(loaded("GameLev"), "2");

        // No hive yet, and its folder cannot be made.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
        regUseHive(folder.file("new/hive.db"));
        EXPECT_EQ(store("GameLev", "1"), ERROR_ACCESS_DENIED);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    });
}

using HiveProcesses = TempHive;

TEST_F(HiveProcesses, AHiveLockedByAnotherProcessMakesWritesWaitThenFail) {
    ASSERT_EQ(store("GameLev", "1"), ERROR_SUCCESS);
    regUseHive(hivePath());
    {
        ChildProcess holder({HIVE_WRITER, hivePath(), "lock", "1500"});
        ASSERT_EQ(holder.readLine(std::chrono::seconds(20)), "locked");
        regSetBusyTimeout(50);
        EXPECT_EQ(store("GameLev", "2"), ERROR_BUSY);
        {
            RegTransaction record;
            EXPECT_EQ(store("GameLev", "2"), ERROR_BUSY);
            EXPECT_EQ(record.commit(), ERROR_BUSY);
        }
        EXPECT_EQ(loaded("GameLev"), "1"); // readers are not held up
        regSetBusyTimeout(5000);
        EXPECT_EQ(store("GameLev", "3"), ERROR_SUCCESS); // waits for the lock to go
        EXPECT_EQ(holder.wait(), 0);
    }
    regUseHive(hivePath()); // a holder of every lock must find no other connection open
    {
        ChildProcess holder({HIVE_WRITER, hivePath(), "lock", "1500", "readers"});
        ASSERT_EQ(holder.readLine(std::chrono::seconds(20)), "locked");
        regSetBusyTimeout(50);
        std::string text;
        EXPECT_EQ(load("GameLev", text), ERROR_BUSY);
        EXPECT_EQ(store("GameLev", "4"), ERROR_BUSY);
        EXPECT_EQ(holder.wait(), 0);
    }
    regSetBusyTimeout(regDefaultBusyTimeout);
    regUseHive(hivePath());
    EXPECT_EQ(loaded("GameLev"), "3");
}

std::string textThrough(HKEY key, const char* name) {
    std::string bytes(64, '\0');
    DWORD size = static_cast<DWORD>(bytes.size());
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<std::uint8_t*>(bytes.data()),
                         &size) != ERROR_SUCCESS)
        return "error";
    bytes.resize(size);
    return bytes;
}

TEST_F(HiveProcesses, AnotherProcessWriteShowsSoonThroughAnOpenKeyAndAtOnceAfterIt) {
    ASSERT_EQ(hiveRecord::writeRecord(1), ERROR_SUCCESS);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, hiveRecord::recordKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(textThrough(key, "V0"), hiveRecord::textOf(1));
    {
        ChildProcess other({HIVE_WRITER, hivePath(), "records", "1"});
        EXPECT_EQ(other.wait(), 0);
    }
    // Reads through open keys share one snapshot for a short while only.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(textThrough(key, "V0"), hiveRecord::textOf(2));
    RegCloseKey(key);
    {
        ChildProcess other({HIVE_WRITER, hivePath(), "records", "1"});
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_EQ(hiveRecord::storedRecord(), 3); // a key opened afterwards sees it at once
}

TEST_F(HiveProcesses, AKeyDeletedByAnotherProcessSaysSoThroughAHandleStillOpen) {
    ASSERT_EQ(store("GameLev", "1"), ERROR_SUCCESS);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    {
        ChildProcess other({HIVE_WRITER, hivePath(), "delete", gameKey});
        EXPECT_EQ(other.wait(), 0);
    }
    // Past the snapshot that reads through open keys share; writes look at the newest state anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    HKEY below = 0;
    EXPECT_EQ(RegOpenKeyExA(key, "Sub", 0, KEY_READ, &below), ERROR_KEY_DELETED);
    EXPECT_EQ(setText(key, "GameLev", "2"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(loaded("GameLev"), "error 2"); // the game's key is gone, not back
}

TEST_F(HiveProcesses, TwoProcessesWriteAtOnce) {
    // The other process writes without a pause, so it holds the lock most of the time and a
    // loaded machine can keep this one waiting for a long while: what counts here is that every
    // write of both lands, not how long one waits.
    regSetBusyTimeout(20000);
    ChildProcess other({HIVE_WRITER, hivePath(), "records", "150"});
    for (int i = 1; i <= 150; ++i)
        ASSERT_EQ(store(("Mine" + std::to_string(i % 10)).c_str(), std::to_string(i)),
                  ERROR_SUCCESS);
    EXPECT_EQ(other.wait(), 0);
    std::int64_t m = 0;
    EXPECT_EQ(hiveRecord::checkRecord(m), "");
    EXPECT_EQ(m, 150);
    for (int i = 141; i <= 150; ++i)
        EXPECT_EQ(loaded(("Mine" + std::to_string(i % 10)).c_str()), std::to_string(i));
    regSetBusyTimeout(regDefaultBusyTimeout);
}

} // namespace
