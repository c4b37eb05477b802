/*
 * Turns pointer positions into cells and plays single turns on the board. cellAt finds the cell;
 * previewBrick and pressBrick first make sure it holds a brick (colour 0 is an empty cell), set a
 * mark there, spread it over the group and then count or remove what is marked.
 */
#include "game/turn.h"

#include "game/rules.h"
#include "runtime/core/numeric.h"

std::optional<CellPosition> cellAt(const Board& board, int cellSize, float x, float y) {
    // A stored level that lays out nothing on the first opening leaves cellSize 0.
    if (cellSize <= 0)
        return std::nullopt;
    // Integer division in C++ truncates towards zero, as the mapping asks.
    CellPosition cell{roundToInt32(x) / cellSize, roundToInt32(y) / cellSize};
    if (!board.contains(cell.x, cell.y))
        return std::nullopt;
    return cell;
}

std::optional<int> previewBrick(Board& board, int x, int y) {
    // The bounds test must come first: the cell is read only once it is known to lie on the board.
    if (!board.contains(x, y) || board(x, y).color == 0)
        return std::nullopt;
    board(x, y).previewMark = 1;
    markPreview(board, x, y);
    return groupPoints(countAndClearPreview(board));
}

void markPressedGroup(Board& board, int x, int y) {
    board(x, y).removeMark = 1;
    markGroup(board, x, y);
}

std::optional<int> pressBrick(Board& board, int x, int y, int& bricksLeft) {
    if (!board.contains(x, y) || board(x, y).color == 0)
        return std::nullopt;
    markPressedGroup(board, x, y);
    return removeMarkedBricks(board, bricksLeft);
}

void raiseBestScores(int finalScore, int& runBest, int& bestScore) {
    // runBest goes first, since bestScore follows it: a final 120 over 90 and 100 makes both 120.
    if (finalScore > runBest)
        runBest = finalScore;
    if (runBest > bestScore)
        bestScore = runBest;
}
