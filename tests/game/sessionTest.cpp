// The game's sequences as the game window and the menu call them, each on a state, a hive and a
// time of the test's own.
#include "game/session.h"

#include "boardText.h"
#include "game/highScores.h"
#include "game/rules.h"
#include "storage/modReg.h"
#include "tests/support/gameRecords.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace {

// 18 December 2026; the deal takes its seed from the local time of day.
const GameTime evening = std::chrono::system_clock::from_time_t(1797627849);

// The levels beginGame asked to lay out, and the state as it was at each call.
struct LayOuts {
    std::vector<int> levels;
    std::vector<GameState> seen;
};

// push_back copies the state, so `seen` keeps it as it was at the moment of the call. The callback
// holds references, so both arguments must outlive it.
std::function<void(int)> recordInto(LayOuts& layOuts, const GameState& state) {
    return [&layOuts, &state](int level) {
        layOuts.levels.push_back(level);
        layOuts.seen.push_back(state);
    };
}

void store(const std::string& name, const std::string& text) {
    writeRegString(gameRoot, gameKeyPath, name, text);
}

// A position in twips at the centre of cell (x, y) of a board laid out with `cellSize`.
float centre(int cell, int cellSize) {
    // Cell 1 of size 100 gives 150. The half is an integer division, so an odd size loses its last
    // half twip.
    return static_cast<float>(cell * cellSize + cellSize / 2);
}

using Session = TempHive;

TEST_F(Session, TheFirstGameOfAStoreWritesTheDefaultsAndDealsTheFirstLevel) {
    GameState state;
    state.score = 70;                     // a game before, in memory
    EXPECT_EQ(levelOfNextGame(state), 0); // and nothing written: the order below shows it
    LayOuts layOuts;
    beginGame(state, evening, recordInto(layOuts, state));

    EXPECT_EQ(valuesInWriteOrder(), (std::vector<std::string>{"GameLev", "GameCol", "HiRes0"}));
    // The stored level counts from 1 while levelIndex counts from 0, so "1" is index 0. The best
    // score's name uses the index: HiRes0.
    EXPECT_EQ(stored("GameLev"), "1");
    EXPECT_EQ(stored("GameCol"), "3");
    EXPECT_EQ(stored("HiRes0"), "0");
    EXPECT_EQ(layOuts.levels, std::vector<int>{0});
    EXPECT_EQ(state.levelIndex, 0);
    // These are last indexes: 16 x 11 cells make the 176 bricks below.
    EXPECT_EQ(state.boardCols, 15);
    EXPECT_EQ(state.boardRows, 10);
    EXPECT_EQ(state.cellSize, 620);
    EXPECT_EQ(state.colorCount, 3);
    EXPECT_EQ(state.bricksLeft, 176);
    EXPECT_EQ(state.score, 0);
    EXPECT_EQ(state.bestScore, 0);
    EXPECT_FALSE(state.gameRestored);
}

TEST_F(Session, TheWindowIsLaidOutBeforeTheStateChanges) {
    // Laying out lets pending events run; a save among them must see the previous game whole.
    store("GameLev", "3");
    // The stored "3" means level index 2, so the new game differs from the old one in level,
    // colours, cell size and board.
    store("GameCol", "6");
    GameState state;
    state.levelIndex = 0;
    state.boardCols = 15;
    state.boardRows = 10;
    state.cellSize = 620;
    state.colorCount = 3;
    state.board = Board(15, 10);
    state.score = 55;
    state.bricksLeft = 9;
    LayOuts layOuts;
    beginGame(state, evening, recordInto(layOuts, state));

    // This has to be an ASSERT, because front() on an empty vector is undefined if the callback
    // was not called.
    ASSERT_EQ(layOuts.levels, std::vector<int>{2});
    const GameState& before = layOuts.seen.front();
    EXPECT_EQ(before.levelIndex, 0);
    EXPECT_EQ(before.cellSize, 620);
    EXPECT_EQ(before.colorCount, 3);
    EXPECT_EQ(before.board.cols(), 15);
    EXPECT_EQ(before.score, 55);
    EXPECT_EQ(before.bricksLeft, 9);
    EXPECT_EQ(state.levelIndex, 2);
    EXPECT_EQ(state.cellSize, 300);
    EXPECT_EQ(state.colorCount, 6);
    EXPECT_EQ(state.board.cols(), 34);
    EXPECT_EQ(state.bricksLeft, 805);
}

TEST_F(Session, TheStoredLevelAndColoursChooseTheGame) {
    struct Case {
        const char* level;
        const char* colors;
        int previousColors; // the colour count of the game before
        int levelIndex, colorCount;
    };
    // A stored level of 1 to 3 becomes index 0 to 2, and the colours must lie within 3 to 6. The
    // previous count matters only for fractions: "4.5" keeps the 6, while "3.1" after a count of 0
    // falls back to 3.
    const Case cases[] = {
        {"2", "5", 3, 1, 5},
        {"7", "9", 4, 0, 3},      // out of range: the first level and 3 colours
        {"0", "2", 4, 0, 3},      // likewise below the range
        {"2abc", "4.5", 6, 1, 6}, // the leading number; a fraction keeps the previous count
        {"1.5", "3.1", 0, 0, 3},  // a fractional level lays out the first; no count before a game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.colors);
        // Each case gets a hive file of its own, so values written for one case cannot be read by
        // the next.
        regUseHive(folder_.file(std::string("hive") + c.level + c.colors + ".db"));
        store("GameLev", c.level);
        store("GameCol", c.colors);
        GameState state;
        state.colorCount = c.previousColors;
        // Asked before the game begins, this must name the same level that beginGame then lays out
        // and sets.
        EXPECT_EQ(levelOfNextGame(state), c.levelIndex);
        LayOuts layOuts;
        beginGame(state, evening, recordInto(layOuts, state));
        EXPECT_EQ(layOuts.levels, std::vector<int>{c.levelIndex});
        EXPECT_EQ(state.levelIndex, c.levelIndex);
        EXPECT_EQ(state.colorCount, c.colorCount);
        EXPECT_EQ(state.cellSize, levelTable[static_cast<std::size_t>(c.levelIndex)].cellSize);
        EXPECT_EQ(stored("GameLev"), c.level) << "the stored texts are not rewritten";
        EXPECT_EQ(stored("GameCol"), c.colors);
    }
}

TEST_F(Session, TheDealIsSeededFromTheTimeHandedIn) {
    store("GameLev", "3");
    store("GameCol", "6");
    // Each call starts from a new state with the same stored settings, so only the time can make
    // the boards differ. With 805 cells in 6 colours, two seeds giving the same board by chance is
    // out of the question.
    auto dealtAt = [](GameTime when) {
        GameState state;
        beginGame(state, when, [](int) {});
        return rowsOf(state.board);
    };
    EXPECT_EQ(dealtAt(evening), dealtAt(evening));
    EXPECT_NE(dealtAt(evening), dealtAt(evening + std::chrono::microseconds(1)));
    EXPECT_NE(dealtAt(evening), dealtAt(evening + std::chrono::seconds(1)));
}

TEST_F(Session, ARestoredGameOpensOnceAndThenANewOneIsDealt) {
    store("GameLev", "1");
    store("GameCol", "3");
    // Unlike GameLev, the record stores the level index itself. This 1 is the second level, while
    // the stored setting "1" is the first, so the test can tell which of them was used.
    store("GameSaveA", "1,5,120,Иван,3");
    // Level index 1 has 15 cells in a column. The two digits and thirteen zeros fill column 0, so
    // the 5 lands at (1, 0).
    store("GameSaveB", "34" + std::string(13, '0') + "5");
    GameState state;
    state.runBest = 40;
    state.bestScore = 90;
    restoreGame(state);
    EXPECT_TRUE(state.gameRestored);
    EXPECT_EQ(levelOfNextGame(state), 1) << "the restored level, not the stored one";

    LayOuts layOuts;
    beginGame(state, evening, recordInto(layOuts, state));
    // beginGame uses up the flag. If it stayed set, the next opening would show the same restored
    // game again instead of dealing.
    EXPECT_FALSE(state.gameRestored);
    EXPECT_EQ(layOuts.levels, std::vector<int>{1});
    EXPECT_EQ(state.levelIndex, 1);
    EXPECT_EQ(state.boardCols, 21);
    EXPECT_EQ(state.boardRows, 14);
    // The cell size is not in the record; it comes from the table entry of the restored level when
    // the game begins.
    EXPECT_EQ(state.cellSize, 460);
    EXPECT_EQ(state.colorCount, 5);
    EXPECT_EQ(state.score, 120);
    EXPECT_EQ(state.bricksLeft, 3);
    EXPECT_EQ(state.board(0, 0).color, 3);
    EXPECT_EQ(state.board(0, 1).color, 4);
    EXPECT_EQ(state.board(1, 0).color, 5);
    EXPECT_EQ(state.runBest, 40) << "no deal: the best scores stay";
    EXPECT_EQ(state.bestScore, 90);
    EXPECT_EQ(stored("HiRes1"), std::nullopt) << "no deal: the level's best is not read";

    // The next opening deals from the stored settings.
    EXPECT_EQ(levelOfNextGame(state), 0);
    beginGame(state, evening, recordInto(layOuts, state));
    // The recorder goes on collecting over both calls: first the restored level 1, then level 0
    // from the stored settings.
    EXPECT_EQ(layOuts.levels, (std::vector<int>{1, 0}));
    EXPECT_EQ(state.levelIndex, 0);
    EXPECT_EQ(state.colorCount, 3);
    EXPECT_EQ(state.bricksLeft, 176);
    EXPECT_EQ(state.score, 0);
}

TEST_F(Session, ARestoredLevelOutsideTheTableKeepsTheGeometryItHas) {
    store("GameSaveA", "7,3,0,x,1");
    GameState state;
    // Level 7 has no entry in the table, so the bounds and the cell size can only be those already
    // in the state, and they must be set before the restore.
    state.boardCols = 21;
    state.boardRows = 14;
    state.cellSize = 460;
    restoreGame(state);
    LayOuts layOuts;
    beginGame(state, evening, recordInto(layOuts, state));
    EXPECT_EQ(layOuts.levels, std::vector<int>{7}); // the window lays out nothing for it
    EXPECT_EQ(state.levelIndex, 7);
    EXPECT_EQ(state.boardCols, 21);
    EXPECT_EQ(state.boardRows, 14);
    EXPECT_EQ(state.cellSize, 460);
    EXPECT_EQ(state.board.cols(), 21);
}

// A small board laid out with cells of 100 twips.
GameState smallGame(const std::vector<std::string>& rows, int bricksLeft) {
    GameState state;
    state.board = boardFromRows(rows);
    // The state keeps the bounds a second time beside the board's own, and the two must agree. The
    // brick count is taken as given, so callers pass the number that matches their rows.
    state.boardCols = state.board.cols();
    state.boardRows = state.board.rows();
    state.cellSize = 100;
    state.bricksLeft = bricksLeft;
    return state;
}

TEST(SessionTurn, ThePreviewCountsTheGroupAndLeavesTheBoard) {
    GameState state = smallGame({"33.", "345"}, 5);
    struct Case {
        const char* what;
        float x, y;
        std::optional<int> points;
    };
    // The box covers 0 to 299 across and 0 to 199 down, so 300 and 200 are the first positions
    // outside. To the left, -99 / 100 truncates to column 0, while -100.5 rounds to -100 and gives
    // column -1.
    const Case cases[] = {
        {"a group of three", centre(0, 100), centre(1, 100), groupPoints(3)},
        {"a lone brick", centre(2, 100), centre(1, 100), -5},
        {"an empty cell", centre(2, 100), centre(0, 100), std::nullopt},
        {"beyond the last column", 300, centre(0, 100), std::nullopt},
        {"below the last row", centre(0, 100), 200, std::nullopt},
        {"less than a cell left of the box maps to column 0", -99, centre(1, 100), groupPoints(3)},
        {"a cell left of the box", -100.5f, centre(1, 100), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(previewAt(state, c.x, c.y), c.points);
        EXPECT_EQ(rowsOf(state.board), (std::vector<std::string>{"33.", "345"}));
        // A mark left over from one preview would be counted into the next, so none may remain,
        // whichever result came back.
        for (int x = 0; x <= state.board.cols(); ++x)
            for (int y = 0; y <= state.board.rows(); ++y)
                EXPECT_EQ(state.board(x, y).previewMark, 0);
    }
    state.cellSize = 0; // no level laid out: nothing is divided by 0
    EXPECT_EQ(previewAt(state, 0, 0), std::nullopt);
}

TEST(SessionTurn, APressScoresAndTheLastOneEndsTheGame) {
    GameState state = smallGame({"3.", "34"}, 3);
    // The starting score lies above both bests, yet they must stay put while bricks remain. The
    // score then goes from 10 to 5 to 7, and the final 7 beats both 5 and 6.
    state.score = 10;
    state.runBest = 5;
    state.bestScore = 6;

    // An empty cell, or none: nothing changes.
    EXPECT_EQ(pressAt(state, centre(1, 100), centre(0, 100)), std::nullopt);
    EXPECT_EQ(pressAt(state, 250, 50), std::nullopt);
    EXPECT_EQ(state.score, 10);
    EXPECT_EQ(state.bricksLeft, 3);

    const auto lone = pressAt(state, centre(1, 100), centre(1, 100));
    // The optional has to be checked with an ASSERT, since reading `lone->points` from an empty
    // one is undefined.
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->points, -5);
    EXPECT_FALSE(lone->gameOver);
    EXPECT_EQ(state.score, 5);
    EXPECT_EQ(state.bricksLeft, 2);
    EXPECT_EQ(state.runBest, 5) << "the best scores rise only when the game is over";
    EXPECT_EQ(state.bestScore, 6);

    // The two 3s left in column 0 are the last bricks, so this press brings the count to 0 and
    // that sets gameOver.
    const auto last = pressAt(state, centre(0, 100), centre(1, 100));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->points, groupPoints(2));
    EXPECT_TRUE(last->gameOver);
    EXPECT_EQ(state.score, 5 + groupPoints(2));
    EXPECT_EQ(state.bricksLeft, 0);
    EXPECT_EQ(state.runBest, state.score);
    EXPECT_EQ(state.bestScore, state.score);
    EXPECT_EQ(rowsOf(state.board), (std::vector<std::string>{"..", ".."}));
}

TEST(SessionTurn, AGameThatEndsBelowItsBestKeepsTheBest) {
    GameState state = smallGame({"3"}, 1);
    state.score = 1;
    state.runBest = 50;
    state.bestScore = 70;
    const auto last = pressAt(state, 50, 50);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->gameOver);
    // The lone brick costs 5, so the score goes from 1 to -4. A negative end score is kept as it
    // is, not raised to 0.
    EXPECT_EQ(state.score, -4);
    EXPECT_EQ(state.runBest, 50);
    EXPECT_EQ(state.bestScore, 70);
}

TEST(SessionTurn, TheScoreSaturates) {
    GameState state = smallGame({"33"}, 2);
    // The pair is worth 2 points, which would take the sum one past the largest int; the score
    // stops at the limit instead of wrapping to a negative number.
    state.score = std::numeric_limits<int>::max() - 1;
    ASSERT_TRUE(pressAt(state, 50, 50));
    EXPECT_EQ(state.score, std::numeric_limits<int>::max());
}

TEST_F(Session, AFinishedGameIsEnteredWithTheTimeHandedIn) {
    GameState state;
    state.levelIndex = 2;
    state.score = 300;
    state.playerName = "Иван";
    finishGame(state, evening);
    // The first digit is the level index, 2, and the entry goes into slot 0 because the store
    // holds no other.
    EXPECT_EQ(stored("Name20"), "Иван");
    EXPECT_EQ(stored("Score20"), "300");
    EXPECT_EQ(stored("HiRes2"), "300");
    // The wording of the date depends on the user's locale, so the expected text is made with that
    // locale and not written out here.
    EXPECT_EQ(stored("Date20"),
              entryDateText(std::chrono::system_clock::to_time_t(evening), userLocale()));
}

TEST_F(Session, AStoredGameIsRestoredWhole) {
    GameState played = smallGame({"33", "45"}, 4);
    played.levelIndex = 5; // outside the table: the board keeps the bounds it has
    played.colorCount = 4;
    played.score = -15;
    played.playerName = "Иван";
    storeGame(played);
    EXPECT_EQ(stored("GameSaveA"), "5,4,-15,Иван,4");
    // Column by column, the rows "33" and "45" read 3, 4 and then 3, 5.
    EXPECT_EQ(stored("GameSaveB"), "3435");

    GameState restored;
    // The record does not carry the bounds, and level 5 has no table entry to supply them. Without
    // these two lines the board would shrink to a single cell.
    restored.boardCols = 1;
    restored.boardRows = 1;
    restored.bestScore = 33;
    restoreGame(restored);
    EXPECT_TRUE(restored.gameRestored);
    EXPECT_EQ(restored.levelIndex, 5);
    EXPECT_EQ(restored.colorCount, 4);
    EXPECT_EQ(restored.score, -15);
    EXPECT_EQ(restored.bricksLeft, 4);
    EXPECT_EQ(restored.playerName, "Иван");
    EXPECT_EQ(rowsOf(restored.board), rowsOf(played.board));
    EXPECT_EQ(restored.bestScore, 33) << "not part of the record";
}

} // namespace
