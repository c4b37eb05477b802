#include "game/levelSetup.h"

#include "game/highScores.h"
#include "game/rules.h"
#include "runtime/core/numeric.h"
#include "storage/modReg.h"
#include "storage/numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>

int levelIndexOfStored(std::string_view text) {
    const double v = textToNumber(text);
    if (v == 1 || v == 2 || v == 3)
        return static_cast<int>(v) - 1;
    // A fraction between 1 and 3 would lay out nothing and leave the window at its design size
    // with the board geometry of the previous game, or none at all (cellSize 0): the first level
    // is what a player can play, as for a level out of range.
    return 0;
}

int colorCountOfStored(std::string_view text, int current) {
    const double v = textToNumber(text);
    if (v > 6 || v < 3)
        return 3;
    if (v == 3 || v == 4 || v == 5 || v == 6)
        return static_cast<int>(v);
    // A fraction keeps the count of the previous game; before the first one (0), or after a
    // hand-edited saved game, there is none that deals a sound board.
    return current >= 3 && current <= 6 ? current : 3;
}

double secondsSinceMidnight(GameTime when) {
    using namespace std::chrono;
    const std::time_t whole = system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&whole, &local);
    const double fraction =
        duration<double>(when - system_clock::from_time_t(whole)).count(); // 0 <= f < 1
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

double secondsSinceMidnight() {
    return secondsSinceMidnight(std::chrono::system_clock::now());
}

Board dealFromTimeOfDay(int boardCols, int boardRows, int colorCount, double secondsSinceMidnight) {
    // Microseconds of the day: two deals in one second still differ.
    const double micros = std::floor(secondsSinceMidnight * 1e6);
    std::mt19937_64 engine(static_cast<std::uint64_t>(std::max(0.0, micros)));
    // The top 53 bits as a fraction: uniform in [0, 1), never 1 (a distribution of the library may
    // round up to 1.0, which would deal a colour beyond the count).
    auto unit = [&engine] { return static_cast<double>(engine() >> 11) * 0x1.0p-53; };
    return dealBoard(boardCols, boardRows, colorCount, unit);
}

void startNewGame(GameState& state, double seconds) {
    const int setup = setupCode(state.levelIndex, state.colorCount);
    if (setup != state.lastSetup) {
        state.lastSetup = setup;
        state.runBest = 0;
    }
    const std::string bestName = bestScoreValueName(state.levelIndex);
    const std::string best = readRegString(gameRoot, gameKeyPath, bestName);
    if (best.empty())
        writeRegString(gameRoot, gameKeyPath, bestName, "0");
    state.bestScore = textToInt(best);

    state.board = dealFromTimeOfDay(state.boardCols, state.boardRows, state.colorCount, seconds);
    state.bricksLeft = (state.board.rows() + 1) * (state.board.cols() + 1);
    state.score = 0;
}
