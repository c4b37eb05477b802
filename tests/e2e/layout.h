#pragma once

// What the player should see, as the end-to-end checks and the pointer storm expect it: each
// window's size and the places of its controls in twips (15 to a pixel), the board geometry of the
// three levels and the palette of the bricks. Written down here independently of the program, so a
// window that puts a control elsewhere fails the checks instead of moving them along.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The brick palette by index: 0 empty (black), 1 and 2 the bevel, 3 to 8 the bricks.
inline constexpr std::array<Rgb, 9> palette = {{{0, 0, 0},
                                                {248, 248, 248},
                                                {160, 160, 160},
                                                {240, 224, 80},
                                                {80, 128, 240},
                                                {224, 96, 112},
                                                {80, 208, 80},
                                                {240, 160, 80},
                                                {224, 80, 224}}};
inline constexpr Rgb panelRgb{110, 141, 130}; // 0x828D6E
inline constexpr Rgb fieldRgb{136, 147, 164}; // the settings window's name box

enum class Part {
    Button,  // a flat button: its flat picture at its place
    Fill,    // a picture box or text box: text may lie on it, the rest is its back colour
    Covered, // drawn by a control of its own (scroll bars, caption strips): not the skin
};

struct Control {
    std::string name;
    Part part;
    int left, top, width, height; // twips
    std::string picture;          // a button's flat picture, below art/pictures/
    Rgb fill{};                   // a Fill's back colour
    // Where a Fill holds no text: from this place, within the control, to its right and bottom
    // edges. Its left and bottom edges hold none either.
    int freeLeft = 0, freeTop = 0;
};

struct WindowLayout {
    std::string kind; // set, game, menu, quest
    std::string caption;
    int width, height; // twips
    std::string skin;  // below art/pictures/
    std::vector<Control> controls;
    // A point of bare background, in twips, where a press starts a drag.
    int bareLeft, bareTop;
};

struct Board {
    int cols, rows; // counts, not highest indices
    int cellSize;   // twips
    int left, top;  // picGame within the window, twips
    int width, height;
};

// The game window of level index 0, 1 or 2.
WindowLayout gameLayout(int level);
Board boardOf(int level);
// set, menu or quest.
std::optional<WindowLayout> windowLayout(std::string_view kind);

// The pixel of a twips position: the nearest one (a few places, 640 or 280, lie between pixels).
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}

} // namespace e2e
