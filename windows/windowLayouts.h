#pragma once

// Where the settings window, the menu and the game-over window put themselves and their controls
// when they load, in twips within the window. Each load handler places from this table, and art
// draws the backgrounds' wells around the same places, so a place is written once. Controls a
// load handler leaves where they are (the loader's, the menu's buttons, the settings window's name
// caption and name box) keep the places their descriptions give them. lblMoveF covers each window.

#include "game/levelLayouts.h"

struct SettingsLayout {
    float width, height;
    Place butGame, butExit, picLev, scrLev, picPlan, scrColor;
};

inline constexpr SettingsLayout settingsLayout = {5250,
                                                  3000,
                                                  {480, 2520, 1500, 375},
                                                  {3360, 2520, 1500, 375},
                                                  {1080, 280, 3015, 255},
                                                  {1080, 640, 3000, 210},
                                                  {1080, 1000, 3015, 255},
                                                  {1080, 1360, 3000, 210}};

struct MenuLayout {
    float width, height;
    Place picStat;
};

inline constexpr MenuLayout menuLayout = {6000, 7500, {105, 210, 5790, 6810}};

struct QuestLayout {
    float width, height;
    Place picStat, butRetr, butExit;
};

inline constexpr QuestLayout questLayout = {
    4500, 1500, {120, 120, 4260, 870}, {150, 1100, 1650, 300}, {2700, 1100, 1650, 300}};
