#include "game/rules.h"
#include "game/turn.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

Board uniformHardBoard() {
    Board b(34, 22);
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            b(x, y).color = 3;
    return b;
}

Board dealtHardBoard(int colors, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return dealBoard(34, 22, colors, [&] { return unit(engine); });
}

// What one pointer move over a brick costs the rules: mark the group, then count and clear.
int preview(Board& b, int x, int y) {
    return *previewBrick(b, x, y);
}

void BM_PreviewWholeBoardGroup(benchmark::State& state) {
    Board b = uniformHardBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(preview(b, 17, 11));
}
BENCHMARK(BM_PreviewWholeBoardGroup);

// Walks the pointer over every cell of a dealt board in turn, as a sweeping hand would.
void BM_PreviewDealtBoard(benchmark::State& state) {
    Board b = dealtHardBoard(static_cast<int>(state.range(0)), 7);
    int cell = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview(b, cell / 23, cell % 23));
        cell = (cell + 1) % 805;
    }
}
BENCHMARK(BM_PreviewDealtBoard)->Arg(3)->Arg(6);

// The removal of the group at (x, y) of a copy of `board`, every iteration: only the removal is
// timed, not the copy nor the marking.
void removeGroupAt(benchmark::State& state, const Board& board, int x, int y) {
    for (auto _ : state) {
        state.PauseTiming();
        Board b = board;
        int bricks = 805;
        markPressedGroup(b, x, y);
        state.ResumeTiming();
        benchmark::DoNotOptimize(removeMarkedBricks(b, bricks));
    }
}

void BM_RemoveWholeBoardGroup(benchmark::State& state) {
    removeGroupAt(state, uniformHardBoard(), 0, 22);
}
BENCHMARK(BM_RemoveWholeBoardGroup);

// A press on the bottom-left brick of a freshly dealt board: the group a player usually takes.
void BM_RemoveTypicalGroup(benchmark::State& state) {
    removeGroupAt(state, dealtHardBoard(static_cast<int>(state.range(0)), 11), 5, 22);
}
BENCHMARK(BM_RemoveTypicalGroup)->Arg(3)->Arg(6);

} // namespace
