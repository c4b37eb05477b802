#pragma once

// The game, from the opening of the game window to the saved game: each sequence is one call over
// a game state, the store and the time. The store is the game's key in the hive, read and written
// with readRegString and writeRegString; the time is handed in, so a test passes its own. The game
// window maps the pointer or the button to one of these calls and draws what it changed; the menu
// saves and restores through them. Nothing here knows a window.
//
// A game goes: beginGame (a new deal, or the restored game), previewAt and pressAt until a press
// reports the game over, then finishGame. storeGame and restoreGame may come at any time.

#include "game/gameState.h"

#include <functional>
#include <optional>

// Opens a game for the game window, on the restored game after restoreGame and otherwise on a new
// deal:
// - Restored (gameRestored set): the flag is cleared, so the next opening deals again, and the
//   restored levelIndex is laid out.
// - New: "GameLev" and "GameCol" are read, both before either is looked at. An empty "GameLev" is
//   answered by writing "1" back and lays out level 0; any other text lays out levelIndexOfStored.
//   An empty "GameCol" is answered by writing "3" back and gives 3 colours; any other text gives
//   colorCountOfStored. Then startNewGame deals from the seconds since local midnight of `now`.
// `layOut(level)` is called first, with the level index to lay out, before the state changes at
// all: laying a window out may let pending events run, and a save among them must find the
// previous game whole. Then levelIndex, boardCols, boardRows and cellSize take the level's values
// (levelTable); a restored level outside the table keeps the geometry the state has.
void beginGame(GameState& state, GameTime now, const std::function<void(int level)>& layOut);

// The level index the next beginGame lays out as the state and the store are now, read without
// writing anything: the restored levelIndex, else what "GameLev" asks for (0 when it is empty).
int levelOfNextGame(const GameState& state);

// The preview at a pointer position in twips within the board's picture box: the points the group
// under it would score (-5 for a lone brick), the board left as it was. Nothing off the board, on
// an empty cell, or while no level is laid out (cellAt and previewBrick).
std::optional<int> previewAt(GameState& state, float x, float y);

struct Press {
    int points = 0;        // what the group scored
    bool gameOver = false; // the last brick is gone: draw the empty board, then finishGame
};

// The turn at a pointer position in twips within the board's picture box: the group there goes
// (pressBrick), its points are added to score (saturating), and when no brick is left runBest and
// bestScore rise to the final score (raiseBestScores). Nothing, and no change at all, off the
// board, on an empty cell or while no level is laid out.
std::optional<Press> pressAt(GameState& state, float x, float y);

// The end of a game whose last brick is gone, once its empty board is drawn: the game enters its
// level's high-score table, dated `now` (recordHighScore).
void finishGame(const GameState& state, GameTime now);

// The saved game: GameSaveA and GameSaveB written from the state in one transaction, replacing the
// previous record (or leaving it whole when the write fails).
void storeGame(const GameState& state);

// The saved game read back into the state, replacing the game in memory (readSavedGame), and
// gameRestored set, so that the next beginGame opens on it instead of dealing.
void restoreGame(GameState& state);
