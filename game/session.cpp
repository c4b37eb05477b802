/*
 * Runs a game over the state it is handed: opening it, answering the pointer, recording its end,
 * and saving or restoring it. The caller supplies the layout callback and the pointer positions.
 * Restoring only loads the record and raises gameRestored; the next beginGame consumes that flag
 * and keeps the board instead of dealing.
 */
#include "game/session.h"

#include "game/highScores.h"
#include "game/levelSetup.h"
#include "game/savedGame.h"
#include "game/turn.h"
#include "runtime/core/numeric.h"
#include "storage/modReg.h"

#include <cstddef>
#include <string>

namespace {

// The board geometry of a level; a level outside the table keeps what the state has.
void takeLevel(GameState& state, int level) {
    // A restored header can carry any number as its level, so the index is checked before the
    // table is read.
    if (level < 0 || level >= static_cast<int>(levelTable.size()))
        return;
    const LevelGeometry& geometry = levelTable[static_cast<std::size_t>(level)];
    state.levelIndex = level;
    state.boardCols = geometry.boardCols;
    state.boardRows = geometry.boardRows;
    state.cellSize = geometry.cellSize;
}

} // namespace

void beginGame(GameState& state, GameTime now, const std::function<void(int level)>& layOut) {
    if (state.gameRestored) {
        // Cleared at once, so the opening after this one deals a new game.
        state.gameRestored = false;
        layOut(state.levelIndex);
        // The saved record holds no cell size, so it has to come from the level table here.
        takeLevel(state, state.levelIndex);
        return;
    }

    const std::string levelText = readRegString(gameRoot, gameKeyPath, "GameLev");
    const std::string colorText = readRegString(gameRoot, gameKeyPath, "GameCol");

    int level = 0;
    if (levelText.empty())
        writeRegString(gameRoot, gameKeyPath, "GameLev", "1");
    else
        level = levelIndexOfStored(levelText);
    layOut(level);
    takeLevel(state, level);

    if (colorText.empty()) {
        writeRegString(gameRoot, gameKeyPath, "GameCol", "3");
        state.colorCount = 3;
    } else {
        state.colorCount = colorCountOfStored(colorText, state.colorCount);
    }

    // Level, bounds and colour count must be settled by now, because the setup code and the deal
    // read them.
    startNewGame(state, secondsSinceMidnight(now));
}

// Neither clears gameRestored nor stores a default level, so it can be asked ahead of beginGame
// without changing what that does.
int levelOfNextGame(const GameState& state) {
    if (state.gameRestored)
        return state.levelIndex;
    const std::string levelText = readRegString(gameRoot, gameKeyPath, "GameLev");
    return levelText.empty() ? 0 : levelIndexOfStored(levelText);
}

std::optional<int> previewAt(GameState& state, float x, float y) {
    const auto cell = cellAt(state.board, state.cellSize, x, y);
    if (!cell)
        return std::nullopt;
    return previewBrick(state.board, cell->x, cell->y);
}

std::optional<Press> pressAt(GameState& state, float x, float y) {
    const auto cell = cellAt(state.board, state.cellSize, x, y);
    const auto points =
        cell ? pressBrick(state.board, cell->x, cell->y, state.bricksLeft) : std::nullopt;
    if (!points)
        return std::nullopt;
    // The points go in before the best scores are raised, so those see the final total.
    state.score = saturatingAdd(state.score, *points);
    const bool over = state.bricksLeft == 0;
    if (over)
        raiseBestScores(state.score, state.runBest, state.bestScore);
    return Press{*points, over};
}

// pressAt only reports that the game is over; the table entry needs this separate call, with
// playerName already set.
void finishGame(const GameState& state, GameTime now) {
    recordHighScore(state, now);
}

void storeGame(const GameState& state) {
    writeSavedGame(state);
}

void restoreGame(GameState& state) {
    readSavedGame(state);
    state.gameRestored = true;
}
