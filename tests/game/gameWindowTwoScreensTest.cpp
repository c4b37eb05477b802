// The game window dragged between two screens, the second scaled by 2: wherever it is, it shows
// the board, the status panel and its buttons as it does when they were drawn on that screen,
// though the game drew them on the other one and has not drawn them since.
#include "tests/game/gameWindowFixture.h"
#include "tests/game/windowPixels.h"

#include "runtime/forms/twips.h"

#include <cstdlib>
#include <string>

namespace {

namespace inject = forms::inject;

// Before the application object exists (the runtime makes it on first use): the offscreen
// platform with a plain screen and, to its right, one scaled by 2, each 800 x 600 (and a third,
// scaled by 1.5, that this test leaves alone). Windows open on the primary screen, which the
// platform picks by the screens' names, not by their order in the list: "plain" comes first.
class TwoScreens : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string platform = std::string("offscreen:configfile=") + SCREENS;
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
};
const auto* twoScreens = ::testing::AddGlobalTestEnvironment(new TwoScreens);

// The window's left edge on each screen, logical pixels of the desktop.
constexpr int onPlain = 0, onScaled = 800;

// Puts the window on a screen, as the player drags it there, and lets the events run until the
// window is painted at that screen's ratio.
void moveTo(const forms::Form& window, int left, double ratio) {
    inject::placeWindow(window, left, 0);
    for (int i = 0; i < 1000 && inject::devicePixelRatio(window) != ratio; ++i)
        inject::runEventsFor(1);
    ASSERT_EQ(inject::devicePixelRatio(window), ratio);
}

// A board of every colour and an empty cell here and there, with its score line.
void drawGame(FrmGame& gameWindow) {
    for (int x = 0; x <= game.boardCols; ++x)
        for (int y = 0; y <= game.boardRows; ++y)
            game.board(x, y).color = (x + y) % 10 == 0 ? 0 : std::uint8_t(3 + (x * 7 + y) % 6);
    game.score = -5;
    gameWindow.drawBoard();
    gameWindow.drawStatus(1234);
}

// A button's face as a window at this ratio shows it: the committed picture, or at 2 its twin.
forms::Picture face(const std::string& stem, int ratio) {
    forms::Picture picture = forms::Picture::load(std::string(QUELMORA_ART_DIR) + "/pictures/" +
                                                  stem + (ratio == 2 ? "@2x.png" : ".png"));
    EXPECT_TRUE(picture.hasImage()) << stem;
    return picture;
}

struct Screen {
    const char* what;
    int left, ratio;
};
// Drawn on the plain screen, the window goes to the scaled one and back.
const Screen screens[] = {{"on the scaled screen", onScaled, 2},
                          {"on the plain screen", onPlain, 1}};

const char* const levels[] = {"1", "2", "3"};

using GameWindowOnTwoScreens = GameWindowTest;

} // namespace

TEST_F(GameWindowOnTwoScreens, ShowsWhatItDrewAsIfDrawnOnTheScreenItIsOn) {
    for (const char* level : levels) {
        store("GameLev", level);
        FrmGame& gameWindow = openGame();
        ASSERT_EQ(inject::devicePixelRatio(gameWindow), 1.0);
        drawGame(gameWindow);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string("level ") + level + ", " + screen.what);
            moveTo(gameWindow, screen.left, screen.ratio);
            // The board and the status panel at the screen's resolution ...
            for (const forms::PictureBox* box : {&gameWindow.picGame, &gameWindow.picStat}) {
                const inject::PixelImage image = inject::retainedImage(*box);
                EXPECT_EQ(image.width, screen.ratio * forms::twipsToPixels(box->width()));
                EXPECT_EQ(image.height, screen.ratio * forms::twipsToPixels(box->height()));
            }
            // ... the buttons' faces too ...
            const inject::PixelImage shown = inject::grabWindow(gameWindow);
            for (const char* name : {"butMin", "butExt", "butMenu"})
                EXPECT_TRUE(
                    showsExactly(shown, deviceRect(button(gameWindow, name), screen.ratio),
                                 face("frmGame/" + std::string(name) + "Flat", screen.ratio)))
                    << name;
            // ... and what the game drew elsewhere the same as what it draws here.
            drawGame(gameWindow);
            EXPECT_TRUE(sameImage(shown, inject::grabWindow(gameWindow), 8));
        }
        frmGame.unload();
        forms::doEvents();
    }
}
