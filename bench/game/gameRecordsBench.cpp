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

// The 90 reads the menu makes to draw the three tables, on full tables.
void BM_MenuReadsNinetyValues(benchmark::State& state) {
    BenchHive hive;
    for (int level = 0; level <= 2; ++level)
        for (int rank = 9; rank >= 0; --rank) {
            levelIndex = level;
            score = 1000 - rank * 100;
            playerName = "Иван Петров";
            recordHighScore();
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
    levelIndex = 1;
    playerName = "Иван";
    for (int rank = 9; rank >= 0; --rank) {
        score = 1000 - rank * 100;
        recordHighScore();
    }
    score = 1000;
    for (auto _ : state) {
        ++score;
        recordHighScore();
    }
}
BENCHMARK(BM_RecordHighScoreOnAFullTable)->Unit(benchmark::kMicrosecond);

void dealLevelTwo() {
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    levelIndex = 2;
    colorCount = 6;
    boardCols = levelTable[2].boardCols;
    boardRows = levelTable[2].boardRows;
    board = dealBoard(boardCols, boardRows, colorCount, [&] { return unit(engine); });
    score = 1234;
    bricksLeft = 805;
    playerName = "Иван";
}

// Saving a level-2 game (805 cells) and reading it back, through the hive.
void BM_SaveAndLoadLevelTwoGame(benchmark::State& state) {
    BenchHive hive;
    dealLevelTwo();
    for (auto _ : state) {
        writeSavedGame();
        readSavedGame();
    }
}
BENCHMARK(BM_SaveAndLoadLevelTwoGame)->Unit(benchmark::kMicrosecond);

// The record's texts alone: building both and applying them back, without the hive.
void BM_BuildAndApplyLevelTwoRecord(benchmark::State& state) {
    dealLevelTwo();
    for (auto _ : state) {
        std::string header = buildGameSaveA();
        std::string cells = buildGameSaveB();
        applyGameSaveA(header);
        applyGameSaveB(cells);
    }
}
BENCHMARK(BM_BuildAndApplyLevelTwoRecord)->Unit(benchmark::kMicrosecond);

} // namespace
