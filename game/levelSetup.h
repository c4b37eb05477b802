#pragma once

// The parts of opening the game window that are not the window's: what the stored level and colour
// count ask for, the best-score bookkeeping of a new game, and the deal seeded from the clock.

#include "game/gameState.h"

#include <string_view>

// The level index whose layout a stored, non-empty "GameLev" text asks for: 1, 2 or 3 lay out
// index 0, 1 or 2; anything else, out of range or a fraction between 1 and 3, lays out index 0.
int levelIndexOfStored(std::string_view text);

// The colour count a stored, non-empty "GameCol" text gives: 3 to 6 as stored; out of range, 3; a
// fraction between 3 and 6 keeps `current`, or 3 when `current` is no colour count (0 before the
// first game of a run).
int colorCountOfStored(std::string_view text, int current);

// Seconds since local midnight of `when`, with their fraction: the seed of every deal.
double secondsSinceMidnight(GameTime when);
// The same for the clock's time now.
double secondsSinceMidnight();

// A board of the given bounds dealt from a generator seeded with `secondsSinceMidnight`: the same
// seconds deal the same board.
Board dealFromTimeOfDay(int boardCols, int boardRows, int colorCount, double secondsSinceMidnight);

// A new game on the state, before it is drawn: runBest is reset when the setup code changed since
// the last game, bestScore is read from the level's best score ("0" written there when it is
// empty), and a new board is dealt with the seconds given; score 0, bricksLeft full.
void startNewGame(GameState& state, double secondsSinceMidnight);
