#include "game/rules.h"

#include "runtime/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// Depth first, as the rule is stated: a neighbour is marked before the call that spreads from it,
// so no cell is entered twice. The depth reaches the group's size (805 at most), a few tens of
// kilobytes of stack. The mark is a template argument so that the two twins compile to two plain
// routines; the group's colour and mark are handed down instead of read again at every cell.
// c is the group's colour and m the mark being spread; both are the same for the whole group.
template <std::uint8_t Cell::*mark>
void spreadFrom(Board& board, int x, int y, std::uint8_t c, std::uint8_t m);

// One step of the spread: a neighbour of colour c that does not carry mark m yet gets it, and the
// spread goes on from there.
template <std::uint8_t Cell::*mark>
inline void spreadTo(Board& board, int x, int y, std::uint8_t c, std::uint8_t m) {
    Cell& next = board(x, y);
    if (next.*mark != m && next.color == c) {
        next.*mark = m;
        spreadFrom<mark>(board, x, y, c, m);
    }
}

template <std::uint8_t Cell::*mark>
void spreadFrom(Board& board, int x, int y, std::uint8_t c, std::uint8_t m) {
    if (y > 0)
        spreadTo<mark>(board, x, y - 1, c, m);
    if (y < board.rows())
        spreadTo<mark>(board, x, y + 1, c, m);
    if (x > 0)
        spreadTo<mark>(board, x - 1, y, c, m);
    if (x < board.cols())
        spreadTo<mark>(board, x + 1, y, c, m);
}

template <std::uint8_t Cell::*mark> void spreadMark(Board& board, int x, int y) {
    const Cell& start = board(x, y);
    if (start.color != 0)
        spreadFrom<mark>(board, x, y, start.color, start.*mark);
}

} // namespace

void markGroup(Board& board, int x, int y) {
    spreadMark<&Cell::removeMark>(board, x, y);
}

void markPreview(Board& board, int x, int y) {
    spreadMark<&Cell::previewMark>(board, x, y);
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
    int color = saturatingAdd(roundToInt32(std::floor(r * colorCount)), 3);
    return static_cast<std::uint8_t>(std::clamp(color, 0, 255));
}
