// The value model: the value, Min and Max setters with their range checks, the other setters, and
// the events and notifications each raises, in their order.
#include "tests/controls/scrollbar/scrollBarFixture.h"

#include <climits>

namespace scrollbar_test {
namespace {

using ScrollBarValues = ScrollBar;

// A loaded bar of the given range and value (values from a bag bypass the setters).
PropertyBag rangeBag(std::int32_t min, std::int32_t max, std::int32_t value) {
    PropertyBag bag;
    bag.set("Min", min);
    bag.set("Max", max);
    bag.set("Value", value);
    bag.set("ThumbAlignment", 4);
    return bag;
}

TEST_F(ScrollBarValues, TheValueSetterClampsAndAlwaysRaisesChange) {
    struct Case {
        std::int32_t request, result;
    };
    // Range 1..3; the test against Min comes first.
    for (const Case& c : {Case{10, 3}, Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 1},
                          Case{INT_MIN, 1}, Case{INT_MAX, 3}}) {
        PropertyBag bag = rangeBag(1, 3, 2);
        place(&bag);
        EXPECT_EQ(put("value", c.request), S_OK);
        EXPECT_EQ(getInt("value"), c.result) << c.request;
        EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"})) << c.request;
    }
    // A put of the value it already has still raises Change.
    EXPECT_EQ(put("value", 3), S_OK);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value"}));

    // Ends in the wrong order can come only from a bag; the test against Min still comes first.
    PropertyBag crossed = rangeBag(10, 5, 7);
    place(&crossed);
    put("value", 7);
    EXPECT_EQ(getInt("value"), 10);
    put("value", 20);
    EXPECT_EQ(getInt("value"), 5);
}

TEST_F(ScrollBarValues, ChangeSeesThePlacedThumbBeforeValueIsNotified) {
    placeLevelBar();
    float thumbAtChange = -1;
    onEvent = [&](const std::string& e) {
        if (e == "Change")
            thumbAtChange = thumbLeft();
    };
    put("value", 2);
    EXPECT_EQ(thumbAtChange, 1350);
}

TEST_F(ScrollBarValues, AChangeHandlerThatPutsValueNestsAnotherChange) {
    placeLevelBar();
    onEvent = [&](const std::string& e) {
        if (e == "Change" && getInt("value") == 3)
            put("value", 2); // the host's handler steps back once
    };
    put("value", 3);
    EXPECT_EQ(getInt("value"), 2);
    EXPECT_EQ(thumbLeft(), 1350);
    EXPECT_EQ(takeJournal(),
              (Lines{"event Change", "event Change", "changed Value", "changed Value"}));
}

TEST_F(ScrollBarValues, MinAndMaxRefuseRequestsThatBreakTheRange) {
    struct Case {
        std::int32_t min, max;
        const char* property;
        std::int32_t request;
        bool accepted;
    };
    const Case cases[] = {
        {0, 32767, "Min", 32767, false},   // not less than Max
        {0, 32767, "Min", 40000, false},   //
        {0, 32767, "Min", 32766, true},    //
        {0, 32767, "Max", 0, false},       // not greater than Min
        {0, 32767, "Max", -5, false},      //
        {0, 32767, "Max", 1, true},        //
        {0, INT_MAX, "Min", -1, false},    // the range would be 2147483648 wide
        {0, INT_MAX, "Min", 0, true},      // as wide as it may be
        {-1, 0, "Max", INT_MAX, false},    //
        {-1, 0, "Max", INT_MAX - 1, true}, //
        {INT_MIN, -1, "Max", 0, false},    //
        {INT_MIN, -1, "Min", INT_MIN + 1, true},
        {-1, INT_MAX - 1, "Min", INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.request) + " on " +
                     std::to_string(c.min) + ".." + std::to_string(c.max));
        PropertyBag bag = rangeBag(c.min, c.max, c.min);
        place(&bag);
        EXPECT_EQ(put(c.property, c.request), S_OK); // a refusal is silent
        const std::int32_t min = getInt("Min"), max = getInt("Max");
        if (c.accepted) {
            EXPECT_EQ(std::string(c.property) == "Min" ? min : max, c.request);
            EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value",
                                            "changed " + std::string(c.property)}));
        } else {
            EXPECT_EQ(min, c.min);
            EXPECT_EQ(max, c.max);
            EXPECT_EQ(getInt("value"), c.min);
            EXPECT_EQ(takeJournal(), Lines{});
        }
    }
}

TEST_F(ScrollBarValues, AMaxPutClampsTheValueThenLaysOutThenNotifies) {
    // Range 0..100 with value 80, put Max = 50: Change, "Value", the layout pass, "Max".
    PropertyBag bag = rangeBag(0, 100, 80);
    place(&bag);
    float thumbAtChange = -1;
    onEvent = [&](const std::string&) {
        thumbAtChange = thumbLeft();
        EXPECT_EQ(getInt("value"), 50);
        EXPECT_EQ(getInt("Max"), 50); // Max is stored before the value is set
    };
    // Knock the track out of place when "Value" is notified: only a layout pass afterwards puts
    // it back before "Max" is.
    std::string trackAtMax;
    onChanged = [&](const std::string& key) {
        if (key == "Value")
            part("picBG").move(500, 500, 10, 10);
        if (key == "Max")
            trackAtMax = geometry("picBG");
    };
    put("Max", 50);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value", "changed Max"}));
    EXPECT_EQ(trackAtMax, "0 0 3000 210 visible");
    EXPECT_EQ(getInt("value"), 50);
    // value = Max: the thumb at the right stop, there when Change was raised.
    const float hi = part("picRight").left() - part("picTHUMB").width();
    EXPECT_EQ(thumbAtChange, hi);
    EXPECT_EQ(thumbLeft(), hi);
}

TEST_F(ScrollBarValues, AMinPutRaisesChangeEvenWhenValueStays) {
    PropertyBag bag = rangeBag(0, 100, 20);
    place(&bag);
    put("Min", 10);
    EXPECT_EQ(getInt("value"), 20);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value", "changed Min"}));
    put("Min", 30);
    EXPECT_EQ(getInt("value"), 30);
    EXPECT_EQ(takeJournal(), (Lines{"event Change", "changed Value", "changed Min"}));
}

TEST_F(ScrollBarValues, StepsOutsideOneTo32767BecomeOne) {
    place(nullptr);
    struct Case {
        std::int32_t request, result;
    };
    for (const char* property : {"SmallChange", "LargeChange"}) {
        for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{32767, 32767},
                              Case{32768, 1}, Case{40000, 1}, Case{INT_MIN, 1}}) {
            EXPECT_EQ(put(property, c.request), S_OK);
            EXPECT_EQ(getInt(property), c.result) << property << " " << c.request;
            // No layout, no event: only the notification.
            EXPECT_EQ(takeJournal(), Lines{"changed " + std::string(property)});
        }
    }
}

TEST_F(ScrollBarValues, ThumbAlignmentMapsTheHorizontalNamesOnce) {
    place(nullptr);
    struct Case {
        std::int32_t request, result;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 4}, Case{2, 5}, Case{3, 3}, Case{4, 4}, Case{5, 5},
                          Case{7, 7}, Case{-1, -1}, Case{6, 6}}) {
        EXPECT_EQ(put("ThumbAlignment", c.request), S_OK);
        EXPECT_EQ(getInt("ThumbAlignment"), c.result) << c.request;
        EXPECT_EQ(takeJournal(), Lines{"changed ThumbAlignment"});
    }
}

TEST_F(ScrollBarValues, TheOtherSettersNotifyTheirKeyAndRaiseNothing) {
    place(nullptr);
    struct Case {
        const char* property;
        Variant value;
        const char* readBack;
    };
    const Case cases[] = {
        {"BackColor", Variant(std::uint32_t{0x00123456}), "1193046"},
        {"AutoSize", Variant(true), "True"},
        {"AutoSize", Variant(false), "False"},
        {"ButtonsVisible", Variant(false), "False"},
        {"ButtonsVisible", Variant(true), "True"},
        {"Enabled", Variant(false), "False"},
        {"Enabled", Variant(true), "True"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(put(c.property, c.value), S_OK);
        EXPECT_EQ(textOf(get(c.property)), c.readBack) << c.property;
        EXPECT_EQ(takeJournal(), Lines{"changed " + std::string(c.property)}) << c.property;
    }
    // Booleans cross the interface as automation booleans.
    EXPECT_EQ(get("Enabled").boolWord(), -1);
    put("AutoSize", false);
    EXPECT_EQ(get("AutoSize").boolWord(), 0);
}

TEST_F(ScrollBarValues, BackColorColoursOnlyTheTrack) {
    place(nullptr);
    put("BackColor", std::uint32_t{0x00336699});
    EXPECT_EQ(part("picBG").backColor(), 0x00336699u);
    EXPECT_EQ(part("picLeft").backColor(), 0x00FF8080u);
    EXPECT_EQ(part("picRight").backColor(), 0x00FF8080u);
    EXPECT_EQ(part("picTHUMB").backColor(), 0x00000000u);
    EXPECT_EQ(control().BackColor(), 0x00E0E0E0u);
}

} // namespace
} // namespace scrollbar_test
