#include "game/gameState.h"
#include "game/savedGame.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any header reads without crashing; the header built from what it gave reads back to the same
// state (the name as it would be saved: trimmed, its commas replaced), and that header has
// exactly five fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameState state;
    std::string_view header(reinterpret_cast<const char*>(data), size);
    state.levelIndex = state.colorCount = state.score = state.bricksLeft = 7;
    state.playerName = "Keep";
    applyGameSaveA(state, header);

    const std::string built = buildGameSaveA(state);
    std::size_t commas = 0;
    for (char c : built)
        commas += c == ',';
    if (commas != 4)
        std::abort();
    const int level = state.levelIndex, colors = state.colorCount, points = state.score,
              bricks = state.bricksLeft;
    applyGameSaveA(state, built);
    if (state.levelIndex != level || state.colorCount != colors || state.score != points ||
        state.bricksLeft != bricks)
        std::abort();
    if (buildGameSaveA(state) != built)
        std::abort();
    return 0;
}
