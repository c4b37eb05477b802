#include "game/gameState.h"
#include "game/savedGame.h"
#include "game/turn.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any board text, on any level, restores a board that every reader can walk: the rules and the
// palette never reach outside it, whatever digits it holds. Saving it again and restoring that
// gives the same board.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    GameState state;
    state.tileColors = paletteColors;
    // The first byte picks the level, odd ones included; the rest is the board text.
    state.levelIndex = static_cast<int>(data[0] % 5) - 1;
    state.boardCols = 3;
    state.boardRows = 2;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    applyGameSaveB(state, text);
    if (state.board.cols() != state.boardCols || state.board.rows() != state.boardRows)
        std::abort();

    ColorWord sum = 0;
    for (int x = 0; x <= state.board.cols(); ++x)
        for (int y = 0; y <= state.board.rows(); ++y) {
            if (state.board(x, y).color > 9 || state.board(x, y).removeMark ||
                state.board(x, y).previewMark)
                std::abort();
            sum += paletteColorOf(state.tileColors, state.board(x, y).color);
        }
    (void)sum;

    const std::string saved = buildGameSaveB(state);
    if (saved.size() != static_cast<std::size_t>(state.board.cols() + 1) * (state.board.rows() + 1))
        std::abort();
    Board before = state.board;
    applyGameSaveB(state, saved);
    for (int x = 0; x <= state.board.cols(); ++x)
        for (int y = 0; y <= state.board.rows(); ++y)
            if (state.board(x, y).color != before(x, y).color)
                std::abort();

    // A turn on the restored board, at a cell the text chose.
    int x = static_cast<int>(data[0] / 5) % (state.board.cols() + 1);
    int y = static_cast<int>(size) % (state.board.rows() + 1);
    previewBrick(state.board, x, y);
    int left = state.bricksLeft;
    pressBrick(state.board, x, y, left);
    return 0;
}
