#pragma once

// The game's program-wide state and its key in the hive, as tests set and read them past the
// game's own code.

#include "game/gameState.h"
#include "runtime/registry/registry.h"
#include "storage/modReg.h"

#include <optional>
#include <string>
#include <vector>

// The program-wide game state as the program starts with it, the palette as given (start-up fills
// it; a fresh run has none yet).
inline void resetGameState(const std::array<ColorWord, 9>& palette = paletteColors) {
    game = GameState{};
    game.tileColors = palette;
}

// A value of the game's key as it is stored: nullopt when it does not exist, so "written as empty
// text" and "never written" differ.
inline std::optional<std::string> stored(const std::string& name) {
    HKEY key = 0;
    if (RegOpenKeyExA(gameRoot, gameKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS)
        return std::nullopt;
    return readRegString(gameRoot, gameKeyPath, name);
}

// The names of the game key's values in the order they were first written.
inline std::vector<std::string> valuesInWriteOrder() {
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
