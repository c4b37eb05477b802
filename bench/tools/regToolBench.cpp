// quelmora-reg over the deepest tree the hive allows: one chain of keys maxKeyDepth levels deep,
// a value on each, listed with `query /s` and written out with `export`. Each key is opened from
// its parent, so the time grows with the keys and the text printed, not with the square of the
// depth. The names are short ("k") or as long as a key name may be (255 bytes), when the printed
// paths themselves are what grows: each block names its key by its whole path.
#include "bench/support/benchHive.h"

#include "tools/reg/regTool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// HKCU\n\n\...\n, maxKeyDepth names deep, with a value on every key, made in one transaction.
void makeDeepTree(const std::string& name) {
    RegTransaction tree;
    HKEY key = HKEY_CURRENT_USER;
    for (DWORD level = 1; level <= maxKeyDepth; ++level) {
        HKEY child = 0;
        if (RegCreateKeyExA(key, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &child, nullptr) != ERROR_SUCCESS)
            std::abort();
        const std::string text = std::to_string(level);
        RegSetValueExA(child, "Level", 0, REG_SZ,
                       reinterpret_cast<const std::uint8_t*>(text.data()),
                       static_cast<DWORD>(text.size() + 1));
        if (key != HKEY_CURRENT_USER)
            RegCloseKey(key);
        key = child;
    }
    RegCloseKey(key);
    if (tree.commit() != ERROR_SUCCESS)
        std::abort();
}

void runTool(benchmark::State& state, const std::vector<std::string>& args) {
    std::istringstream in;
    std::size_t printed = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (runRegTool(args, in, out, err) != 0)
            state.SkipWithError(err.str().c_str());
        printed = out.str().size();
    }
    state.counters["printed bytes"] = static_cast<double>(printed);
}

std::string nameOfLength(benchmark::State& state) {
    return std::string(static_cast<std::size_t>(state.range(0)), 'k');
}

void BM_QueryDeepestTree(benchmark::State& state) {
    BenchHive hive;
    makeDeepTree(nameOfLength(state));
    runTool(state, {"query", "HKCU\\" + nameOfLength(state), "/s"});
}
BENCHMARK(BM_QueryDeepestTree)->Arg(1)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_ExportDeepestTree(benchmark::State& state) {
    BenchHive hive;
    makeDeepTree(nameOfLength(state));
    std::string file =
        (std::filesystem::temp_directory_path() / "quelmora-bench-export-XXXXXX").string();
    const int fd = ::mkstemp(file.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    runTool(state, {"export", "HKCU\\" + nameOfLength(state), file, "/y"});
    std::remove(file.c_str());
}
BENCHMARK(BM_ExportDeepestTree)->Arg(1)->Arg(255)->Unit(benchmark::kMillisecond);

} // namespace
