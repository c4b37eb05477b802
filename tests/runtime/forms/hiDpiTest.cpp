// On a screen scaled by 2 every window is twice as large in device pixels and what the runtime
// draws is drawn at that resolution: lines and fills stay sharp, text is rendered anew, not
// magnified.

#include "formsFixture.h"

#include <cstdlib>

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
