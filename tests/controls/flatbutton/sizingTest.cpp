// The faces, the picture holders and the sizing rules of the flat button.
#include "tests/controls/flatbutton/buttonFixture.h"

namespace {

using Keys = std::vector<std::string>;

// Places a button through the fixture and checks its size, the size of its picture holders and the
// face it shows against one another. Sizes are in twips and pictures in pixels, at 15 twips a
// pixel, so a 100 x 25 picture stands for 1500 x 375. An assigned picture sizes its holder, and
// the holder of the flat picture gives the size that AutoSize puts on the button whenever it is
// resized. The list `changed` collects the names of the properties that a put or putref notified,
// in order.
class FButtonSizing : public ButtonTest {};

TEST_F(FButtonSizing, ANewInstanceShowsOnlyTheBackColourAndFitsItsFirstResize) {
    // The null bag makes this a new instance. The host asks for 4800 x 3600, but the first resize
    // replaces that with the holders' 1500 x 375, which is 100 x 25 pixels.
    HostedControl& button = place(nullptr, 4800, 3600); // InitProperties: no pictures
    EXPECT_EQ(button.width(), 1500);
    EXPECT_EQ(button.height(), 375);
    EXPECT_EQ(face(button), "none");
    EXPECT_EQ(button.control().BackColor(), 0x00E0E0E0u);
    forms::inject::PixelImage shown = forms::inject::retainedImage(button);
    // Pixels 0, 0 and 99, 24 are opposite corners of the 100 x 25 surface, so a picture drawn over
    // it would show in one of them.
    EXPECT_EQ(shown.at(0, 0), 0x00E0E0E0u);
    EXPECT_EQ(shown.at(99, 24), 0x00E0E0E0u);

    // Later resizes are the host's while AutoSize is False.
    button.Move(300, 300, 3000, 600);
    EXPECT_EQ(button.width(), 3000);
    EXPECT_EQ(button.height(), 600);
    // The button is 3000 x 600 by now, yet the holders keep 1500 x 375: a resize by the host does
    // not reach them.
    for (const char* name : {"picFL", "picUP", "picDN"}) {
        EXPECT_EQ(holder(button, name).width(), 1500) << name;
        EXPECT_EQ(holder(button, name).height(), 375) << name;
        EXPECT_FALSE(holder(button, name).visible()) << name;
    }
}

TEST_F(FButtonSizing, WithAutoSizeEveryHostSizeEndsAtTheFlatPicture) {
    FacePictures pictures = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, true, 3000, 600);
    EXPECT_EQ(button.width(), 1500);
    EXPECT_EQ(button.height(), 375);
    // Larger, smaller, wrong in one direction only, and zero: each size gives way to the
    // picture's, while the position asked for in the same call is kept.
    const float asked[][2] = {{3000, 600}, {15, 15}, {1500, 200}, {9000, 375}, {0, 0}};
    for (const auto& size : asked) {
        button.Move(450, 150, size[0], size[1]);
        EXPECT_EQ(button.width(), 1500) << size[0] << " x " << size[1];
        EXPECT_EQ(button.height(), 375) << size[0] << " x " << size[1];
        EXPECT_EQ(button.left(), 450);
    }
}

TEST_F(FButtonSizing, WithoutAutoSizeTheFaceIsDrawnUnscaledAtTheTopLeft) {
    FacePictures pictures = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, false, 3000, 600);
    EXPECT_EQ(button.width(), 3000);
    EXPECT_EQ(button.height(), 600);
    EXPECT_EQ(face(button), "flat");
    // 3000 x 600 twips are 200 x 40 pixels, of which the picture covers columns 0 to 99 and rows 0
    // to 24. Pixels 100, 24 and 99, 25 are the first ones past its right and bottom edges, so a
    // stretched or centred picture fails here.
    forms::inject::PixelImage shown = forms::inject::retainedImage(button);
    EXPECT_EQ(shown.at(0, 0), 0x00336699u);
    EXPECT_EQ(shown.at(99, 24), 0x00336699u);
    EXPECT_EQ(shown.at(100, 24), 0x00E0E0E0u);
    EXPECT_EQ(shown.at(99, 25), 0x00E0E0E0u);
    EXPECT_EQ(shown.at(199, 39), 0x00E0E0E0u);
}

TEST_F(FButtonSizing, AssigningAutoSizeFitsAtOnce) {
    // 80 x 31 gives 1200 x 465, which differs from the 1500 x 375 of a new instance, so a default
    // size cannot pass for a fitted one.
    FacePictures pictures = FacePictures::make(80, 31);
    HostedControl& button = placeLoaded(pictures, false, 3000, 600);
    EXPECT_EQ(holder(button, "picFL").width(), 1200);
    EXPECT_EQ(holder(button, "picFL").height(), 465);
    // No Move follows before the size is read: the put itself has to do the fitting.
    ASSERT_EQ(button.put("AutoSize", Variant(true)), S_OK);
    EXPECT_EQ(button.width(), 1200);
    EXPECT_EQ(button.height(), 465);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), -1);
    // Switching it off keeps the size until the host sizes the button again.
    ASSERT_EQ(button.put("AutoSize", Variant(false)), S_OK);
    button.Move(0, 0, 2000, 500);
    EXPECT_EQ(button.width(), 2000);
    // Both puts notify, the one that switches AutoSize off included; the Move in between adds
    // nothing.
    EXPECT_EQ(changed, (Keys{"AutoSize", "AutoSize"}));
}

TEST_F(FButtonSizing, APictureWithAnImageSizesItsHolder) {
    HostedControl& button = place(nullptr);
    // The two sets differ in size so that each holder must follow its own picture: 110 x 20 gives
    // 1650 x 300, and 16 x 16 gives 240 x 240.
    FacePictures big = FacePictures::make(110, 20);
    FacePictures small = FacePictures::make(16, 16);
    ASSERT_EQ(button.putref("PictureFlat", Variant(big.flat)), S_OK);
    ASSERT_EQ(button.putref("PictureUp", Variant(small.up)), S_OK);
    ASSERT_EQ(button.putref("PictureDown", Variant(big.down)), S_OK);
    EXPECT_EQ(holder(button, "picFL").width(), 1650);
    EXPECT_EQ(holder(button, "picFL").height(), 300);
    EXPECT_EQ(holder(button, "picUP").width(), 240);
    EXPECT_EQ(holder(button, "picUP").height(), 240);
    // The holder keeps the very object, not a copy.
    EXPECT_TRUE(get(button, "PictureFlat").pictureValue() == big.flat);
    EXPECT_TRUE(get(button, "PictureUp").pictureValue() == small.up);
    EXPECT_EQ(changed, (Keys{"PictureFlat", "PictureUp", "PictureDown"}));
}

TEST_F(FButtonSizing, AnEmptyPictureObjectSquaresTheHolderAndKeepsItsPicture) {
    FacePictures pictures = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, false, 3000, 600);
    // A picture object without an image has no size to offer, so the holder becomes a square on
    // the button's shorter side: the smaller of 3000 and 600 is 600.
    ASSERT_EQ(button.putref("PictureFlat", Variant(forms::Picture::withoutImage())), S_OK);
    EXPECT_EQ(holder(button, "picFL").width(), 600);
    EXPECT_EQ(holder(button, "picFL").height(), 600);
    EXPECT_TRUE(get(button, "PictureFlat").pictureValue() == pictures.flat);
    EXPECT_EQ(face(button), "flat");
    EXPECT_EQ(button.width(), 3000); // nothing resizes until the host does
    // With AutoSize the next resize takes the square.
    ASSERT_EQ(button.put("AutoSize", Variant(true)), S_OK);
    // The size comes from the holder. The picture still kept would give 1500 x 375.
    EXPECT_EQ(button.width(), 600);
    EXPECT_EQ(button.height(), 600);

    // The shorter side decides, whichever it is.
    ASSERT_EQ(button.put("AutoSize", Variant(false)), S_OK);
    // AutoSize has to be off before this Move, or the button would snap back to 600 x 600. Now the
    // width is the shorter side, 450 against 900.
    button.Move(0, 0, 450, 900);
    ASSERT_EQ(button.putref("PictureFlat", Variant(forms::Picture::withoutImage())), S_OK);
    EXPECT_EQ(holder(button, "picFL").width(), 450);
    EXPECT_EQ(holder(button, "picFL").height(), 450);
}

TEST_F(FButtonSizing, AnEmptyPictureObjectForUpOrDownOnlyTurnsTheFaceFlat) {
    FacePictures pictures = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, true);
    // Sets the face directly, without a pointer event. Without this step the face would be flat
    // from the start and the check below would prove nothing.
    button.control().setFace(pictures.up); // as while the pointer is over it
    ASSERT_EQ(button.putref("PictureDown", Variant(forms::Picture::withoutImage())), S_OK);
    EXPECT_EQ(face(button), "flat");
    EXPECT_TRUE(get(button, "PictureDown").pictureValue() == pictures.down);
    // Only the flat holder counts for AutoSize, so the empty object given to PictureDown leaves
    // the size at 1500 x 375.
    button.Move(0, 0, 3000, 3000);
    EXPECT_EQ(button.width(), 1500);
    EXPECT_EQ(button.height(), 375);
}

TEST_F(FButtonSizing, NoFlatPictureLeavesAnEmptyFaceAndTheLastSize) {
    FacePictures pictures = FacePictures::make(80, 31);
    HostedControl& button = placeLoaded(pictures, true);
    ASSERT_EQ(button.width(), 1200);
    // No picture at all differs from a picture object without an image: it clears both the
    // property and the face, where the empty object leaves the old picture in place. The holder
    // keeps its 1200 x 465, so AutoSize still has a size to return to.
    ASSERT_EQ(button.putref("PictureFlat", Variant::noPicture()), S_OK);
    EXPECT_EQ(face(button), "none");
    EXPECT_TRUE(get(button, "PictureFlat").pictureValue().isNone());
    EXPECT_EQ(holder(button, "picFL").width(), 1200);
    button.Move(0, 0, 3000, 600);
    EXPECT_EQ(button.width(), 1200);
    EXPECT_EQ(button.height(), 465);
    forms::inject::PixelImage shown = forms::inject::retainedImage(button);
    EXPECT_EQ(shown.at(10, 10), 0x00E0E0E0u);
}

TEST_F(FButtonSizing, AssigningUpOrDownShowsTheFlatPicture) {
    FacePictures pictures = FacePictures::make(100, 25);
    FacePictures other = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, true);
    for (const char* name : {"PictureUp", "PictureDown"}) {
        // Set again in each round, because the assignment of the round before has left the face
        // flat.
        button.control().setFace(pictures.up);
        ASSERT_EQ(button.putref(name, Variant(other.down)), S_OK);
        EXPECT_EQ(face(button), "flat") << name;
    }
}

TEST_F(FButtonSizing, ButtonsVisibleIsOnlyKept) {
    FacePictures pictures = FacePictures::make(100, 25);
    HostedControl& button = placeLoaded(pictures, false, 3000, 600);
    forms::inject::PixelImage before = forms::inject::retainedImage(button);
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), -1);
    ASSERT_EQ(button.put("ButtonsVisible", Variant(false)), S_OK);
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), 0);
    EXPECT_TRUE(button.visible());
    EXPECT_EQ(button.width(), 3000);
    // Compares the whole image with the one taken before the put, so a change anywhere on the
    // surface fails.
    EXPECT_EQ(forms::inject::retainedImage(button).pixels, before.pixels);
    EXPECT_EQ(changed, (Keys{"ButtonsVisible"})); // the property's name, not its bag key
    PropertyBag saved;
    button.save(saved);
    ASSERT_TRUE(saved.find("Visible"));
    EXPECT_EQ(saved.find("Visible")->boolWord(), 0);
}

TEST_F(FButtonSizing, EnabledAndTheWindowHandleAreTheSurfaces) {
    HostedControl& button = place(nullptr);
    EXPECT_EQ(get(button, "Enabled").boolWord(), -1);
    ASSERT_EQ(button.put("Enabled", Variant(false)), S_OK);
    // The put must arrive at the hosted control itself, not just in a value that the property
    // reads back.
    EXPECT_FALSE(button.enabled());
    EXPECT_EQ(get(button, "Enabled").boolWord(), 0);
    EXPECT_EQ(changed, (Keys{"Enabled"}));
    EXPECT_EQ(get(button, "hWnd").int32Value(), button.hWnd());
    EXPECT_NE(button.hWnd(), 0);
    // The handle can only be read. A put finds no member to call, so the answer is the code for a
    // missing member.
    EXPECT_EQ(button.put("hWnd", Variant(5)), DISP_E_MEMBERNOTFOUND);
}

TEST_F(FButtonSizing, ALoadedInstanceKeepsTheBuiltInPictureWhereItGetsAnEmptyObject) {
    // The built-in pictures stay only where the bag gives a picture object without an image.
    FacePictures pictures = FacePictures::make(100, 25);
    // Three cases in one bag: PictureUp holds an object without an image and keeps the built-in
    // picture, PictureFlat holds a real one and takes it, and PictureDown has no key and ends up
    // with none.
    PropertyBag bag;
    bag.set("PictureUp", Variant(forms::Picture::withoutImage()));
    bag.set("PictureFlat", Variant(pictures.flat));
    HostedControl& button = place(&bag, 1500, 375);
    forms::Picture up = get(button, "PictureUp").pictureValue();
    ASSERT_TRUE(up.hasImage());
    EXPECT_EQ(up.pixelWidth(), 100);
    EXPECT_EQ(up.pixelHeight(), 25);
    // The built-in picture has the same 100 x 25 pixels as pictures.up, so the size alone could
    // not tell them apart.
    EXPECT_FALSE(up == pictures.up);
    EXPECT_TRUE(get(button, "PictureDown").pictureValue().isNone()); // an absent key clears
    EXPECT_TRUE(get(button, "PictureFlat").pictureValue() == pictures.flat);
}

} // namespace
