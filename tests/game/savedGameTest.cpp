#include "game/savedGame.h"

#include "game/gameState.h"
#include "game/rules.h"
#include "storage/modReg.h"
#include "tests/support/failingDiskHive.h"
#include "tests/support/faultyDisk.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

struct State {
    int levelIndex, colorCount, score, bricksLeft, boardCols, boardRows;
    std::string playerName;
};

void setState(const State& s) {
    levelIndex = s.levelIndex;
    colorCount = s.colorCount;
    score = s.score;
    bricksLeft = s.bricksLeft;
    boardCols = s.boardCols;
    boardRows = s.boardRows;
    playerName = s.playerName;
}

void expectState(const State& want) {
    EXPECT_EQ(levelIndex, want.levelIndex);
    EXPECT_EQ(colorCount, want.colorCount);
    EXPECT_EQ(score, want.score);
    EXPECT_EQ(bricksLeft, want.bricksLeft);
    EXPECT_EQ(boardCols, want.boardCols);
    EXPECT_EQ(boardRows, want.boardRows);
    EXPECT_EQ(playerName, want.playerName);
}

std::string colorsOf(const Board& b) {
    std::string text;
    for (int x = 0; x <= b.cols(); ++x)
        for (int y = 0; y <= b.rows(); ++y)
            text += static_cast<char>('0' + b(x, y).color);
    return text;
}

void dealLevel(int level, int colors, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    levelIndex = level;
    colorCount = colors;
    boardCols = levelTable[level].boardCols;
    boardRows = levelTable[level].boardRows;
    board = dealBoard(boardCols, boardRows, colorCount, [&] { return uniform(random); });
}

using SavedGame = TempHive;

TEST_F(SavedGame, SavingAndLoadingRestoresTheGame) {
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        dealLevel(level, 3 + level * 1 + 1, 42 + level);
        // Some bricks gone and marks set, as in the middle of a game.
        board(0, boardRows).color = 0;
        board(1, 1).removeMark = 1;
        board(2, 2).previewMark = 1;
        score = -5;
        bricksLeft = 150 + level;
        playerName = "  Иван  ";
        gameRestored = false;
        const std::string colors = colorsOf(board);
        writeSavedGame();

        std::string header = readRegString(gameRoot, gameKeyPath, "GameSaveA");
        EXPECT_EQ(header, std::to_string(level) + "," + std::to_string(colorCount) + ",-5,Иван," +
                              std::to_string(150 + level));
        std::string boardText = readRegString(gameRoot, gameKeyPath, "GameSaveB");
        EXPECT_EQ(boardText, colors);
        EXPECT_EQ(boardText.size(), std::size_t(levelTable[level].boardCols + 1) *
                                        std::size_t(levelTable[level].boardRows + 1));

        const State saved{level, colorCount, -5, 150 + level, boardCols, boardRows, "Иван"};
        setState({1, 6, 999, 1, 21, 14, "Other"});
        board = Board(3, 3);
        bestScore = 77;
        runBest = 66;
        lastSetup = 5;
        cellSize = 460;
        readSavedGame();
        expectState(saved);
        EXPECT_TRUE(gameRestored);
        // Not part of the record: the best scores, the last setup and the layout keep their values.
        EXPECT_EQ(bestScore, 77);
        EXPECT_EQ(runBest, 66);
        EXPECT_EQ(lastSetup, 5);
        EXPECT_EQ(cellSize, 460);
        EXPECT_EQ(colorsOf(board), colors);
        for (int x = 0; x <= board.cols(); ++x)
            for (int y = 0; y <= board.rows(); ++y) {
                EXPECT_EQ(board(x, y).removeMark, 0);
                EXPECT_EQ(board(x, y).previewMark, 0);
            }
    }
}

TEST_F(SavedGame, TheHeaderOfTheExample) {
    setState({0, 5, 120, 150, 15, 10, "Иван"});
    EXPECT_EQ(buildGameSaveA(), "0,5,120,Иван,150");
}

TEST_F(SavedGame, ACommaInTheNameCannotSplitTheHeader) {
    setState({1, 4, 10, 20, 21, 14, " Иванов, Иван "});
    std::string header = buildGameSaveA();
    EXPECT_EQ(header, "1,4,10,Иванов\xE2\x80\x9A Иван,20");
    setState({0, 0, 0, 0, 15, 10, ""});
    applyGameSaveA(header);
    expectState({1, 4, 10, 20, 15, 10, "Иванов\xE2\x80\x9A Иван"});
}

TEST_F(SavedGame, HeaderFieldsAreTakenByPosition) {
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    struct Case {
        const char* header;
        State want; // from a state of 9, 9, 9, 9 and "Keep"
    };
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
        setState({9, 9, 9, 9, 0, 0, "Keep"});
        applyGameSaveA(c.header);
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
        levelIndex = 0;
        board = Board();
        applyGameSaveB(c.text);
        EXPECT_EQ(boardCols, 15);
        EXPECT_EQ(boardRows, 10);
        EXPECT_EQ(colorsOf(board), c.colors);
    }
    // Column order: the second digit is the cell below the first.
    applyGameSaveB("34");
    EXPECT_EQ(board(0, 0).color, 3);
    EXPECT_EQ(board(0, 1).color, 4);
    applyGameSaveB(std::string(11, '0') + "8");
    EXPECT_EQ(board(1, 0).color, 8);
}

TEST_F(SavedGame, ALevelOutsideTheTableKeepsTheBoardSize) {
    for (int level : {7, -1, 3}) {
        SCOPED_TRACE(level);
        levelIndex = level;
        boardCols = 21;
        boardRows = 14;
        applyGameSaveB("999");
        EXPECT_EQ(board.cols(), 21);
        EXPECT_EQ(board.rows(), 14);
        EXPECT_EQ(board(0, 2).color, 9);
    }
    // At program start the bounds are still 0: a one-cell board.
    levelIndex = 5;
    boardCols = 0;
    boardRows = 0;
    applyGameSaveB("45");
    EXPECT_EQ(colorsOf(board), "4");
}

TEST_F(SavedGame, LoadingWhenNothingWasSaved) {
    setState({2, 5, 40, 12, 34, 22, "Иван"});
    readSavedGame();
    expectState({0, 5, 40, 12, 15, 10, "Иван"});
    EXPECT_EQ(colorsOf(board), std::string(176, '0'));
    EXPECT_TRUE(gameRestored);
}

class SavedGameOnAFailingDisk : public FailingDiskHive {};

TEST_F(SavedGameOnAFailingDisk, AFailedSaveLeavesThePreviousRecordWhole) {
    dealLevel(0, 3, 1);
    setState({0, 3, 10, 176, 15, 10, "Old"});
    writeSavedGame();
    const std::string oldA = buildGameSaveA();
    const std::string oldB = buildGameSaveB();
    dealLevel(2, 6, 2);
    setState({2, 6, 20, 805, 34, 22, "New"});
    int failed = 0;
    for (int allowed = 0; allowed < 100; ++allowed) {
        SCOPED_TRACE(allowed);
        faultyDisk::failWritesAfter(allowed, SQLITE_IOERR_WRITE);
        writeSavedGame();
        faultyDisk::failWritesAfter(0, SQLITE_OK);
        regUseHive(hivePath());
        std::string a = readRegString(gameRoot, gameKeyPath, "GameSaveA");
        std::string b = readRegString(gameRoot, gameKeyPath, "GameSaveB");
        if (a == oldA) {
            EXPECT_EQ(b, oldB);
            ++failed;
            continue;
        }
        EXPECT_EQ(a, buildGameSaveA());
        EXPECT_EQ(b, buildGameSaveB());
        break;
    }
    EXPECT_GT(failed, 0);
}

} // namespace
