// Opening the hive for a program that must run whatever state its file is in: a file that is no
// hive is moved aside byte for byte and a new one made; a file that cannot be used leaves the run
// on a hive in memory, and a copy of the file goes back to it once it can be written, never
// writing into it what the run decided on values the file does not hold.

#include "tests/support/childProcess.h"
#include "tests/support/failingDiskHive.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

const char* const gameKey = "Software\\Ferrowind\\Quelmora";

LONG store(const char* name, const std::string& text) {
    HKEY key = 0;
    LONG r = RegCreateKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr);
    if (r == ERROR_SUCCESS)
        r = RegSetValueExA(key, name, 0, REG_SZ,
                           reinterpret_cast<const std::uint8_t*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return r;
}

std::string loaded(const char* name) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<none>";
    char buffer[256] = {};
    DWORD size = sizeof buffer - 1;
    LONG r = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<std::uint8_t*>(buffer),
                              &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(buffer) : "<none>";
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// What the file holds as another process reads it, past any fault of the test's disk: the value,
// or "<none>".
std::string inFile(const std::string& hive, const char* name) {
    sqlite3* db = nullptr;
    std::string text = "<none>";
    if (sqlite3_open_v2(hive.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM vals WHERE name = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return text;
}

// Another program's database at `file`, in the journal mode given; in WAL mode as a program left
// it that was killed before its last checkpoint: a log beside it holding its last row.
void makeOtherProgramsDatabase(const std::string& file, const char* journalMode) {
    const std::string made = file + ".making";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(made.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("PRAGMA journal_mode=") + journalMode +
                            "; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes(text);"
                            " INSERT INTO notes VALUES ('mine');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::filesystem::copy_file(made, file);
    if (std::filesystem::exists(made + "-wal"))
        std::filesystem::copy_file(made + "-wal", file + "-wal");
    sqlite3_close(db);
    std::filesystem::remove(made);
}

using HiveForRun = FailingDiskHive;

} // namespace

TEST_F(HiveForRun, AFileThatIsNoHiveIsMovedAsideWholeAndANewHiveMade) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    std::mt19937 random(20);
    const Case cases[] = {
        {"random bytes",
         [&](const std::string& file) {
             std::string bytes(10000, '\0');
             for (char& b : bytes)
                 b = static_cast<char>(random());
             writeBytes(file, bytes);
         }},
        {"another program's database",
         [](const std::string& file) { makeOtherProgramsDatabase(file, "DELETE"); }},
        {"another program's database with its log beside it",
         [](const std::string& file) { makeOtherProgramsDatabase(file, "WAL"); }},
        // A hive whose value index no longer matches its rows (a finding of the fuzzer): it
        // opens without an error, and a lookup finds another value's row.
        {"a hive damaged inside",
         [](const std::string& file) { std::filesystem::copy_file(DAMAGED_HIVE, file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.file("hive.db");
        c.make(file);
        const std::string bytes = bytesOf(file);
        const bool withLog = std::filesystem::exists(file + "-wal");
        const std::string log = withLog ? bytesOf(file + "-wal") : "";
        regUseHive(file);

        const RegHiveOpening opened = regOpenHiveForRun();
        EXPECT_EQ(opened.outcome, RegHiveOpening::Outcome::MovedAside);
        EXPECT_EQ(opened.path, file);
        ASSERT_EQ(opened.movedTo.rfind(file + ".damaged-", 0), 0u) << opened.movedTo;
        EXPECT_EQ(bytesOf(opened.movedTo), bytes) << "the file that was no hive was changed";
        if (withLog) {
            EXPECT_EQ(bytesOf(opened.movedTo + "-wal"), log) << "its log was not moved with it";
        }
        EXPECT_FALSE(std::filesystem::exists(file + "-wal") && !std::filesystem::exists(file));

        EXPECT_EQ(store("HiRes0", "120"), ERROR_SUCCESS);
        EXPECT_EQ(inFile(file, "HiRes0"), "120") << "the new hive does not keep what is written";
        regUseHive(hivePath());
    }
}

TEST_F(HiveForRun, AHiveLockedAgainstReadersLeavesTheRunInMemoryAndTheFileAsItWas) {
    ASSERT_EQ(store("HiRes0", "120"), ERROR_SUCCESS);
    regUseHive(hivePath());
    ChildProcess holder({HIVE_WRITER, hivePath(), "lock", "1500", "readers"});
    ASSERT_EQ(holder.readLine(std::chrono::seconds(20)), "locked");
    regSetBusyTimeout(100);

    const RegHiveOpening opened = regOpenHiveForRun();
    EXPECT_EQ(opened.outcome, RegHiveOpening::Outcome::InMemory);
    EXPECT_FALSE(opened.copied) << "a file changed under a lock was copied";
    EXPECT_EQ(opened.cause, "another program holds it locked");
    EXPECT_EQ(loaded("HiRes0"), "<none>"); // the run starts on the defaults
    EXPECT_EQ(store("HiRes0", "0"), ERROR_SUCCESS);
    EXPECT_EQ(store("GameCol", "5"), ERROR_SUCCESS);
    EXPECT_EQ(loaded("GameCol"), "5");

    EXPECT_EQ(holder.wait(), 0);
    // The lock is gone, but the run wrote its default best score on a value it could not read:
    // that stays in memory, and the stored score stays.
    EXPECT_EQ(store("GameLev", "2"), ERROR_SUCCESS);
    EXPECT_EQ(loaded("GameLev"), "2");
    EXPECT_EQ(inFile(hivePath(), "HiRes0"), "120");
    EXPECT_EQ(inFile(hivePath(), "GameLev"), "<none>");
    regSetBusyTimeout(regDefaultBusyTimeout);
}

TEST_F(HiveForRun, AHiveThatCannotBeReadLeavesTheRunInMemoryOnTheDefaults) {
    ASSERT_EQ(store("HiRes0", "120"), ERROR_SUCCESS);
    regUseHive(hivePath());
    faultyDisk::failReads(SQLITE_IOERR_READ);
    const RegHiveOpening opened = regOpenHiveForRun();
    faultyDisk::failReads(SQLITE_OK);
    EXPECT_EQ(opened.outcome, RegHiveOpening::Outcome::InMemory);
    EXPECT_FALSE(opened.copied);
    EXPECT_FALSE(opened.cause.empty());
    EXPECT_EQ(loaded("HiRes0"), "<none>");
    EXPECT_EQ(store("HiRes0", "0"), ERROR_SUCCESS);
    EXPECT_EQ(loaded("HiRes0"), "0");
    EXPECT_EQ(inFile(hivePath(), "HiRes0"), "120") << "a default replaced a stored score";
}

// The disk is full: the log's shared index cannot be given its size, so the file cannot be opened
// for use; it is read as it lies into memory.
TEST_F(HiveForRun, AFullDiskAtStartKeepsTheStoredValuesAndAWriteLandsOnceThereIsSpace) {
    ASSERT_EQ(store("HiRes0", "120"), ERROR_SUCCESS);
    ASSERT_EQ(store("GameLev", "3"), ERROR_SUCCESS);
    regUseHive(hivePath());
    faultyDisk::failSharedIndex(SQLITE_IOERR_SHMSIZE);
    const RegHiveOpening opened = regOpenHiveForRun();
    EXPECT_EQ(opened.outcome, RegHiveOpening::Outcome::InMemory);
    EXPECT_TRUE(opened.copied);
    EXPECT_EQ(loaded("HiRes0"), "120");
    EXPECT_EQ(store("GameCol", "4"), ERROR_SUCCESS) << "a write failed while the disk was full";
    EXPECT_EQ(loaded("GameCol"), "4");
    EXPECT_EQ(inFile(hivePath(), "GameCol"), "<none>");
    faultyDisk::failSharedIndex(SQLITE_OK);
    // The run has written into memory what the file lacks: it stays there, rather than going
    // back and losing it.
    EXPECT_EQ(store("GameNam", "Ира"), ERROR_SUCCESS);
    EXPECT_EQ(inFile(hivePath(), "GameNam"), "<none>");
    EXPECT_EQ(loaded("GameCol"), "4");

    // A run that only read while the disk was full goes back to the file at its next write.
    regUseHive(hivePath());
    faultyDisk::failSharedIndex(SQLITE_IOERR_SHMSIZE);
    ASSERT_EQ(regOpenHiveForRun().outcome, RegHiveOpening::Outcome::InMemory);
    EXPECT_EQ(loaded("GameLev"), "3");
    EXPECT_EQ(store("GameLev", "1"), ERROR_SUCCESS);
    EXPECT_EQ(inFile(hivePath(), "GameLev"), "3") << "written while the disk was full";
    faultyDisk::failSharedIndex(SQLITE_OK);
    regUseHive(hivePath());
    faultyDisk::failSharedIndex(SQLITE_IOERR_SHMSIZE);
    ASSERT_EQ(regOpenHiveForRun().outcome, RegHiveOpening::Outcome::InMemory);
    EXPECT_EQ(loaded("GameLev"), "3");
    faultyDisk::failSharedIndex(SQLITE_OK);
    EXPECT_EQ(store("GameLev", "2"), ERROR_SUCCESS);
    EXPECT_EQ(inFile(hivePath(), "GameLev"), "2") << "the write did not land once there was space";
    EXPECT_EQ(inFile(hivePath(), "HiRes0"), "120");
    EXPECT_EQ(loaded("HiRes0"), "120");
}

TEST_F(HiveForRun, AUsableHiveIsOpenedAsItIs) {
    const RegHiveOpening fresh = regOpenHiveForRun();
    EXPECT_EQ(fresh.outcome, RegHiveOpening::Outcome::Opened);
    EXPECT_TRUE(std::filesystem::exists(hivePath()));
    ASSERT_EQ(store("HiRes0", "120"), ERROR_SUCCESS);
    const RegHiveOpening again = regOpenHiveForRun();
    EXPECT_EQ(again.outcome, RegHiveOpening::Outcome::Opened);
    EXPECT_TRUE(again.movedTo.empty());
    EXPECT_EQ(loaded("HiRes0"), "120");
}
