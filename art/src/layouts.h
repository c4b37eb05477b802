#pragma once

// Where the windows place their picture boxes and controls, in twips (15 to a pixel), as their
// load handlers set them. The backgrounds draw their wells around these places and the previews
// put the buttons on them.

#include "game/gameState.h"
#include "game/levelLayouts.h"

#include <QRect>
#include <array>
#include <cmath>
#include <cstddef>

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

constexpr Twips twipsOf(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// The game window of a level as the game lays it out (levelLayouts) with the level's board
// (levelTable): the one table both read.
constexpr GameLayout gameLayoutOf(std::size_t level, const char* levelName) {
    const LevelLayout& layout = levelLayouts[level];
    const LevelGeometry& board = levelTable[level];
    return {layout.skin,
            levelName,
            {0, 0, layout.width, layout.height},
            twipsOf(layout.butMin),
            twipsOf(layout.butExt),
            twipsOf(layout.picGame),
            twipsOf(layout.picStat),
            twipsOf(layout.butMenu),
            board.boardCols,
            board.boardRows,
            board.cellSize};
}

inline constexpr std::array<GameLayout, 3> gameLayouts = {{
    gameLayoutOf(0, "Легкий"),
    gameLayoutOf(1, "Нормальный"),
    gameLayoutOf(2, "Тяжелый"),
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
