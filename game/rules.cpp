#include "game/rules.h"

#include "runtime/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

using Mark = std::uint8_t Cell::*;

// Depth first, as the rule is stated: a neighbour is marked before the call that spreads from it,
// so no cell is entered twice. The depth reaches the group's size (805 at most), a few tens of
// kilobytes of stack.
void spreadMark(Board& board, int x, int y, Mark mark) {
    const std::uint8_t c = board(x, y).color;
    if (c == 0)
        return;
    const std::uint8_t m = board(x, y).*mark;
    auto visit = [&](int nx, int ny) {
        Cell& next = board(nx, ny);
        if (next.*mark != m && next.color == c) {
            next.*mark = m;
            spreadMark(board, nx, ny, mark);
        }
    };
    if (y > 0)
        visit(x, y - 1);
    if (y < board.rows())
        visit(x, y + 1);
    if (x > 0)
        visit(x - 1, y);
    if (x < board.cols())
        visit(x + 1, y);
}

} // namespace

void markGroup(Board& board, int x, int y) {
    spreadMark(board, x, y, &Cell::removeMark);
}

void markPreview(Board& board, int x, int y) {
    spreadMark(board, x, y, &Cell::previewMark);
}

int removeMarkedBricks(Board& board, int& bricksLeft) {
    const int cols = board.cols();
    const int rows = board.rows();
    int n = 0;

    // Falling. A column whose bottom cell is empty holds no bricks on a sound board; on a
    // hand-edited one its marked bricks stay where they are, marks included.
    for (int x = 0; x <= cols; ++x) {
        if (board(x, rows).color == 0)
            continue;
        int y = rows;
        while (y >= 0) {
            if (board(x, y).removeMark != 1) {
                --y;
                continue;
            }
            ++n;
            for (int k = y; k >= 1; --k)
                board(x, k) = board(x, k - 1);
            board(x, 0).color = 0;
            board(x, 0).removeMark = 0;
            // y stays: the brick that just fell into row y is examined next.
        }
    }

    // Closing columns towards column 0, keeping their order.
    for (int x = 0; x < cols; ++x) {
        if (board(x, rows).color != 0)
            continue;
        int k = x + 1;
        while (k <= cols && board(k, rows).color == 0)
            ++k;
        if (k > cols)
            continue;
        for (int y = 0; y <= rows; ++y) {
            board(x, y) = board(k, y);
            board(k, y).color = 0;
            board(k, y).removeMark = 0;
        }
    }

    bricksLeft = saturatingAdd(bricksLeft, -n);
    return groupPoints(n);
}

int groupPoints(int n) {
    if (n == 1)
        return -5;
    int points = n;
    int bonus = 4;
    for (int t = 3; t <= 31; t += 4) {
        bonus *= 2;
        if (n > t)
            points = saturatingAdd(points, bonus);
    }
    return points;
}

int countAndClearPreview(Board& board) {
    int count = 0;
    for (int x = 0; x <= board.cols(); ++x)
        for (int y = 0; y <= board.rows(); ++y) {
            Cell& cell = board(x, y);
            if (cell.previewMark == 1) {
                ++count;
                cell.previewMark = 0;
            }
        }
    return count;
}

std::uint8_t dealtColor(double r, int colorCount) {
    int color = roundToInt32(std::floor(r * colorCount)) + 3;
    return static_cast<std::uint8_t>(std::clamp(color, 0, 255));
}
