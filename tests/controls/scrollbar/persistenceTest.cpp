// The property bag: the defaults of a new instance, reading (which bypasses the setters) and
// writing, with the fourteen keys, their order and their defaults.
#include "tests/controls/scrollbar/scrollBarFixture.h"

#include "controls/host/hostAccess.h"

namespace scrollbar_test {
namespace {

using ScrollBarPersistence = ScrollBar;

// The control's own keys of a saved bag, in the order they were written, with their values.
Lines ownEntries(const PropertyBag& bag) {
    Lines out;
    for (const std::string& key : bag.keys()) {
        if (key.starts_with("_"))
            continue; // the host's own: extent, tooltip
        const Variant& v = *bag.find(key);
        std::string text = v.type() == VarType::Picture
                               ? (v.pictureValue().hasImage()
                                      ? "picture " + std::to_string(v.pictureValue().pixelWidth()) +
                                            "x" + std::to_string(v.pictureValue().pixelHeight())
                                      : "empty")
                               : textOf(v);
        out.push_back(key + "=" + text);
    }
    return out;
}

TEST_F(ScrollBarPersistence, AnEmptyBagGivesTheBagDefaults) {
    PropertyBag empty;
    place(&empty);
    EXPECT_EQ(getInt("Max"), 2147483647);
    EXPECT_EQ(getInt("Min"), 0);
    EXPECT_EQ(getInt("value"), 0);
    EXPECT_EQ(textOf(get("ButtonsVisible")), "True");
    EXPECT_EQ(getInt("ThumbAlignment"), 0);
    for (const char* p : {"PictureBackground", "PictureRight", "PictureLeft", "PictureThumb"})
        EXPECT_TRUE(get(p).pictureValue().isNone()) << p;
    EXPECT_EQ(getInt("BackColor"), 0x00E0E0E0);
    EXPECT_EQ(getInt("LargeChange"), 10);
    EXPECT_EQ(getInt("SmallChange"), 1);
    EXPECT_EQ(textOf(get("AutoSize")), "False");
    EXPECT_EQ(textOf(get("Enabled")), "True");
    // The left button lost its picture and its size; the others keep the sizes they were made
    // with. ThumbAlignment 0 lets the layout move only the track: buttons and thumb stay where
    // they were made.
    EXPECT_EQ(geometry("picBG"), "0 0 3000 210 visible");
    EXPECT_EQ(geometry("picLeft"), "0 0 0 0 visible");
    EXPECT_EQ(geometry("picRight"), "0 0 240 315 visible");
    EXPECT_EQ(geometry("picTHUMB"), "0 0 315 315 visible");
    EXPECT_TRUE(part("picBG").autoSize());
    // Nothing was stored, so nothing is written back.
    PropertyBag saved;
    hosted->save(saved);
    EXPECT_EQ(ownEntries(saved), Lines{});
}

TEST_F(ScrollBarPersistence, TheSettingsWindowsBagLoadsTheLevelBar) {
    placeLevelBar();
    // Reading raises nothing; only the picture assignments notify.
    EXPECT_EQ(firstCalls, (Lines{"changed PictureBackground", "changed PictureRight",
                                 "changed PictureLeft", "changed PictureThumb"}));
    EXPECT_EQ(getInt("ThumbAlignment"), 4);
    EXPECT_EQ(getInt("Min"), 1);
    EXPECT_EQ(getInt("Max"), 3);
    EXPECT_EQ(getInt("value"), 1);
    EXPECT_EQ(getInt("BackColor"), 12632256);
    EXPECT_EQ(textOf(get("AutoSize")), "True");
    // The keys it leaves out give their defaults.
    EXPECT_EQ(textOf(get("ButtonsVisible")), "True");
    EXPECT_EQ(getInt("SmallChange"), 1);
    EXPECT_EQ(getInt("LargeChange"), 10);
    EXPECT_EQ(textOf(get("Enabled")), "True");
    EXPECT_EQ(get("PictureBackground").pictureValue().pixelWidth(), 200);
    EXPECT_EQ(get("PictureLeft").pictureValue().pixelWidth(), 4);
    EXPECT_EQ(get("PictureRight").pictureValue().pixelHeight(), 14);
    EXPECT_EQ(get("PictureThumb").pictureValue().pixelHeight(), 8);

    // Saved again it gives the same settings, in the writing order.
    PropertyBag saved;
    hosted->save(saved);
    EXPECT_EQ(ownEntries(saved), (Lines{"ThumbAlignment=4", "PictureBackground=picture 200x14",
                                        "PictureRight=picture 4x14", "PictureLeft=picture 4x14",
                                        "PictureThumb=picture 20x8", "Min=1", "Max=3", "Value=1",
                                        "BackColor=12632256", "AutoSize=True"}));
}

TEST_F(ScrollBarPersistence, ANewInstanceSavedWithoutChangesStoresWhatDiffersFromTheBag) {
    place(nullptr, 3000, 0);
    EXPECT_EQ(firstCalls, Lines{}); // InitProperties and the first sizing raise nothing
    PropertyBag saved;
    hosted->save(saved);
    EXPECT_EQ(ownEntries(saved),
              (Lines{"ThumbAlignment=4", "PictureRight=picture 16x21", "PictureLeft=picture 16x21",
                     "PictureThumb=picture 21x21", "Max=32767", "BackColor=12632256"}));
    EXPECT_EQ(takeJournal(), Lines{}); // writing changes nothing in the control
}

TEST_F(ScrollBarPersistence, WhatIsWrittenReadsBack) {
    placeLevelBar();
    put("Max", 500);
    put("Min", -20);
    put("value", 123);
    put("SmallChange", 7);
    put("LargeChange", 70);
    put("ThumbAlignment", 5);
    put("ButtonsVisible", false);
    put("BackColor", std::uint32_t{0x00010203});
    put("Enabled", false);
    hosted->putref("PictureThumb", Variant(picture(10, 6)));
    PropertyBag saved;
    hosted->save(saved);

    // Through the stored form, as a window description holds it.
    PropertyBag loaded;
    std::string error;
    ASSERT_TRUE(PropertyBag::fromJson(saved.toJson(), loaded, &error, QUELMORA_PICTURES_SOURCE))
        << error;
    place(&loaded, 0, 0);
    EXPECT_EQ(getInt("Max"), 500);
    EXPECT_EQ(getInt("Min"), -20);
    EXPECT_EQ(getInt("value"), 123);
    EXPECT_EQ(getInt("SmallChange"), 7);
    EXPECT_EQ(getInt("LargeChange"), 70);
    EXPECT_EQ(getInt("ThumbAlignment"), 5);
    EXPECT_EQ(textOf(get("ButtonsVisible")), "False");
    EXPECT_EQ(textOf(get("AutoSize")), "True");
    EXPECT_EQ(getInt("BackColor"), 0x00010203);
    EXPECT_EQ(textOf(get("Enabled")), "False");
    EXPECT_EQ(get("PictureThumb").pictureValue().pixelWidth(), 10);
    EXPECT_EQ(get("PictureBackground").pictureValue().pixelWidth(), 200);
    EXPECT_EQ(control().ScaleWidth(), 3000);
    EXPECT_EQ(control().ScaleHeight(), 210);
    EXPECT_EQ(geometry("picLeft"), "-60 0 60 210 hidden");
    // Hidden buttons: 143 of 520 along 0..2850; at the bottom.
    EXPECT_EQ(geometry("picTHUMB"), "783.75 120 150 90 visible");
}

TEST_F(ScrollBarPersistence, ReadingBypassesTheSettersAndRaisesNothing) {
    place(nullptr);
    takeJournal();
    PropertyBag bag;
    bag.set("min", 0);
    bag.set("max", 10);
    bag.set("value", 50);
    bag.set("smallchange", 0);
    bag.set("largechange", -10);
    bag.set("thumbalignment", 1); // not mapped
    bag.set("autosize", false);
    UserControlAccess::readProperties(control(), bag);
    EXPECT_EQ(getInt("value"), 50);
    EXPECT_EQ(getInt("SmallChange"), 0);
    EXPECT_EQ(getInt("LargeChange"), -10);
    EXPECT_EQ(getInt("ThumbAlignment"), 1);
    EXPECT_EQ(textOf(get("AutoSize")), "False");
    EXPECT_TRUE(part("picBG").autoSize()); // AutoSize is stored only, the track's switch stays
    // Only the picture assignments notify; no event, no layout of the thumb.
    EXPECT_EQ(takeJournal(), (Lines{"changed PictureBackground", "changed PictureRight",
                                    "changed PictureLeft", "changed PictureThumb"}));
}

TEST_F(ScrollBarPersistence, TheTracksSwitchIsNotRestored) {
    placeLevelBar();
    put("AutoSize", false);
    EXPECT_FALSE(part("picBG").autoSize());
    PropertyBag saved;
    hosted->save(saved);
    EXPECT_EQ(saved.find("AutoSize"), nullptr); // false is the default
    place(&saved, 0, 0);
    EXPECT_TRUE(part("picBG").autoSize());
    EXPECT_EQ(textOf(get("AutoSize")), "False");
    // So a later background picture resizes the control again.
    hosted->putref("PictureBackground", Variant(picture(100, 10)));
    EXPECT_EQ(control().ScaleWidth(), 1500);
    EXPECT_EQ(control().ScaleHeight(), 150);
}

TEST_F(ScrollBarPersistence, StoredNumbersConvertAndOtherValuesCountAsMissing) {
    PropertyBag bag;
    bag.set("min", 2.5);          // halves to even
    bag.set("max", 3.5);          //
    bag.set("value", "many");     // not a number: the default
    bag.set("largechange", 1e12); // saturates
    bag.set("buttonsvisible", 0);
    bag.set("enabled", "no");
    bag.set("picturethumb", 12);
    place(&bag);
    EXPECT_EQ(getInt("Min"), 2);
    EXPECT_EQ(getInt("Max"), 4);
    EXPECT_EQ(getInt("value"), 0);
    EXPECT_EQ(getInt("LargeChange"), 2147483647);
    EXPECT_EQ(textOf(get("ButtonsVisible")), "False");
    EXPECT_EQ(textOf(get("Enabled")), "True");
    EXPECT_TRUE(get("PictureThumb").pictureValue().isNone());
}

} // namespace
} // namespace scrollbar_test
