// The game window in play: the preview and the turn through injected pointer events, a whole game
// to its end on each level, the title buttons and dragging.
#include "tests/game/gameWindowFixture.h"
#include "tests/game/windowPixels.h"

#include "game/highScores.h"
#include "windows/frmMenu.h"
#include "windows/frmQuest.h"

#include <optional>

namespace {

namespace inject = forms::inject;
using forms::ColorWord;
using forms::LeftButton;
using forms::MiddleButton;
using forms::RightButton;

constexpr ColorWord back = 0x828D6E;

inject::PixelImage expectedPanel(const FrmGame& gameWindow, int score, int selected, int best) {
    const forms::Font bold{"Verdana", 10, true};
    return printed(gameWindow.picStat.width(), gameWindow.picStat.height(), back, bold,
                   {{100, 100, "Очки: ", 0xDBDED3},
                    {2000, 100, "Выбрано: ", 0xDBDED3},
                    {4200, 100, "Лучший результат: ", 0xDBDED3},
                    {800, 100, std::to_string(score), 0xCDD4C0},
                    {3100, 100, std::to_string(selected), 0xCDD4C0},
                    {6400, 100, std::to_string(best), 0xCDD4C0}});
}

// The middle of a cell, twips within picGame.
float centre(int index) {
    return static_cast<float>(index * game.cellSize + game.cellSize / 2);
}

std::vector<std::string> colorsOf(const Board& b) {
    std::vector<std::string> rows;
    for (int y = 0; y <= b.rows(); ++y) {
        std::string row;
        for (int x = 0; x <= b.cols(); ++x)
            row += char('0' + b(x, y).color);
        rows.push_back(row);
    }
    return rows;
}

class GamePointer : public GameWindowTest {
protected:
    // Level index 2 with a hand-made board: in the bottom left corner a group of four 3s, and
    // a lone 4 and a lone 5 beside it; everything else empty.
    void SetUp() override {
        GameWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        store("GameLev", "3");
        store("HiRes2", "50");
        gameWindow = &openGame();
        game.board = Board(34, 22);
        for (int x : {0, 1})
            for (int y : {21, 22})
                game.board(x, y).color = 3;
        game.board(2, 22).color = 4;
        game.board(3, 22).color = 5;
        game.bricksLeft = 6;
        gameWindow->drawBoard();
    }
    FrmGame* gameWindow = nullptr;
};

TEST_F(GamePointer, TheMoveShowsThePointsOfTheGroupUnderThePointer) {
    struct Case {
        const char* what;
        float x, y;
        int shown;
    };
    const Case cases[] = {
        {"a lone brick", centre(2), centre(22), -5},
        {"a group of four", centre(0), centre(21), 12},
        {"the same group, another brick", centre(1), centre(22), 12},
        {"an empty cell", centre(10), centre(10), 0},
        {"the last pixel of the lone brick", 885, 6885, -5}, // events come in whole pixels
        {"the strip beyond the last column", 10505, centre(22), 0},
        {"the strip below the last row", centre(0), 6905, 0},
    };
    const auto before = colorsOf(game.board);
    for (const Case& c : cases) {
        inject::mouseMove(gameWindow->picGame, centre(1), centre(21)); // a group of four first
        inject::mouseMove(gameWindow->picGame, c.x, c.y);
        EXPECT_TRUE(sameText(inject::retainedImage(gameWindow->picStat),
                             expectedPanel(*gameWindow, 0, c.shown, 50)))
            << c.what;
        EXPECT_EQ(colorsOf(game.board), before) << c.what;
    }
    inject::mouseMove(gameWindow->picGame, centre(2), centre(22));
    EXPECT_EQ(gameWindow->previewPoints, -5);
}

TEST_F(GamePointer, MovesOffTheBoxWhileAButtonIsHeldReadNoCell) {
    // A press on an empty cell changes nothing; the moves that follow keep coming to the box.
    inject::mouseDown(gameWindow->picGame, LeftButton, centre(10), centre(10));
    struct Case {
        const char* what;
        float x, y;
        int shown;
    };
    const Case cases[] = {
        {"one cell left of the board", -300, centre(22), 0},
        {"less than a cell left still maps to column 0", -150, centre(22), 12},
        {"one cell above the board", centre(0), -300, 0},
        {"beyond the last column", 10800, centre(22), 0},
        {"below the last row", centre(0), 7500, 0},
        {"far off", -30000, 30000, 0},
    };
    const auto before = colorsOf(game.board);
    for (const Case& c : cases) {
        inject::mouseMove(gameWindow->picGame, centre(1), centre(21));
        inject::mouseMove(gameWindow->picGame, c.x, c.y);
        EXPECT_TRUE(sameText(inject::retainedImage(gameWindow->picStat),
                             expectedPanel(*gameWindow, 0, c.shown, 50)))
            << c.what;
    }
    inject::mouseUp(gameWindow->picGame, LeftButton, -30000, 30000);
    EXPECT_EQ(colorsOf(game.board), before);
    EXPECT_EQ(game.bricksLeft, 6);
}

TEST_F(GamePointer, APressRemovesTheGroupWithAnyButton) {
    struct Case {
        const char* what;
        int button;
        int x, y;
        int score, bricksLeft;
    };
    // One after another on the same board: the lone 4 first, then the group, then the 5.
    const Case cases[] = {
        {"the right button on a lone brick", RightButton, 2, 22, -5, 5},
        {"the left button on a group of four", LeftButton, 0, 21, 7, 1},
        {"the middle button", MiddleButton, 0, 22, 2, 0},
    };
    for (const Case& c : cases) {
        inject::mouseMove(gameWindow->picGame, centre(c.x), centre(c.y));
        inject::click(gameWindow->picGame, centre(c.x), centre(c.y), c.button);
        EXPECT_EQ(game.score, c.score) << c.what;
        EXPECT_EQ(game.bricksLeft, c.bricksLeft) << c.what;
        // Drawn anew, the panel back at "Выбрано: " 0 until the pointer moves again.
        // The game that ends at 2 stays below the level's stored best of 50.
        EXPECT_TRUE(sameText(inject::retainedImage(gameWindow->picStat),
                             expectedPanel(*gameWindow, c.score, 0, 50)))
            << c.what;
        if (c.button == LeftButton) {
            // The 5 fell into column 0 when columns 0 to 2 emptied.
            EXPECT_EQ(game.board(0, 22).color, 5);
            EXPECT_EQ(game.board(1, 22).color, 0);
        }
    }
}

TEST_F(GamePointer, APressOnNothingChangesNothingAndDrawsNothing) {
    struct Case {
        const char* what;
        float x, y;
    };
    const Case cases[] = {
        {"an empty cell", centre(10), centre(10)},
        {"the strip beyond the last column", 10505, centre(22)},
        {"the strip below the last row", centre(0), 6905},
    };
    const auto before = colorsOf(game.board);
    for (const Case& c : cases) {
        // The pointer comes first (its move redraws the panel); then marks put into both boxes
        // must survive the press.
        inject::mouseMove(gameWindow->picGame, c.x, c.y);
        gameWindow->picGame.fillRect(centre(10), centre(10), centre(10), centre(10), 0x0000FF);
        gameWindow->picStat.fillRect(15, 15, 15, 15, 0x0000FF);
        const auto boardImage = inject::retainedImage(gameWindow->picGame);
        const auto panelImage = inject::retainedImage(gameWindow->picStat);
        inject::mouseDown(gameWindow->picGame, LeftButton, c.x, c.y);
        inject::mouseUp(gameWindow->picGame, LeftButton, c.x, c.y);
        EXPECT_EQ(colorsOf(game.board), before) << c.what;
        EXPECT_EQ(game.bricksLeft, 6) << c.what;
        EXPECT_EQ(game.score, 0) << c.what;
        EXPECT_TRUE(sameImage(inject::retainedImage(gameWindow->picGame), boardImage)) << c.what;
        EXPECT_TRUE(sameImage(inject::retainedImage(gameWindow->picStat), panelImage)) << c.what;
        EXPECT_EQ(inject::retainedImage(gameWindow->picStat).at(1, 1), 0x0000FFu) << c.what;
    }
}

// A whole game on each level: a hand-made board of a group of six and a lone brick, pressed away.
class WholeGame : public GameWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeGame, PlayedToItsEndInOrderUpToTheGameOverWindow) {
    const int level = GetParam();
    store("GameLev", std::to_string(level + 1));
    store("GameCol", "3");
    store(bestScoreValueName(level), "5");
    game.playerName = "Иван";
    FrmGame& gameWindow = openGame();
    EXPECT_EQ(game.bestScore, 5);

    // Bottom row 3 3 3 3 4, and two more 3s on the first two columns.
    game.board = Board(game.boardCols, game.boardRows);
    for (int x = 0; x < 4; ++x)
        game.board(x, game.boardRows).color = 3;
    game.board(0, game.boardRows - 1).color = 3;
    game.board(1, game.boardRows - 1).color = 3;
    game.board(4, game.boardRows).color = 4;
    game.bricksLeft = 7;
    gameWindow.drawBoard();

    inject::click(gameWindow.picGame, centre(1), centre(game.boardRows));
    EXPECT_EQ(game.score, 14);
    EXPECT_EQ(game.bricksLeft, 1);
    EXPECT_EQ(game.board(0, game.boardRows).color, 4) << "the lone brick closed up to column 0";
    EXPECT_EQ(frmQuest.ifLoaded(), nullptr);
    EXPECT_EQ(stored(highScoreValueName("Score", level, 0)), std::nullopt);

    // The last press. The moment the high-score entry reaches the disk, the score and the best
    // values are final and drawn, and the game-over window is not there yet.
    struct Moment {
        bool seen = false;
        int score = 0, runBest = 0, bestScore = 0;
        inject::PixelImage board, panel;
        bool questLoaded = false;
    } atEntry;
    faultyDisk::watchWrites([&] {
        if (atEntry.seen)
            return;
        atEntry = {true,
                   game.score,
                   game.runBest,
                   game.bestScore,
                   inject::retainedImage(gameWindow.picGame),
                   inject::retainedImage(gameWindow.picStat),
                   frmQuest.ifLoaded() != nullptr};
    });
    inject::click(gameWindow.picGame, centre(0), centre(game.boardRows), RightButton);
    faultyDisk::watchWrites({});

    ASSERT_TRUE(atEntry.seen) << "the high-score table was written";
    EXPECT_EQ(atEntry.score, 9);
    EXPECT_EQ(atEntry.runBest, 9);
    EXPECT_EQ(atEntry.bestScore, 9);
    EXPECT_FALSE(atEntry.questLoaded);
    EXPECT_TRUE(sameText(atEntry.panel, expectedPanel(gameWindow, 9, 0, 9)));
    for (int x = 0; x <= game.boardCols; ++x)
        for (int y = 0; y <= game.boardRows; ++y)
            ASSERT_EQ(atEntry.board.at(forms::twipsToPixels(x * game.cellSize + game.cellSize / 2),
                                       forms::twipsToPixels(y * game.cellSize + game.cellSize / 2)),
                      0x000000u)
                << "the empty board is drawn: " << x << "," << y;

    FrmQuest* quest = frmQuest.ifLoaded();
    ASSERT_NE(quest, nullptr) << "the game-over window opened";
    EXPECT_EQ(frmGame.ifLoaded(), &gameWindow) << "the game window stays open behind it";
    EXPECT_EQ(game.bricksLeft, 0);

    // The level's table: the new entry at rank 0, the default row pushed to rank 1.
    EXPECT_EQ(stored(bestScoreValueName(level)), "9");
    EXPECT_EQ(stored(highScoreValueName("Score", level, 0)), "9");
    EXPECT_EQ(stored(highScoreValueName("Name", level, 0)), "Иван");
    EXPECT_NE(stored(highScoreValueName("Date", level, 0)).value_or(""), "");
    EXPECT_EQ(stored(highScoreValueName("Score", level, 1)), "0");
    EXPECT_EQ(stored(highScoreValueName("Name", level, 1)), "NoName");
    EXPECT_EQ(stored(highScoreValueName("Score", level, 2)), "");
    for (int other = 0; other < 3; ++other)
        if (other != level) {
            EXPECT_EQ(stored(highScoreValueName("Score", other, 0)), std::nullopt);
        }

    // Over: presses find nothing and the table is written once; moves show 0.
    bool written = false;
    faultyDisk::watchWrites([&] { written = true; });
    inject::click(gameWindow.picGame, centre(0), centre(game.boardRows));
    inject::mouseMove(gameWindow.picGame, centre(1), centre(game.boardRows));
    faultyDisk::watchWrites({});
    EXPECT_FALSE(written);
    EXPECT_TRUE(
        sameText(inject::retainedImage(gameWindow.picStat), expectedPanel(gameWindow, 9, 0, 9)));
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeGame, ::testing::Values(0, 1, 2));

TEST_F(GameWindowTest, AGameEndingBelowItsBestKeepsTheBest) {
    store("HiRes0", "100");
    FrmGame& gameWindow = openGame();
    game.runBest = 60;
    game.board = Board(game.boardCols, game.boardRows);
    game.board(0, game.boardRows).color = 3;
    game.bricksLeft = 1;
    inject::click(gameWindow.picGame, centre(0), centre(game.boardRows));
    EXPECT_EQ(game.score, -5);
    EXPECT_EQ(game.runBest, 60);
    EXPECT_EQ(game.bestScore, 100);
    EXPECT_NE(frmQuest.ifLoaded(), nullptr);
    EXPECT_EQ(stored("HiRes0"), "100");
}

using TitleButtons = GameWindowTest;

TEST_F(TitleButtons, MinimiseAndRestoreShowTheRetainedBoardAndPanel) {
    FrmGame& gameWindow = openGame();
    const auto boardImage = inject::retainedImage(gameWindow.picGame);
    clickButton(gameWindow, "butMin");
    EXPECT_EQ(gameWindow.windowState(), forms::WindowState::Minimized);
    EXPECT_EQ(game.bricksLeft, 176) << "the game goes on unchanged";
    gameWindow.setWindowState(forms::WindowState::Normal);
    inject::runEventsFor(20);
    const auto shown = inject::grabWindow(gameWindow);
    // The board box as the window paints it, from its retained image alone.
    const int left = forms::twipsToPixels(gameWindow.picGame.left());
    const int top = forms::twipsToPixels(gameWindow.picGame.top());
    for (int y = 0; y < boardImage.height; y += 7)
        for (int x = 0; x < boardImage.width; x += 7)
            ASSERT_EQ(shown.at(left + x, top + y), boardImage.at(x, y)) << x << "," << y;
    const auto panel = inject::retainedImage(gameWindow.picStat);
    const int pl = forms::twipsToPixels(gameWindow.picStat.left());
    const int pt = forms::twipsToPixels(gameWindow.picStat.top());
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            ASSERT_EQ(shown.at(pl + x, pt + y), panel.at(x, y)) << x << "," << y;
}

TEST_F(TitleButtons, CloseAsTheLastWindowEndsTheProgram) {
    FrmGame& gameWindow = openGame();
    clickButton(gameWindow, "butExt");
    EXPECT_EQ(frmGame.ifLoaded(), nullptr);
    EXPECT_TRUE(forms::loadedForms().empty());
    EXPECT_EQ(ends, 0) << "not at once: the event loop finds no window and returns";
    forms::runEventLoop();
}

TEST_F(TitleButtons, CloseWhileTheMenuIsOpenKeepsTheProgram) {
    FrmGame& gameWindow = openGame();
    clickButton(gameWindow, "butMenu");
    FrmMenu* menu = frmMenu.ifLoaded();
    ASSERT_NE(menu, nullptr);
    parkPointer(gameWindow);
    clickButton(gameWindow, "butExt");
    EXPECT_EQ(frmGame.ifLoaded(), nullptr);
    EXPECT_EQ(frmMenu.ifLoaded(), menu);
    EXPECT_EQ(forms::loadedForms(), (std::vector<forms::Form*>{menu}));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(game.bricksLeft, 176) << "the game state survives for the menu to save";
}

TEST_F(TitleButtons, TheMenuButtonShowsOneMenuWithoutReloadingIt) {
    FrmGame& gameWindow = openGame();
    clickButton(gameWindow, "butMenu");
    FrmMenu* menu = frmMenu.ifLoaded();
    ASSERT_NE(menu, nullptr);
    parkPointer(gameWindow);
    clickButton(gameWindow, "butMenu");
    EXPECT_EQ(frmMenu.ifLoaded(), menu);
    int menus = 0;
    for (forms::Form* f : forms::loadedForms())
        menus += dynamic_cast<FrmMenu*>(f) != nullptr;
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(frmGame.ifLoaded(), &gameWindow) << "the game window stays open and usable";
}

// Dragging by the bare background: the drag hands the pointer to the window system, so it
// releases the capture the label holds; on the offscreen platform the window then stays put.
struct DragCase {
    const char* what;
    std::vector<int> held;
    bool drags;
};

const DragCase dragCases[] = {
    {"the left button alone", {LeftButton}, true},
    {"left and right together", {LeftButton, RightButton}, false},
    {"the right button", {RightButton}, false},
    {"the middle button", {MiddleButton}, false},
    {"no button", {}, false},
};

bool dragsOnMove(forms::Control& over, const std::vector<int>& held) {
    for (int b : held)
        inject::mouseDown(over, b, 45, 45);
    forms::SetCapture(over.hWnd());
    bool captured = forms::GetCapture() == over.hWnd();
    inject::mouseMove(over, 60, 60);
    bool released = forms::GetCapture() == 0;
    for (int b : held)
        inject::mouseUp(over, b, 60, 60);
    forms::ReleaseCapture();
    return captured && released;
}

TEST_F(GameWindowTest, TheGameWindowDragsByItsBackgroundWithTheLeftButtonAlone) {
    FrmGame& gameWindow = openGame();
    for (const DragCase& c : dragCases)
        EXPECT_EQ(dragsOnMove(gameWindow.lblMoveF, c.held), c.drags) << c.what;
    // The board lies above the label: a press and move there is the game's, never a drag.
    EXPECT_FALSE(dragsOnMove(gameWindow.picGame, {LeftButton}));
}

TEST_F(GameWindowTest, TheGameOverWindowDragsByItsMarginsWithTheLeftButtonAlone) {
    FrmQuest& quest = *frmQuest;
    quest.show();
    inject::runEventsFor(20);
    for (const DragCase& c : dragCases)
        EXPECT_EQ(dragsOnMove(quest.lblMoveF, c.held), c.drags) << c.what;
}

} // namespace
