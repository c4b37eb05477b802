// A writer killed at any moment leaves a sound hive: every write it was told had landed is there,
// every record is whole (the old one or the new one), and the file passes SQLite's integrity
// check. 200 rounds by default; QUELMORA_KILL_ROUNDS asks for more, QUELMORA_KILL_SEED repeats a
// run.

#include "tests/runtime/registry/hiveRecord.h"
#include "tests/support/childProcess.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

using KillTest = TempHive;

TEST_F(KillTest, AKilledWriterLeavesEveryAcknowledgedWriteAndWholeRecords) {
    const long rounds = envNumber("QUELMORA_KILL_ROUNDS", 200);
    const unsigned seed =
        static_cast<unsigned>(envNumber("QUELMORA_KILL_SEED", std::random_device{}()));
    std::mt19937 random(seed);
    std::printf("kill test: %ld rounds, seed %u\n", rounds, seed);

    // The first round tells how long the writer takes to start on this machine and build, so the
    // kills spread over start-up (opening a hive a killed writer left) and writing alike.
    auto started = std::chrono::steady_clock::now();
    std::chrono::milliseconds window{40};
    {
        ChildProcess writer({HIVE_WRITER, hivePath(), "records", "1"});
        ASSERT_EQ(writer.readLine(std::chrono::seconds(20)), "s 1");
        window += std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        ASSERT_EQ(writer.readLine(std::chrono::seconds(20)), "r 1");
        ASSERT_EQ(writer.wait(), 0);
    }

    std::int64_t recordAck = 1;
    std::int64_t singleAck = 1;
    long inFlightLanded = 0;
    long killedBeforeWriting = 0;
    auto begin = std::chrono::steady_clock::now();
    for (long round = 0; round < rounds; ++round) {
        const std::int64_t recordBefore = recordAck;
        const std::int64_t singleBefore = singleAck;
        {
            ChildProcess writer({HIVE_WRITER, hivePath(), "records"});
            std::uniform_int_distribution<long> delay(0, window.count() * 1000);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            writer.kill();
            writer.wait();
            for (const std::string& line : writer.restOfOutput()) {
                std::int64_t n = std::atoll(line.c_str() + 2);
                (line[0] == 'r' ? recordAck : singleAck) = n;
            }
        }
        ASSERT_EQ(integrityOf(hivePath()), "ok") << "round " << round;
        regUseHive(hivePath());
        std::int64_t m = 0;
        std::string fault = hiveRecord::checkRecord(m);
        ASSERT_EQ(fault, "") << "round " << round;
        ASSERT_GE(m, recordAck) << "an acknowledged record was lost in round " << round;
        ASSERT_LE(m, recordAck + 1) << "round " << round;
        std::int64_t s = hiveRecord::storedSingle();
        ASSERT_GE(s, singleAck) << "an acknowledged write was lost in round " << round;
        ASSERT_TRUE(s == m || s == m + 1) << "single " << s << ", record " << m;
        inFlightLanded += m > recordAck;
        killedBeforeWriting += m == recordBefore && s == singleBefore;
        recordAck = m;
        singleAck = s;
        regUseHive(hivePath()); // closed again before the next writer starts
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("kill test: %ld rounds in %.1f s, %lld records written, kill window %lld ms, "
                "%ld rounds where nothing landed, %ld in-flight records landed unacknowledged\n",
                rounds, seconds, static_cast<long long>(recordAck),
                static_cast<long long>(window.count()), killedBeforeWriting, inFlightLanded);
}

} // namespace
