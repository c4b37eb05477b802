// Pointer input through the window runtime: presses on the track, clicks on the arrow buttons and
// dragging the thumb, as a user's pointer delivers them to the parts.
#include "tests/controls/scrollbar/scrollBarFixture.h"

#include <climits>

namespace scrollbar_test {
namespace {

namespace inject = forms::inject;
using forms::LeftButton;
using forms::RightButton;

class ScrollBarPointer : public ScrollBar {
protected:
    // A loaded level bar (3000 x 210, buttons 60 wide, thumb 300 x 120) with another range.
    void placeBar(std::int32_t min, std::int32_t max, std::int32_t value,
                  std::int32_t largeChange = 10, std::int32_t smallChange = 1) {
        PropertyBag bag = bagFromJson(levelBarBag);
        bag.set("min", min);
        bag.set("max", max);
        bag.set("value", value);
        bag.set("LargeChange", largeChange);
        bag.set("SmallChange", smallChange);
        place(&bag);
        put("value", value); // places the thumb for it
        takeJournal();
    }
    forms::PictureBox& track() { return part("picBG"); }
    forms::PictureBox& thumb() { return part("picTHUMB"); }
};

TEST_F(ScrollBarPointer, APressOnTheTrackPagesTowardsItOneStepAtATime) {
    placeBar(0, 100, 95);
    const float right = thumbLeft() + 400; // right of the thumb
    inject::mouseDown(track(), LeftButton, right, 10);
    inject::mouseUp(track(), LeftButton, right, 10);
    EXPECT_EQ(getInt("value"), 100);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"}));
    // At Max it stays, and Change is raised again. Any button pages.
    inject::mouseDown(track(), RightButton, 2900, 200);
    inject::mouseUp(track(), RightButton, 2900, 200);
    EXPECT_EQ(getInt("value"), 100);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"}));

    // Exactly at the thumb's left edge, and left of it, pages down.
    placeBar(0, 100, 50);
    const float edge = thumbLeft();
    ASSERT_EQ(edge, 60 + 0.5f * 2580);
    inject::click(track(), edge, 5);
    EXPECT_EQ(getInt("value"), 40);
    inject::click(track(), 100, 5);
    EXPECT_EQ(getInt("value"), 30);
    // Above the thumb but right of its left edge pages up: only the left edge counts.
    inject::click(track(), thumbLeft() + 15, 15);
    EXPECT_EQ(getInt("value"), 40);
}

TEST_F(ScrollBarPointer, ArrowClicksStepBySmallChangeWithoutWrapping) {
    placeBar(1, 3, 1);
    inject::click(part("picRight"));
    EXPECT_EQ(getInt("value"), 2);
    EXPECT_EQ(thumbLeft(), 1350);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"}));
    inject::click(part("picLeft"));
    inject::click(part("picLeft"));
    EXPECT_EQ(getInt("value"), 1);
    EXPECT_EQ(takeJournal(),
              (Lines{"event Change", "changed Value", "event Change", "changed Value"}));

    // At the ends of the 32-bit range a step counts as beyond Max or below Min.
    placeBar(0, INT_MAX, INT_MAX, 10, 32767);
    inject::click(part("picRight"));
    EXPECT_EQ(getInt("value"), INT_MAX);
    inject::click(track(), thumbLeft() + 100, 5);
    EXPECT_EQ(getInt("value"), INT_MAX);
    placeBar(INT_MIN, -1, INT_MIN, 10, 32767);
    inject::click(part("picLeft"));
    EXPECT_EQ(getInt("value"), INT_MIN);
    inject::click(track(), 60, 5);
    EXPECT_EQ(getInt("value"), INT_MIN);
}

TEST_F(ScrollBarPointer, StepsReadFromABagAreTakenAsTheyAre) {
    // SmallChange 0: the buttons step by 0, yet each click raises Change.
    placeBar(0, 10, 5, 10, 0);
    inject::click(part("picRight"));
    EXPECT_EQ(getInt("value"), 5);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"}));
    // LargeChange -10: a press right of the thumb pages down, left of it up.
    placeBar(0, 100, 50, -10);
    inject::click(track(), 2900, 5);
    EXPECT_EQ(getInt("value"), 40);
    inject::click(track(), 100, 5);
    EXPECT_EQ(getInt("value"), 50);
}

TEST_F(ScrollBarPointer, DraggingTheThumbScrollsAndChangesAtTheRelease) {
    placeBar(1, 3, 1);
    ASSERT_EQ(thumbLeft(), 60);
    // The pointer's events as the thumb receives them, in its own twips: grab 150 twips inside
    // the thumb and bring the grabbed point to track x = 2000.
    thumb().onMouseDown(LeftButton, 0, 150, 60);
    EXPECT_EQ(takeJournal(), Lines{});
    thumb().onMouseMove(LeftButton, 0, 2000 - 60, 60);
    EXPECT_EQ(thumbLeft(), 1850);
    EXPECT_EQ(thumb().top(), 45);
    EXPECT_EQ(getInt("value"), 2); // round((1850 - 60) / 2580 * 2 + 1)
    EXPECT_EQ(takeJournal(), Lines{"event Scroll"});
    // The value is stored as the thumb gives it: no Change, no notification, no new placing.
    thumb().onMouseUp(LeftButton, 0, 150, 60);
    EXPECT_EQ(takeJournal(), Lines{"event Change"});
    EXPECT_EQ(thumbLeft(), 1850);
    // The next placing puts the thumb where the value belongs.
    put("value", 2);
    EXPECT_EQ(thumbLeft(), 1350);
}

TEST_F(ScrollBarPointer, APointerDragsTheThumbThroughTheWindowSystem) {
    // The same through the window system, whose pointer lies on whole pixels: track x = 1995.
    placeBar(1, 3, 1);
    inject::mouseDown(thumb(), LeftButton, 150, 60);
    inject::mouseMove(thumb(), 1995 - 60, 60);
    EXPECT_EQ(thumbLeft(), 1845);
    EXPECT_EQ(getInt("value"), 2);
    EXPECT_EQ(takeJournal(), Lines{"event Scroll"});
    EXPECT_EQ(forms::GetCapture(), 0); // the press's own grab, no capture of the control's
    inject::mouseUp(thumb(), LeftButton, 150, 60);
    EXPECT_EQ(takeJournal(), Lines{"event Change"});
}

TEST_F(ScrollBarPointer, ScrollComesAfterTheValueFollowsTheThumb) {
    placeBar(0, 2580, 0);
    std::vector<std::int32_t> seen;
    onEvent = [&](const std::string& e) {
        if (e == "Scroll")
            seen.push_back(getInt("value"));
    };
    inject::mouseDown(thumb(), LeftButton, 0, 60);
    for (float x : {15.0f, 30.0f, 30.0f, 45.0f})
        inject::mouseMove(thumb(), x, 60); // relative to the thumb, which follows
    inject::mouseUp(thumb(), LeftButton, 0, 60);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{15, 45, 75, 120}));
}

TEST_F(ScrollBarPointer, TheThumbStopsAtTheButtonsAndGoesOnFollowingOutsideIt) {
    placeBar(1, 3, 2);
    inject::mouseDown(thumb(), LeftButton, 150, 60);
    // Far right, outside the thumb and the control: the thumb still gets the moves.
    inject::mouseMove(thumb(), 9000, 2000);
    EXPECT_EQ(thumbLeft(), 2640);
    EXPECT_EQ(getInt("value"), 3);
    EXPECT_EQ(takeJournal(), Lines{"event Scroll"});
    inject::mouseMove(thumb(), 9000, 60); // past the stop: c stays, nothing is raised
    EXPECT_EQ(takeJournal(), Lines{});
    inject::mouseMove(thumb(), -9000, -500);
    EXPECT_EQ(thumbLeft(), 60);
    EXPECT_EQ(getInt("value"), 1);
    EXPECT_EQ(takeJournal(), Lines{"event Scroll"});
    inject::mouseUp(thumb(), LeftButton, -9000, -500);
    EXPECT_EQ(takeJournal(), Lines{"event Change"});
    // Without the press the thumb is only hovered.
    inject::mouseMove(thumb(), 150, 60);
    inject::mouseMove(thumb(), 600, 60);
    EXPECT_EQ(thumbLeft(), 60);
    EXPECT_EQ(takeJournal(), Lines{});
}

TEST_F(ScrollBarPointer, AReportAtThePressPlaceIsTakenAsANewPlace) {
    // The window system reports no move without a move, so the reports go to the thumb directly.
    placeBar(1, 3, 2);
    thumb().onMouseDown(LeftButton, 0, 100, 60);
    thumb().onMouseMove(LeftButton, 0, 100, 60);
    EXPECT_EQ(thumbLeft(), 1350);
    EXPECT_EQ(getInt("value"), 2);
    EXPECT_EQ(takeJournal(), Lines{"event Scroll"});
    thumb().onMouseUp(LeftButton, 0, 100, 60);
    EXPECT_EQ(takeJournal(), Lines{"event Change"});

    // Not so when the press lies within half a twip of the thumb's left edge.
    thumb().onMouseDown(LeftButton, 0, 0.4f, 60);
    thumb().onMouseMove(LeftButton, 0, 0.4f, 60);
    EXPECT_EQ(takeJournal(), Lines{});
    thumb().onMouseUp(LeftButton, 0, 0.4f, 60);
    EXPECT_EQ(takeJournal(), Lines{});

    // A press and a release with no move between raise nothing.
    inject::mouseDown(thumb(), LeftButton, 100, 60);
    inject::mouseUp(thumb(), LeftButton, 100, 60);
    EXPECT_EQ(takeJournal(), Lines{});
}

TEST_F(ScrollBarPointer, ASecondPressStartsTheDragOver) {
    placeBar(0, 2580, 1290); // one value per twip of travel
    thumb().onMouseDown(LeftButton, 0, 100, 60);
    thumb().onMouseMove(LeftButton, 0, 300, 60); // c = 1350 + 300 - 100
    EXPECT_EQ(thumbLeft(), 1550);
    thumb().onMouseDown(LeftButton, 0, 20, 60); // a new grab, 20 twips inside
    thumb().onMouseMove(LeftButton, 0, 30, 60); // c = 1550 + 30 - 20
    EXPECT_EQ(thumbLeft(), 1560);
    EXPECT_EQ(getInt("value"), 1500);
    thumb().onMouseUp(LeftButton, 0, 30, 60);
    EXPECT_EQ(takeJournal(), (Lines{"event Scroll", "event Scroll", "event Change"}));
    // Positions round to whole twips, halves to even.
    thumb().onMouseDown(LeftButton, 0, 0, 60);
    thumb().onMouseMove(LeftButton, 0, 2.5f, 60); // round(1562.5)
    EXPECT_EQ(thumbLeft(), 1562);
    thumb().onMouseMove(LeftButton, 0, 3.5f, 60); // round(1565.5)
    EXPECT_EQ(thumbLeft(), 1566);
    EXPECT_EQ(getInt("value"), 1506);
}

TEST_F(ScrollBarPointer, TheDragStopsAreTheButtonsEdges) {
    // The stops come from the buttons' edges as they lie: hidden buttons are parked outside the
    // client area, a left button without a picture is 0 x 0.
    struct Case {
        const char* setup;
        float leftStop, rightStop;
    };
    for (const Case& c : {Case{"hidden buttons", 0, 2700}, Case{"no left picture", 0, 2640}}) {
        SCOPED_TRACE(c.setup);
        placeBar(0, 100, 50);
        if (c.setup == std::string("hidden buttons"))
            put("ButtonsVisible", false);
        else
            hosted->putref("PictureLeft", Variant::noPicture());
        takeJournal();
        inject::mouseDown(thumb(), LeftButton, 150, 60);
        inject::mouseMove(thumb(), -5000, 60);
        EXPECT_EQ(thumbLeft(), c.leftStop);
        EXPECT_EQ(getInt("value"), 0);
        inject::mouseMove(thumb(), 5000, 60);
        EXPECT_EQ(thumbLeft(), c.rightStop);
        EXPECT_EQ(getInt("value"), 100);
        inject::mouseUp(thumb(), LeftButton, 5000 - c.rightStop, 60); // where the last move was
        EXPECT_EQ(takeJournal(), (Lines{"event Scroll", "event Scroll", "event Change"}));
    }
}

TEST_F(ScrollBarPointer, ADragWithNoTravelLeavesTheValueAtMin) {
    // Client width = both buttons and the thumb: nothing to divide by. The thumb stands at the
    // left stop, which is Min's place.
    PropertyBag bag = bagFromJson(levelBarBag);
    bag.set("autosize", false);
    bag.set("min", 10);
    bag.set("max", 20);
    bag.set("value", 15);
    place(&bag, 420, 210);
    takeJournal();
    inject::mouseDown(thumb(), LeftButton, 150, 60);
    inject::mouseMove(thumb(), 400, 60);
    EXPECT_EQ(thumbLeft(), 60);
    EXPECT_EQ(getInt("value"), 10);
    inject::mouseMove(thumb(), -400, 60);
    inject::mouseUp(thumb(), LeftButton, 0, 0);
    EXPECT_EQ(takeJournal(), (Lines{"event Scroll", "event Change"}));

    // Narrower still (the stops cross): the thumb goes to the left stop and the value to Min.
    bag.set("value", 20);
    place(&bag, 300, 210);
    takeJournal();
    ASSERT_EQ(thumbLeft(), -60); // at the right stop, which lies left of the left one
    inject::mouseDown(thumb(), LeftButton, 100, 60);
    inject::mouseMove(thumb(), 50, 60);
    EXPECT_EQ(thumbLeft(), 60);
    EXPECT_EQ(getInt("value"), 10);
}

TEST_F(ScrollBarPointer, ADisabledBarTakesNoPointerInput) {
    placeBar(1, 3, 2);
    put("Enabled", false);
    takeJournal();
    inject::click(part("picRight"));
    inject::click(part("picLeft"));
    inject::click(track(), 2900, 5);
    inject::mouseDown(thumb(), LeftButton, 150, 60);
    inject::mouseMove(thumb(), 1000, 60);
    inject::mouseUp(thumb(), LeftButton, 1000, 60);
    EXPECT_EQ(getInt("value"), 2);
    EXPECT_EQ(thumbLeft(), 1350);
    EXPECT_EQ(takeJournal(), Lines{});
    // It looks the same: nothing of its parts changed.
    EXPECT_EQ(geometry("picTHUMB"), "1350 45 300 120 visible");
    put("Enabled", true);
    inject::click(part("picRight"));
    EXPECT_EQ(getInt("value"), 3);
}

TEST_F(ScrollBarPointer, AChangeHandlerMayUnloadTheWindowThatHoldsTheBar) {
    placeBar(1, 3, 2);
    window->addControl(std::move(hosted)); // the window owns it, as a description's controls
    HostedControl* bar = hostedControl(*window, "scrLev");
    ASSERT_TRUE(bar);
    int changes = 0;
    bar->onControlEvent = [&](std::string_view e, std::span<Variant>) {
        if (e == "Change" && ++changes == 1)
            window->unload();
    };
    forms::PictureBox* right = bar->control().findPart("picRight");
    inject::click(*right);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(window->isLoaded());
    forms::doEvents();
}

TEST_F(ScrollBarPointer, AScrollHandlerMayUnloadTheWindowMidDrag) {
    placeBar(1, 3, 2);
    window->addControl(std::move(hosted));
    HostedControl* bar = hostedControl(*window, "scrLev");
    ASSERT_TRUE(bar);
    bar->onControlEvent = [&](std::string_view e, std::span<Variant>) {
        if (e == "Scroll")
            window->unload();
    };
    forms::PictureBox* t = bar->control().findPart("picTHUMB");
    inject::mouseDown(*t, LeftButton, 150, 60);
    inject::mouseMove(*t, 900, 60);
    EXPECT_FALSE(window->isLoaded());
    forms::doEvents();
}

} // namespace
} // namespace scrollbar_test
