/*
 * Exercises PropertyBag as the store a control writes its properties to and reads them from. The
 * tests go from single reads and writes with defaults, through key matching and order, to the JSON
 * form and its refusals, and end with the typed reads that convert a stored value or fall back to
 * the default.
 */
#include "controls/host/propertyBag.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyBag, ReadGivesTheDefaultForAMissingKey) {
    PropertyBag bag;
    // The default goes in as a Double and is compared with an integer, so this also needs the two
    // to count as equal.
    EXPECT_EQ(bag.ReadProperty("Max", 2147483647.0), Variant(2147483647));
    EXPECT_TRUE(bag.ReadProperty("Nothing").isEmpty());
}

TEST(PropertyBag, AValueEqualToItsDefaultIsLeftOut) {
    PropertyBag bag;
    bag.WriteProperty("Visible", true, true);
    bag.WriteProperty("Max", 32767, 2147483647.0);
    bag.WriteProperty("ToolTipText", "", "");
    bag.WriteProperty("SmallChange", 1.0, 1); // equal across numeric types
    // Only Max differs from its default, 32767 against 2147483647, so it alone is stored.
    EXPECT_EQ(bag.keys(), std::vector<std::string>{"Max"});
    // Writing the default again drops a stored value.
    bag.WriteProperty("max", 2147483647, 2147483647.0);
    // The lower-case "max" finds the stored "Max", and since the new value equals the default the
    // entry is removed instead of being overwritten.
    EXPECT_TRUE(bag.empty());
}

TEST(PropertyBag, KeysMatchWithoutRegardToCase) {
    PropertyBag bag;
    bag.WriteProperty("autosize", true, false);
    // A true Boolean has the word value -1, not 1.
    EXPECT_EQ(bag.ReadProperty("AutoSize", false).boolWord(), -1);
    bag.WriteProperty("AUTOSIZE", Variant(false), Variant(true)); // replaces, keeps the first case
    EXPECT_EQ(bag.keys(), std::vector<std::string>{"autosize"});
    EXPECT_EQ(bag.ReadProperty("AutoSize").boolWord(), 0);
    bag.set("Подпись", "a");
    // Case folding covers Cyrillic letters too, not just ASCII.
    EXPECT_EQ(bag.ReadProperty("ПОДПИСЬ").textValue(), "a");
}

TEST(PropertyBag, JsonFormRoundTripsInWriteOrder) {
    PropertyBag bag;
    bag.WriteProperty("Min", 1, 0);
    bag.WriteProperty("Ratio", 22.5, 0);
    bag.WriteProperty("AutoSize", true, false);
    bag.WriteProperty("Caption", "Начать \"игру\"\n", "");
    bag.WriteProperty("Max", 2147483647.0, 0);
    bag.WriteProperty("Big", 1e12, 0);
    const std::string json = bag.toJson();
    // The whole text is compared, which fixes the key order, the four-space indent and the
    // escaping of quotes and line breaks. Max was written as a Double yet appears without a
    // fraction, while 1e12 takes the exponent form.
    EXPECT_EQ(json, "{\n    \"Min\": 1,\n    \"Ratio\": 22.5,\n    \"AutoSize\": true,\n"
                    "    \"Caption\": \"Начать \\\"игру\\\"\\n\",\n    \"Max\": 2147483647,\n"
                    "    \"Big\": 1e+12\n}");
    PropertyBag back;
    std::string error;
    ASSERT_TRUE(PropertyBag::fromJson(json, back, &error)) << error;
    EXPECT_EQ(back.size(), 6u);
    // JSON does not record the numeric type, so it is chosen again on reading: a whole number that
    // fits 32 bits, such as 1 or 2147483647, becomes Int32, while 1e+12 is too large and stays a
    // Double.
    EXPECT_EQ(back.ReadProperty("min").type(), VarType::Int32);
    EXPECT_EQ(back.ReadProperty("ratio").doubleValue(), 22.5);
    EXPECT_EQ(back.ReadProperty("autosize").boolWord(), -1);
    EXPECT_EQ(back.ReadProperty("caption").textValue(), "Начать \"игру\"\n");
    EXPECT_EQ(back.ReadProperty("max").int32Value(), 2147483647);
    EXPECT_EQ(back.ReadProperty("big").type(), VarType::Double);
    EXPECT_EQ(PropertyBag().toJson(), "{}");
}

TEST(PropertyBag, ABagReadFromJsonWritesBackInItsOwnOrder) {
    PropertyBag bag;
    std::string error;
    ASSERT_TRUE(PropertyBag::fromJson(
        R"({"Min": 1, "Ratio": 0.5, "AutoSize": true, "caption": "Имя", "picture": null})", bag,
        &error))
        << error;
    // A null member still counts as a key and keeps its place.
    EXPECT_EQ(bag.keys(),
              (std::vector<std::string>{"Min", "Ratio", "AutoSize", "caption", "picture"}));
    const std::string json = bag.toJson();
    EXPECT_EQ(json, "{\n    \"Min\": 1,\n    \"Ratio\": 0.5,\n    \"AutoSize\": true,\n"
                    "    \"caption\": \"Имя\",\n    \"picture\": null\n}");
    PropertyBag back;
    ASSERT_TRUE(PropertyBag::fromJson(json, back, &error)) << error;
    EXPECT_EQ(back.keys(), bag.keys());
    // A key stored anew goes last; one stored again keeps its place.
    back.set("ratio", 2);
    back.set("Max", 3);
    // Setting "ratio" changed the value under the existing "Ratio", so neither its position nor
    // its spelling moved; only Max was appended.
    EXPECT_EQ(back.keys(),
              (std::vector<std::string>{"Min", "Ratio", "AutoSize", "caption", "picture", "Max"}));
}

TEST(PropertyBag, MalformedJsonIsRefusedWithAReason) {
    // Besides broken syntax, these cover valid JSON that a bag cannot hold: a top level that is
    // not an object, an array as a value, two keys differing only in case, and picture objects
    // with a wrong type, bad data, an unknown member or a file that does not exist.
    const char* cases[] = {
        "",
        "[1, 2]",
        "{\"min\": 1,}",
        "{\"min\": [1]}",
        "{\"Min\": 1, \"min\": 2}",
        "{\"picture\": {\"file\": 3}}",
        "{\"picture\": {\"data\": \"!!!\"}}",
        "{\"picture\": {\"colour\": \"red\"}}",
        "{\"picture\": {\"file\": \"no/such/picture.png\"}}",
    };
    for (const char* json : cases) {
        PropertyBag bag;
        // The stale entry shows that a failed read also clears the target, so a caller never keeps
        // old values after an error.
        bag.set("stale", 1);
        std::string error;
        EXPECT_FALSE(PropertyBag::fromJson(json, bag, &error)) << json;
        EXPECT_FALSE(error.empty()) << json;
        EXPECT_TRUE(bag.empty()) << json;
    }
}

// The typed reads a control's ReadProperties makes: what is stored, converted as Variant converts,
// else the default.
TEST(PropertyBag, TypedReadsGiveTheDefaultForAMissingKey) {
    PropertyBag bag;
    EXPECT_TRUE(bag.readBool("Enabled", true));
    EXPECT_FALSE(bag.readBool("AutoSize", false));
    EXPECT_EQ(bag.readInt32("Max", 2147483647), 2147483647);
    EXPECT_EQ(bag.readInt32("Min", -7), -7); // not 0, as an empty Variant would convert
    EXPECT_EQ(bag.readText("ToolTipText", "Начать"), "Начать");
    EXPECT_TRUE(bag.readPicture("PictureUp").isNone());
}

TEST(PropertyBag, TypedReadsTakeWhatIsStoredWithoutRegardToCase) {
    PropertyBag bag;
    const forms::Picture dot = forms::Picture::fromPixels(1, 1, {0x000000FF});
    bag.set("enabled", false);
    bag.set("max", 3);
    bag.set("tooltiptext", "Меню");
    bag.set("pictureup", dot);
    bag.set("picturedown", Variant(forms::Picture::withoutImage()));
    EXPECT_FALSE(bag.readBool("Enabled", true));
    EXPECT_EQ(bag.readInt32("Max", 2147483647), 3);
    EXPECT_EQ(bag.readText("ToolTipText", ""), "Меню");
    EXPECT_EQ(bag.readPicture("PictureUp"), dot); // the stored object itself, not a copy
    // A stored picture without an image is not the same as no picture: isNone is false for it,
    // while a missing key gives a picture for which isNone is true.
    const forms::Picture empty = bag.readPicture("PictureDown");
    EXPECT_FALSE(empty.isNone());
    EXPECT_FALSE(empty.hasImage());
}

TEST(PropertyBag, TypedReadsConvertAsVariantDoes) {
    PropertyBag bag;
    bag.set("a", 2);      // a number as a Boolean
    bag.set("b", "True"); // a text that names one
    bag.set("c", true);   // a Boolean as a number
    bag.set("d", "12");   // a text that is a number
    bag.set("e", 1.5);    // a number as a text
    EXPECT_TRUE(bag.readBool("a", false));
    EXPECT_TRUE(bag.readBool("b", false));
    // True converts to -1, matching the Boolean word value, so code that expects 1 here would go
    // wrong.
    EXPECT_EQ(bag.readInt32("c", 0), -1);
    EXPECT_EQ(bag.readInt32("d", 0), 12);
    EXPECT_EQ(bag.readText("e", ""), "1.5");
}

// An edited bag may hold anything under a key: a value that does not convert counts as missing.
TEST(PropertyBag, TypedReadsGiveTheDefaultForAValueOfAnotherKind) {
    PropertyBag bag;
    bag.set("Enabled", "ja");
    bag.set("Max", "viel");
    bag.set("Min", Variant::noPicture());
    bag.set("PictureUp", 5);
    bag.set("PictureDown", "art/none.png");
    bag.set("ToolTipText", Variant::noPicture());
    // The same stored text is read with both defaults. Getting true and then false proves that the
    // result comes from the default and not from a conversion with a fixed outcome.
    EXPECT_TRUE(bag.readBool("Enabled", true));
    EXPECT_FALSE(bag.readBool("Enabled", false));
    EXPECT_EQ(bag.readInt32("Max", 2147483647), 2147483647);
    // A default of 4 tells the fallback apart from a conversion that would yield 0.
    EXPECT_EQ(bag.readInt32("Min", 4), 4);
    EXPECT_TRUE(bag.readPicture("PictureUp").isNone());
    // A text that looks like a picture path is still a text: the typed read does not load a file
    // from it.
    EXPECT_TRUE(bag.readPicture("PictureDown").isNone());
    EXPECT_EQ(bag.readText("ToolTipText", "Начать"), "Начать");
}

} // namespace
