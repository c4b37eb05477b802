// On a screen scaled by 2 every window is twice as large in device pixels and what the runtime
// draws is drawn at that resolution: lines and fills stay sharp, text is rendered anew, not
// magnified, and a picture with a twin at twice its size shows the twin.

#include "formsFixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

using namespace forms;

namespace {

// Before the application object exists (the runtime makes it on first use): a screen scaled by 2.
class ScaleByTwo : public ::testing::Environment {
public:
    void SetUp() override { setenv("QT_SCALE_FACTOR", "2", 1); }
};
const auto* scaleByTwo = ::testing::AddGlobalTestEnvironment(new ScaleByTwo);

class HiDpiTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = &loadForm<BareForm>();
        box = std::make_unique<PictureBox>(*form, "picGame");
        box->move(150, 150, 3000, 1500); // 200 x 100 pixels at (10, 10)
        box->setBackColor(0x000000);
        form->show();
    }
    void TearDown() override {
        box.reset();
        FormsTest::TearDown();
    }
    Form* form = nullptr;
    std::unique_ptr<PictureBox> box;
};

constexpr ColorWord red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF,
                    black = 0x000000, yellow = 0x00FFFF, magenta = 0xFF00FF;

// twin3x2.png, and twin3x2@2x.png beside it: each of its pixels a 2 x 2 block with the pixel's
// colour on one diagonal and magenta on the other, which neither a magnified nor a smoothed copy
// of the picture makes.
const ColorWord twinOwn[2][3] = {{red, green, blue}, {white, black, yellow}};
ColorWord twinPixel(int x, int y) {
    return x % 2 == y % 2 ? twinOwn[y / 2][x / 2] : magenta;
}

// Where a window shows a picture of 3 x 2 pixels with its top-left at device pixel (x0, y0): the
// 6 x 4 device pixels there, compared with what they should be.
void expectShown(const inject::PixelImage& shown, int x0, int y0,
                 const std::function<ColorWord(int, int)>& expected) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(shown.at(x0 + x, y0 + y), expected(x, y))
                << "device pixel " << x << ", " << y;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each place the runtime shows a picture: the window's background, a visible image holder, a
// picture box (whose retained image is what the window shows of it).
struct Place {
    const char* what;
    int x0, y0; // where the picture's top-left lands, in device pixels
    std::function<void(Form&, PictureBox&, Image&, const Picture&)> show;
};
const Place places[] = {
    {"the window's background", 0, 0,
     [](Form& f, PictureBox&, Image&, const Picture& p) { f.setPicture(p); }},
    {"an image holder", 440, 20,
     [](Form&, PictureBox&, Image& i, const Picture& p) { i.setPicture(p); }},
    {"a picture box", 20, 20,
     [](Form&, PictureBox& b, Image&, const Picture& p) { b.setPicture(p); }},
};

} // namespace

TEST_F(HiDpiTest, WindowIsTwiceAsLargeInDevicePixels) {
    EXPECT_EQ(inject::devicePixelRatio(*form), 2.0);
    PixelRect g = inject::windowGeometry(*form);
    EXPECT_EQ(g.right - g.left, 300); // logical pixels, as twips / 15
    auto shown = inject::grabWindow(*form);
    EXPECT_EQ(shown.width, 600);
    EXPECT_EQ(shown.height, 400);
    auto retained = inject::retainedImage(*box);
    EXPECT_EQ(retained.width, 400);
    EXPECT_EQ(retained.height, 200);
}

TEST_F(HiDpiTest, LinesAndFillsStaySharp) {
    box->line(150, 150, 1500, 150, 0xF8F8F8);    // logical row 10, columns 10..100
    box->fillRect(300, 450, 600, 750, 0x0000FF); // logical 20..40 x 30..50
    auto img = inject::retainedImage(*box);
    // The line covers device rows 20 and 21 exactly, in its own colour, nothing blended beside it.
    for (int x = 20; x <= 201; ++x) {
        ASSERT_EQ(img.at(x, 19), 0u) << x;
        ASSERT_EQ(img.at(x, 20), 0xF8F8F8u) << x;
        ASSERT_EQ(img.at(x, 21), 0xF8F8F8u) << x;
        ASSERT_EQ(img.at(x, 22), 0u) << x;
    }
    EXPECT_EQ(img.at(19, 20), 0u);
    EXPECT_EQ(img.at(202, 20), 0u);
    // The fill, both corners included, is 21 logical pixels: 42 device pixels.
    EXPECT_EQ(img.at(40, 60), 0x0000FFu);
    EXPECT_EQ(img.at(81, 101), 0x0000FFu);
    EXPECT_EQ(img.at(39, 60), 0u);
    EXPECT_EQ(img.at(82, 101), 0u);
    // And the window shows it at that resolution (the box lies at logical (10, 10)).
    auto shown = inject::grabWindow(*form);
    EXPECT_EQ(shown.at(20 + 20, 20 + 20), 0xF8F8F8u);
    EXPECT_EQ(shown.at(20 + 20, 20 + 22), 0u);
}

TEST_F(HiDpiTest, TextIsRenderedAtDeviceResolution) {
    box->setForeColor(0xFFFFFF);
    box->setFont(Font{"Verdana", 10, true});
    box->print(150, 150, "Очки: 1234");
    auto img = inject::retainedImage(*box);
    int top = img.height, bottom = -1, left = img.width;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (inked(img.at(x, y), 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
    // A 13-pixel font is about 20 device pixels high here, placed from device pixel (20, 20).
    EXPECT_GE(top, 20);
    EXPECT_GE(left, 20);
    EXPECT_GE(bottom - top + 1, 16);
    EXPECT_LE(bottom - top + 1, 30);
    // A magnified rendering would consist of uniform 2 x 2 blocks; this one has detail within them,
    // more than the step a glyph's edge may be off on another machine.
    int detailed = 0;
    for (int y = 0; y + 1 < img.height; y += 2)
        for (int x = 0; x + 1 < img.width; x += 2) {
            ColorWord a = img.at(x, y);
            if (inked(img.at(x + 1, y), a) || inked(img.at(x, y + 1), a) ||
                inked(img.at(x + 1, y + 1), a))
                ++detailed;
        }
    EXPECT_GT(detailed, 50);
}

TEST_F(HiDpiTest, PointerPositionsAreStillTwips) {
    std::vector<std::pair<float, float>> seen;
    box->onMouseMove = [&](int, int, float x, float y) { seen.push_back({x, y}); };
    inject::mouseMove(*box, 300, 450);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 300);
    EXPECT_EQ(seen[0].second, 450);
}

TEST_F(HiDpiTest, APictureWithATwinShowsTheTwinPixelForPixel) {
    Image holder(*form, "imgSet");
    holder.move(3300, 150, 45, 30); // logical (220, 10): device (440, 20)
    const std::string sources[] = {":/fixtures/twin3x2.png", fixture("twin3x2.png")};
    for (const std::string& source : sources) {
        for (const Place& place : places) {
            SCOPED_TRACE(source + " on " + place.what);
            form->setBackColor(0x808080);
            Picture picture = Picture::load(source);
            ASSERT_TRUE(picture.hasImage());
            place.show(*form, *box, holder, picture);
            expectShown(inject::grabWindow(*form), place.x0, place.y0, twinPixel);
            // The picture is still the picture: its size, twips and pixels are its own.
            EXPECT_EQ(picture.pixelWidth(), 3);
            EXPECT_EQ(picture.pixelHeight(), 2);
            EXPECT_EQ(picture.width(), 45);
            EXPECT_EQ(picture.height(), 30);
            EXPECT_EQ(picture.pixel(1, 0), green);
            EXPECT_EQ(Picture::fromData(picture.pngData()).pixelWidth(), 3);
            place.show(*form, *box, holder, Picture());
        }
    }
    // The picture box's retained image holds the twin, so drawing over it keeps it sharp
    // around.
    box->setPicture(Picture::load(":/fixtures/twin3x2.png"));
    box->fillRect(30, 0, 44, 29, black); // the picture's right column: device columns 4 and 5
    expectShown(inject::retainedImage(*box), 0, 0,
                [](int x, int y) { return x >= 4 ? black : twinPixel(x, y); });
    // A box that takes the picture's size takes the picture's own: 45 x 30 twips.
    box->setAutoSize(true);
    EXPECT_EQ(box->width(), 45);
    EXPECT_EQ(box->height(), 30);
    EXPECT_EQ(inject::retainedImage(*box).width, 6);
}

// A window prepared ahead on a screen scaled by 2 has its pictures' twins decoded, which is what
// the screen shows; the pictures themselves stay encoded, shown by their twins or not at all.
TEST_F(HiDpiTest, PreparingAWindowDecodesTheTwinsTheScreenShows) {
    preparePictures(":/fixtures/twinWindow.json", {"imgTwin"});
    EXPECT_FALSE(inject::isDecoded(Picture::load(":/fixtures/twin3x2.png")));
    Form& window = loadForm<Form>(":/fixtures/twinWindow.json");
    const Picture picture = window.image("imgTwin").picture();
    window.setPicture(picture);
    window.show();
    expectShown(inject::grabWindow(window), 0, 0, twinPixel);
    EXPECT_FALSE(inject::isDecoded(picture));
    EXPECT_EQ(picture.pixelWidth(), 3);
}

// A picture without a usable twin is shown magnified: each of its pixels a 2 x 2 block of exactly
// its colour, nothing blended between them.
TEST_F(HiDpiTest, APictureWithoutAUsableTwinIsShownMagnifiedUnblended) {
    Image holder(*form, "imgSet");
    holder.move(3300, 150, 45, 30);
    const std::vector<std::uint8_t> twinBytes = fileBytes(fixture("twin3x2.png"));
    ASSERT_FALSE(twinBytes.empty());
    struct Case {
        const char* what;
        std::function<Picture()> make;
    };
    const Case cases[] = {
        // Its twin is 5 x 4 pixels, not 6 x 4: not the same picture at twice the size.
        {"a twin of another size", [] { return Picture::load(":/fixtures/lopsided3x2.png"); }},
        {"a picture from data", [&] { return Picture::fromData(twinBytes); }},
        {"a picture made in memory",
         [] {
             return Picture::fromPixels(3, 2, {red, green, blue, white, black, yellow});
         }},
    };
    for (const Case& c : cases) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(c.what) + " on " + place.what);
            Picture picture = c.make();
            ASSERT_TRUE(picture.hasImage());
            place.show(*form, *box, holder, picture);
            expectShown(inject::grabWindow(*form), place.x0, place.y0,
                        [](int x, int y) { return twinOwn[y / 2][x / 2]; });
            place.show(*form, *box, holder, Picture());
        }
    }
}
