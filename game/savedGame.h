#pragma once

// The saved-game record: the header GameSaveA and the board text GameSaveB, built from a game
// state and read back into one. The game's storeGame and restoreGame (game/session.h) write and
// read it.

#include "game/gameState.h"

#include <string>
#include <string_view>

// "levelIndex,colorCount,score,playerName,bricksLeft", the name with blanks trimmed at both ends.
// A comma in the name, which would split the record, is written as U+201A (a low single quote that
// looks like one), so every comma-free name is stored exactly as before.
std::string buildGameSaveA(const GameState& state);

// One decimal digit per cell, the cell's colour, column by column: x from 0 to boardCols and,
// within a column, y from 0 to boardRows.
std::string buildGameSaveB(const GameState& state);

// Assigns the header's fields by position: levelIndex, colorCount, score (lenient numbers,
// rounded), playerName (as stored), bricksLeft. Fields past the fifth are ignored; a variable
// whose field does not occur keeps its value. Empty text is one empty field.
void applyGameSaveA(GameState& state, std::string_view header);

// Sets the board size from levelIndex (any other level keeps it), re-creates the board empty and
// gives the cells, in save order, the digits of the text; any other character is 0. A short text
// leaves the remaining cells empty, a long one has its excess ignored.
void applyGameSaveB(GameState& state, std::string_view boardText);

// Writes GameSaveA and GameSaveB from the state, in one hive transaction: a failure leaves the
// previous record whole.
void writeSavedGame(const GameState& state);

// Reads GameSaveA and GameSaveB back into the state.
void readSavedGame(GameState& state);
