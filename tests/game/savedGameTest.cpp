/*
 * Checks that a game written to the store as two texts comes back the same, and what damaged or
 * absent texts turn into. GameSaveA holds level, colour count, score, name and bricks left,
 * separated by commas; GameSaveB holds one character per cell, column by column. The level also
 * decides the board's size, so the header has to be applied before the board text. The tests work
 * on one shared `state` that outlives them, so a test sets the fields it relies on first, through
 * setState or dealLevel, and compares with expectState and colorsOf.
 */
#include "game/savedGame.h"

#include "game/gameState.h"
#include "game/rules.h"
#include "game/session.h"
#include "storage/modReg.h"
#include "tests/support/failingDiskHive.h"
#include "tests/support/faultyDisk.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// The game the tests save and load: a value of their own.
GameState state;

// The cases fill this by position, so the order of the fields matters: {1, 6, 999, 1, 21, 14,
// "Other"} is level index 1, 6 colours, score 999 and 1 brick left on bounds 21 and 14.
struct State {
    int levelIndex, colorCount, score, bricksLeft, boardCols, boardRows;
    std::string playerName;
};

// Sets the bounds but does not touch state.board. A test that needs cells to match must deal or
// build the board itself.
void setState(const State& s) {
    state.levelIndex = s.levelIndex;
    state.colorCount = s.colorCount;
    state.score = s.score;
    state.bricksLeft = s.bricksLeft;
    state.boardCols = s.boardCols;
    state.boardRows = s.boardRows;
    state.playerName = s.playerName;
}

void expectState(const State& want) {
    EXPECT_EQ(state.levelIndex, want.levelIndex);
    EXPECT_EQ(state.colorCount, want.colorCount);
    EXPECT_EQ(state.score, want.score);
    EXPECT_EQ(state.bricksLeft, want.bricksLeft);
    EXPECT_EQ(state.boardCols, want.boardCols);
    EXPECT_EQ(state.boardRows, want.boardRows);
    EXPECT_EQ(state.playerName, want.playerName);
}

// Builds the expected board text without the code under test, walking down each column before
// moving right. The '0' offset gives a single digit only for colours 0 to 9.
std::string colorsOf(const Board& b) {
    std::string text;
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            text += static_cast<char>('0' + b(x, y).color);
    return text;
}

// Fills in the level, colours, bounds and board, but not the score, brick count or name. The same
// seed deals the same board again.
void dealLevel(int level, int colors, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    state.levelIndex = level;
    state.colorCount = colors;
    state.boardCols = levelTable[level].boardCols;
    state.boardRows = levelTable[level].boardRows;
    state.board = dealBoard(state.boardCols, state.boardRows, state.colorCount,
                            [&] { return uniform(random); });
}

using SavedGame = TempHive;

TEST_F(SavedGame, SavingAndLoadingRestoresTheGame) {
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        // The levels 0, 1 and 2 get 4, 5 and 6 colours.
        dealLevel(level, 3 + level * 1 + 1, 42 + level);
        // Some bricks gone and marks set, as in the middle of a game.
        state.board(0, state.boardRows).color = 0;
        state.board(1, 1).removeMark = 1;
        state.board(2, 2).previewMark = 1;
        state.score = -5;
        // This count does not match the board, which has 175 bricks at level 0, so a load that
        // recounted the bricks instead of reading the stored number would fail.
        state.bricksLeft = 150 + level;
        // The outer spaces are dropped on saving, so the header and the restored state both hold
        // the bare name.
        state.playerName = "  Иван  ";
        state.gameRestored = false;
        const std::string colors = colorsOf(state.board);
        writeSavedGame(state);

        std::string header = readRegString(gameRoot, gameKeyPath, "GameSaveA");
        EXPECT_EQ(header, std::to_string(level) + "," + std::to_string(state.colorCount) +
                              ",-5,Иван," + std::to_string(150 + level));
        std::string boardText = readRegString(gameRoot, gameKeyPath, "GameSaveB");
        EXPECT_EQ(boardText, colors);
        EXPECT_EQ(boardText.size(), std::size_t(levelTable[level].boardCols + 1) *
                                        std::size_t(levelTable[level].boardRows + 1));

        const State saved{level,           state.colorCount, -5,    150 + level,
                          state.boardCols, state.boardRows,  "Иван"};
        // Every field of the record is overwritten with something else, so the values found after
        // the load can only have come from the store.
        setState({1, 6, 999, 1, 21, 14, "Other"});
        state.board = Board(3, 3);
        state.bestScore = 77;
        state.runBest = 66;
        state.lastSetup = 5;
        state.cellSize = 460;
        restoreGame(state);
        expectState(saved);
        EXPECT_TRUE(state.gameRestored);
        // Not part of the record: the best scores, the last setup and the layout keep their values.
        EXPECT_EQ(state.bestScore, 77);
        EXPECT_EQ(state.runBest, 66);
        EXPECT_EQ(state.lastSetup, 5);
        EXPECT_EQ(state.cellSize, 460);
        EXPECT_EQ(colorsOf(state.board), colors);
        for (int x = 0; x <= state.board.cols(); ++x)
            for (int y = 0; y <= state.board.rows(); ++y) {
                // The marks set before saving have no place in the text, so a restored board
                // starts without them.
                EXPECT_EQ(state.board(x, y).removeMark, 0);
                EXPECT_EQ(state.board(x, y).previewMark, 0);
            }
    }
}

TEST_F(SavedGame, TheHeaderOfTheExample) {
    setState({0, 5, 120, 150, 15, 10, "Иван"});
    EXPECT_EQ(buildGameSaveA(state), "0,5,120,Иван,150");
}

TEST_F(SavedGame, ACommaInTheNameCannotSplitTheHeader) {
    setState({1, 4, 10, 20, 21, 14, " Иванов, Иван "});
    std::string header = buildGameSaveA(state);
    // The three bytes are U+201A, a low quotation mark that looks like a comma but does not
    // separate fields. The space inside the name stays and the outer ones go.
    EXPECT_EQ(header, "1,4,10,Иванов\xE2\x80\x9A Иван,20");
    setState({0, 0, 0, 0, 15, 10, ""});
    applyGameSaveA(state, header);
    // The bounds stay at 15 and 10 although the level is now 1: the header leaves them alone, and
    // applying the board text sets them.
    expectState({1, 4, 10, 20, 15, 10, "Иванов\xE2\x80\x9A Иван"});
}

// A field that is absent keeps its old value, while one that is present but empty reads as 0 or as
// an empty name: "1,4,-5," clears the name and leaves 9 bricks. The level is the exception, since
// even an empty header sets it to 0.
TEST_F(SavedGame, HeaderFieldsAreTakenByPosition) {
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    struct Case {
        const char* header;
        State want; // from a state of 9, 9, 9, 9 and "Keep"
    };
    // Numbers are read from the start of a field up to the first character that does not fit, so
    // 7e3 gives 7. Halves round to the even neighbour, 1.5 to 2 and 2.5 to 2, and values outside
    // int stop at its limits.
    const Case cases[] = {
        {"", {0, 9, 9, 9, 0, 0, "Keep"}},
        {"2", {2, 9, 9, 9, 0, 0, "Keep"}},
        {"1,4", {1, 4, 9, 9, 0, 0, "Keep"}},
        {"1,4,-5,", {1, 4, -5, 9, 0, 0, ""}},
        {"2,6,-5,Имя,805,extra,more", {2, 6, -5, 805, 0, 0, "Имя"}},
        {",,,,", {0, 0, 0, 0, 0, 0, ""}},
        {"a,b,c, x ,d", {0, 0, 0, 0, 0, 0, " x "}},
        {"1.5,3.5,2.5,x,4.5", {2, 4, 2, 4, 0, 0, "x"}},
        {" 2abc,  5 ,7e3,x,-0", {2, 5, 7, 0, 0, 0, "x"}},
        {"99999999999,-99999999999,1e999,x,9", {big, small, 1, 9, 0, 0, "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Fields that a header lacks keep what was there, so each case has to start from the same
        // known values.
        setState({9, 9, 9, 9, 0, 0, "Keep"});
        applyGameSaveA(state, c.header);
        expectState(c.want);
    }
}

TEST_F(SavedGame, TheBoardTextFillsTheCellsInColumnOrder) {
    struct Case {
        const char* what;
        std::string text;
        std::string colors; // the board's colours in column order afterwards
    };
    const std::string full(176, '5');
    // A character that is not a digit still uses up its cell and leaves it empty, so the digits
    // after it do not shift. A Cyrillic letter counts once although it is two bytes. The literal
    // with \xFF is split because the escape would otherwise take in the 4 as another hex digit.
    const Case cases[] = {
        {"short", "3456", "3456" + std::string(172, '0')},
        {"long", full + "777", full},
        {"other characters", "3x4 5-9.", "30405090" + std::string(168, '0')},
        {"one Cyrillic letter is one cell", "3Я4", "304" + std::string(173, '0')},
        {"a malformed byte is one cell",
         "3\xFF"
         "4",
         "304" + std::string(173, '0')},
        {"empty", "", std::string(176, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.levelIndex = 0;
        // The board starts without cells, so its 16 x 11 cells must come from level 0's entry in
        // the table.
        state.board = Board();
        applyGameSaveB(state, c.text);
        EXPECT_EQ(state.boardCols, 15);
        EXPECT_EQ(state.boardRows, 10);
        EXPECT_EQ(colorsOf(state.board), c.colors);
    }
    // Column order: the second digit is the cell below the first.
    applyGameSaveB(state, "34");
    EXPECT_EQ(state.board(0, 0).color, 3);
    EXPECT_EQ(state.board(0, 1).color, 4);
    // Column 0 has 11 cells, so eleven zeros fill it and the twelfth character lands at the top of
    // column 1.
    applyGameSaveB(state, std::string(11, '0') + "8");
    EXPECT_EQ(state.board(1, 0).color, 8);
}

TEST_F(SavedGame, ALevelOutsideTheTableKeepsTheBoardSize) {
    // The table has indexes 0 to 2, so 3 is the first one past its end.
    for (int level : {7, -1, 3}) {
        SCOPED_TRACE(level);
        state.levelIndex = level;
        state.boardCols = 21;
        state.boardRows = 14;
        applyGameSaveB(state, "999");
        EXPECT_EQ(state.board.cols(), 21);
        EXPECT_EQ(state.board.rows(), 14);
        EXPECT_EQ(state.board(0, 2).color, 9);
    }
    // At program start the bounds are still 0: a one-cell board.
    state.levelIndex = 5;
    state.boardCols = 0;
    state.boardRows = 0;
    applyGameSaveB(state, "45");
    // The only cell takes the 4, and the 5 has nowhere to go.
    EXPECT_EQ(colorsOf(state.board), "4");
}

TEST_F(SavedGame, LoadingWhenNothingWasSaved) {
    setState({2, 5, 40, 12, 34, 22, "Иван"});
    restoreGame(state);
    // Absent values act as empty texts: the empty header sets only the level, to 0, and the empty
    // board text then gives level 0's bounds with 176 empty cells.
    expectState({0, 5, 40, 12, 15, 10, "Иван"});
    EXPECT_EQ(colorsOf(state.board), std::string(176, '0'));
    EXPECT_TRUE(state.gameRestored);
}

class SavedGameOnAFailingDisk : public FailingDiskHive {};

TEST_F(SavedGameOnAFailingDisk, AFailedSaveLeavesThePreviousRecordWhole) {
    dealLevel(0, 3, 1);
    setState({0, 3, 10, 176, 15, 10, "Old"});
    writeSavedGame(state);
    // The old texts are built now, because the state is about to be replaced by the new game.
    const std::string oldA = buildGameSaveA(state);
    const std::string oldB = buildGameSaveB(state);
    dealLevel(2, 6, 2);
    setState({2, 6, 20, 805, 34, 22, "New"});
    int failed = 0;
    // Each round lets one more write succeed before the disk fails, so the save breaks off at a
    // later point each time, until it gets through.
    for (int allowed = 0; allowed < 100; ++allowed) {
        SCOPED_TRACE(allowed);
        faultyDisk::failWritesAfter(allowed, SQLITE_IOERR_WRITE);
        writeSavedGame(state);
        // The fault is switched off before the store is opened and read again; otherwise it would
        // still be in force during the check.
        faultyDisk::failWritesAfter(0, SQLITE_OK);
        regUseHive(hivePath());
        std::string a = readRegString(gameRoot, gameKeyPath, "GameSaveA");
        std::string b = readRegString(gameRoot, gameKeyPath, "GameSaveB");
        // Only two outcomes are allowed: both texts old or both new. An old header beside a new
        // board would restore a game that never existed.
        if (a == oldA) {
            EXPECT_EQ(b, oldB);
            ++failed;
            continue;
        }
        EXPECT_EQ(a, buildGameSaveA(state));
        EXPECT_EQ(b, buildGameSaveB(state));
        break;
    }
    // If the very first save had gone through, no failure would have been tried and the test would
    // show nothing.
    EXPECT_GT(failed, 0);
}

} // namespace
