/*
 * Builds the expected window descriptions from fixed numbers, all in twips. The game window comes
 * in three sizes, so its figures sit in one table indexed by level, which both the board geometry
 * and the window layout read and so cannot disagree. The other windows have one size each and are
 * written out where they are looked up by kind. Each call returns a fresh value, so callers share
 * no state and need no order.
 */
#include "tests/e2e/layout.h"

namespace e2e {

namespace {

Control button(std::string name, int left, int top, int width, int height, std::string picture) {
    return {std::move(name), Part::Button, left, top, width, height, std::move(picture), {}};
}

// freeLeft and freeTop count from the control's own corner, not the window's: the game's picStat
// at level 0 starts at 135, so 7500 means text-free from 7635 to its right edge at 8730.
Control fill(std::string name, int left, int top, int width, int height, Rgb colour, int freeLeft,
             int freeTop) {
    return {std::move(name), Part::Fill, left, top, width, height, {}, colour, freeLeft, freeTop};
}

Control covered(std::string name, int left, int top, int width, int height) {
    return {std::move(name), Part::Covered, left, top, width, height, {}, {}};
}

// Pairs are left, top; groups of four are left, top, width, height. The cells must fit picGame to
// within a pixel: at level 1, 22 columns of 460 take 10120 of its 10125 twips.
struct GameColumn {
    const char* skin;
    int width, height;
    int butMin[2], butExt[2];
    int picGame[4], picStat[4];
    int butMenu[2];
    int cols, rows, cellSize;
};

constexpr GameColumn gameColumns[3] = {
    {"frmGame/imgSkinB.png",
     10230,
     7950,
     {9660, 30},
     {9915, 30},
     {150, 345, 9915, 6825},
     {135, 7395, 8595, 435},
     {8895, 7380},
     16,
     11,
     620},
    {"frmGame/imgSkinM.png",
     10365,
     7935,
     {9825, 30},
     {10080, 30},
     {120, 345, 10125, 6900},
     {105, 7380, 8820, 435},
     {9060, 7365},
     22,
     15,
     460},
    {"frmGame/imgSkinS.png",
     10800,
     7950,
     {10260, 30},
     {10515, 30},
     {150, 345, 10515, 6915},
     {135, 7395, 9195, 435},
     {9465, 7380},
     35,
     23,
     300},
};

} // namespace

// The level is a zero-based index and is not checked, so it must be 0, 1 or 2; the stored GameLev
// of 3 is index 2 here, with 35 * 23 = 805 cells.
Board boardOf(int level) {
    const GameColumn& c = gameColumns[level];
    return {c.cols, c.rows, c.cellSize, c.picGame[0], c.picGame[1], c.picGame[2], c.picGame[3]};
}

WindowLayout gameLayout(int level) {
    const GameColumn& c = gameColumns[level];
    WindowLayout w{"game", "Quelmora", c.width, c.height, c.skin, {}, 60, 150};
    w.controls.push_back(
        button("butMin", c.butMin[0], c.butMin[1], 240, 240, "frmGame/butMinFlat.png"));
    w.controls.push_back(
        button("butExt", c.butExt[0], c.butExt[1], 240, 240, "frmGame/butExtFlat.png"));
    w.controls.push_back(
        button("butMenu", c.butMenu[0], c.butMenu[1], 1200, 465, "frmGame/butMenuFlat.png"));
    // The board is checked cell by cell on its own; the status panel holds text.
    w.controls.push_back(
        covered("picGame", c.picGame[0], c.picGame[1], c.picGame[2], c.picGame[3]));
    w.controls.push_back(
        fill("picStat", c.picStat[0], c.picStat[1], c.picStat[2], c.picStat[3], panelRgb, 7500, 0));
    return w;
}

// Gives nullopt for any other kind, "game" included, since that one needs a level. The storm finds
// controls by name, such as txtName in "set", so a renamed control must be renamed there too.
std::optional<WindowLayout> windowLayout(std::string_view kind) {
    if (kind == "set") {
        WindowLayout w{"set", "Quelmora", 5250, 3000, "frmSet/imgSet.png", {}, 300, 300};
        w.controls = {
            covered("picLev", 1080, 280, 3015, 255),
            covered("scrLev", 1080, 640, 3000, 210),
            covered("picPlan", 1080, 1000, 3015, 255),
            covered("scrColor", 1080, 1360, 3000, 210),
            covered("picText", 1080, 1680, 3015, 255),
            fill("txtName", 1080, 2040, 3015, 285, fieldRgb, 2000, 0),
            button("butGame", 480, 2520, 1500, 375, "frmSet/butGameFlat.png"),
            button("butExit", 3360, 2520, 1500, 375, "frmSet/butExitFlat.png"),
        };
        return w;
    }
    if (kind == "menu") {
        WindowLayout w{"menu", "Quelmora - Menu", 6000, 7500, "frmMenu/imgSet.png", {}, 45, 7200};
        w.controls = {
            fill("picStat", 105, 210, 5790, 6810, panelRgb, 5500, 400),
            button("butSave", 150, 7110, 1350, 300, "frmMenu/butSaveFlat.png"),
            button("butLoad", 1750, 7110, 1350, 300, "frmMenu/butLoadFlat.png"),
            button("butSet", 3300, 7110, 1350, 300, "frmMenu/butSetFlat.png"),
            button("butExit", 4800, 7110, 1050, 300, "frmMenu/butExitFlat.png"),
        };
        return w;
    }
    if (kind == "quest") {
        // The bare point at 2250 lies in the gap between butRetr, which ends at 1800, and butExit,
        // which starts at 2700; moving either button must keep it uncovered.
        WindowLayout w{"quest", "Quelmora", 4500, 1500, "frmQuest/imgSet.png", {}, 2250, 1200};
        w.controls = {
            fill("picStat", 120, 120, 4260, 870, panelRgb, 0, 750),
            button("butRetr", 150, 1100, 1650, 300, "frmQuest/butRetrFlat.png"),
            button("butExit", 2700, 1100, 1650, 300, "frmQuest/butExitFlat.png"),
        };
        return w;
    }
    return std::nullopt;
}

} // namespace e2e
