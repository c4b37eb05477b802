// The preview and the press as one call each, and the pointer-to-cell mapping they are reached by.
#include "game/turn.h"

#include "game/rules.h"

#include "boardText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using Rows = std::vector<std::string>;

namespace {

// A board of level index 2's bounds (35 x 23 cells of 300 twips) with one brick in the corner.
Board hardLevelBoard() {
    // The constructor takes the last indexes, so 34 and 22 give 35 x 23 cells, which are 10500 x
    // 6900 twips at size 300.
    Board b(34, 22);
    b(0, 0).color = 3;
    b(34, 22).color = 4;
    return b;
}

} // namespace

TEST(CellAt, RoundsHalvesToEvenThenTruncatesTowardsZero) {
    const Board b = hardLevelBoard();
    struct Case {
        const char* what;
        float x, y;
        std::optional<CellPosition> cell;
    };
    // The position is first rounded to a whole twip and then divided by the cell size. 299.5
    // becomes 300 and gives column 1, and 10499.5 becomes 10500 and gives column 35, one past the
    // last. On the left, -299 / 300 truncates to 0, so almost a whole cell outside the box still
    // counts as column 0.
    const Case cases[] = {
        {"the origin", 0, 0, CellPosition{0, 0}},
        {"the last twip of a cell", 299, 299, CellPosition{0, 0}},
        {"299.5 rounds to the even 300", 299.5f, 0, CellPosition{1, 0}},
        {"298.5 rounds to the even 298", 298.5f, 0, CellPosition{0, 0}},
        {"less than a cell to the left is column 0", -150, 0, CellPosition{0, 0}},
        {"-299 still truncates to 0", -299, -299, CellPosition{0, 0}},
        {"-299.5 rounds to -300: one cell to the left", -299.5f, 0, std::nullopt},
        {"one cell to the left", -300, 0, std::nullopt},
        {"one cell above", 0, -300, std::nullopt},
        {"the last cell", 10499, 6899, CellPosition{34, 22}},
        {"10499.5 rounds to 10500: beyond the last column", 10499.5f, 0, std::nullopt},
        {"the strip beyond the last column", 10510, 0, std::nullopt},
        {"the strip below the last row", 0, 6910, std::nullopt},
        {"far beyond", 1e9f, 1e9f, std::nullopt},
        {"far to the left", -1e9f, 0, std::nullopt},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, CellPosition{0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellAt(b, 300, c.x, c.y), c.cell) << c.what;
}

TEST(CellAt, NoCellSizeMapsNothing) {
    const Board b = hardLevelBoard();
    // A negative size needs its own refusal: 100 / -300 truncates to 0 and would pass for cell (0,
    // 0).
    for (int size : {0, -300})
        EXPECT_EQ(cellAt(b, size, 100, 100), std::nullopt) << size;
    // The last column of such a board is -1, so even column 0 lies beyond it.
    EXPECT_EQ(cellAt(Board(), 300, 0, 0), std::nullopt) << "a board without cells";
}

// Three 3s and a 3 make a group of 4, the 6 and the top 5 stand alone, the 4s are a pair and the
// bottom 5s a group of 3.
const Rows sample = {"33.5", "3364", "5554"};

TEST(PreviewBrick, PointsOfTheGroupAndTheBoardLeftAsItWas) {
    struct Case {
        const char* what;
        int x, y;
        std::optional<int> points;
    };
    const Case cases[] = {
        {"a group of 4", 0, 0, 12},
        {"a group of 4 from its other end", 1, 1, 12},
        {"a lone brick", 2, 1, -5},
        {"a lone brick at the top", 3, 0, -5},
        {"a pair", 3, 2, 2},
        {"a group of 3", 0, 2, 3},
        {"an empty cell", 2, 0, std::nullopt},
        {"beyond the last column", 4, 0, std::nullopt},
        {"left of the board", -1, 0, std::nullopt},
        {"below the board", 0, 3, std::nullopt},
    };
    // Each case gets a new board, so a mark or change left by one cannot alter the result of the
    // next.
    for (const Case& c : cases) {
        Board b = boardFromRows(sample);
        EXPECT_EQ(previewBrick(b, c.x, c.y), c.points) << c.what;
        EXPECT_EQ(rowsOf(b), sample) << c.what;
        for (int x = 0; x <= b.cols(); ++x)
            for (int y = 0; y <= b.rows(); ++y)
                ASSERT_EQ(b(x, y).previewMark, 0) << c.what << " at " << x << "," << y;
    }
}

TEST(PressBrick, RemovesTheGroupAndScoresIt) {
    struct Case {
        const char* what;
        int x, y;
        std::optional<int> points;
        Rows after;
        int bricksLeft;
    };
    // Taking the three 5s from the bottom row lets the bricks above drop one row: the 3s in
    // columns 0 and 1 land on the last two rows and the 6 on the bottom. No column is emptied, so
    // nothing moves sideways.
    const Case cases[] = {
        {"a group of 4", 0, 0, 12, {"...5", "..64", "5554"}, 7},
        {"a lone brick", 2, 1, -5, {"33.5", "33.4", "5554"}, 10},
        {"a group of 3 at the bottom", 0, 2, 3, {"...5", "33.4", "3364"}, 8},
        {"an empty cell", 2, 0, std::nullopt, sample, 11},
        {"below the board", 0, 3, std::nullopt, sample, 11},
        {"left of the board", -1, 2, std::nullopt, sample, 11},
    };
    for (const Case& c : cases) {
        Board b = boardFromRows(sample);
        // The sample has 12 cells, one of them empty. pressBrick lowers this count by reference
        // and must leave it at 11 when it returns no points.
        int bricksLeft = 11;
        EXPECT_EQ(pressBrick(b, c.x, c.y, bricksLeft), c.points) << c.what;
        EXPECT_EQ(bricksLeft, c.bricksLeft) << c.what;
        EXPECT_EQ(rowsOf(b), c.after) << c.what;
        // Checked after refused presses too, because a mark set before the refusal would stay on
        // the board.
        for (int x = 0; x <= b.cols(); ++x)
            for (int y = 0; y <= b.rows(); ++y)
                ASSERT_EQ(b(x, y).removeMark, 0) << c.what << " at " << x << "," << y;
    }
}

// The two steps run in order: runBest is raised to the score, then bestScore to the new runBest
// and not to the score itself. With 50, 80 and 10, runBest stays at 80 and bestScore becomes 80,
// not 50.
TEST(RaiseBestScores, RunBestToTheScoreAndBestScoreToRunBest) {
    struct Case {
        const char* what;
        int score, runBest, bestScore;
        int runBestAfter, bestScoreAfter;
    };
    const Case cases[] = {
        {"a new best of the run and of the level", 150, 100, 120, 150, 150},
        {"a new best of the run below the level's", 110, 100, 120, 110, 120},
        {"below the run's best", 90, 100, 120, 100, 120},
        {"a negative game on a fresh run", -20, 0, 0, 0, 0},
        {"a stored best below the run's", 50, 80, 10, 80, 80},
    };
    for (const Case& c : cases) {
        // raiseBestScores changes both bests in place, so it works on copies and the case keeps
        // its starting values.
        int runBest = c.runBest, bestScore = c.bestScore;
        raiseBestScores(c.score, runBest, bestScore);
        EXPECT_EQ(runBest, c.runBestAfter) << c.what;
        EXPECT_EQ(bestScore, c.bestScoreAfter) << c.what;
    }
}
