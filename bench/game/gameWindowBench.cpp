// The game window's pointer handlers on a loaded window of level index 2: a move (the preview and
// the status panel redrawn) and a press (the removal, the whole board redrawn and the panel), on
// one group of all 805 bricks and on dealt boards; and the opening of the window.
#include "bench/support/benchHive.h"
#include "bench/support/controlLibrary.h"

#include "controls/host/hosting.h"
#include "game/frmGame.h"
#include "game/gameState.h"
#include "game/levelSetup.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "storage/modReg.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <string>

namespace {

// A hive of its own with the button library registered, and the game window open on level 2.
class HardGame {
public:
    HardGame() {
        library_ = registerControlLibrary(QUELMORA_TAVISK_PATH);
        installControlHost();
        game.tileColors = paletteColors;
        writeRegString(gameRoot, gameKeyPath, "GameLev", "3");
        writeRegString(gameRoot, gameKeyPath, "GameCol", "6");
        frmGame->show();
        forms::inject::runEventsFor(50);
    }
    ~HardGame() {
        forms::unloadAllForms();
        forms::doEvents();
        if (library_)
            dlclose(library_);
    }
    FrmGame& window() { return *frmGame; }

private:
    BenchHive hive_;
    void* library_ = nullptr;
};

HardGame& hardGame() {
    static HardGame hard;
    return hard;
}

Board wholeBoardGroup() {
    Board b(34, 22);
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            b(x, y).color = 3;
    return b;
}

// The middle of cell (x, y) of level index 2, twips.
float centre(int index) {
    return static_cast<float>(index * 300 + 150);
}

// The move handler as the window binds it, over one group of all 805 bricks.
void BM_MoveWholeBoardGroup(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    game.board = wholeBoardGroup();
    game.bricksLeft = 805;
    for (auto _ : state)
        gameWindow.picGame.onMouseMove(0, 0, centre(17), centre(11));
    if (gameWindow.previewPoints != 2845)
        state.SkipWithError("the preview did not see the whole board");
}
BENCHMARK(BM_MoveWholeBoardGroup)->Unit(benchmark::kMicrosecond);

// The same move as the window system delivers it: the toolkit's share on top.
void BM_MoveWholeBoardGroupDelivered(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    game.board = wholeBoardGroup();
    game.bricksLeft = 805;
    float x = centre(17);
    for (auto _ : state) {
        forms::inject::mouseMove(gameWindow.picGame, x, centre(11));
        x = x == centre(17) ? centre(17) + 15 : centre(17); // a move to where the pointer is
    }
}
BENCHMARK(BM_MoveWholeBoardGroupDelivered)->Unit(benchmark::kMicrosecond);

// The pointer swept over every cell of a dealt board in turn.
void BM_MoveDealtBoard(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    game.board = dealFromTimeOfDay(34, 22, static_cast<int>(state.range(0)), 43200.0);
    game.bricksLeft = 805;
    int cell = 0;
    for (auto _ : state) {
        gameWindow.picGame.onMouseMove(0, 0, centre(cell / 23), centre(cell % 23));
        cell = (cell + 1) % 805;
    }
}
BENCHMARK(BM_MoveDealtBoard)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

// The press handler on one group of all 805 bricks: the removal, the whole board redrawn and the
// panel. bricksLeft is one above the board's, so the game does not end: the end of a game (the
// high-score table on disk, the game-over window) is not part of this figure.
void BM_PressWholeBoardGroup(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    const Board full = wholeBoardGroup();
    for (auto _ : state) {
        state.PauseTiming();
        game.board = full;
        game.bricksLeft = 806;
        game.score = 0;
        state.ResumeTiming();
        gameWindow.picGame.onMouseDown(1, 0, centre(0), centre(22));
    }
    if (game.bricksLeft != 1 || game.score != 2845)
        state.SkipWithError("the press did not remove the whole board");
}
BENCHMARK(BM_PressWholeBoardGroup)->Unit(benchmark::kMicrosecond);

// A press on a dealt board: a typical group, then the whole board redrawn; with `painted`, until
// the window is painted (offscreen): what the toolkit and the picture boxes do too before the
// pixels reach the window system.
void pressDealtBoard(benchmark::State& state, bool painted) {
    FrmGame& gameWindow = hardGame().window();
    const Board dealt = dealFromTimeOfDay(34, 22, static_cast<int>(state.range(0)), 43200.0);
    for (auto _ : state) {
        state.PauseTiming();
        game.board = dealt;
        game.bricksLeft = 806;
        if (painted) {
            gameWindow.drawBoard();
            forms::doEvents(); // the dealt board painted
        }
        state.ResumeTiming();
        gameWindow.picGame.onMouseDown(1, 0, centre(5), centre(22));
        if (painted)
            forms::doEvents();
    }
}
void BM_PressDealtBoard(benchmark::State& state) {
    pressDealtBoard(state, false);
}
BENCHMARK(BM_PressDealtBoard)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);
void BM_PressDealtBoardPainted(benchmark::State& state) {
    pressDealtBoard(state, true);
}
BENCHMARK(BM_PressDealtBoardPainted)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

// The whole board redrawn alone, for where a press's time goes.
void BM_DrawBoard(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    game.board = wholeBoardGroup();
    for (auto _ : state)
        gameWindow.drawBoard();
}
BENCHMARK(BM_DrawBoard)->Unit(benchmark::kMicrosecond);

// The status panel alone: cleared, three labels and three numbers.
void BM_DrawStatus(benchmark::State& state) {
    FrmGame& gameWindow = hardGame().window();
    for (auto _ : state)
        gameWindow.drawStatus(2845);
}
BENCHMARK(BM_DrawStatus)->Unit(benchmark::kMicrosecond);

// Opening the game window until the window system has painted it: the description's pictures
// read, the buttons made, the board dealt and drawn; on every level (the argument is the stored
// GameLev). On a screen scaled by 2 (QT_SCALE_FACTOR=2) the paint also reads the twins at twice
// the size of the skin and of the buttons' faces, which a window at scale 1 never reads.
void BM_OpenGameWindow(benchmark::State& state) {
    hardGame();
    writeRegString(gameRoot, gameKeyPath, "GameLev", std::to_string(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        frmGame.unload();
        forms::doEvents();
        state.ResumeTiming();
        frmGame->show();
        forms::doEvents();
    }
    if (game.levelIndex != state.range(0) - 1)
        state.SkipWithError("the window did not open on the level stored");
    writeRegString(gameRoot, gameKeyPath, "GameLev", "3");
    frmGame.unload();
    forms::doEvents();
    frmGame->show();
    forms::doEvents();
}
BENCHMARK(BM_OpenGameWindow)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
