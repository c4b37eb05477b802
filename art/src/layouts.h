#pragma once

// Where the windows place their picture boxes and controls, in twips (15 to a pixel). The places
// the load handlers set are the product's own tables (game/levelLayouts.h with the level table,
// windows/windowLayouts.h); the places a window keeps from its description are read from that
// description. The backgrounds draw their wells around them.

#include "game/levelLayouts.h"
#include "windows/windowLayouts.h"

#include <QRect>
#include <QString>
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

constexpr Twips twipsOf(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

constexpr Twips windowOf(float width, float height) {
    return {0, 0, width, height};
}

// The place of a control as the window's description gives it (":/windows/<window>.json",
// embedded into this program); throws when the description or the control is not there.
Twips designPlace(const QString& window, const QString& control);

struct GameLayout {
    const char* skin;      // name of the skin holder
    const char* levelName; // as the settings window names the level
    Twips window, butMin, butExt, picGame, picStat, butMenu;
};

constexpr GameLayout gameLayoutOf(std::size_t level, const char* levelName) {
    const LevelLayout& layout = levelLayouts[level];
    return {layout.skin,
            levelName,
            windowOf(layout.width, layout.height),
            twipsOf(layout.butMin),
            twipsOf(layout.butExt),
            twipsOf(layout.picGame),
            twipsOf(layout.picStat),
            twipsOf(layout.butMenu)};
}

inline constexpr std::array<GameLayout, 3> gameLayouts = {{
    gameLayoutOf(0, "Легкий"),
    gameLayoutOf(1, "Нормальный"),
    gameLayoutOf(2, "Тяжелый"),
}};

namespace menu {
inline constexpr Twips window = windowOf(menuLayout.width, menuLayout.height);
inline constexpr Twips picStat = twipsOf(menuLayout.picStat);
} // namespace menu

namespace quest {
inline constexpr Twips window = windowOf(questLayout.width, questLayout.height);
inline constexpr Twips picStat = twipsOf(questLayout.picStat);
} // namespace quest

namespace settings {
inline constexpr Twips window = windowOf(settingsLayout.width, settingsLayout.height);
inline constexpr Twips picLev = twipsOf(settingsLayout.picLev);
inline constexpr Twips scrLev = twipsOf(settingsLayout.scrLev);
inline constexpr Twips picPlan = twipsOf(settingsLayout.picPlan);
inline constexpr Twips scrColor = twipsOf(settingsLayout.scrColor);
} // namespace settings

} // namespace art
