// The game's records in the hive: the high-score tables and the saved game.
#include "bench/support/benchHive.h"
#include "game/gameState.h"
#include "game/highScores.h"
#include "game/rules.h"
#include "game/savedGame.h"
#include "storage/modReg.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// The game whose records are written and read.
GameState played;

// The 90 reads the menu makes to draw the three tables, on full tables.
void BM_MenuReadsNinetyValues(benchmark::State& state) {
    BenchHive hive;
    for (int level = 0; level <= 2; ++level)
        for (int rank = 9; rank >= 0; --rank) {
            played.levelIndex = level;
            played.score = 1000 - rank * 100;
            played.playerName = "Иван Петров";
            recordHighScore(played, std::chrono::system_clock::now());
        }
    for (auto _ : state)
        for (int level = 0; level <= 2; ++level)
            for (int rank = 0; rank <= 9; ++rank)
                for (const char* field : {"Score", "Name", "Date"})
                    benchmark::DoNotOptimize(readRegString(gameRoot, gameKeyPath,
                                                           highScoreValueName(field, level, rank)));
}
BENCHMARK(BM_MenuReadsNinetyValues)->Unit(benchmark::kMicrosecond);

// A new best on a full table: every entry moves down, in one transaction.
void BM_RecordHighScoreOnAFullTable(benchmark::State& state) {
    BenchHive hive;
    played.levelIndex = 1;
    played.playerName = "Иван";
    for (int rank = 9; rank >= 0; --rank) {
        played.score = 1000 - rank * 100;
        recordHighScore(played, std::chrono::system_clock::now());
    }
    played.score = 1000;
    for (auto _ : state) {
        ++played.score;
        recordHighScore(played, std::chrono::system_clock::now());
    }
}
BENCHMARK(BM_RecordHighScoreOnAFullTable)->Unit(benchmark::kMicrosecond);

void dealLevelTwo() {
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    played.levelIndex = 2;
    played.colorCount = 6;
    played.boardCols = levelTable[2].boardCols;
    played.boardRows = levelTable[2].boardRows;
    played.board = dealBoard(played.boardCols, played.boardRows, played.colorCount,
                             [&] { return unit(engine); });
    played.score = 1234;
    played.bricksLeft = 805;
    played.playerName = "Иван";
}

// Saving a level-2 game (805 cells) and reading it back, through the hive.
void BM_SaveAndLoadLevelTwoGame(benchmark::State& state) {
    BenchHive hive;
    dealLevelTwo();
    for (auto _ : state) {
        writeSavedGame(played);
        readSavedGame(played);
    }
}
BENCHMARK(BM_SaveAndLoadLevelTwoGame)->Unit(benchmark::kMicrosecond);

// The record's texts alone: building both and applying them back, without the hive.
void BM_BuildAndApplyLevelTwoRecord(benchmark::State& state) {
    dealLevelTwo();
    for (auto _ : state) {
        std::string header = buildGameSaveA(played);
        std::string cells = buildGameSaveB(played);
        applyGameSaveA(played, header);
        applyGameSaveB(played, cells);
    }
}
BENCHMARK(BM_BuildAndApplyLevelTwoRecord)->Unit(benchmark::kMicrosecond);

} // namespace
