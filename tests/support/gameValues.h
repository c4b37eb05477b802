#pragma once

// What the tests of the game's windows share about the game: its state as a new run of the
// program has it, and the names of its stored values in the order they were first written.

#include "game/gameState.h"
#include "storage/modReg.h"

#include <string>
#include <vector>

// Every variable of the game state as a new run has it, before start-up fills the palette.
inline void freshGameState() {
    tileColors = {};
    colorCount = levelIndex = boardCols = boardRows = cellSize = 0;
    board = Board();
    score = bricksLeft = lastSetup = runBest = bestScore = 0;
    playerName.clear();
    gameRestored = false;
}

// The names of the game key's values in the order they were first written.
inline std::vector<std::string> gameValueNamesInWriteOrder() {
    std::vector<std::string> names;
    HKEY key = 0;
    if (RegOpenKeyExA(gameRoot, gameKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD size = sizeof name;
        if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}
