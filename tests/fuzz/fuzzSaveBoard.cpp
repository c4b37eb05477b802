#include "game/gameState.h"
#include "game/rules.h"
#include "game/savedGame.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any board text, on any level, restores a board that every reader can walk: the rules and the
// palette never reach outside it, whatever digits it holds. Saving it again and restoring that
// gives the same board.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    tileColors = paletteColors;
    // The first byte picks the level, odd ones included; the rest is the board text.
    levelIndex = static_cast<int>(data[0] % 5) - 1;
    boardCols = 3;
    boardRows = 2;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    applyGameSaveB(text);
    if (board.cols() != boardCols || board.rows() != boardRows)
        std::abort();

    ColorWord sum = 0;
    for (int x = 0; x <= board.cols(); ++x)
        for (int y = 0; y <= board.rows(); ++y) {
            if (board(x, y).color > 9 || board(x, y).removeMark || board(x, y).previewMark)
                std::abort();
            sum += paletteColorOf(board(x, y).color);
        }
    (void)sum;

    const std::string saved = buildGameSaveB();
    if (saved.size() != static_cast<std::size_t>(board.cols() + 1) * (board.rows() + 1))
        std::abort();
    Board before = board;
    applyGameSaveB(saved);
    for (int x = 0; x <= board.cols(); ++x)
        for (int y = 0; y <= board.rows(); ++y)
            if (board(x, y).color != before(x, y).color)
                std::abort();

    // A turn on the restored board, at a cell the text chose.
    int x = static_cast<int>(data[0] / 5) % (board.cols() + 1);
    int y = static_cast<int>(size) % (board.rows() + 1);
    markPreview(board, x, y);
    countAndClearPreview(board);
    board(x, y).removeMark = 1;
    markGroup(board, x, y);
    int left = bricksLeft;
    removeMarkedBricks(board, left);
    return 0;
}
