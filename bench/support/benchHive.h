#pragma once

// A hive of its own for a benchmark run, in a fresh temporary folder that goes at the end.

#include "runtime/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class BenchHive {
public:
    BenchHive() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quelmora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        regUseHive(folder_ + "/hive.db");
    }
    ~BenchHive() {
        regUseHive("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BenchHive(const BenchHive&) = delete;
    BenchHive& operator=(const BenchHive&) = delete;

private:
    std::string folder_;
};
