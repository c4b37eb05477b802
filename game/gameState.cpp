#include "game/gameState.h"

#include "runtime/core/numeric.h"

#include <limits>

Board::Board(int boardCols, int boardRows) {
    if (boardCols < 0 || boardRows < 0)
        return;
    cols_ = boardCols;
    rows_ = boardRows;
    cells_.assign(static_cast<std::size_t>(cols_ + 1) * static_cast<std::size_t>(rows_ + 1),
                  Cell{});
}

int setupCode(int levelIndex, int colorCount) {
    // A hand-edited saved game can carry any level and colour count; saturate rather than overflow.
    std::int64_t code = std::int64_t{levelIndex} * 4 + colorCount - 3;
    if (code > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (code < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(code);
}

ColorWord paletteColorOf(int color) {
    if (color < 0 || color >= static_cast<int>(tileColors.size()))
        return tileColors[0];
    return tileColors[static_cast<std::size_t>(color)];
}
