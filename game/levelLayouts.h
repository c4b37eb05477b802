#pragma once

// The game window's layout of each level, in twips within the window: its skin, its size and the
// places of its controls. The game window lays itself out from this table, and art draws the
// skins' wells around the same places, so a place is written once.

#include <array>

struct Place {
    float left, top, width, height;
};

// One column of the level layouts. lblMoveF covers the whole window.
struct LevelLayout {
    const char* skin; // the image holder of the window's background
    float width, height;
    Place butMin, butExt, picGame, picStat, butMenu;
};

// By level index; the board geometry of each level is levelTable's (game/gameState.h).
inline constexpr std::array<LevelLayout, 3> levelLayouts = {{
    {"imgSkinB",
     10230,
     7950,
     {9660, 30, 240, 240},
     {9915, 30, 240, 240},
     {150, 345, 9915, 6825},
     {135, 7395, 8595, 435},
     {8895, 7380, 1200, 465}},
    {"imgSkinM",
     10365,
     7935,
     {9825, 30, 240, 240},
     {10080, 30, 240, 240},
     {120, 345, 10125, 6900},
     {105, 7380, 8820, 435},
     {9060, 7365, 1200, 465}},
    {"imgSkinS",
     10800,
     7950,
     {10260, 30, 240, 240},
     {10515, 30, 240, 240},
     {150, 345, 10515, 6915},
     {135, 7395, 9195, 435},
     {9465, 7380, 1200, 465}},
}};
