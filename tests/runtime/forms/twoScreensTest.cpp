// Screens side by side, the second scaled by 2 and a third by 1.5: one picture object, shown on
// the first two at once, shows its twin where it is painted at a device pixel ratio of 2 and
// itself on the other screen; and a picture box whose window moves to another screen shows what
// was drawn on it as sharp as a box drawn there (at 1.5 the painter draws what whole-pixel rows
// cannot).

#include "formsFixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace forms;

namespace {

// Before the application object exists (the runtime makes it on first use): the offscreen
// platform with the screens of the fixture.
class TwoScreens : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string platform = "offscreen:configfile=" + fixture("screens.json");
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
};
const auto* twoScreens = ::testing::AddGlobalTestEnvironment(new TwoScreens);

constexpr ColorWord red = 0x0000FF, green = 0x00FF00, white = 0xFFFFFF, magenta = 0xFF00FF;

using TwoScreensTest = FormsTest;

// The window's left edge on each screen, logical pixels of the desktop.
constexpr int onPlain = 100, onScaled = 900, onFractional = 1700;

// Puts the window on a screen, as the player drags it there, and lets the events run until the
// window is painted at that screen's ratio.
void moveTo(const Form& form, int left, double ratio) {
    inject::placeWindow(form, left, 100);
    for (int i = 0; i < 1000 && inject::devicePixelRatio(form) != ratio; ++i)
        inject::runEventsFor(1);
    ASSERT_EQ(inject::devicePixelRatio(form), ratio);
}

// Each pixel of the one within a few steps of the other's: the same drawing at the same ratio,
// where only a glyph's edge may come out a step off.
::testing::AssertionResult looksAlike(const inject::PixelImage& shown,
                                      const inject::PixelImage& drawnThere) {
    if (shown.width != drawnThere.width || shown.height != drawnThere.height)
        return ::testing::AssertionFailure()
               << shown.width << " x " << shown.height << " device pixels, not " << drawnThere.width
               << " x " << drawnThere.height;
    int off = 0;
    std::ostringstream first;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (inked(shown.at(x, y), drawnThere.at(x, y)) && off++ == 0)
                first << std::hex << shown.at(x, y) << " at " << std::dec << x << ", " << y
                      << " where the box drawn there has " << std::hex << drawnThere.at(x, y);
    if (off > 0)
        return ::testing::AssertionFailure()
               << off << " device pixels differ, the first " << first.str();
    return ::testing::AssertionSuccess();
}

constexpr ColorWord panel = 0x828D6E, light = 0xF8F8F8, dark = 0xA0A0A0, black = 0x000000;

// A board of `cols` x `rows` squares of 20 pixels with a one-pixel bevel, drawn over everything
// drawn before, each square's colour picked by the pass.
void drawSquares(PictureBox& box, int cols, int rows, int pass) {
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            const float l = x * 300.f, t = y * 300.f, r = l + 285, b = t + 285;
            const ColorWord colour = (x + y + pass) % 3 == 0 ? red : (x + pass) % 2 ? green : white;
            box.fillRect(l, t, r, b, colour);
            box.line(l, t, r, t, light);
            box.line(l, t, l, b, light);
            box.line(l, b, r, b, dark);
            box.line(r, t, r, b, dark);
        }
}

// What the box has drawn on it, done alike to the box whose window moves and to the one drawn on
// the screen it moves to.
struct Drawing {
    const char* what;
    std::function<void(PictureBox&)> draw;
};
const Drawing drawings[] = {
    {"text over a fill, with lines",
     [](PictureBox& box) {
         box.setBackColor(panel);
         box.fillRect(150, 600, 2999, 1199, black);
         box.line(0, 1500, 4185, 1500, light);
         box.line(150, 1650, 3000, 2550, red); // slanting: drawn by the painter
         box.setFont(Font{"Verdana", 10, true});
         box.setForeColor(0xDBDED3);
         box.print(100, 100, "Очки: ");
         box.setForeColor(0xCDD4C0);
         box.print(800, 100, "-5");
         box.print(300, 700, "Лучший результат: 1234");
     }},
    {"a picture with a twin, drawn over",
     [](PictureBox& box) {
         box.setBackColor(black);
         box.setPicture(Picture::load(":/fixtures/twin3x2.png"));
         box.fillRect(30, 0, 44, 29, panel); // the picture's right column
         box.setFont(Font{"Verdana", 8.25f, false});
         box.setForeColor(white);
         box.print(150, 600, "Выбрано: 12");
     }},
    {"a board drawn over and over, and text over it and beside it",
     [](PictureBox& box) {
         box.setBackColor(panel);
         box.setFont(Font{"Verdana", 10, true});
         box.setForeColor(white);
         box.print(300, 300, "Выбрано: "); // the squares paint over it
         box.print(3600, 2250, "Очки");    // its end lies beyond the squares
         box.line(3000, 2300, 4100, 2600, red);
         for (int pass = 0; pass < 40; ++pass) {
             drawSquares(box, 13, 8, pass);
             if (pass == 5) { // in the strip beyond the squares: text over a fill, both kept
                 box.fillRect(3930, 2430, 4050, 2550, red);
                 box.print(3900, 2400, "8");
             }
         }
         box.setForeColor(black);
         box.print(1500, 1500, "-5");
     }},
    {"a board whose bricks go pass by pass, drawn over at the same places",
     [](PictureBox& box) {
         box.setBackColor(panel);
         box.setFont(Font{"Verdana", 10, true});
         for (int pass = 0; pass < 30; ++pass) {
             // As a game's board: a brick gone is a black square without its bevel, and the
             // bricks of a column fall one place as the pass goes on.
             for (int x = 0; x < 13; ++x)
                 for (int y = 0; y < 8; ++y) {
                     const float l = x * 300.f, t = y * 300.f, r = l + 285, b = t + 285;
                     const bool gone = y < (x * 7 + pass) % 9 || (x == 12 && pass > 20);
                     box.fillRect(l, t, r, b, gone ? black : (x + y + pass) % 2 ? red : green);
                     if (gone)
                         continue;
                     box.line(l, t, r, t, light);
                     box.line(l, t, l, b, light);
                     box.line(l, b, r, b, dark);
                     box.line(r, t, r, b, dark);
                 }
             box.setForeColor(pass % 2 ? white : black);
             box.print(3900, 300 + 60 * (pass % 5), std::to_string(pass)); // some kept, some not
         }
     }},
    {"strokes at the places of earlier ones",
     [](PictureBox& box) {
         box.setBackColor(panel);
         // Two texts at one place both show: a text covers only its glyphs; so do two slanting
         // lines at one place, whose ends blend.
         box.setFont(Font{"Verdana", 10, true});
         box.setForeColor(white);
         box.print(300, 300, "1");
         box.print(300, 300, "7");
         box.line(1500, 150, 2700, 1200, red);
         box.line(1500, 150, 2700, 1200, green);
         // The same square again after another fill over part of it: it ends on top.
         box.fillRect(300, 1200, 1185, 2085, white);
         box.fillRect(600, 1500, 1485, 2385, red);
         box.fillRect(300, 1200, 1185, 2085, green);
         // A line and a fill one pixel high at the same pixels, the fill last.
         box.line(1800, 1500, 3600, 1500, red);
         box.fillRect(1800, 1500, 3600, 1500, green);
     }},
    {"a drawing cut by a shrink, then the box grown again",
     [](PictureBox& box) {
         box.setBackColor(panel);
         box.fillRect(0, 0, 4185, 2685, red);
         box.setFont(Font{"Verdana", 10, true});
         box.setForeColor(white);
         box.print(1500, 1200, "Очки: 0");
         box.setSize(2100, 1350); // what lies beyond is gone: the grown box shows back colour there
         box.setSize(4200, 2700);
         box.line(0, 2000, 4185, 2000, black);
     }},
};

// A window of one picture box, 280 x 180 pixels at (10, 10), on the screen at `left`.
struct BoxWindow {
    explicit BoxWindow(int left, double ratio) : form(loadForm<BareForm>()) {
        form.show();
        moveTo(form, left, ratio);
        box = std::make_unique<PictureBox>(form, "picGame");
        box->move(150, 150, 4200, 2700);
    }
    BareForm& form;
    std::unique_ptr<PictureBox> box;
};

} // namespace

TEST_F(TwoScreensTest, EachScreenShowsTheImageMadeForIt) {
    // twin3x2@2x.png: each pixel of twin3x2.png a 2 x 2 block, magenta on its other diagonal.
    const Picture picture = Picture::load(":/fixtures/twin3x2.png");
    ASSERT_TRUE(picture.hasImage());
    BareForm& plain = loadForm<BareForm>();
    BareForm& scaled = loadForm<BareForm>();
    Image onPlain(plain, "imgSet"), onScaled(scaled, "imgSet");
    for (Image* holder : {&onPlain, &onScaled})
        holder->move(1500, 0, 45, 30); // logical (100, 0)
    for (Form* f : {static_cast<Form*>(&plain), static_cast<Form*>(&scaled)}) {
        f->setPicture(picture);
        f->show();
    }
    onPlain.setPicture(picture);
    onScaled.setPicture(picture);
    inject::placeWindow(plain, 100, 100);
    inject::placeWindow(scaled, 900, 100);
    inject::runEventsFor(50);
    ASSERT_EQ(inject::devicePixelRatio(plain), 1.0);
    ASSERT_EQ(inject::devicePixelRatio(scaled), 2.0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as placed" : "after trading screens");
        const auto onOne = inject::grabWindow(round == 0 ? plain : scaled);
        const auto onTwo = inject::grabWindow(round == 0 ? scaled : plain);
        ASSERT_EQ(onOne.width, 300);
        ASSERT_EQ(onTwo.width, 600);
        for (int x0 : {0, 100}) {
            // The picture itself, pixel for pixel, on the plain screen ...
            EXPECT_EQ(onOne.at(x0 + 0, 0), red) << x0;
            EXPECT_EQ(onOne.at(x0 + 1, 0), green) << x0;
            EXPECT_EQ(onOne.at(x0 + 0, 1), white) << x0;
            // ... and its twin on the scaled one.
            EXPECT_EQ(onTwo.at(2 * x0 + 0, 0), red) << x0;
            EXPECT_EQ(onTwo.at(2 * x0 + 1, 0), magenta) << x0;
            EXPECT_EQ(onTwo.at(2 * x0 + 2, 0), green) << x0;
            EXPECT_EQ(onTwo.at(2 * x0 + 0, 1), magenta) << x0;
            EXPECT_EQ(onTwo.at(2 * x0 + 1, 1), red) << x0;
            EXPECT_EQ(onTwo.at(2 * x0 + 1, 2), magenta) << x0;
        }
        // The windows trade screens, as the player drags them.
        inject::placeWindow(plain, round == 0 ? 900 : 100, 100);
        inject::placeWindow(scaled, round == 0 ? 100 : 900, 100);
        inject::runEventsFor(50);
    }
    EXPECT_EQ(picture.pixelWidth(), 3);
    EXPECT_EQ(picture.width(), 45);
}

// The box keeps what was drawn on it: moved to a screen of another scale, it shows it drawn anew at
// that screen's ratio, the same size in logical pixels and as sharp as a box drawn there, not its
// old pixels magnified or shrunk.
TEST_F(TwoScreensTest, APictureBoxMovedToTheOtherScreenIsDrawnAnewThere) {
    struct Way {
        const char* what;
        int from, to;
        double fromRatio, toRatio;
    };
    const Way ways[] = {
        {"from the plain screen to the scaled one", onPlain, onScaled, 1, 2},
        {"from the scaled screen to the plain one", onScaled, onPlain, 2, 1},
        {"from the plain screen to the fractional one", onPlain, onFractional, 1, 1.5},
        {"from the fractional screen to the scaled one", onFractional, onScaled, 1.5, 2}};
    for (const Way& way : ways)
        for (const Drawing& drawing : drawings) {
            SCOPED_TRACE(std::string(drawing.what) + ", " + way.what);
            BoxWindow moved(way.from, way.fromRatio), there(way.to, way.toRatio);
            drawing.draw(*moved.box);
            drawing.draw(*there.box);
            moveTo(moved.form, way.to, way.toRatio);
            EXPECT_TRUE(looksAlike(inject::grabWindow(moved.form), inject::grabWindow(there.form)));
            EXPECT_TRUE(
                looksAlike(inject::retainedImage(*moved.box), inject::retainedImage(*there.box)));
            // And back where it was drawn: as it was.
            moveTo(moved.form, way.from, way.fromRatio);
            moveTo(there.form, way.from, way.fromRatio);
            EXPECT_TRUE(looksAlike(inject::grabWindow(moved.form), inject::grabWindow(there.form)));
            moved.box.reset();
            there.box.reset();
            moved.form.unload();
            there.form.unload();
            inject::runEventsFor(0);
        }
}

// What later fills paint over is not kept: a board drawn over after every turn keeps a few boards'
// strokes at most, however long the game, a clear forgets everything before it, and a box resized
// over and over keeps few of its cuts.
TEST_F(TwoScreensTest, APictureBoxKeepsOnlyTheStrokesThatStillShow) {
    BoxWindow window(onPlain, 1);
    PictureBox& box = *window.box;
    constexpr std::size_t onePass = 13 * 8 * 5;
    for (int pass = 0; pass < 100; ++pass)
        drawSquares(box, 13, 8, pass);
    EXPECT_LE(inject::keptStrokes(box), 4 * onePass);
    EXPECT_GE(inject::keptStrokes(box), onePass);
    box.cls();
    EXPECT_EQ(inject::keptStrokes(box), 0u);
    box.print(100, 100, "Очки: ");
    box.print(800, 100, "0");
    EXPECT_EQ(inject::keptStrokes(box), 2u);
    // Each time the box grows, what lay beyond its old size turns to back colour: kept as a cut,
    // the newest of which covers all the others.
    for (int i = 0; i < 2500; ++i) {
        box.setSize(150, 150);
        box.setSize(300, 300);
    }
    EXPECT_LE(inject::keptStrokes(box), 4 * onePass);
    window.box.reset();
}
