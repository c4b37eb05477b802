#include "game/gameState.h"
#include "game/savedGame.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any header reads without crashing; the header built from what it gave reads back to the same
// state (the name as it would be saved: trimmed, its commas replaced), and that header has
// exactly five fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view header(reinterpret_cast<const char*>(data), size);
    levelIndex = colorCount = score = bricksLeft = 7;
    playerName = "Keep";
    applyGameSaveA(header);

    const std::string built = buildGameSaveA();
    std::size_t commas = 0;
    for (char c : built)
        commas += c == ',';
    if (commas != 4)
        std::abort();
    const int level = levelIndex, colors = colorCount, points = score, bricks = bricksLeft;
    applyGameSaveA(built);
    if (levelIndex != level || colorCount != colors || score != points || bricksLeft != bricks)
        std::abort();
    if (buildGameSaveA() != built)
        std::abort();
    return 0;
}
