// Hover tracking with the pointer capture, the faces of a press, and Click.
#include "tests/controls/flatbutton/buttonFixture.h"

namespace {

using forms::LeftButton;
using forms::MiddleButton;
using forms::RightButton;
namespace inject = forms::inject;
using Keys = std::vector<std::string>;

class FButtonPointer : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        pictures = FacePictures::make(100, 25);
        button = &placeLoaded(pictures, true); // 1500 x 375
    }
    // Pointer over the button with no button held: the button takes the capture.
    void hover() {
        inject::mouseMove(*button, 750, 180);
        ASSERT_EQ(face(*button), "up");
        ASSERT_TRUE(captured(*button));
    }

    FacePictures pictures;
    HostedControl* button = nullptr;
};

TEST_F(FButtonPointer, HoverTakesTheCaptureOnEveryMoveAndLeavingReleasesIt) {
    EXPECT_EQ(face(*button), "flat");
    inject::mouseMove(*button, 750, 180);
    EXPECT_EQ(face(*button), "up");
    EXPECT_TRUE(captured(*button));
    // Every move over it takes the capture again, also when it holds it already.
    forms::ReleaseCapture();
    inject::mouseMove(*button, 760, 180); // reaches it through the window, not the capture
    EXPECT_TRUE(captured(*button));
    inject::mouseMove(*button, 770, 190);
    EXPECT_TRUE(captured(*button));

    // The move that leaves still reaches the button through its capture.
    inject::mouseMove(*button, 2000, 180);
    EXPECT_EQ(face(*button), "flat");
    EXPECT_EQ(forms::GetCapture(), 0);
}

// Straight out of the window from the button, where the window system tells of no move outside
// (Xwayland, Wayland): the leave ends the hover, whether or not the capture holds a grab.
TEST_F(FButtonPointer, LeavingTheWindowStraightFromTheButtonEndsTheHover) {
    hover();
    inject::leaveWindow(*window);
    EXPECT_EQ(face(*button), "flat");
    EXPECT_EQ(forms::GetCapture(), 0);
    // Back over it, elsewhere (a move to the very place left is not news to the toolkit): the
    // hover again. A leave while a press holds the pointer is the press's: the release decides.
    inject::mouseMove(*button, 700, 200);
    ASSERT_EQ(face(*button), "up");
    inject::mouseDown(*button, LeftButton, 750, 180);
    inject::leaveWindow(*window);
    EXPECT_EQ(face(*button), "down");
    inject::mouseUp(*button, LeftButton, 750, 180);
    EXPECT_EQ(events, (Keys{"Click"}));
}

TEST_F(FButtonPointer, TheFirstColumnAndRowAndTheFarEdgesAreOutside) {
    struct Case {
        float x, y;
        bool inside;
    };
    // Whole pixels, so the handler sees these very twips.
    const Case cases[] = {
        {0, 180, false},   {1500, 180, false}, {750, 0, false}, {750, 375, false},
        {-15, 180, false}, {750, 390, false},  {15, 15, true},  {1485, 360, true},
    };
    for (const auto& c : cases) {
        hover();
        inject::mouseMove(*button, c.x, c.y);
        EXPECT_EQ(face(*button), c.inside ? "up" : "flat") << c.x << ", " << c.y;
        EXPECT_EQ(captured(*button), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(FButtonPointer, APlainClickShowsUpDownUpAndFlatAfterClick) {
    hover();
    std::string faceInClick;
    button->bindEvent("Click", std::function<void()>([&] { faceInClick = face(*button); }));
    inject::mouseDown(*button, LeftButton, 750, 180);
    EXPECT_EQ(face(*button), "down");
    inject::mouseUp(*button, LeftButton, 750, 180); // the click follows the release
    EXPECT_EQ(faceInClick, "up");
    EXPECT_EQ(events, (Keys{"Click"}));
    EXPECT_EQ(face(*button), "flat"); // although the pointer is still over it
    // The next move over the button brings the up picture and the capture back.
    inject::mouseMove(*button, 760, 180);
    EXPECT_EQ(face(*button), "up");
    EXPECT_TRUE(captured(*button));
}

TEST_F(FButtonPointer, MovesWithTheButtonHeldShowUpInsideAndFlatOutsideWithoutCaptureCalls) {
    hover();
    inject::mouseDown(*button, LeftButton, 750, 180);
    forms::ReleaseCapture(); // what holds the pointer now is the press, not the button
    inject::mouseMove(*button, 800, 180);
    EXPECT_EQ(face(*button), "up"); // not the down picture
    EXPECT_EQ(forms::GetCapture(), 0);
    inject::mouseMove(*button, 3000, 180);
    EXPECT_EQ(face(*button), "flat");
    inject::mouseMove(*button, 800, 180);
    EXPECT_EQ(face(*button), "up");
    inject::mouseMove(*button, -300, 180);
    EXPECT_EQ(face(*button), "flat");
    EXPECT_EQ(forms::GetCapture(), 0);
    // Released outside: the up picture all the same, and no Click.
    inject::mouseUp(*button, LeftButton, -300, 180);
    EXPECT_EQ(face(*button), "up");
    EXPECT_TRUE(events.empty());
}

TEST_F(FButtonPointer, RightAndMiddleButtonsOnlyMoveTheFace) {
    for (int b : {RightButton, MiddleButton}) {
        hover();
        inject::mouseDown(*button, b, 750, 180);
        EXPECT_EQ(face(*button), "up") << b;
        EXPECT_TRUE(captured(*button)) << b;
        inject::mouseMove(*button, 3000, 180); // held: flat outside, no capture call
        EXPECT_EQ(face(*button), "flat") << b;
        EXPECT_TRUE(captured(*button)) << b;
        inject::mouseMove(*button, 750, 180);
        EXPECT_EQ(face(*button), "up") << b;
        inject::mouseUp(*button, b, 750, 180);
        EXPECT_EQ(face(*button), "up") << b;
        EXPECT_TRUE(events.empty()) << b;
        inject::mouseMove(*button, 3000, 180);
    }
}

TEST_F(FButtonPointer, ADisabledButtonGetsNothingAndKeepsItsFace) {
    hover();
    ASSERT_EQ(button->put("Enabled", Variant(false)), S_OK);
    forms::ReleaseCapture();
    inject::mouseMove(*button, 3000, 180);
    EXPECT_EQ(face(*button), "up");
    inject::click(*button, 750, 180);
    EXPECT_EQ(face(*button), "up");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(forms::GetCapture(), 0);

    ASSERT_EQ(button->put("Enabled", Variant(true)), S_OK);
    inject::click(*button, 750, 180);
    EXPECT_EQ(events, (Keys{"Click"}));
}

TEST_F(FButtonPointer, AClickHandlerThatUnloadsTheWindowReturnsSafely) {
    hover();
    bool unloaded = false;
    button->bindEvent("Click", std::function<void()>([&] {
                          window->unload();
                          unloaded = true;
                      }));
    inject::click(*button, 750, 180);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(window->isLoaded());
    inject::runEventsFor(20); // the window and the button go now (ASan watches)
    EXPECT_TRUE(forms::loadedForms().empty());
}

TEST_F(FButtonPointer, PointerEventsInsideAHandlerOfTheSameButtonAreSafe) {
    hover();
    // The Click handler moves the pointer about: those handlers of the button run inside its
    // Click, and the flat face of the Click comes last.
    button->bindEvent("Click", std::function<void()>([&] {
                          inject::mouseMove(*button, 760, 180);
                          EXPECT_EQ(face(*button), "up");
                          inject::mouseMove(*button, 3000, 180);
                          EXPECT_EQ(face(*button), "flat");
                          inject::mouseMove(*button, 750, 180);
                          EXPECT_EQ(face(*button), "up");
                      }));
    inject::click(*button, 750, 180);
    EXPECT_EQ(events, (Keys{"Click"}));
    EXPECT_EQ(face(*button), "flat");
    EXPECT_TRUE(captured(*button)); // taken by the move inside the handler
}

TEST_F(FButtonPointer, APictureAssignedWhileHoveredShowsFlatUntilTheNextMove) {
    hover();
    FacePictures other = FacePictures::make(100, 25);
    ASSERT_EQ(button->putref("PictureDown", Variant(other.down)), S_OK);
    EXPECT_EQ(face(*button), "flat");
    inject::mouseMove(*button, 760, 180);
    EXPECT_EQ(face(*button), "up");
}

} // namespace
