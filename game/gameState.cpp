#include "game/gameState.h"

#include "runtime/core/numeric.h"

Board::Board(int boardCols, int boardRows) {
    if (boardCols < 0 || boardRows < 0)
        return;
    cols_ = boardCols;
    rows_ = boardRows;
    cells_.assign(static_cast<std::size_t>(cols_ + 1) * static_cast<std::size_t>(rows_ + 1),
                  Cell{});
}

int setupCode(int levelIndex, int colorCount) {
    // A hand-edited saved game can carry any level and colour count; saturate rather than overflow
    // (every int sum here is exact as a double).
    return roundToInt32(static_cast<double>(levelIndex) * 4 + colorCount - 3);
}

ColorWord paletteColorOf(const std::array<ColorWord, 9>& palette, int color) {
    if (color < 0 || color >= static_cast<int>(palette.size()))
        return palette[0];
    return palette[static_cast<std::size_t>(color)];
}
