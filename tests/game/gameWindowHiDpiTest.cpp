// The game window on a screen scaled by 2: twice as large, its skin and its buttons shown from
// their pictures at twice the size, pixel for pixel, and the board's squares still tiling the box.
#include "tests/game/gameWindowFixture.h"
#include "tests/game/windowPixels.h"

#include "runtime/forms/twips.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace inject = forms::inject;
using forms::ColorWord;

// Before the application object exists (the runtime makes it on first use): a screen scaled by 2.
class ScaleByTwo : public ::testing::Environment {
public:
    void SetUp() override { setenv("QT_SCALE_FACTOR", "2", 1); }
};
const auto* scaleByTwo = ::testing::AddGlobalTestEnvironment(new ScaleByTwo);

// A committed picture at twice the size, read from art/ as a picture of its own.
forms::Picture twin(const std::string& stem) {
    forms::Picture picture =
        forms::Picture::load(std::string(QUELMORA_ART_DIR) + "/pictures/" + stem + "@2x.png");
    EXPECT_TRUE(picture.hasImage()) << stem;
    return picture;
}

const char* const skins[] = {"imgSkinB", "imgSkinM", "imgSkinS"};

using GameWindowAtScaleTwo = GameWindowTest;

} // namespace

TEST_F(GameWindowAtScaleTwo, TheSkinAndTheButtonsShowTheirTwinsPixelForPixel) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(skins[level]);
        store("GameLev", std::to_string(level + 1));
        FrmGame& gameWindow = openGame();
        ASSERT_EQ(inject::devicePixelRatio(gameWindow), 2.0);
        const inject::PixelImage shown = inject::grabWindow(gameWindow);
        ASSERT_EQ(shown.width, 2 * forms::twipsToPixels(gameWindow.width()));
        ASSERT_EQ(shown.height, 2 * forms::twipsToPixels(gameWindow.height()));

        // The skin wherever no control covers it (the drag label over everything is transparent).
        const forms::Picture skin = twin("frmGame/" + std::string(skins[level]));
        ASSERT_EQ(skin.pixelWidth(), shown.width);
        ASSERT_EQ(skin.pixelHeight(), shown.height);
        const DeviceRect covered[] = {deviceRect(gameWindow.picGame, 2),
                                      deviceRect(gameWindow.picStat, 2),
                                      deviceRect(button(gameWindow, "butMin"), 2),
                                      deviceRect(button(gameWindow, "butExt"), 2),
                                      deviceRect(button(gameWindow, "butMenu"), 2)};
        int compared = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                bool under = false;
                for (const DeviceRect& r : covered)
                    under = under || r.contains(x, y);
                if (under)
                    continue;
                ASSERT_EQ(shown.at(x, y), skin.pixel(x, y)) << "device pixel " << x << "," << y;
                ++compared;
            }
        EXPECT_GT(compared, shown.width * shown.height / 20);

        // Each button's flat face; the menu button's face under the pointer and pressed too.
        for (const char* name : {"butMin", "butExt", "butMenu"})
            EXPECT_TRUE(showsExactly(shown, deviceRect(button(gameWindow, name), 2),
                                     twin("frmGame/" + std::string(name) + "Flat")))
                << name;
        HostedControl& menu = button(gameWindow, "butMenu");
        inject::mouseMove(menu, menu.width() / 2, menu.height() / 2);
        EXPECT_TRUE(showsExactly(inject::grabWindow(gameWindow), deviceRect(menu, 2),
                                 twin("frmGame/butMenuUp")));
        inject::mouseDown(menu, forms::LeftButton, menu.width() / 2, menu.height() / 2);
        EXPECT_TRUE(showsExactly(inject::grabWindow(gameWindow), deviceRect(menu, 2),
                                 twin("frmGame/butMenuDown")));
        inject::mouseMove(menu, -600, -600); // off the button before the release: no Click
        inject::mouseUp(menu, forms::LeftButton, -600, -600);

        frmGame.unload();
        forms::doEvents();
    }
}

// Each square's one-pixel bevel and its end one pixel before the next square are whole logical
// pixels: two device pixels each, with nothing left between the squares.
TEST_F(GameWindowAtScaleTwo, TheBoardsSquaresStillTileTheBox) {
    constexpr ColorWord back = 0x828D6E, light = 0xF8F8F8, dark = 0xA0A0A0;
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(skins[level]);
        store("GameLev", std::to_string(level + 1));
        FrmGame& gameWindow = openGame();
        for (int x = 0; x <= game.boardCols; ++x)
            for (int y = 0; y <= game.boardRows; ++y)
                game.board(x, y).color = (x + y) % 10 == 0 ? 0 : std::uint8_t(3 + (x * 7 + y) % 6);
        gameWindow.drawBoard();
        const inject::PixelImage image = inject::retainedImage(gameWindow.picGame);
        ASSERT_EQ(image.width, 2 * forms::twipsToPixels(gameWindow.picGame.width()));
        ASSERT_EQ(image.height, 2 * forms::twipsToPixels(gameWindow.picGame.height()));

        // The first device pixel of a square along either axis; each pixel belongs to the square
        // whose origin it has reached last (past the last one: the strip beyond the board).
        auto origin = [](int index) { return 2 * forms::twipsToPixels(index * game.cellSize); };
        auto squaresAlong = [&](int pixels, int last) {
            std::vector<int> of(std::size_t(pixels), 0);
            int i = 0;
            for (int p = 0; p < pixels; ++p) {
                while (i <= last && origin(i + 1) <= p)
                    ++i;
                of[std::size_t(p)] = i;
            }
            return of;
        };
        const std::vector<int> column = squaresAlong(image.width, game.boardCols);
        const std::vector<int> row = squaresAlong(image.height, game.boardRows);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int cx = column[std::size_t(x)], cy = row[std::size_t(y)];
                ColorWord want = back;
                if (cx <= game.boardCols && cy <= game.boardRows) {
                    const int c = game.board(cx, cy).color;
                    want = paletteColors[std::size_t(c)];
                    // The square's last logical pixel is the one before the next square's first.
                    const int right = origin(cx + 1) - 1, bottom = origin(cy + 1) - 1;
                    if (c != 0 && (x >= right - 1 || y >= bottom - 1))
                        want = dark;
                    else if (c != 0 && (x <= origin(cx) + 1 || y <= origin(cy) + 1))
                        want = light;
                }
                ASSERT_EQ(image.at(x, y), want)
                    << "device pixel " << x << "," << y << " of cell " << cx << "," << cy;
            }
        // The hard level's box is one logical pixel larger than its board both ways.
        if (level == 2) {
            EXPECT_EQ(column.back(), game.boardCols + 1);
            EXPECT_EQ(image.width - origin(game.boardCols + 1), 2);
            EXPECT_EQ(image.height - origin(game.boardRows + 1), 2);
        }
        frmGame.unload();
        forms::doEvents();
    }
}
