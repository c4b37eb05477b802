// What the stored level and colour count ask for, the best-score bookkeeping of a new game and the
// clock-seeded deal, on a game state and a hive of the test's own.
#include "game/levelSetup.h"

#include "game/rules.h"

#include "boardText.h"
#include "game/highScores.h"
#include "storage/modReg.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

TEST(StoredLevel, LevelIndexOfTheText) {
    struct Case {
        const char* text;
        int levelIndex;
    };
    const Case cases[] = {
        {"1", 0},   {"2", 1},   {"3", 2},     {"2abc", 1}, // the leading number counts
        {" 3", 2},  {"3.0", 2}, {"7", 0},     {"0", 0},    // out of range: the first level
        {"-2", 0},  {"4", 0},   {"abc", 0},   {"99999999999999999999", 0},
        {"1.5", 0}, {"2.5", 0}, {"2.999", 0}, // a fraction would lay out nothing: the first level
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelIndexOfStored(c.text), c.levelIndex) << '"' << c.text << '"';
}

TEST(StoredColorCount, ColorCountOfTheText) {
    struct Case {
        const char* text;
        int current, colorCount;
    };
    const Case cases[] = {
        {"3", 0, 3},    {"4", 0, 4},   {"5", 0, 5}, {"6", 0, 6},  {"6xyz", 0, 6},
        {"9", 5, 3},    {"2", 5, 3},   {"0", 5, 3}, {"-4", 5, 3}, {"6.5", 5, 3},
        {"4.5", 5, 5},  {"3.1", 6, 6}, // a fraction keeps the previous game's count
        {"4.5", 0, 3},                 // ...but before the first game there is none
        {"4.5", 99, 3},                // nor after a hand-edited saved game
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorCountOfStored(c.text, c.current), c.colorCount)
            << '"' << c.text << "\" after " << c.current;
}

TEST(DealFromTimeOfDay, TheSameSecondsDealTheSameBoard) {
    const Board a = dealFromTimeOfDay(34, 22, 6, 45296.25);
    EXPECT_EQ(rowsOf(dealFromTimeOfDay(34, 22, 6, 45296.25)), rowsOf(a));
    EXPECT_NE(rowsOf(dealFromTimeOfDay(34, 22, 6, 45296.250001)), rowsOf(a))
        << "a microsecond later is another deal";
    EXPECT_NE(rowsOf(dealFromTimeOfDay(34, 22, 6, 45297.25)), rowsOf(a));
}

TEST(SecondsSinceMidnight, WithinADay) {
    const double s = secondsSinceMidnight();
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 86401.0); // a leap second reads 60
}

class NewGame : public TempHive {
protected:
    void SetUp() override { TempHive::SetUp(); }
    void setLevel(int index, int colors) {
        state.levelIndex = index;
        state.boardCols = levelTable[static_cast<std::size_t>(index)].boardCols;
        state.boardRows = levelTable[static_cast<std::size_t>(index)].boardRows;
        state.cellSize = levelTable[static_cast<std::size_t>(index)].cellSize;
        state.colorCount = colors;
    }

    GameState state; // the game as at program start
};

TEST_F(NewGame, DealsAFullBoardOfTheColourRange) {
    struct Case {
        int level, colors, bricks;
    };
    const Case cases[] = {{0, 3, 176}, {0, 6, 176}, {1, 3, 330},
                          {1, 6, 330}, {2, 3, 805}, {2, 6, 805}};
    for (const Case& c : cases) {
        setLevel(c.level, c.colors);
        state.score = -40;
        startNewGame(state, 3600.5 + c.level);
        EXPECT_EQ(state.bricksLeft, c.bricks) << c.level;
        EXPECT_EQ(state.score, 0);
        ASSERT_EQ(state.board.cols(), state.boardCols);
        ASSERT_EQ(state.board.rows(), state.boardRows);
        std::set<int> colours;
        for (int x = 0; x <= state.boardCols; ++x)
            for (int y = 0; y <= state.boardRows; ++y) {
                colours.insert(state.board(x, y).color);
                EXPECT_EQ(state.board(x, y).removeMark, 0);
                EXPECT_EQ(state.board(x, y).previewMark, 0);
            }
        std::set<int> range;
        for (int colour = 3; colour < 3 + c.colors; ++colour)
            range.insert(colour);
        // With these seeds every colour of the range comes up, and none beyond it.
        EXPECT_EQ(colours, range) << "level " << c.level << ", " << c.colors << " colours";
    }
}

TEST_F(NewGame, BestScoreFromTheLevelsStoredBest) {
    struct Case {
        const char* stored; // nullptr: never written (the first case)
        int bestScore;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, 0, "0"},                                               // written back as "0"
        {"", 0, "0"},                                                    // empty is not set
        {"1234", 1234, "1234"},                                          // shown as stored
        {"-12", -12, "-12"},                                             // a negative best
        {"99999999999", std::numeric_limits<int>::max(), "99999999999"}, // saturates
        {"-99999999999", std::numeric_limits<int>::min(), "-99999999999"},
        {"12.5", 12, "12.5"}, // rounded, halves to even
        {"13.5", 14, "13.5"},
    };
    for (const Case& c : cases) {
        if (c.stored)
            writeRegString(gameRoot, gameKeyPath, "HiRes1", c.stored);
        setLevel(1, 4);
        startNewGame(state, 100);
        EXPECT_EQ(state.bestScore, c.bestScore) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(readRegString(gameRoot, gameKeyPath, "HiRes1"), c.after);
        EXPECT_EQ(readRegString(gameRoot, gameKeyPath, "HiRes0"), "") << "only the level's own";
    }
}

TEST_F(NewGame, RunBestLastsWhileTheSetupStays) {
    // A fresh run's lastSetup 0 is level index 0 with 3 colours: its first game keeps runBest.
    setLevel(0, 3);
    state.runBest = 70;
    startNewGame(state, 1);
    EXPECT_EQ(state.lastSetup, 0);
    EXPECT_EQ(state.runBest, 70);

    setLevel(1, 5);
    startNewGame(state, 2);
    EXPECT_EQ(state.lastSetup, 6);
    EXPECT_EQ(state.runBest, 0);
    state.runBest = 90;
    startNewGame(state, 3);
    EXPECT_EQ(state.runBest, 90) << "the same level and colour count";
    setLevel(1, 6);
    startNewGame(state, 4);
    EXPECT_EQ(state.lastSetup, 7);
    EXPECT_EQ(state.runBest, 0) << "only the colour count changed";
}
