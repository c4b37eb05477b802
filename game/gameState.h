#pragma once

// The game state: the board, its geometry, the score and best scores, the player's name and the
// palette, as one value. There are no accessors and no notifications.

#include <array>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct Cell {
    std::uint8_t color = 0;       // 0 empty, else the palette index of the brick's colour
    std::uint8_t removeMark = 0;  // 1 on the group a press is removing
    std::uint8_t previewMark = 0; // 1 on the group under the pointer while it is counted
};
static_assert(sizeof(Cell) == 3, "a cell is three unsigned bytes");

// A board of (cols + 1) x (rows + 1) cells indexed (x, y): x is the column from the left, y the row
// from the top. It carries its own bounds, so every walk over it stays inside it whatever the
// state's bounds say.
class Board {
public:
    Board() = default; // no cells until the first deal or restore
    Board(int boardCols, int boardRows);

    int cols() const { return cols_; } // highest column index; -1 without cells
    int rows() const { return rows_; } // highest row index; -1 without cells
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x <= cols_ && y <= rows_; }

    Cell& operator()(int x, int y) { return cells_[index(x, y)]; }
    const Cell& operator()(int x, int y) const { return cells_[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        assert(contains(x, y));
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(rows_ + 1) +
               static_cast<std::size_t>(y);
    }

    int cols_ = -1;
    int rows_ = -1;
    std::vector<Cell> cells_;
};

// Colour words 0x00BBGGRR.
using ColorWord = std::uint32_t;

// The palette as start-up fills it: empty, the two bevel greys, then the six brick colours.
inline constexpr std::array<ColorWord, 9> paletteColors = {
    0x000000, // black: an empty cell
    0xF8F8F8, // near-white: light bevel edge
    0xA0A0A0, // grey: dark bevel edge
    0x50E0F0, // yellow
    0xF08050, // blue
    0x7060E0, // red
    0x50D050, // green, from 4 colours on
    0x50A0F0, // orange, from 5 colours on
    0xE050E0, // magenta, with 6 colours
};

struct LevelGeometry {
    int boardCols;
    int boardRows;
    int cellSize; // twips
};

// Board geometry of the three levels, by level index (stored level = index + 1).
inline constexpr std::array<LevelGeometry, 3> levelTable = {{
    {15, 10, 620},
    {21, 14, 460},
    {34, 22, 300},
}};

// The game state: the one program-wide value (`game`, below), and any value of its own a test or a
// benchmark builds. Plain data: every window reads and writes its members directly.
struct GameState {
    std::array<ColorWord, 9> tileColors{}; // the palette the board is drawn with
    int colorCount = 0;                    // brick colours of the game, 3 to 6
    int levelIndex = 0;                    // the level: 0, 1 or 2 for stored 1, 2 or 3
    int boardCols = 0;                     // highest column index of the level's board
    int boardRows = 0;                     // highest row index; row boardRows is the bottom row
    // Edge of one cell of the board picture in twips (620, 460 or 300); 0 until a level is laid
    // out.
    int cellSize = 0;
    Board board;
    int score = 0;      // points of the game so far
    int bricksLeft = 0; // bricks on the board; the game ends at 0
    // setupCode of the most recent new game: a new game with another setup resets runBest.
    int lastSetup = 0;
    // The best final score of this run of the program since the setup code last changed.
    int runBest = 0;
    // The best score the status panel shows: the level's stored best, raised by runBest when a
    // game ends.
    int bestScore = 0;
    std::string playerName; // the player's name, for the high-score table and the saved game
    // True from loading the saved game until the game window has opened on the restored board.
    bool gameRestored = false;
};

// The one program-wide game state, from start-up to the end of the run.
inline GameState game;

// The moment a sequence of the game runs at (the deal's seed, a high-score entry's date): handed
// in, so that tests pass their own.
using GameTime = std::chrono::system_clock::time_point;

// Identifies the combination of level and colour count: 0 (index 0, 3 colours) to 11.
int setupCode(int levelIndex, int colorCount);

// The palette colour of a cell colour as drawn: anything outside the palette (a restored 9, say)
// draws as an empty cell, so no caller ever reads past the palette.
ColorWord paletteColorOf(const std::array<ColorWord, 9>& palette, int color);
