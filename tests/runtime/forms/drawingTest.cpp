// Drawing into picture boxes: the twips rule, fills, lines, text, pictures, retained images.

#include "formsFixture.h"
#include "toolkitWatch.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <sys/resource.h>

using namespace forms;

namespace {

constexpr ColorWord back = 0x828D6E;

using Bytes = std::vector<std::uint8_t>;

// A GIF of 35 bytes: a logical screen of the given size, two colours, one frame of the given size
// whose data is one pixel.
Bytes gifClaiming(int screenWidth, int screenHeight, int frameWidth, int frameHeight) {
    auto le16 = [](Bytes& b, int v) {
        b.push_back(std::uint8_t(v & 0xFF));
        b.push_back(std::uint8_t(v >> 8 & 0xFF));
    };
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    le16(b, screenWidth);
    le16(b, screenHeight);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, ','});
    le16(b, 0);
    le16(b, 0);
    le16(b, frameWidth);
    le16(b, frameHeight);
    b.insert(b.end(), {0, 2, 2, 0x44, 1, 0, ';'});
    return b;
}

// A PNG of the given size, 8-bit RGBA, whose image data is empty: its signature, its header
// chunk, an empty data chunk and the end.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&b](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(std::uint8_t(v >> shift & 0xFF));
    };
    auto chunk = [&](const char* type, const Bytes& data) {
        be32(std::uint32_t(data.size()));
        const std::size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), data.begin(), data.end());
        std::uint32_t crc = 0xFFFFFFFFu; // over the type and the data
        for (std::size_t i = start; i < b.size(); ++i) {
            crc ^= b[i];
            for (int k = 0; k < 8; ++k)
                crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        be32(crc ^ 0xFFFFFFFFu);
    };
    Bytes header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(std::uint8_t(v >> shift & 0xFF));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {});
    chunk("IEND", {});
    return b;
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class DrawingTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = &loadForm<BareForm>();
        box = std::make_unique<PictureBox>(*form, "picGame");
        box->move(0, 0, 10515, 6915);
        box->setBackColor(back);
    }
    void TearDown() override {
        box.reset();
        FormsTest::TearDown();
    }
    inject::PixelImage image() const { return inject::retainedImage(*box); }

    Form* form = nullptr;
    std::unique_ptr<PictureBox> box;
};

} // namespace

TEST(TwipsRule, PixelsOfTwips) {
    struct Case {
        double twips;
        int pixels;
    };
    const Case cases[] = {{0, 0},
                          {14, 1},
                          {7.4, 0},
                          {7.5, 1},
                          {15, 1},
                          {22.5, 2},
                          {37.5, 3},
                          {-0.5, 0},
                          {-7.5, 0},
                          {-8, -1},
                          {620, 41},
                          {1225, 82},
                          {1240, 83},
                          {460, 31},
                          {905, 60},
                          {920, 61},
                          {10230, 682},
                          {1e300, 1000000000},
                          {-1e300, -1000000000}};
    for (const Case& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(twipsToPixels(std::nan("")), 0);
    EXPECT_EQ(pointsToPixels(10), 13);
    EXPECT_EQ(pointsToPixels(8.25), 11);
    EXPECT_EQ(pointsToPixels(12), 16);
    EXPECT_EQ(pointsToPixels(6.75), 9);
}

TEST_F(DrawingTest, NewBoxShowsItsBackColour) {
    auto img = image();
    EXPECT_EQ(img.width, 701);
    EXPECT_EQ(img.height, 461);
    EXPECT_EQ(img.at(0, 0), back);
    EXPECT_EQ(img.at(700, 460), back);
}

TEST_F(DrawingTest, FillIncludesBothCorners) {
    box->fillRect(150, 300, 450, 600, 0x0000FF);
    auto img = image();
    for (int y = 19; y <= 41; ++y)
        for (int x = 9; x <= 31; ++x) {
            bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 40;
            ASSERT_EQ(img.at(x, y), inside ? 0x0000FFu : back) << x << "," << y;
        }
    // Corners given the other way round fill the same rectangle.
    box->cls();
    box->fillRect(450, 600, 150, 300, 0x00FF00);
    img = image();
    EXPECT_EQ(img.at(10, 20), 0x00FF00u);
    EXPECT_EQ(img.at(30, 40), 0x00FF00u);
    EXPECT_EQ(img.at(31, 40), back);
}

TEST_F(DrawingTest, LinesAreOnePixelWithBothEnds) {
    box->line(150, 150, 450, 150, 0xF8F8F8); // (10,10) to (30,10)
    box->line(150, 150, 150, 300, 0xA0A0A0); // (10,10) to (10,20), drawn over the first pixel
    auto img = image();
    EXPECT_EQ(img.at(9, 10), back);
    EXPECT_EQ(img.at(10, 10), 0xA0A0A0u); // copy mode: the later line wins
    EXPECT_EQ(img.at(11, 10), 0xF8F8F8u);
    EXPECT_EQ(img.at(30, 10), 0xF8F8F8u);
    EXPECT_EQ(img.at(31, 10), back);
    EXPECT_EQ(img.at(20, 9), back);
    EXPECT_EQ(img.at(20, 11), back);
    EXPECT_EQ(img.at(10, 20), 0xA0A0A0u);
    EXPECT_EQ(img.at(10, 21), back);
    EXPECT_EQ(img.at(11, 15), back);
    // A slanted line touches both ends too (drawn without antialiasing, so exactly).
    box->line(600, 600, 900, 750, 0x000000);
    img = image();
    EXPECT_EQ(img.at(40, 40), 0u);
    EXPECT_EQ(img.at(60, 50), 0u);
}

// The board's cells: a fill from (L, T) to (L + size - 15, T + size - 15) per cell must tile with
// each cell ending one pixel before the next begins, at every level's cell size.
TEST_F(DrawingTest, CellsTileAtEveryCellSize) {
    struct Level {
        int cellSize, cols, rows;
    };
    for (Level lv : {Level{620, 16, 11}, Level{460, 22, 15}, Level{300, 35, 23}}) {
        box->cls();
        std::vector<int> starts; // pixel columns where cells start, plus the end
        for (int x = 0; x < lv.cols; ++x)
            for (int y = 0; y < lv.rows; ++y) {
                float l = float(x * lv.cellSize), t = float(y * lv.cellSize);
                ColorWord c = (x + y) % 2 ? 0x0000FF : 0x00FF00;
                box->fillRect(l, t, l + lv.cellSize - 15, t + lv.cellSize - 15, c);
            }
        auto img = image();
        for (int x = 0; x < lv.cols; ++x) {
            int start = twipsToPixels(x * lv.cellSize);
            int next = twipsToPixels((x + 1) * lv.cellSize);
            int right = twipsToPixels((x + 1) * lv.cellSize - 15);
            ASSERT_EQ(right, next - 1) << "cell size " << lv.cellSize << " column " << x;
            ColorWord c = x % 2 ? 0x0000FFu : 0x00FF00u;
            ASSERT_EQ(img.at(start, 0), c);
            ASSERT_EQ(img.at(right, 0), c);
            ASSERT_EQ(img.at(start, twipsToPixels(lv.cellSize) - 1), c);
        }
        int boardRight = twipsToPixels(lv.cols * lv.cellSize); // first pixel past the board
        int boardBottom = twipsToPixels(lv.rows * lv.cellSize);
        for (int y = 0; y < boardBottom; ++y)
            for (int x = 0; x < boardRight; ++x)
                ASSERT_NE(img.at(x, y), back) << "gap at " << x << "," << y;
        if (lv.cellSize == 300) {
            // The 10515 x 6915 box leaves a strip of one pixel along the right and the bottom.
            EXPECT_EQ(boardRight, 700);
            EXPECT_EQ(img.at(700, 10), back);
            EXPECT_EQ(img.at(10, 460), back);
            EXPECT_NE(img.at(699, 459), back);
        }
    }
}

TEST_F(DrawingTest, TextIsPlacedByItsTopLeftCorner) {
    box->setForeColor(0xDBDED3);
    box->setFont(Font{"Verdana", 10, true});
    box->print(1500, 750, "Очки: 123"); // at pixel (100, 50)
    auto img = image();
    int minX = 1 << 30, minY = 1 << 30, maxY = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (inked(img.at(x, y), back)) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // The glyphs start just right of and below the point, never above or left of it, and the line
    // is about as high as a 13-pixel font.
    EXPECT_GE(minX, 100);
    EXPECT_LE(minX, 102);
    EXPECT_GE(minY, 50);
    EXPECT_LE(minY, 54);
    EXPECT_LE(maxY, 50 + 17);
    EXPECT_GT(box->textWidth("Очки: 123"), 900);
    EXPECT_NEAR(box->textHeight("Очки"), 16 * 15, 3 * 15);
}

// A panel prints the same texts over and over (each is shaped once and kept): a text printed
// again in another font, size or style shows in that one, and back in the first font it shows as
// it did the first time.
TEST_F(DrawingTest, ATextPrintedAgainTakesTheFontItIsPrintedInNow) {
    box->setForeColor(0xDBDED3);
    auto printed = [this](const Font& font) {
        box->cls();
        box->setFont(font);
        box->print(1500, 750, "Очки: 123");
        return image().pixels;
    };
    const Font bold{"Verdana", 10, true};
    const std::vector<ColorWord> first = printed(bold);
    EXPECT_NE(printed(Font{"Verdana", 14, true}), first);
    EXPECT_NE(printed(Font{"Verdana", 10, false}), first);
    EXPECT_EQ(printed(bold), first);
}

TEST_F(DrawingTest, NegativeTextPositionStartsAtTheEdge) {
    box->setForeColor(0xFFFFFF);
    box->print(-0.5f, 20, "Уровень сложности: Нормальный");
    auto img = image();
    bool anyInFirstColumns = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 3; ++x)
            anyInFirstColumns |= inked(img.at(x, y), back);
    EXPECT_TRUE(anyInFirstColumns);
}

TEST_F(DrawingTest, ClsAndBackColourClearTheRetainedImage) {
    box->fillRect(0, 0, 1500, 1500, 0x0000FF);
    box->cls();
    EXPECT_EQ(image().at(5, 5), back);
    box->fillRect(0, 0, 1500, 1500, 0x0000FF);
    box->setBackColor(0x112233); // on the platform a new back colour erases the drawing
    EXPECT_EQ(image().at(5, 5), 0x112233u);
}

TEST_F(DrawingTest, PictureDrawnUnscaledOverTheBackColour) {
    Picture red = Picture::load(":/fixtures/red4x3.png");
    box->setPicture(red);
    auto img = image();
    EXPECT_EQ(img.at(0, 0), 0xFF0000u); // the blue pixel of the picture (colour word BBGGRR)
    EXPECT_EQ(img.at(1, 0), 0x0000FFu);
    EXPECT_EQ(img.at(3, 2), 0x0000FFu);
    EXPECT_EQ(img.at(4, 0), back);
    EXPECT_EQ(img.at(0, 3), back);
    // Drawing goes over it; cls keeps the picture.
    box->fillRect(0, 0, 150, 150, 0x00FF00);
    box->cls();
    EXPECT_EQ(image().at(1, 0), 0x0000FFu);
    EXPECT_EQ(box->width(), 10515); // AutoSize off: the box keeps its size
    box->setAutoSize(true);
    EXPECT_EQ(box->width(), 60);
    EXPECT_EQ(box->height(), 45);
    box->move(0, 0, 300, 300); // and can still be sized otherwise
    EXPECT_EQ(box->width(), 300);
    EXPECT_EQ(image().width, 20);
}

TEST_F(DrawingTest, ThePictureItShowsSetAgainLeavesTheBoxAsItIs) {
    Picture red = Picture::load(":/fixtures/red4x3.png");
    form->show();
    box->setPicture(red);
    inject::runEventsFor(50);
    {
        ToolkitWatch watch;
        box->setPicture(red);
        doEvents();
        EXPECT_EQ(watch.paints, 0);
        EXPECT_EQ(image().at(1, 0), 0x0000FFu);
    }
    // Anything drawn since is cleared away as by any picture: what the program sees stays so.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"fill", [&] { box->fillRect(0, 0, 150, 150, 0x00FF00); }},
        {"line", [&] { box->line(15, 0, 15, 150, 0x00FF00); }},
        {"text", [&] { box->print(0, 0, "Ход"); }},
        {"grown with the picture clipped", [&] { box->move(0, 0, 30, 30); }},
    };
    for (const Case& c : cases) {
        box->move(0, 0, 10515, 6915);
        box->setPicture(red);
        c.change();
        box->move(0, 0, 10515, 6915);
        inject::runEventsFor(20);
        ToolkitWatch watch;
        box->setPicture(red);
        doEvents();
        EXPECT_GT(watch.paints, 0) << c.what;
        auto img = image();
        EXPECT_EQ(img.at(0, 0), 0xFF0000u) << c.what;
        EXPECT_EQ(img.at(1, 0), 0x0000FFu) << c.what;
        EXPECT_EQ(img.at(3, 2), 0x0000FFu) << c.what;
        EXPECT_EQ(img.at(5, 5), back) << c.what;
    }
    // Another object of the same pixels is another picture.
    ToolkitWatch watch;
    box->setPicture(Picture::load(":/fixtures/red4x3.png"));
    doEvents();
    EXPECT_GT(watch.paints, 0);
}

// The twin at twice the size is for screens scaled by 2; here the picture itself shows.
TEST_F(DrawingTest, APictureWithATwinShowsItselfAtScaleOne) {
    form->show();
    box->move(1500, 1500, 1500, 1500); // from logical (100, 100)
    form->setPicture(Picture::load(":/fixtures/twin3x2.png"));
    box->setPicture(Picture::load(fixture("twin3x2.png")));
    const ColorWord own[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0xFFFFFF, 0x000000, 0x00FFFF}};
    auto shown = inject::grabWindow(*form);
    auto retained = image();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(shown.at(x, y), own[y][x]) << x << ", " << y;
            EXPECT_EQ(shown.at(100 + x, 100 + y), own[y][x]) << x << ", " << y;
            EXPECT_EQ(retained.at(x, y), own[y][x]) << x << ", " << y;
        }
    EXPECT_EQ(retained.at(3, 0), back);
    EXPECT_EQ(retained.at(0, 2), back);
}

TEST_F(DrawingTest, RetainedImageRepaintsTheWindow) {
    form->show();
    box->fillRect(150, 150, 300, 300, 0x0000FF);
    auto shown = inject::grabWindow(*form);
    EXPECT_EQ(shown.at(15, 15), 0x0000FFu);
    EXPECT_EQ(shown.at(25, 25), back);
    form->setWindowState(WindowState::Minimized);
    form->setWindowState(WindowState::Normal);
    EXPECT_EQ(inject::grabWindow(*form).at(15, 15), 0x0000FFu);
}

// A box repaints only the pixels that end unlike what it showed, however often a handler drew
// over them: what the window system is given is the retained image all the same.
TEST_F(DrawingTest, TheScreenShowsTheRetainedImageAfterEveryRedraw) {
    // Squares of 20 pixels with a bevel, as a board: where `gone` holds, black and no bevel.
    auto board = [this](int pass, const std::function<bool(int, int)>& gone) {
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 8; ++y) {
                const float l = x * 300.f, t = y * 300.f, r = l + 285, b = t + 285;
                if (gone(x, y)) {
                    box->fillRect(l, t, r, b, 0x000000);
                    continue;
                }
                box->fillRect(l, t, r, b, (x + y + pass) % 3 ? 0x2020C0 : 0x20C020);
                box->line(l, t, r, t, 0xF0F0F0);
                box->line(l, t, l, b, 0xF0F0F0);
                box->line(l, b, r, b, 0x606060);
                box->line(r, t, r, b, 0x606060);
            }
    };
    // The first pixel of the window's part of the box where the screen and the image differ.
    auto firstDifference = [this]() -> std::string {
        const inject::PixelImage screen = inject::shownOnScreen(*form), retained = image();
        const inject::PixelImage window = inject::grabWindow(*form);
        if (screen.width != window.width || screen.height != window.height)
            return "a screen of another size";
        for (int y = 0; y < std::min(window.height, retained.height); ++y)
            for (int x = 0; x < std::min(window.width, retained.width); ++x)
                if (screen.at(x, y) != retained.at(x, y))
                    return std::to_string(x) + ", " + std::to_string(y);
        return "";
    };
    auto none = [](int, int) { return false; };
    form->show();
    inject::runEventsFor(20);
    struct Step {
        const char* what;
        std::function<void()> draw;
    };
    const Step steps[] = {
        {"the first board", [&] { board(0, none); }},
        {"the same board again", [&] { board(0, none); }},
        {"a column of bricks gone",
         [&] { board(0, [](int x, int y) { return x == 11 || (x == 4 && y < 3); }); }},
        {"the board's colours turned", [&] { board(1, [](int x, int) { return x == 11; }); }},
        {"a square changed and changed back",
         [&] {
             box->fillRect(1500, 1500, 1785, 1785, 0xFFFFFF);
             board(1, [](int x, int) { return x == 11; });
         }},
        {"a square changed, shown, and changed back",
         [&] {
             box->fillRect(1500, 1500, 1785, 1785, 0xFFFFFF);
             box->refresh();
             board(1, [](int x, int) { return x == 11; });
         }},
        {"a square changed, the window shown anew, and changed back",
         [&] {
             box->fillRect(1500, 1500, 1785, 1785, 0xFFFFFF);
             form->setWindowState(WindowState::Minimized);
             form->setWindowState(WindowState::Normal);
             doEvents();
             board(1, [](int x, int) { return x == 11; });
         }},
        {"text over the board", [&] { box->print(300, 300, "Выбрано: 12"); }},
        {"cleared", [&] { box->cls(); }},
    };
    for (const Step& step : steps) {
        step.draw();
        inject::runEventsFor(0);
        EXPECT_EQ(firstDifference(), "") << step.what;
    }
}

TEST_F(DrawingTest, GrowingABoxKeepsWhatWasDrawn) {
    box->move(0, 0, 1500, 1500);
    box->fillRect(0, 0, 300, 300, 0x0000FF);
    box->move(0, 0, 3000, 3000);
    auto img = image();
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.at(10, 10), 0x0000FFu);
    EXPECT_EQ(img.at(150, 150), back);
}

TEST(Pictures, TheThreeStates) {
    Picture none;
    EXPECT_TRUE(none.isNone());
    EXPECT_FALSE(none.hasImage());
    EXPECT_EQ(none.handle(), 0u);
    Picture empty = Picture::withoutImage();
    EXPECT_FALSE(empty.isNone());
    EXPECT_FALSE(empty.hasImage());
    EXPECT_EQ(empty.handle(), 0u);
    EXPECT_EQ(empty.width(), 0);
    Picture a = Picture::load(":/fixtures/red4x3.png");
    Picture b = Picture::load(":/fixtures/red4x3.png");
    EXPECT_TRUE(a.hasImage());
    EXPECT_NE(a.handle(), 0u);
    EXPECT_NE(a.handle(), b.handle());
    EXPECT_FALSE(a == b); // two objects of the same image
    Picture same = a;
    EXPECT_TRUE(same == a);
}

TEST(Pictures, PngAndGifFromResourcesAndFiles) {
    struct Case {
        std::string source;
        int w, h;
        ColorWord corner;
    };
    const Case cases[] = {{":/fixtures/red4x3.png", 4, 3, 0xFF0000},
                          {":/fixtures/green6x5.gif", 6, 5, 0x00FF00},
                          {fixture("red4x3.png"), 4, 3, 0xFF0000},
                          {fixture("green6x5.gif"), 6, 5, 0x00FF00}};
    for (const Case& c : cases) {
        std::string error;
        Picture p = Picture::load(c.source, &error);
        ASSERT_TRUE(p.hasImage()) << c.source << ": " << error;
        EXPECT_EQ(p.pixelWidth(), c.w) << c.source;
        EXPECT_EQ(p.pixelHeight(), c.h) << c.source;
        EXPECT_EQ(p.width(), c.w * 15.0f) << c.source;
        EXPECT_EQ(p.height(), c.h * 15.0f) << c.source;
        EXPECT_EQ(p.pixel(0, 0), c.corner) << c.source;
    }
    EXPECT_EQ(Picture::load(":/fixtures/green6x5.gif").pixel(5, 4), 0u);
}

TEST(Pictures, FailuresGiveNone) {
    std::string error;
    EXPECT_TRUE(Picture::load(fixture("none.png"), &error).isNone());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Picture::load(fixture("sample.json"), &error).isNone());
    std::vector<std::uint8_t> junk{1, 2, 3};
    EXPECT_TRUE(Picture::fromData(junk).isNone());
}

TEST(Pictures, PngDataRoundTrips) {
    Picture p = Picture::fromPixels(2, 1, {0x0000FF, 0x00FF00});
    auto bytes = p.pngData();
    ASSERT_FALSE(bytes.empty());
    Picture q = Picture::fromData(bytes);
    EXPECT_EQ(q.pixelWidth(), 2);
    EXPECT_EQ(q.pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(q.pixel(1, 0), 0x00FF00u);
    EXPECT_TRUE(Picture::withoutImage().pngData().empty());
}

// Pictures are decoded once and kept, but what a source holds now is what a load gives: a file
// rewritten under the same name (the same size, another colour) shows its new pixels, and drawing
// over a shown picture never reaches the next load of it.
TEST_F(DrawingTest, APictureLoadedAgainShowsWhatItsSourceHoldsNow) {
    const std::string file = testing::TempDir() + "/rewritten.png";
    auto write = [&file](ColorWord color) {
        const Bytes png = Picture::fromPixels(4, 3, std::vector<ColorWord>(12, color)).pngData();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    for (ColorWord color : {0x0000FFu, 0x00FF00u, 0x0000FFu}) {
        write(color);
        Picture p = Picture::load(file);
        ASSERT_TRUE(p.hasImage());
        EXPECT_EQ(p.pixel(3, 2), color);
    }

    Picture red = Picture::load(":/fixtures/red4x3.png");
    box->setPicture(red);
    box->fillRect(0, 0, 45, 30, 0x00FF00);
    EXPECT_EQ(image().at(0, 0), 0x00FF00u);
    EXPECT_EQ(red.pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(Picture::load(":/fixtures/red4x3.png").pixel(0, 0), 0xFF0000u);
}

// Pictures come from files and bags anyone may edit: a tiny file that claims a huge image is
// refused as a picture error before anything is decoded. (The 35-byte GIF claiming a 5000 x 5000
// screen used to be decoded in full: 208 MB at the peak.)
TEST(Pictures, AHeaderClaimingMoreThanTheLargestSideIsRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* claim;
    };
    const Case cases[] = {
        {"a GIF's screen", gifClaiming(5000, 5000, 1, 1), "5000 x 5000"},
        {"a GIF's frame on an empty screen", gifClaiming(0, 0, 5000, 5000), "5000 x 5000"},
        {"a GIF's screen one pixel too wide", gifClaiming(maxPictureSide + 1, 1, 1, 1), "4097 x 1"},
        {"a PNG's header", pngClaiming(100000, 100000), "100000 x 100000"},
        {"a PNG's header one pixel too high", pngClaiming(1, maxPictureSide + 1), "1 x 4097"},
    };
    const long before = peakMegabytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.bytes.size(), 60u);
        const std::string claim =
            std::string("the picture claims ") + c.claim + " pixels, more than 4096 x 4096";
        std::string error;
        EXPECT_TRUE(Picture::fromData(c.bytes, &error).isNone());
        EXPECT_EQ(error, claim);
        const std::string file = testing::TempDir() + "/claiming.bin";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      std::streamsize(c.bytes.size()));
        }
        EXPECT_TRUE(Picture::load(file, &error).isNone());
        EXPECT_EQ(error, file + ": " + claim);
    }
    // Nothing was decoded: one such picture decoded is 100 MB or more.
    EXPECT_LT(peakMegabytes() - before, 50);
}

TEST(Pictures, TheLargestSideItselfIsRead) {
    std::string error;
    Picture wide = Picture::fromData(gifClaiming(maxPictureSide, 2, 1, 1), &error);
    ASSERT_TRUE(wide.hasImage()) << error;
    EXPECT_EQ(wide.pixelWidth(), maxPictureSide);
    EXPECT_EQ(wide.pixelHeight(), 2);
    // A frame larger than its screen is clipped to the screen, not refused.
    Picture clipped = Picture::fromData(gifClaiming(3, 2, 5000, 5000), &error);
    ASSERT_TRUE(clipped.hasImage()) << error;
    EXPECT_EQ(clipped.pixelWidth(), 3);
}
