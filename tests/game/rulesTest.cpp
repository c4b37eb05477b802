/*
 * Checks the board rules from scoring a group to playing whole games. Boards are written as rows
 * of digits, turned into a Board by boardFromRows, marked by pressMark and emptied by
 * removeMarkedBricks, then read back with rowsOf. Marking has to come before removal, because
 * removal works from the marks and clears them. cols() and rows() are the last valid indexes, not
 * sizes, so the loops over a board include them. The random game at the end runs deals and presses
 * together and checks the shape of the board after each.
 */
#include "game/rules.h"

#include "boardText.h"
#include "game/turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using Rows = std::vector<std::string>;

// The sizes sit on both sides of each multiple of 4, where the bonus steps up: 7 bricks give 7 + 8
// = 15, but 8 give 8 + 24 = 32. A lone brick costs 5 points.
TEST(GroupPoints, TableOfSizes) {
    struct Case {
        int n, points;
    };
    const Case cases[] = {{0, 0},     {1, -5},    {2, 2},      {3, 3},     {4, 12},    {7, 15},
                          {8, 32},    {11, 35},   {12, 68},    {15, 71},   {16, 136},  {19, 139},
                          {20, 268},  {23, 271},  {24, 528},   {27, 531},  {28, 1044}, {31, 1047},
                          {32, 2072}, {33, 2073}, {176, 2216}, {805, 2845}};
    for (const Case& c : cases)
        EXPECT_EQ(groupPoints(c.n), c.points) << "n = " << c.n;
}

TEST(GroupPoints, MatchesClosedForm) {
    for (int n = 0; n <= 900; ++n) {
        // The formula would give 1 for a single brick, but the rule charges 5, so this size is
        // left to the table above.
        if (n == 1)
            continue;
        // The bonus is 2^(m+3) - 8, where m counts full fours and stops at 8. For n = 24, m is 6
        // and the points are 24 + 512 - 8 = 528; from n = 32 on the bonus stays at 2040.
        int m = std::min(8, n / 4);
        EXPECT_EQ(groupPoints(n), n + (1 << (m + 3)) - 8) << "n = " << n;
    }
}

struct MarkCase {
    const char* name;
    Rows board;
    int x, y;
    Rows marked; // '1' where removeMark must be set
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkGroupTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkGroupTest, MarksExactlyTheEdgeJoinedGroup) {
    const MarkCase& c = GetParam();
    Board b = boardFromRows(c.board);
    pressMark(b, c.x, c.y);
    // The board is addressed column first, the expected rows row first, hence b(x, y) against
    // marked[y][x].
    for (int y = 0; y <= b.rows(); ++y)
        for (int x = 0; x <= b.cols(); ++x) {
            EXPECT_EQ(b(x, y).removeMark, c.marked[y][x] == '1' ? 1 : 0) << x << "," << y;
            EXPECT_EQ(b(x, y).previewMark, 0);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MarkGroupTest,
    testing::Values(MarkCase{"lone", {"343", "434"}, 1, 1, {"000", "010"}},
                    MarkCase{"cornersOnly", {"34", "43"}, 0, 0, {"10", "00"}},
                    MarkCase{"snake", {"3333", "4443", "3333"}, 0, 2, {"1111", "0001", "1111"}},
                    MarkCase{"allDirections", {"535", "333", "535"}, 1, 1, {"010", "111", "010"}},
                    MarkCase{"emptyCellMarksOnlyItself", {".3", "33"}, 0, 0, {"10", "00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkPreview, IsTheTwinOnPreviewMarkAndLeavesRemoveMarkAlone) {
    Board b = boardFromRows({"3343", "3443", "5555"});
    // The start cell's mark is set by hand before the spread, and the count of 3 includes it: (0,
    // 0), (1, 0) and (0, 1). The two 3s in the last column touch no cell of that group.
    b(0, 0).previewMark = 1;
    markPreview(b, 0, 0);
    EXPECT_EQ(b(0, 0).removeMark, 0);
    EXPECT_EQ(countAndClearPreview(b), 3);
    EXPECT_EQ(countAndClearPreview(b), 0) << "the scan clears what it counts";
}

// One colour on the largest level's 35 x 23 cells makes a group of 805, the largest that level can
// produce, so this is the heaviest load for the marking.
TEST(MarkGroup, WholeHardBoardIsOneGroupOnTheDefaultStack) {
    Board b(34, 22);
    for (int x = 0; x <= 34; ++x)
        for (int y = 0; y <= 22; ++y)
            b(x, y).color = 4;
    b(17, 11).previewMark = 1;
    markPreview(b, 17, 11);
    int count = countAndClearPreview(b);
    EXPECT_EQ(count, 805);
    EXPECT_EQ(groupPoints(count), 2845);

    // removeMarkedBricks takes the count by reference and lowers it by what it removes, here from
    // 805 to 0.
    int bricks = 805;
    pressMark(b, 0, 22);
    EXPECT_EQ(removeMarkedBricks(b, bricks), 2845);
    EXPECT_EQ(bricks, 0);
    EXPECT_EQ(b(0, 22).color, 0);
}

struct RemoveCase {
    const char* name;
    Rows before;
    int x, y; // the press
    Rows after;
    int points;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, FallsClosesAndScores) {
    const RemoveCase& c = GetParam();
    Board b = boardFromRows(c.before);
    int bricks = 0;
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            bricks += b(x, y).color != 0;
    // The removal changes `bricks` in place, so the starting count is kept to compare against.
    const int bricksBefore = bricks;
    pressMark(b, c.x, c.y);
    // Marks are counted before the removal, which clears them. The expected brick count then rests
    // on the marks and not on the points returned.
    int marked = 0;
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            marked += b(x, y).removeMark;

    EXPECT_EQ(removeMarkedBricks(b, bricks), c.points);
    EXPECT_EQ(rowsOf(b), c.after);
    EXPECT_EQ(bricks, bricksBefore - marked);
    // A mark left behind would be carried into the next press, so none may survive the removal.
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            EXPECT_EQ(b(x, y).removeMark, 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RemoveTest,
    testing::Values(
        RemoveCase{"loneBrickCostsFive", {"4.", "35"}, 0, 0, {"..", "35"}, -5},
        // Two stacked marked bricks in column 0 and one in column 1: each column's bricks above
        // fall by the number removed beneath them.
        RemoveCase{"stackedMarks",
                   {"54.", "64.", "33.", "345", "556"},
                   0,
                   2,
                   {"...", ".4.", "54.", "645", "556"},
                   3},
        RemoveCase{"emptiedColumnClosesUp", {"435", "435", "435"}, 1, 0, {"45.", "45.", "45."}, 3},
        RemoveCase{"twoSeparatedGapsKeepOrder",
                   {"34546", "34546", "34546"},
                   1,
                   1,
                   {"3546.", "3546.", "3546."},
                   3},
        RemoveCase{"twoSeparatedGapsBothClose",
                   {"34446", "34546", "34546"},
                   1,
                   2,
                   {"3.6..", "356..", "356.."},
                   15},
        RemoveCase{
            "rightmostColumnEmptiedMovesNothing", {"345.", "345."}, 2, 0, {"34..", "34.."}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// On a board that breaks the gravity invariant (hand-edited saved game), marked bricks in a column
// whose bottom cell is empty are neither removed nor counted and keep their mark.
TEST(RemoveMarkedBricks, FloatingBricksOfABrokenBoardKeepTheirMark) {
    Board b = boardFromRows({"33", "3.", "3."});
    b(1, 0).color = 3;
    int bricks = 4;
    // The group runs up column 0 and across the top row to (1, 0), so four bricks are marked. Only
    // the three in column 0 are removed, which gives 3 points and leaves 1 brick.
    pressMark(b, 0, 2);
    ASSERT_EQ(b(1, 0).removeMark, 1);
    int points = removeMarkedBricks(b, bricks);
    EXPECT_EQ(points, 3);
    EXPECT_EQ(bricks, 1);
    // Column 0 is empty now and column 1's bottom is empty, so nothing moves into column 0.
    EXPECT_EQ(b(1, 0).color, 3);
    EXPECT_EQ(b(1, 0).removeMark, 1);
}

namespace {

// The invariants every deal sets up and every removal keeps.
void expectInvariants(const Board& b, int bricksLeft) {
    int count = 0;
    bool emptyColumnSeen = false;
    for (int x = 0; x <= b.cols(); ++x) {
        // Looking at the bottom cell alone is enough: a brick hanging above an empty bottom cell
        // fails the hole check further down.
        bool columnEmpty = b(x, b.rows()).color == 0;
        ASSERT_FALSE(emptyColumnSeen && !columnEmpty)
            << "non-empty column " << x << " right of a gap";
        emptyColumnSeen = emptyColumnSeen || columnEmpty;
        bool inRun = false;
        // Row 0 is the top, so a sound column reads as empty cells first and then bricks without a
        // break down to the last row.
        for (int y = 0; y <= b.rows(); ++y) {
            const Cell& c = b(x, y);
            ASSERT_EQ(c.removeMark, 0);
            ASSERT_EQ(c.previewMark, 0);
            if (c.color != 0) {
                inRun = true;
                ++count;
            } else {
                ASSERT_FALSE(inRun) << "hole under a brick at " << x << "," << y;
            }
        }
    }
    ASSERT_EQ(count, bricksLeft);
}

} // namespace

TEST(Rules, RandomPlayKeepsTheInvariantsOnEveryLevelAndColourCount) {
    // The fixed seed makes each run deal the same boards and press the same cells, so a failure
    // can be repeated.
    std::mt19937_64 engine(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto random = [&] { return unit(engine); };
    for (const LevelGeometry& level : levelTable)
        for (int colors = 3; colors <= 6; ++colors)
            for (int game = 0; game < 3; ++game) {
                Board b = dealBoard(level.boardCols, level.boardRows, colors, random);
                int bricks = (level.boardCols + 1) * (level.boardRows + 1);
                // Brick colours start at 3, so 3 colours give 3 to 5 and 6 colours give 3 to 8; 0
                // means an empty cell and must not be dealt.
                for (int x = 0; x <= b.cols(); ++x)
                    for (int y = 0; y <= b.rows(); ++y)
                        ASSERT_TRUE(b(x, y).color >= 3 && b(x, y).color <= colors + 2);
                expectInvariants(b, bricks);
                // A press on a brick removes at least that brick, so the count falls until the
                // board is empty and the loop ends.
                while (bricks > 0) {
                    // Press a random cell; an empty one is skipped, as the game does.
                    int x = static_cast<int>(engine() % static_cast<unsigned>(b.cols() + 1));
                    int y = static_cast<int>(engine() % static_cast<unsigned>(b.rows() + 1));
                    if (b(x, y).color == 0)
                        continue;
                    int before = bricks;
                    const std::optional<int> points = pressBrick(b, x, y, bricks);
                    ASSERT_TRUE(points);
                    // Ties the two results of a press together: the points must be those of
                    // exactly as many bricks as the count went down by.
                    ASSERT_EQ(*points, groupPoints(before - bricks));
                    expectInvariants(b, bricks);
                    // A failed ASSERT inside expectInvariants returns only from that helper.
                    // Without this check play would go on with a board already known to be broken.
                    if (HasFatalFailure())
                        return;
                }
            }
}

// The expected codes follow level * 4 + (colours - 3): level 2 with 6 colours is 8 + 3 = 11. With
// 3 to 6 colours no two setups share a code.
TEST(GameState, SetupCodeAndLevelTable) {
    EXPECT_EQ(setupCode(0, 3), 0);
    EXPECT_EQ(setupCode(2, 6), 11);
    EXPECT_EQ(setupCode(1, 4), 5);
    EXPECT_EQ(setupCode(2147483647, 6), 2147483647) << "a hand-edited level saturates";
    const int cells[] = {176, 330, 805};
    for (std::size_t i = 0; i < levelTable.size(); ++i)
        EXPECT_EQ((levelTable[i].boardCols + 1) * (levelTable[i].boardRows + 1), cells[i]);
}

TEST(GameState, PaletteLookupNeverLeavesThePalette) {
    EXPECT_EQ(paletteColorOf(paletteColors, 3), 0x50E0F0u);
    EXPECT_EQ(paletteColorOf(paletteColors, 8), 0xE050E0u);
    EXPECT_EQ(paletteColorOf(paletteColors, 9), 0x000000u) << "a restored 9 draws as an empty cell";
    EXPECT_EQ(paletteColorOf(paletteColors, 255), 0x000000u);
    EXPECT_EQ(sizeof(Cell), 3u);
    // A default board has -1 as its last column, so an inclusive loop from 0 does not run at all.
    EXPECT_EQ(Board().cols(), -1);
}

// The colour is 3 plus the whole part of number * count, held to 0..255. 0.999999 * 6 gives 5, so
// colour 8; 0.5 * -100 + 3 is -47 and becomes 0.
TEST(Deal, ColourFromRandomNumber) {
    EXPECT_EQ(dealtColor(0.0, 3), 3);
    EXPECT_EQ(dealtColor(0.999999, 3), 5);
    EXPECT_EQ(dealtColor(0.999999, 6), 8);
    EXPECT_EQ(dealtColor(0.5, 1000), 255) << "an absurd colour count clamps to a byte";
    EXPECT_EQ(dealtColor(0.5, -100), 0);
    // A count near the top of the 32-bit range (kept from a restored game) must not wrap.
    EXPECT_EQ(dealtColor(std::nextafter(1.0, 0.0), std::numeric_limits<int>::max()), 255);
}
