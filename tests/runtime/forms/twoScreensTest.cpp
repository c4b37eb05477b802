// Two screens side by side, the second scaled by 2: one picture object, shown on both at once,
// shows its twin where it is painted at a device pixel ratio of 2 and itself on the other screen.

#include "formsFixture.h"

#include <cstdlib>
#include <string>

using namespace forms;

namespace {

// Before the application object exists (the runtime makes it on first use): the offscreen
// platform with the screens of the fixture.
class TwoScreens : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string platform = "offscreen:configfile=" + fixture("twoScreens.json");
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
};
const auto* twoScreens = ::testing::AddGlobalTestEnvironment(new TwoScreens);

constexpr ColorWord red = 0x0000FF, green = 0x00FF00, white = 0xFFFFFF, magenta = 0xFF00FF;

using TwoScreensTest = FormsTest;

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
