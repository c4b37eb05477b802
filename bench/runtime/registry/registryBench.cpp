#include "bench/support/benchHive.h"
#include "runtime/registry/registry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* gameKey = "Software\\Ferrowind\\Quelmora";

HKEY createGameKey() {
    HKEY key = 0;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

LONG setText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Opening the game's key, three levels down, and closing it.
void BM_OpenAndCloseKey(benchmark::State& state) {
    BenchHive hive;
    RegCloseKey(createGameKey());
    for (auto _ : state) {
        HKEY key = 0;
        benchmark::DoNotOptimize(RegOpenKeyExA(HKEY_LOCAL_MACHINE, gameKey, 0, 0x19, &key));
        RegCloseKey(key);
    }
}
BENCHMARK(BM_OpenAndCloseKey);

// One value of an open key, size first and then the bytes, as readRegString asks.
void BM_QueryValue(benchmark::State& state) {
    BenchHive hive;
    HKEY key = createGameKey();
    setText(key, "GameNam", "NoName");
    std::uint8_t buffer[16];
    for (auto _ : state) {
        DWORD type = 0;
        DWORD size = 0;
        RegQueryValueExA(key, "GameNam", nullptr, &type, nullptr, &size);
        benchmark::DoNotOptimize(RegQueryValueExA(key, "GameNam", nullptr, &type, buffer, &size));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_QueryValue);

// One value written on its own: one transaction, synced to the disk.
void BM_SetValue(benchmark::State& state) {
    BenchHive hive;
    HKEY key = createGameKey();
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(setText(key, "Score00", std::to_string(n++)));
    RegCloseKey(key);
}
BENCHMARK(BM_SetValue)->Unit(benchmark::kMicrosecond);

// Ten values written in one transaction.
void BM_TenValuesInOneTransaction(benchmark::State& state) {
    BenchHive hive;
    HKEY key = createGameKey();
    int n = 0;
    for (auto _ : state) {
        RegTransaction record;
        for (int i = 0; i < 10; ++i)
            setText(key, ("Score0" + std::to_string(i)).c_str(), std::to_string(n++));
        benchmark::DoNotOptimize(record.commit());
    }
    RegCloseKey(key);
}
BENCHMARK(BM_TenValuesInOneTransaction)->Unit(benchmark::kMicrosecond);

} // namespace
