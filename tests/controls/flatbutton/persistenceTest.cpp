// The seven keys of the property bag: reading, defaults, and what is written back.
#include "tests/controls/flatbutton/buttonFixture.h"

namespace {

using Keys = std::vector<std::string>;

// A host whose extender has no ToolTipText: the name reaches the control's own property.
HostOptions withoutExtenderToolTip() {
    HostOptions options;
    options.extenderToolTip = false;
    return options;
}

// The control's own keys of a saved bag, in their order (the host adds its extent).
Keys controlKeys(const PropertyBag& bag) {
    // Keys starting with an underscore are the host's and are dropped. The order is kept, so
    // comparing the result with a list also checks the order in which the control writes.
    Keys out;
    for (const std::string& k : bag.keys())
        if (!k.starts_with("_"))
            out.push_back(k);
    return out;
}

class FButtonPersistence : public ButtonTest {};

// The bag is empty but not null, so the control is loaded through ReadProperties and has to supply
// each default itself.
TEST_F(FButtonPersistence, AnEmptyBagGivesTheDefaultsAndWritesNothingBack) {
    PropertyBag empty;
    HostedControl& button = place(&empty, 3000, 600);
    // Booleans are compared as 16-bit words in the Automation manner: -1 is True and 0 is False.
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), -1);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), 0);
    EXPECT_EQ(get(button, "Enabled").boolWord(), -1);
    for (const char* p : {"PictureFlat", "PictureUp", "PictureDown"})
        EXPECT_TRUE(get(button, p).pictureValue().isNone()) << p;
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "");
    EXPECT_EQ(face(button), "none");
    // No first fit for a loaded instance, and picFL never had a picture: 1500 x 375.
    EXPECT_EQ(button.width(), 3000);
    EXPECT_EQ(holder(button, "picFL").width(), 1500);
    EXPECT_EQ(holder(button, "picFL").height(), 375);

    PropertyBag saved;
    button.save(saved);
    // Properties that still hold their defaults are left out of the saved bag, so nothing of the
    // control's own remains.
    EXPECT_EQ(controlKeys(saved), Keys{});
}

TEST_F(FButtonPersistence, TheGamesFourKeyBagIsReadAndWrittenBackAsItWas) {
    // 90 x 20 pixels at 15 twips each are 1350 x 300, the very size the button is placed at, so
    // AutoSize leaves its extent as it was.
    FacePictures pictures = FacePictures::make(90, 20);
    PropertyBag bag; // as the game's windows hold every button: lower-case keys
    bag.set("pictureup", Variant(pictures.up));
    bag.set("picturedown", Variant(pictures.down));
    bag.set("pictureflat", Variant(pictures.flat));
    bag.set("autosize", Variant(true));
    HostedControl& button = place(&bag, 1350, 300);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), -1);
    EXPECT_TRUE(get(button, "PictureUp").pictureValue() == pictures.up);
    EXPECT_TRUE(get(button, "PictureDown").pictureValue() == pictures.down);
    EXPECT_EQ(face(button), "flat");
    EXPECT_EQ(button.width(), 1350);
    EXPECT_EQ(button.height(), 300);

    PropertyBag saved;
    button.save(saved);
    // The control writes its keys in its own spelling and order, whatever the bag it was loaded
    // from used. The lower-case lookups below still find them.
    EXPECT_EQ(controlKeys(saved), (Keys{"PictureUp", "PictureDown", "PictureFlat", "AutoSize"}));
    EXPECT_TRUE(saved.find("pictureflat")->pictureValue() == pictures.flat);
    EXPECT_EQ(saved.find("autosize")->boolWord(), -1);
}

TEST_F(FButtonPersistence, WithoutTheAutoSizeKeyTheHostsSizeStays) {
    // The settings window's exit button.
    FacePictures pictures = FacePictures::make(100, 25);
    // The pictures measure 1500 x 375 twips, so fitting the button to them would show against 1800
    // x 450. With false, placeLoaded leaves the key out instead of storing False.
    HostedControl& button = placeLoaded(pictures, false, 1800, 450);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), 0);
    EXPECT_EQ(button.width(), 1800);
    EXPECT_EQ(button.height(), 450);
}

TEST_F(FButtonPersistence, KeysAreFoundInAnyCaseAndEveryValueIsKept) {
    PropertyBag bag;
    // The ButtonsVisible property is stored under the key "Visible", so the two names must not be
    // mixed up here.
    bag.set("VISIBLE", Variant(false));
    bag.set("enabled", Variant(false));
    bag.set("ToolTipTEXT", Variant("Настройки"));
    bag.set("AUTOSIZE", Variant(true));
    HostedControl& button = place(&bag, 3000, 600, withoutExtenderToolTip());
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), 0);
    EXPECT_EQ(get(button, "Enabled").boolWord(), 0);
    // Asks the host's side as well: the stored value has to reach the hosted control, not just the
    // property.
    EXPECT_FALSE(button.enabled());
    EXPECT_EQ(get(button, "AutoSize").boolWord(), -1);
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "Настройки");
    // AutoSize applies at the host's resize, to the size picFL kept: 1500 x 375.
    EXPECT_EQ(button.width(), 1500);
    EXPECT_EQ(button.height(), 375);

    PropertyBag saved;
    button.save(saved);
    // Not the order in which the keys were set above, but the control's own. ButtonsVisible and
    // Enabled appear because False differs from their default of True.
    EXPECT_EQ(controlKeys(saved), (Keys{"Visible", "AutoSize", "Enabled", "ToolTipText"}));
    EXPECT_EQ(saved.find("Visible")->boolWord(), 0);
    EXPECT_EQ(saved.find("Enabled")->boolWord(), 0);
    EXPECT_EQ(saved.find("ToolTipText")->textValue(), "Настройки");
}

TEST_F(FButtonPersistence, ANewInstanceClearsItsPicturesWithoutNotifying) {
    // A null bag takes the InitProperties path, where the first test's empty bag takes
    // ReadProperties. Both must end in the same defaults and save nothing.
    HostedControl& button = place(nullptr, 3000, 600);
    EXPECT_TRUE(changed.empty());
    for (const char* p : {"PictureFlat", "PictureUp", "PictureDown"})
        EXPECT_TRUE(get(button, p).pictureValue().isNone()) << p;
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), -1);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), 0);
    EXPECT_EQ(get(button, "Enabled").boolWord(), -1);
    PropertyBag saved;
    button.save(saved);
    EXPECT_EQ(controlKeys(saved), Keys{});
}

// A value that cannot be converted gives the property's default instead of failing the load, so
// place() still returns a button.
TEST_F(FButtonPersistence, ValuesOfTheWrongKindFallBackToTheDefaults) {
    PropertyBag bag;
    bag.set("Visible", Variant("not a boolean"));
    bag.set("AutoSize", Variant("maybe"));
    bag.set("PictureFlat", Variant("not a picture"));
    bag.set("ToolTipText", Variant(42));
    HostedControl& button = place(&bag, 3000, 600, withoutExtenderToolTip());
    EXPECT_EQ(get(button, "ButtonsVisible").boolWord(), -1);
    EXPECT_EQ(get(button, "AutoSize").boolWord(), 0);
    EXPECT_TRUE(get(button, "PictureFlat").pictureValue().isNone());
    // A number does convert to text, so 42 is kept as "42" and no default is used.
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "42");
}

} // namespace
