#pragma once

// Where the windows place their picture boxes and controls, in twips (15 to a pixel), as their
// load handlers set them. The backgrounds draw their wells around these places and the previews
// put the buttons on them.

#include <QRect>
#include <array>
#include <cmath>

namespace art {

struct Twips {
    double left, top, width, height;

    // The pixel rectangle the window shows for this place: each edge on its nearest pixel.
    QRect pixels() const {
        const int l = static_cast<int>(std::lround(left / 15));
        const int t = static_cast<int>(std::lround(top / 15));
        const int r = static_cast<int>(std::lround((left + width) / 15));
        const int b = static_cast<int>(std::lround((top + height) / 15));
        return QRect(l, t, r - l, b - t);
    }
};

struct GameLayout {
    const char* skin;      // name of the skin holder
    const char* levelName; // as the settings window names the level
    Twips window, butMin, butExt, picGame, picStat, butMenu;
    int boardCols, boardRows, cellSize;
};

inline constexpr std::array<GameLayout, 3> gameLayouts = {{
    {"imgSkinB",
     "Легкий",
     {0, 0, 10230, 7950},
     {9660, 30, 240, 240},
     {9915, 30, 240, 240},
     {150, 345, 9915, 6825},
     {135, 7395, 8595, 435},
     {8895, 7380, 1200, 465},
     15,
     10,
     620},
    {"imgSkinM",
     "Нормальный",
     {0, 0, 10365, 7935},
     {9825, 30, 240, 240},
     {10080, 30, 240, 240},
     {120, 345, 10125, 6900},
     {105, 7380, 8820, 435},
     {9060, 7365, 1200, 465},
     21,
     14,
     460},
    {"imgSkinS",
     "Тяжелый",
     {0, 0, 10800, 7950},
     {10260, 30, 240, 240},
     {10515, 30, 240, 240},
     {150, 345, 10515, 6915},
     {135, 7395, 9195, 435},
     {9465, 7380, 1200, 465},
     34,
     22,
     300},
}};

namespace loader {
inline constexpr Twips window{0, 0, 4515, 3000};
inline constexpr Twips imgLoad{0, 0, 4500, 3000};
inline constexpr Twips lblStat{360, 2520, 3855, 165};
} // namespace loader

namespace menu {
inline constexpr Twips window{0, 0, 6000, 7500};
inline constexpr Twips picStat{105, 210, 5790, 6810};
inline constexpr Twips butSave{150, 7110, 1350, 300};
inline constexpr Twips butLoad{1750, 7110, 1350, 300};
inline constexpr Twips butSet{3300, 7110, 1350, 300};
inline constexpr Twips butExit{4800, 7110, 1050, 300};
} // namespace menu

namespace quest {
inline constexpr Twips window{0, 0, 4500, 1500};
inline constexpr Twips picStat{120, 120, 4260, 870};
inline constexpr Twips butRetr{150, 1100, 1650, 300};
inline constexpr Twips butExit{2700, 1100, 1650, 300};
} // namespace quest

namespace settings {
inline constexpr Twips window{0, 0, 5250, 3000};
inline constexpr Twips picLev{1080, 280, 3015, 255};
inline constexpr Twips scrLev{1080, 640, 3000, 210};
inline constexpr Twips picPlan{1080, 1000, 3015, 255};
inline constexpr Twips scrColor{1080, 1360, 3000, 210};
inline constexpr Twips picText{1080, 1680, 3015, 255};
inline constexpr Twips txtName{1080, 2040, 3015, 285};
inline constexpr Twips butGame{480, 2520, 1500, 375};
inline constexpr Twips butExit{3360, 2520, 1500, 375};
} // namespace settings

} // namespace art
