// The game-over window: its layout and question, playing again in a fresh game window, and the
// exit that closes everything and ends the process at once.
#include "tests/game/gameWindowFixture.h"
#include "tests/game/windowPixels.h"

#include "windows/frmLoad.h"
#include "windows/frmMenu.h"
#include "windows/frmQuest.h"
#include "windows/frmSet.h"

namespace {

namespace inject = forms::inject;

// Each test starts with the game already lost or won by a real click, so the windows are in the
// state the program itself brings about, and a test body only has to press buttons.
class GameOver : public GameWindowTest {
protected:
    // A game window whose game has just ended, and the game-over window in front of it.
    void SetUp() override {
        GameWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the code below would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        gameWindow = &openGame();
        // Board takes the last column and row indexes, not counts, so (0, boardRows) is the bottom
        // left cell. The count is set to 1 to match the single brick placed there.
        game.board = Board(game.boardCols, game.boardRows);
        game.board(0, game.boardRows).color = 3;
        game.bricksLeft = 1;
        // boardRows * cellSize is the top edge of the last row; 310 more on both axes lands inside
        // the brick's cell.
        inject::click(gameWindow->picGame, 310,
                      static_cast<float>(game.boardRows * game.cellSize + 310));
        quest = frmQuest.ifLoaded();
        ASSERT_NE(quest, nullptr);
        inject::runEventsFor(20);
        parkPointer(*quest);
    }
    // Plain pointers to windows the tests do not delete. Once a button closes these windows, they
    // must not be followed.
    FrmGame* gameWindow = nullptr;
    FrmQuest* quest = nullptr;
};

TEST_F(GameOver, LayoutAndQuestion) {
    EXPECT_EQ(inject::windowTitle(*quest), "Quelmora");
    EXPECT_TRUE(quest->borderless());
    EXPECT_FALSE(quest->showInTaskbar());
    EXPECT_EQ(quest->width(), 4500);
    EXPECT_EQ(quest->height(), 1500);
    EXPECT_TRUE(quest->picture() == quest->imgSet.picture());
    // 4500 twips at 15 to the pixel make 300 pixels, so the picture spans the window's whole
    // width.
    EXPECT_EQ(quest->picture().pixelWidth(), 300);
    EXPECT_FALSE(quest->imgSet.visible());
    EXPECT_TRUE(quest->lblMoveF.transparent());
    struct Place {
        const forms::Control* control;
        float left, top, width, height;
    };
    // The margins match on both sides: 120 + 4260 leaves 120 of 4500, and 2700 + 1650 leaves 150,
    // the first button's left.
    const Place places[] = {
        {&quest->lblMoveF, 0, 0, 4500, 1500},
        {&quest->picStat, 120, 120, 4260, 870},
        {&button(*quest, "butRetr"), 150, 1100, 1650, 300},
        {&button(*quest, "butExit"), 2700, 1100, 1650, 300},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.control->left(), p.left) << p.control->name();
        EXPECT_EQ(p.control->top(), p.top) << p.control->name();
        EXPECT_EQ(p.control->width(), p.width) << p.control->name();
        EXPECT_EQ(p.control->height(), p.height) << p.control->name();
    }
    const forms::Font font{"Verdana", 12, true};
    const auto expected = printed(4260, 870, 0x828D6E, font,
                                  {{100, 100, "Игра закончена. Может быть,", 0xDBDED3},
                                   {750, 400, "сыграем еще разок?", 0xDBDED3}});
    EXPECT_TRUE(sameText(inject::retainedImage(quest->picStat), expected));
    // Two blank images would also compare equal, so the expected one must really hold text.
    EXPECT_GT(pixelsOf(expected, 0xDBDED3), 50);
    // The second line 650 twips further right: moved back, it would not match.
    EXPECT_FALSE(sameText(inject::retainedImage(quest->picStat),
                          printed(4260, 870, 0x828D6E, font,
                                  {{100, 100, "Игра закончена. Может быть,", 0xDBDED3},
                                   {100, 400, "сыграем еще разок?", 0xDBDED3}})));
}

TEST_F(GameOver, PlayingAgainDealsInAFreshGameWindowFromTheStoredSettings) {
    // Stored levels count from 1 and levelIndex from 0, so "2" must come back as 1 below.
    store("GameLev", "2");
    store("GameCol", "5");
    const FrmGame* old = gameWindow;
    clickButton(*quest, "butRetr");
    EXPECT_EQ(frmQuest.ifLoaded(), nullptr) << "the game-over window is gone";
    FrmGame* fresh = frmGame.ifLoaded();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old) << "a new window";
    EXPECT_EQ(fresh->previewPoints, 0);
    EXPECT_EQ(game.levelIndex, 1);
    EXPECT_EQ(game.colorCount, 5);
    EXPECT_EQ(game.bricksLeft, 330);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(fresh->width(), 10365);
    // Five colours numbered from 3 give 3 to 7, and no cell may be empty.
    for (int x = 0; x <= game.boardCols; ++x)
        for (int y = 0; y <= game.boardRows; ++y)
            ASSERT_TRUE(game.board(x, y).color >= 3 && game.board(x, y).color <= 7)
                << x << "," << y;
    // The closed windows have already left this list, though their deletion waits for doEvents.
    EXPECT_EQ(forms::loadedForms(), (std::vector<forms::Form*>{fresh}));
    EXPECT_EQ(ends, 0);
    forms::doEvents(); // the old windows go now
}

TEST_F(GameOver, ExitClosesEveryWindowThenEndsAtOnce) {
    FrmMenu* menu = &*frmMenu;
    menu->show();
    FrmSet* settings = &*frmSet;
    settings->show();
    inject::runEventsFor(20);
    parkPointer(*quest);
    // Starts with one null entry, so the emptiness check fails if onEnd never runs.
    std::vector<forms::Form*> loadedAtTheEnd{nullptr};
    onEnd = [&] { loadedAtTheEnd = forms::loadedForms(); };
    clickButton(*quest, "butExit");
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(loadedAtTheEnd.empty()) << "every window closed before the end";
    EXPECT_EQ(frmGame.ifLoaded(), nullptr);
    EXPECT_EQ(frmMenu.ifLoaded(), nullptr);
    EXPECT_EQ(frmSet.ifLoaded(), nullptr);
    EXPECT_EQ(frmLoad.ifLoaded(), nullptr);
    EXPECT_EQ(frmQuest.ifLoaded(), nullptr);
}

// The game-over window does not block the one behind it: the menu opens and the question stays.
TEST_F(GameOver, TheGameWindowBehindStaysUsable) {
    EXPECT_EQ(frmGame.ifLoaded(), gameWindow);
    clickButton(*gameWindow, "butMenu");
    EXPECT_NE(frmMenu.ifLoaded(), nullptr);
    EXPECT_EQ(frmQuest.ifLoaded(), quest);
}

} // namespace
