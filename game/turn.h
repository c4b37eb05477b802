#pragma once

// A turn as one call each: the preview of a pointer move and the removal of a press, over a board
// of their own, beside the rules they drive. The game window, the tests and the benchmarks all
// call these, so the calling protocol of the rules (set the mark, spread it, count or remove) is
// written once.

#include "game/gameState.h"

#include <optional>

struct CellPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The cell of a pointer position in twips within the board's picture box: each coordinate taken to
// the nearest integer (halves to even), then divided by cellSize, truncating towards zero, so a
// position less than one cell left of or above the box still maps to column or row 0. Nothing
// when the cell lies off the board (column or row -1 and below, beyond the last column or row),
// and nothing while cellSize is not a size at all: nothing is ever divided by 0.
std::optional<CellPosition> cellAt(const Board& board, int cellSize, float x, float y);

// The preview: the points the group of the brick at (x, y) would score (-5 for a lone brick); its
// marks are counted and cleared again, so the board is as it was. Nothing for an empty cell or a
// cell off the board, which are neither read nor changed then.
std::optional<int> previewBrick(Board& board, int x, int y);

// The first half of the turn: sets removeMark of the brick at (x, y) and spreads it over its group
// (markGroup). The caller has checked the cell holds a brick; pressBrick goes on to remove the
// marked bricks, and the tests of the rules stop here to look at the marks.
void markPressedGroup(Board& board, int x, int y);

// The turn: removes the group of the brick at (x, y), lets the bricks above fall, closes empty
// columns, lowers bricksLeft by the bricks removed and returns the points scored. Nothing, and no
// change at all, for an empty cell or a cell off the board.
std::optional<int> pressBrick(Board& board, int x, int y, int& bricksLeft);

// The best values at the end of a game: runBest rises to the final score, bestScore to runBest.
void raiseBestScores(int finalScore, int& runBest, int& bestScore);
