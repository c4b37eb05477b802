#pragma once

// The rules of a turn, as plain functions over a board: the program-wide board is one such board,
// and tests run them on boards of their own.

#include "game/gameState.h"

// The caller sets removeMark of (x, y) to 1 first; markGroup spreads that mark over every brick
// joined to it through edges in the same colour.
void markGroup(Board& board, int x, int y);

// The twin of markGroup on previewMark.
void markPreview(Board& board, int x, int y);

// Removes every brick whose removeMark is 1, lets the bricks above fall, closes empty columns
// towards column 0, lowers bricksLeft by the bricks removed and returns their points.
int removeMarkedBricks(Board& board, int& bricksLeft);

// The points of a group of n bricks; a lone brick costs 5.
int groupPoints(int n);

// The preview's count-and-clear scan: the number of cells carrying previewMark, whose marks are
// cleared on the way.
int countAndClearPreview(Board& board);

// The colour of one dealt cell from r in [0, 1). A colour count that only a hand-edited saved game
// can carry still yields a byte, never a wrapped one.
std::uint8_t dealtColor(double r, int colorCount);

// Deals a new board of the given bounds: one random number r in [0, 1) per cell, column by column
// and top to bottom within a column, colour = floor(r * colorCount) + 3.
template <class Random>
Board dealBoard(int boardCols, int boardRows, int colorCount, Random&& random) {
    Board dealt(boardCols, boardRows);
    for (int x = 0; x <= dealt.cols(); ++x)
        for (int y = 0; y <= dealt.rows(); ++y)
            dealt(x, y).color = dealtColor(random(), colorCount);
    return dealt;
}
