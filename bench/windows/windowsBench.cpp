// The program's windows on the offscreen platform, the controls created by ProgID as in the game:
// opening the menu (its 90 reads and the table drawn), and saving and loading a game of level
// index 2 with the loader shown, as the menu's buttons do.
#include "bench/support/benchHive.h"

#include "controls/host/hosting.h"
#include "game/frmGame.h"
#include "game/gameState.h"
#include "game/highScores.h"
#include "runtime/forms/forms.h"
#include "storage/modReg.h"
#include "windows/frmMenu.h"
#include "windows/modMain.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A hive of its own with the control libraries registered the way the program registers them,
// all 30 high-score rows stored, and a game of level index 2 in the game window.
class Program {
public:
    Program() {
        registerMissingControls(QUELMORA_PROGRAM);
        installControlHost();
        game.tileColors = paletteColors;
        for (int level = 0; level <= 2; ++level)
            for (int rank = 0; rank <= 9; ++rank) {
                writeRegString(gameRoot, gameKeyPath, highScoreValueName("Score", level, rank),
                               std::to_string(9000 - 100 * rank));
                writeRegString(gameRoot, gameKeyPath, highScoreValueName("Name", level, rank),
                               "Мирослава");
                writeRegString(gameRoot, gameKeyPath, highScoreValueName("Date", level, rank),
                               "12.03.2024 21:14:05");
            }
        writeRegString(gameRoot, gameKeyPath, "GameLev", "3");
        writeRegString(gameRoot, gameKeyPath, "GameCol", "6");
        frmGame->show();
        forms::doEvents();
    }
    ~Program() {
        forms::unloadAllForms();
        forms::doEvents();
    }

private:
    BenchHive hive_;
};

Program& program() {
    static Program p;
    return p;
}

// The menu button's show: a fresh menu loads, reads the 90 values and draws the table; then the
// window system paints it once.
void BM_OpenMenu(benchmark::State& state) {
    program();
    for (auto _ : state) {
        frmMenu->show();
        forms::doEvents();
        state.PauseTiming();
        frmMenu.unload();
        forms::doEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMenu)->Unit(benchmark::kMillisecond);

// The loader opens and paints, both values are written in one transaction, the loader closes.
void BM_SaveGame(benchmark::State& state) {
    program();
    frmMenu->show();
    for (auto _ : state)
        frmMenu->saveGame();
    frmMenu.unload();
    state.counters["digits"] =
        static_cast<double>(readRegString(gameRoot, gameKeyPath, "GameSaveB").size());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// The game window closes, the loader opens and paints, the record is read, a fresh game window
// opens on the restored 35 x 23 board and draws it, the loader closes.
void BM_LoadGame(benchmark::State& state) {
    program();
    frmMenu->show();
    frmMenu->saveGame();
    for (auto _ : state) {
        frmMenu->loadGame();
        state.PauseTiming();
        forms::doEvents(); // the closed windows go
        state.ResumeTiming();
    }
    frmMenu.unload();
    state.counters["bricks"] = game.bricksLeft;
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace
