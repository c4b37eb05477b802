// The game window's opening: the first run, the stored settings, the layouts of the three levels,
// the best values, the restored board; and its drawing, pixel by pixel.
#include "tests/game/gameWindowFixture.h"
#include "tests/game/windowPixels.h"

#include "game/levelSetup.h"
#include "runtime/forms/twips.h"

#include <limits>
#include <set>

namespace {

namespace inject = forms::inject;
using forms::ColorWord;

// Both boxes use this back colour: picGame reports it as its backColor and shows it in the strip
// past the board, and the panel texts are printed on it. Empty cells are not drawn in it; the
// tests expect black there.
constexpr ColorWord back = 0x828D6E;
constexpr ColorWord labelColor = 0xDBDED3;
constexpr ColorWord numberColor = 0xCDD4C0;

// The status panel as it should read.
inline inject::PixelImage expectedPanel(const FrmGame& gameWindow, int score, int selected,
                                        int best) {
    // The expected panel is rendered afresh with the same bold font, at the size picStat has on
    // the current level, so text metrics come from the same font engine and no reference picture
    // is stored. Positions are twips from the panel's corner.
    const forms::Font bold{"Verdana", 10, true};
    return printed(gameWindow.picStat.width(), gameWindow.picStat.height(), back, bold,
                   {{100, 100, "Очки: ", labelColor},
                    {2000, 100, "Выбрано: ", labelColor},
                    {4200, 100, "Лучший результат: ", labelColor},
                    {800, 100, std::to_string(score), numberColor},
                    {3100, 100, std::to_string(selected), numberColor},
                    {6400, 100, std::to_string(best), numberColor}});
}

// Twips within the window; 15 of them make one pixel.
struct Place {
    float left, top, width, height;
};

// Exact float comparison works because the expected twips are whole numbers of a size a float
// holds without rounding. With EXPECT rather than ASSERT, one run reports every side that is off.
void expectPlace(const forms::Control& c, const Place& p, const char* what) {
    EXPECT_EQ(c.left(), p.left) << what;
    EXPECT_EQ(c.top(), p.top) << what;
    EXPECT_EQ(c.width(), p.width) << what;
    EXPECT_EQ(c.height(), p.height) << what;
}

// The pixels a cell's square covers along one axis: from its origin to 15 twips before the next.
struct Span {
    // Pixel positions within the box, both ends inclusive.
    int first, last;
};
// Both ends are converted from twips counted from the board's edge, so fractions of a pixel never
// add up. With size 300, index 1 gives 300 and 585 twips, pixels 20 to 39. With size 460 a square
// is 30.67 pixels wide, so widths alternate between 30 and 31 and three squares fill 92 pixels.
Span spanOf(int index, int size) {
    return {forms::twipsToPixels(index * size), forms::twipsToPixels(index * size + size - 15)};
}

// Checks one cell's square: the fill, and for a brick the bevel, light above and left, dark below
// and right (the dark edges are drawn last, so they hold the two far corners).
void expectSquare(const inject::PixelImage& image, int x, int y, int size, ColorWord fill,
                  bool brick, ColorWord light = 0xF8F8F8, ColorWord dark = 0xA0A0A0) {
    // size must be the cell size the image was drawn with; x and y are cell indexes, not pixels.
    const Span h = spanOf(x, size), v = spanOf(y, size);
    for (int py = v.first; py <= v.last; ++py)
        for (int px = h.first; px <= h.last; ++px) {
            ColorWord want = fill;
            if (brick) {
                if (py == v.last || px == h.last)
                    want = dark;
                else if (py == v.first || px == h.first)
                    want = light;
            }
            // The first wrong pixel ends this helper but not the test that called it. A caller
            // looping over many cells has to ask HasFatalFailure() itself, or it goes on to the
            // next cell.
            ASSERT_EQ(image.at(px, py), want)
                << "cell " << x << "," << y << " pixel " << px << "," << py;
        }
}

// What one level must look like once opened. The stored text counts levels from 1 while levelIndex
// counts from 0, and cols and rows are the last valid indexes, so 15 and 10 describe a board of 16
// by 11 cells.
struct LevelLayout {
    const char* stored;
    int levelIndex;
    const char* skin;
    float width, height;
    Place butMin, butExt, picGame, picStat, butMenu;
    int cols, rows, cellSize;
};

// Keep the rows in levelIndex order: StoredSettingsAreReadByTheirRules picks its expected layout
// with layouts[c.levelIndex].
const LevelLayout layouts[] = {
    {"1",
     0,
     "imgSkinB",
     10230,
     7950,
     {9660, 30, 240, 240},
     {9915, 30, 240, 240},
     {150, 345, 9915, 6825},
     {135, 7395, 8595, 435},
     {8895, 7380, 1200, 465},
     15,
     10,
     620},
    {"2",
     1,
     "imgSkinM",
     10365,
     7935,
     {9825, 30, 240, 240},
     {10080, 30, 240, 240},
     {120, 345, 10125, 6900},
     {105, 7380, 8820, 435},
     {9060, 7365, 1200, 465},
     21,
     14,
     460},
    {"3",
     2,
     "imgSkinS",
     10800,
     7950,
     {10260, 30, 240, 240},
     {10515, 30, 240, 240},
     {150, 345, 10515, 6915},
     {135, 7395, 9195, 435},
     {9465, 7380, 1200, 465},
     34,
     22,
     300},
};

using GameOpening = GameWindowTest;

TEST_F(GameOpening, TheFirstRunWritesTheDefaultsInTheirOrder) {
    FrmGame& gameWindow = openGame();
    // Just the best score of the level being opened gets a default; HiRes1 and HiRes2 stay
    // unwritten until their levels are used.
    EXPECT_EQ(valuesInWriteOrder(), (std::vector<std::string>{"GameLev", "GameCol", "HiRes0"}));
    EXPECT_EQ(stored("GameLev"), "1");
    EXPECT_EQ(stored("GameCol"), "3");
    EXPECT_EQ(stored("HiRes0"), "0");
    EXPECT_EQ(game.levelIndex, 0);
    EXPECT_EQ(game.colorCount, 3);
    // A full deal on the first level: columns 0 to 15 times rows 0 to 10, 16 * 11 = 176.
    EXPECT_EQ(game.bricksLeft, 176);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.bestScore, 0);
    EXPECT_EQ(inject::windowTitle(gameWindow), "Quelmora");
    EXPECT_TRUE(gameWindow.borderless());
    EXPECT_TRUE(
        sameText(inject::retainedImage(gameWindow.picStat), expectedPanel(gameWindow, 0, 0, 0)));
}

TEST_F(GameOpening, EachLevelsLayout) {
    for (const LevelLayout& l : layouts) {
        store("GameLev", l.stored);
        FrmGame& gameWindow = openGame();
        EXPECT_EQ(game.levelIndex, l.levelIndex);
        EXPECT_EQ(gameWindow.width(), l.width) << l.stored;
        EXPECT_EQ(gameWindow.height(), l.height) << l.stored;
        EXPECT_TRUE(gameWindow.picture() == gameWindow.image(l.skin).picture()) << l.stored;
        // For the first level the picture is 682 pixels wide, and 682 * 15 = 10230 twips.
        EXPECT_EQ(gameWindow.picture().pixelWidth() * 15, l.width)
            << "the skin is the window's size";
        // The image control serves just as a store for the skin: the form shows the picture as its
        // own background, and the control itself stays hidden.
        EXPECT_FALSE(gameWindow.image(l.skin).visible());
        expectPlace(button(gameWindow, "butMin"), l.butMin, "butMin");
        expectPlace(button(gameWindow, "butExt"), l.butExt, "butExt");
        expectPlace(gameWindow.picGame, l.picGame, "picGame");
        expectPlace(gameWindow.picStat, l.picStat, "picStat");
        expectPlace(button(gameWindow, "butMenu"), l.butMenu, "butMenu");
        expectPlace(gameWindow.lblMoveF, {0, 0, l.width, l.height}, "lblMoveF");
        // The label covers the whole window so that it can be dragged by its background; were it
        // opaque, it would hide the skin.
        EXPECT_TRUE(gameWindow.lblMoveF.transparent());
        EXPECT_EQ(game.boardCols, l.cols);
        EXPECT_EQ(game.boardRows, l.rows);
        EXPECT_EQ(game.cellSize, l.cellSize);
        EXPECT_EQ(gameWindow.picGame.backColor(), back);
        // No cell is left empty by a deal: 176, 330 and 805 bricks for the three levels.
        EXPECT_EQ(game.bricksLeft, (l.cols + 1) * (l.rows + 1));
        // The level is read while the window opens, so the old window has to be gone, its pending
        // events included, before the next round stores another level and opens again.
        frmGame.unload();
        forms::doEvents();
    }
}

TEST_F(GameOpening, StoredSettingsAreReadByTheirRules) {
    struct Case {
        const char* what;
        const char* level;
        const char* colors;
        // Put into game.colorCount before the opening. It decides the outcome where the stored
        // count is fractional: with "4.5" a previous 5 stays 5, while 0, the state of a fresh run,
        // becomes 3.
        int colorCountBefore;
        int levelIndex, colorCount;
    };
    // An unusable level falls back to the first one and an unusable colour count to 3, each on its
    // own: "3" with "9" still opens the third level, and "7" with "4" still deals four colours.
    const Case cases[] = {
        {"level 7 is out of range", "7", "4", 0, 0, 4},
        {"level 0 is out of range", "0", "4", 0, 0, 4},
        {"the leading number of 2abc", "2abc", "4", 0, 1, 4},
        {"9 colours are out of range", "3", "9", 0, 2, 3},
        {"5 colours", "2", "5", 0, 1, 5},
        {"a fractional level lays out the first level", "1.5", "3", 0, 0, 3},
        {"a fractional level near the top", "2.75", "6", 0, 0, 6},
        {"a fractional colour count keeps the last", "2", "4.5", 5, 1, 5},
        {"...or takes 3 on a fresh run", "2", "4.5", 0, 1, 3},
    };
    for (const Case& c : cases) {
        store("GameLev", c.level);
        store("GameCol", c.colors);
        game.colorCount = c.colorCountBefore;
        FrmGame& gameWindow = openGame();
        EXPECT_EQ(game.levelIndex, c.levelIndex) << c.what;
        EXPECT_EQ(game.colorCount, c.colorCount) << c.what;
        EXPECT_EQ(gameWindow.width(), layouts[c.levelIndex].width) << c.what;
        EXPECT_EQ(game.cellSize, layouts[c.levelIndex].cellSize) << c.what;
        EXPECT_EQ(stored("GameLev"), c.level) << "the stored text stays as it is: " << c.what;
        EXPECT_EQ(stored("GameCol"), c.colors) << c.what;
        // Bricks are numbered from 3, so four colours means 3 to 6. The set is sorted, so its two
        // ends bound the whole deal, and a lower end of 3 or more also proves that no cell was
        // left at 0.
        std::set<int> colours;
        for (int x = 0; x <= game.boardCols; ++x)
            for (int y = 0; y <= game.boardRows; ++y)
                colours.insert(game.board(x, y).color);
        EXPECT_GE(*colours.begin(), 3) << c.what;
        EXPECT_LE(*colours.rbegin(), 2 + c.colorCount) << c.what;
        frmGame.unload();
        forms::doEvents();
    }
}

TEST_F(GameOpening, AFractionalLevelOnTheFirstOpeningIsPlayable) {
    // cellSize and the board bounds are still 0 here: the layout must come from somewhere.
    store("GameLev", "2.5");
    FrmGame& gameWindow = openGame();
    EXPECT_EQ(game.cellSize, 620);
    EXPECT_EQ(game.bricksLeft, 176);
    // 310 twips is the middle of cell 0,0, half of the 620 cell size.
    inject::mouseMove(gameWindow.picGame, 310, 310);
    const int before = game.bricksLeft;
    inject::click(gameWindow.picGame, 310, 310, forms::RightButton);
    // The test does not fix the deal, so the size of the group in the corner is unknown; what is
    // certain is that at least one brick goes.
    EXPECT_LT(game.bricksLeft, before) << "a press removes a group";
}

TEST_F(GameOpening, TheLevelsBestScoreIsShown) {
    struct Case {
        const char* level;
        const char* name;
        const char* stored;
        int best;
    };
    // The value name follows the zero-based index, so stored level "2" reads HiRes1. The second
    // text exceeds the int range and must end at 2147483647 instead of wrapping; a negative best
    // is kept as it is.
    const Case cases[] = {
        {"2", "HiRes1", "1234", 1234},
        {"3", "HiRes2", "99999999999", std::numeric_limits<int>::max()}, // saturates
        {"1", "HiRes0", "-40", -40},
    };
    for (const Case& c : cases) {
        store("GameLev", c.level);
        store(c.name, c.stored);
        FrmGame& gameWindow = openGame();
        EXPECT_EQ(game.bestScore, c.best) << c.stored;
        EXPECT_EQ(stored(c.name), c.stored);
        EXPECT_TRUE(sameText(inject::retainedImage(gameWindow.picStat),
                             expectedPanel(gameWindow, 0, 0, c.best)))
            << c.stored;
        frmGame.unload();
        forms::doEvents();
    }
}

TEST_F(GameOpening, RunBestLastsAcrossGamesOfOneSetupAndAColourChangeResetsIt) {
    store("GameLev", "3");
    store("GameCol", "4");
    openGame();
    // The setup number joins level and colour count into one value: on this level four colours
    // give 9 and five give 10. An opening compares it with the previous one to decide whether
    // runBest survives.
    EXPECT_EQ(game.lastSetup, 9);
    // Set after the first opening, because an opening with a changed setup would clear it. The
    // game state outlives the window, so unloading does not touch it.
    game.runBest = 300; // as a finished game of this setup leaves it
    frmGame.unload();
    forms::doEvents();

    openGame();
    EXPECT_EQ(game.runBest, 300) << "the same level and colour count";
    frmGame.unload();
    forms::doEvents();

    store("GameCol", "5");
    openGame();
    EXPECT_EQ(game.lastSetup, 10);
    EXPECT_EQ(game.runBest, 0) << "only the colour count changed";
}

TEST_F(GameOpening, ARestoredBoardIsShownAsItWasSaved) {
    // As the menu's load leaves the state: level index 1 with a board of its own.
    game.levelIndex = 1;
    game.colorCount = 4;
    game.boardCols = 21;
    game.boardRows = 14;
    // The size arguments are last indexes, so cell 0,14 below is the bottom left corner.
    game.board = Board(21, 14);
    game.board(0, 14).color = 6;
    game.board(1, 14).color = 3;
    game.bricksLeft = 2;
    game.score = -10;
    game.bestScore = 77;
    game.runBest = 40;
    game.lastSetup = 5;
    // Must be set before the window opens: the opening then keeps the board and scores above
    // instead of dealing.
    game.gameRestored = true;

    FrmGame& gameWindow = openGame();
    EXPECT_FALSE(game.gameRestored) << "the opening consumes the flag";
    EXPECT_EQ(gameWindow.width(), 10365);
    // The restored state carries no cell size; the opening derives it from levelIndex.
    EXPECT_EQ(game.cellSize, 460);
    EXPECT_EQ(game.bricksLeft, 2) << "not dealt anew";
    EXPECT_EQ(game.board(0, 14).color, 6);
    EXPECT_EQ(game.board(0, 13).color, 0);
    EXPECT_EQ(game.bestScore, 77);
    EXPECT_EQ(game.runBest, 40);
    EXPECT_EQ(game.lastSetup, 5);
    // Nothing was stored beforehand, so a missing value also proves that the first-run defaults
    // were not written.
    EXPECT_EQ(stored("GameLev"), std::nullopt) << "the settings are not read";
    EXPECT_EQ(stored("HiRes1"), std::nullopt);
    const auto image = inject::retainedImage(gameWindow.picGame);
    expectSquare(image, 0, 14, 460, paletteColors[6], true);
    expectSquare(image, 1, 14, 460, paletteColors[3], true);
    expectSquare(image, 2, 14, 460, 0x000000, false);
    EXPECT_TRUE(
        sameText(inject::retainedImage(gameWindow.picStat), expectedPanel(gameWindow, -10, 0, 77)));
    frmGame.unload();
    forms::doEvents();

    openGame();
    // With the flag consumed and no settings stored, this opening is a first run on level index 0
    // with its 16 * 11 bricks.
    EXPECT_EQ(game.bricksLeft, 176) << "the next opening deals from the stored settings";
}

using GameDrawing = GameWindowTest;

TEST_F(GameDrawing, SquaresTileTheBoxOnEveryLevel) {
    for (const LevelLayout& l : layouts) {
        store("GameLev", l.stored);
        FrmGame& gameWindow = openGame();
        // Every colour in turn, every tenth cell empty.
        for (int x = 0; x <= game.boardCols; ++x)
            for (int y = 0; y <= game.boardRows; ++y)
                game.board(x, y).color = (x + y) % 10 == 0 ? 0 : std::uint8_t(3 + (x * 7 + y) % 6);
        // Changing game.board does not repaint anything; the retained image follows at this call.
        // The pattern above uses colours 3 to 8, for example cell 1,1 gets 3 + 8 % 6 = 5.
        gameWindow.drawBoard();
        const auto image = inject::retainedImage(gameWindow.picGame);
        for (int x = 0; x <= game.boardCols; ++x) {
            // Each square ends exactly one pixel before the next one begins.
            if (x < game.boardCols) {
                // A gap or an overlap between neighbours would show up here, before any pixel is
                // compared. The last column is left out since it has no next square.
                ASSERT_EQ(spanOf(x, game.cellSize).last + 1, spanOf(x + 1, game.cellSize).first);
            }
            for (int y = 0; y <= game.boardRows; ++y) {
                const int c = game.board(x, y).color;
                expectSquare(image, x, y, game.cellSize, paletteColors[std::size_t(c)], c != 0);
                // Stops the whole test after the first wrong square; otherwise each of the
                // remaining cells could add a failure of its own.
                if (HasFatalFailure())
                    return;
            }
        }
        frmGame.unload();
        forms::doEvents();
    }
}

TEST_F(GameDrawing, TheHardLevelsBoardWithItsStripBevelsAndMarks) {
    store("GameLev", "3");
    FrmGame& gameWindow = openGame();
    // The strip beyond the board is not cleared by a redraw: a pixel put there stays.
    const auto dealt = inject::retainedImage(gameWindow.picGame);
    ASSERT_EQ(dealt.width, 701); // 10515 twips: the board's 700 pixels and a strip of one
    // 23 rows of 20 pixels and a strip of one.
    ASSERT_EQ(dealt.height, 461);
    // In twips, both corners the same: the single pixel 700,200, inside the right strip.
    gameWindow.picGame.fillRect(10500, 3000, 10500, 3000, 0x0000FF);

    game.board = Board(34, 22);
    game.board(0, 22).color = 3;
    game.board(1, 22).color = 8;
    game.board(1, 22).removeMark = 1; // left behind by a removal on a broken restored board
    game.board(2, 22).color = 9;      // a restored 9 is drawn from inside the palette
    gameWindow.drawBoard();
    // The image already holds the marked brick, so clearing the mark now leaves the state tidy
    // without changing what is compared below.
    game.board(1, 22).removeMark = 0;

    const auto image = inject::retainedImage(gameWindow.picGame);
    expectSquare(image, 0, 22, 300, paletteColors[3], true);
    // Light and dark are passed the other way round: a marked brick is drawn with its bevel
    // inverted, as if pressed in.
    expectSquare(image, 1, 22, 300, paletteColors[8], true, 0xA0A0A0, 0xF8F8F8);
    // Colour 9 is filled black like an empty cell, yet it is not 0 and so still gets the bevel of
    // a brick.
    expectSquare(image, 2, 22, 300, 0x000000, true);
    expectSquare(image, 3, 22, 300, 0x000000, false);
    expectSquare(image, 34, 0, 300, 0x000000, false);
    expectSquare(image, 17, 11, 300, 0x000000, false);
    // Row 200 keeps the pixel put there before the redraw; the others show the untouched back
    // colour.
    for (int y = 0; y < 461; ++y)
        EXPECT_EQ(image.at(700, y), y == 200 ? 0x0000FFu : back) << "right strip, row " << y;
    for (int x = 0; x < 701; ++x)
        EXPECT_EQ(image.at(x, 460), back) << "bottom strip, column " << x;
}

TEST_F(GameDrawing, ThePanelsTextsAtTheirPlacesInTheirColours) {
    store("GameLev", "2");
    store("HiRes1", "1234");
    FrmGame& gameWindow = openGame();
    const auto shown = inject::retainedImage(gameWindow.picStat);
    const auto expected = expectedPanel(gameWindow, 0, 0, 1234);
    EXPECT_TRUE(sameText(shown, expected));
    // The texts are really there: full-coverage pixels of both colours, and only those blends.
    EXPECT_GT(pixelsOf(shown, labelColor), 20);
    EXPECT_GT(pixelsOf(shown, numberColor), 10);

    // A negative score with its minus sign, and a different panel from the positive one.
    game.score = -5;
    // The argument is the "Выбрано: " number alone; the score and the best are taken from the game
    // state, which is why game.score is changed first.
    gameWindow.drawStatus(-5);
    EXPECT_TRUE(sameText(inject::retainedImage(gameWindow.picStat),
                         expectedPanel(gameWindow, -5, -5, 1234)));
    // Guards the comparison itself: the two panels differ just in the minus signs, and sameText
    // has to notice.
    EXPECT_FALSE(
        sameText(inject::retainedImage(gameWindow.picStat), expectedPanel(gameWindow, 5, 5, 1234)));
    // A label in the wrong place is caught: the comparison is not blind to positions.
    const forms::Font bold{"Verdana", 10, true};
    // The first label sits at 115 instead of 100, one pixel lower, and the rest matches. It is
    // compared with the image taken before the score changed, so the shift is the sole difference.
    EXPECT_FALSE(
        sameText(shown, printed(gameWindow.picStat.width(), gameWindow.picStat.height(), back, bold,
                                {{100, 115, "Очки: ", labelColor},
                                 {2000, 100, "Выбрано: ", labelColor},
                                 {4200, 100, "Лучший результат: ", labelColor},
                                 {800, 100, "0", numberColor},
                                 {3100, 100, "0", numberColor},
                                 {6400, 100, "1234", numberColor}})));
}

} // namespace
