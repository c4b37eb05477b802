// The value store on a hive of its own.
#include "bench/support/benchHive.h"
#include "storage/modReg.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// readRegString on a warm hive: open the key, the two queries, close.
void BM_ReadRegString(benchmark::State& state) {
    BenchHive hive;
    writeRegString(gameRoot, gameKeyPath, "GameNam", "NoName");
    for (auto _ : state)
        benchmark::DoNotOptimize(readRegString(gameRoot, gameKeyPath, "GameNam"));
}
BENCHMARK(BM_ReadRegString);

// writeRegString of a value that exists: one transaction, synced to the disk.
void BM_WriteRegString(benchmark::State& state) {
    BenchHive hive;
    writeRegString(gameRoot, gameKeyPath, "GameLev", "1");
    int n = 0;
    for (auto _ : state)
        writeRegString(gameRoot, gameKeyPath, "GameLev", std::to_string(n++ % 3 + 1));
}
BENCHMARK(BM_WriteRegString)->Unit(benchmark::kMicrosecond);

} // namespace
