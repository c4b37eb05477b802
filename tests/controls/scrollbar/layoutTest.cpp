// The layout pass and its nested resizes, the places of the buttons and the thumb, the picture
// assignment and the first sizing of a new instance.
#include "tests/controls/scrollbar/scrollBarFixture.h"

namespace scrollbar_test {
namespace {

using ScrollBarLayout = ScrollBar;

TEST_F(ScrollBarLayout, TheSettingsBarPlacesItsPartsAsWorkedOut) {
    placeLevelBar();
    EXPECT_EQ(control().ScaleWidth(), 3000);
    EXPECT_EQ(control().ScaleHeight(), 210);
    EXPECT_EQ(geometry("picBG"), "0 0 3000 210 visible");
    EXPECT_EQ(geometry("picLeft"), "0 0 60 210 visible");
    EXPECT_EQ(geometry("picRight"), "2940 0 60 210 visible");
    EXPECT_EQ(geometry("picTHUMB"), "60 45 300 120 visible");
    put("value", 2);
    EXPECT_EQ(geometry("picTHUMB"), "1350 45 300 120 visible");
    put("value", 3);
    EXPECT_EQ(geometry("picTHUMB"), "2640 45 300 120 visible");

    // With hidden buttons they are parked just outside the client area, and the thumb has the
    // whole width.
    put("ButtonsVisible", false);
    EXPECT_EQ(geometry("picLeft"), "-60 0 60 210 hidden");
    EXPECT_EQ(geometry("picRight"), "3000 0 60 210 hidden");
    EXPECT_EQ(geometry("picTHUMB"), "2700 45 300 120 visible");
    put("value", 2);
    EXPECT_EQ(thumbLeft(), 1350);
    put("value", 1);
    EXPECT_EQ(thumbLeft(), 0);
    put("ButtonsVisible", true);
    EXPECT_EQ(geometry("picLeft"), "0 0 60 210 visible");
    EXPECT_EQ(geometry("picRight"), "2940 0 60 210 visible");
    EXPECT_EQ(thumbLeft(), 60);
}

TEST_F(ScrollBarLayout, AlignmentPutsButtonsAndThumbAtTopMiddleOrBottom) {
    // A bar of 3000 x 300 without AutoSize, buttons 60 x 210 and a thumb 300 x 120.
    PropertyBag bag = bagFromJson(levelBarBag);
    bag.set("autosize", false);
    place(&bag, 3000, 300);
    struct Case {
        std::int32_t alignment;
        const char *left, *right, *thumb;
    };
    for (const Case& c : {Case{3, "0 0", "2940 0", "60 0"}, Case{4, "0 45", "2940 45", "60 90"},
                          Case{5, "0 90", "2940 90", "60 180"}}) {
        put("ThumbAlignment", c.alignment);
        auto at = [&](const char* name) {
            const forms::PictureBox& p = part(name);
            return numberText(p.left()) + " " + numberText(p.top());
        };
        EXPECT_EQ(at("picLeft"), c.left) << c.alignment;
        EXPECT_EQ(at("picRight"), c.right) << c.alignment;
        EXPECT_EQ(at("picTHUMB"), c.thumb) << c.alignment;
    }
    // The halves are not rounded by the control.
    hosted->Move(1080, 640, 3000, 255);
    put("ThumbAlignment", 4);
    EXPECT_EQ(part("picLeft").top(), 22.5f);
    EXPECT_EQ(part("picTHUMB").top(), 67.5f);
}

TEST_F(ScrollBarLayout, AnAlignmentOutsideTheThreeLeavesButtonsAndThumbWhereTheyAre) {
    PropertyBag bag = bagFromJson(levelBarBag);
    bag.set("autosize", false);
    place(&bag);
    put("value", 2);
    put("ThumbAlignment", 7);
    EXPECT_EQ(getInt("ThumbAlignment"), 7);
    const std::string left = geometry("picLeft"), right = geometry("picRight");
    hosted->Move(1080, 640, 4500, 600);
    EXPECT_EQ(geometry("picBG"), "0 0 4500 600 visible"); // the track still fills the client
    EXPECT_EQ(geometry("picLeft"), left);
    EXPECT_EQ(geometry("picRight"), right);
    EXPECT_EQ(geometry("picTHUMB"), "1350 45 300 120 visible");
    // A value put places the thumb along the track but keeps its top.
    put("value", 3);
    EXPECT_EQ(geometry("picTHUMB"), "2640 45 300 120 visible");
}

TEST_F(ScrollBarLayout, ANewInstanceGetsItsStandardHeightAtItsFirstSizing) {
    place(nullptr, 3000, 0); // the class's default height
    EXPECT_EQ(control().ScaleHeight(), 315);
    EXPECT_EQ(control().ScaleWidth(), 3000);
    EXPECT_EQ(getInt("ThumbAlignment"), 4);
    EXPECT_EQ(geometry("picBG"), "0 0 3000 315 visible");
    EXPECT_EQ(geometry("picLeft"), "0 0 240 315 visible");
    EXPECT_EQ(geometry("picRight"), "2760 0 240 315 visible");
    EXPECT_EQ(geometry("picTHUMB"), "240 0 315 315 visible");
    // The built-in pictures are the grey-tone ones of art/.
    EXPECT_EQ(part("picLeft").picture().pixelWidth(), 16);
    EXPECT_EQ(part("picLeft").picture().pixelHeight(), 21);
    EXPECT_EQ(part("picRight").picture().pixelWidth(), 16);
    EXPECT_EQ(part("picTHUMB").picture().pixelWidth(), 21);
    EXPECT_EQ(part("picTHUMB").picture().pixelHeight(), 21);
    EXPECT_TRUE(part("picBG").picture().isNone());
    EXPECT_EQ(part("picBG").backColor(), 0x00C0C0C0u);
    EXPECT_EQ(takeJournal(), Lines{}); // nothing raised, nothing notified

    // Only the first sizing: afterwards the host sizes it as it likes.
    put("value", 32767);
    EXPECT_EQ(thumbLeft(), 2760 - 315);
    hosted->Move(0, 0, 6000, 600);
    EXPECT_EQ(control().ScaleHeight(), 600);
    EXPECT_EQ(geometry("picRight"), "5760 142.5 240 315 visible");
    EXPECT_EQ(thumbLeft(), 5760 - 315);
}

TEST_F(ScrollBarLayout, AutoSizeWithATrackPictureUndoesAHostResize) {
    placeLevelBar(); // AutoSize on, a 200 x 14 pixel track picture
    hosted->Move(1080, 640, 4000, 300);
    EXPECT_EQ(control().ScaleWidth(), 3000);
    EXPECT_EQ(control().ScaleHeight(), 210);
    EXPECT_EQ(hosted->width(), 3000);
    EXPECT_EQ(hosted->height(), 210);
    EXPECT_EQ(geometry("picBG"), "0 0 3000 210 visible");
    EXPECT_EQ(geometry("picRight"), "2940 0 60 210 visible");

    // Without AutoSize it takes any size; the track covers it, with its picture at the top-left
    // and BackColor in the rest.
    put("AutoSize", false);
    EXPECT_FALSE(part("picBG").autoSize());
    hosted->Move(1080, 640, 4000, 300);
    EXPECT_EQ(control().ScaleWidth(), 4000);
    EXPECT_EQ(control().ScaleHeight(), 300);
    EXPECT_EQ(geometry("picBG"), "0 0 4000 300 visible");
    EXPECT_EQ(geometry("picRight"), "3940 45 60 210 visible");
    EXPECT_EQ(part("picBG").picture().pixelWidth(), 200);
}

TEST_F(ScrollBarLayout, ATrackPictureSizesTheControlWhenTheTrackFitsIt) {
    PropertyBag bag = bagFromJson(levelBarBag);
    place(&bag);
    // The switch is on (as built): the control takes the picture's size, through a nested pass.
    hosted->putref("PictureBackground", Variant(picture(100, 20)));
    EXPECT_EQ(control().ScaleWidth(), 1500);
    EXPECT_EQ(control().ScaleHeight(), 300);
    EXPECT_EQ(geometry("picBG"), "0 0 1500 300 visible");
    EXPECT_EQ(geometry("picRight"), "1440 45 60 210 visible");
    EXPECT_EQ(takeJournal(), Lines{"changed PictureBackground"});

    // With the switch off the track keeps its size, and so does the control.
    put("AutoSize", false);
    hosted->putref("PictureBackground", Variant(picture(50, 10)));
    EXPECT_EQ(control().ScaleWidth(), 1500);
    EXPECT_EQ(control().ScaleHeight(), 300);
    EXPECT_EQ(geometry("picBG"), "0 0 1500 300 visible");
}

TEST_F(ScrollBarLayout, APictureWithoutImageSizesItsPartAndKeepsItsPicture) {
    placeLevelBar();
    const forms::Picture thumb = part("picTHUMB").picture();
    ASSERT_TRUE(thumb.hasImage());
    hosted->putref("PictureThumb", Variant(forms::Picture::withoutImage()));
    EXPECT_EQ(part("picTHUMB").width(), 210); // a square of the client height
    EXPECT_EQ(part("picTHUMB").height(), 210);
    EXPECT_TRUE(part("picTHUMB").picture() == thumb);
    EXPECT_TRUE(get("PictureThumb").pictureValue() == thumb);
    // The assignment places nothing: the thumb keeps its place until the next layout.
    EXPECT_EQ(thumbLeft(), 60);
    EXPECT_EQ(part("picTHUMB").top(), 45);
    put("value", 1);
    EXPECT_EQ(part("picTHUMB").top(), 0);

    // On a bar narrower than high the square takes the width.
    put("AutoSize", false);
    hosted->Move(0, 0, 150, 600);
    hosted->putref("PictureLeft", Variant(forms::Picture::withoutImage()));
    EXPECT_EQ(part("picLeft").width(), 150);
    EXPECT_EQ(part("picLeft").height(), 150);

    // For the track: it is sized to the client area.
    part("picBG").setSize(10, 10);
    hosted->putref("PictureBackground", Variant(forms::Picture::withoutImage()));
    EXPECT_EQ(geometry("picBG"), "0 0 150 600 visible");
    EXPECT_EQ(part("picBG").picture().pixelWidth(), 200);
}

TEST_F(ScrollBarLayout, RemovingThePicturesEmptiesTheLeftButtonOnly) {
    placeLevelBar();
    for (const char* property : {"PictureRight", "PictureThumb", "PictureBackground"}) {
        hosted->putref(property, Variant::noPicture());
        EXPECT_TRUE(get(property).pictureValue().isNone()) << property;
    }
    EXPECT_EQ(geometry("picRight"), "2940 0 60 210 visible");
    EXPECT_EQ(geometry("picTHUMB"), "60 45 300 120 visible");
    hosted->putref("PictureLeft", Variant::noPicture());
    EXPECT_EQ(geometry("picLeft"), "0 0 0 0 visible");
    EXPECT_EQ(takeJournal(), (Lines{"changed PictureRight", "changed PictureThumb",
                                    "changed PictureBackground", "changed PictureLeft"}));
    // The left stop is now 0, so the thumb can reach x = 0.
    put("value", 1);
    EXPECT_EQ(thumbLeft(), 0);
}

TEST_F(ScrollBarLayout, APictureAssignmentShowsThePartsForButtonsVisible) {
    placeLevelBar();
    put("ButtonsVisible", false);
    part("picTHUMB").setVisible(false);
    hosted->putref("PictureRight", Variant(picture(8, 14)));
    EXPECT_FALSE(part("picLeft").visible());
    EXPECT_FALSE(part("picRight").visible());
    EXPECT_TRUE(part("picTHUMB").visible());
    // A button of another size keeps the old place until the next layout.
    EXPECT_EQ(geometry("picRight"), "3000 0 120 210 hidden");
    put("ButtonsVisible", true);
    EXPECT_EQ(geometry("picRight"), "2880 0 120 210 visible");
}

TEST_F(ScrollBarLayout, EqualEndsFromABagPutTheThumbAtTheLeftStop) {
    // Max = Min is reachable only through a bag; the thumb then stands at the left stop.
    PropertyBag bag = bagFromJson(levelBarBag);
    bag.set("min", 5);
    bag.set("max", 5);
    bag.set("value", 9);
    place(&bag);
    EXPECT_EQ(geometry("picTHUMB"), "60 45 300 120 visible");
    put("ButtonsVisible", false);
    EXPECT_EQ(thumbLeft(), 0);
}

TEST_F(ScrollBarLayout, ValuesOutsideTheRangeFromABagPlaceTheThumbBeyondItsStops) {
    PropertyBag bag = bagFromJson(levelBarBag);
    bag.set("min", 0);
    bag.set("max", 10);
    bag.set("value", 50);
    place(&bag);
    EXPECT_EQ(getInt("value"), 50);
    EXPECT_EQ(thumbLeft(), 60 + 5 * 2580);
    // Ends far apart (more than 32 bits between them) are placed without overflow.
    bag.set("min", -2147483647 - 1);
    bag.set("max", 2147483647);
    bag.set("value", 0);
    place(&bag);
    EXPECT_NEAR(thumbLeft(), 60 + 1290, 0.01);
}

} // namespace
} // namespace scrollbar_test
