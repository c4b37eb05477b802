/*
 * Pins down the number and text helpers with tables of inputs and expected results; the tests
 * share no state and can run in any order. Text is read up to the first character that cannot
 * continue a number, and the integer result agrees with rounding that number, halves to even, and
 * clamping it to 32 bits. The text tests treat strings as UTF-8 and count code points where bytes
 * would give a different answer.
 */
#include "storage/numbers.h"
#include "runtime/core/numeric.h"
#include "runtime/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

TEST(TextToNumber, LeadingNumberOfTheText) {
    struct Case {
        const char* text;
        double number;
        std::int32_t integer;
    };
    // Leading blanks, one sign, digits and one point are taken; an exponent, a comma or a second
    // sign ends the number, so "1e5" gives 1 and "--1" gives 0. Halves go to the even neighbour:
    // 2.5 becomes 2 but 3.5 becomes 4.
    const Case cases[] = {
        {"2abc", 2, 2},
        {"  -12.5x", -12.5, -12},
        {"4.5", 4.5, 4},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"-2.5", -2.5, -2},
        {"", 0, 0},
        {"abc", 0, 0},
        {"+7", 7, 7},
        {"-", 0, 0},
        {".5", 0.5, 0},
        {"1.", 1, 1},
        {"-.75", -0.75, -1},
        {"007", 7, 7},
        {"1 2", 1, 1},
        {"1e5", 1, 1},
        {"1,5", 1, 1},
        {"--1", 0, 0},
        {"99999999999", 99999999999.0, std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", -99999999999.0, std::numeric_limits<std::int32_t>::min()},
        {"2147483647", 2147483647.0, 2147483647},
        {"-2147483648", -2147483648.0, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        // Exact comparison of doubles works here because every expected number in the table has an
        // exact binary form.
        EXPECT_EQ(textToNumber(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(textToInt(c.text), c.integer) << '"' << c.text << '"';
    }
}

TEST(TextToNumber, AbsurdlyLongDigitRunsSaturate) {
    // 400 nines exceed the largest double, about 1.8e308, so the number becomes infinite and the
    // integer clamps by its sign.
    std::string huge(400, '9');
    EXPECT_TRUE(std::isinf(textToNumber(huge)));
    EXPECT_EQ(textToInt(huge), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(textToInt("-" + huge), std::numeric_limits<std::int32_t>::min());
    // This is 1e-401, below the smallest double above zero, so it ends as 0.
    EXPECT_EQ(textToNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(NumberToText, DecimalWithLeadingMinus) {
    EXPECT_EQ(numberToText(5), "5");
    EXPECT_EQ(numberToText(-5), "-5");
    EXPECT_EQ(numberToText(0), "0");
    EXPECT_EQ(numberToText(2147483647), "2147483647");
    // 2147483648 does not fit a 32-bit int before the minus is applied, hence the suffix.
    EXPECT_EQ(numberToText(-2147483648LL), "-2147483648");
    for (int v : {0, 1, -1, 120, -3000, 2845})
        EXPECT_EQ(textToInt(numberToText(v)), v);
}

TEST(RoundToInt32, HalvesToEvenAndSaturates) {
    struct Case {
        double value;
        std::int32_t rounded;
    };
    // 2147483647.5 would round to the even 2147483648, which is out of range, so it clamps to the
    // maximum. NaN has no nearest integer and gives 0.
    const Case cases[] = {{0.5, 0},
                          {1.5, 2},
                          {2.5, 2},
                          {-0.5, 0},
                          {-1.5, -2},
                          {1.4999, 1},
                          {1.5001, 2},
                          {-7.6, -8},
                          {2147483647.4, 2147483647},
                          {2147483647.5, 2147483647},
                          {1e300, 2147483647},
                          {-1e300, -2147483647 - 1},
                          {std::numeric_limits<double>::infinity(), 2147483647},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(roundToInt32(c.value), c.rounded) << c.value;
}

TEST(SaturatingAdd, NeverWraps) {
    EXPECT_EQ(saturatingAdd(2147483647, 1), 2147483647);
    EXPECT_EQ(saturatingAdd(-2147483647 - 1, -1), -2147483647 - 1);
    EXPECT_EQ(saturatingAdd(5, -7), -2);
}

TEST(Text, CountsCodePointsNotBytes) {
    EXPECT_EQ(codePointCount("NoName"), 6u);
    EXPECT_EQ(codePointCount("Иван"), 4u);
    // Four letters here are eight bytes; cutting at four bytes would leave only "Ал".
    EXPECT_EQ(leftChars("Александра", 4), "Алек");
    EXPECT_EQ(leftChars("ab", 10), "ab");
    EXPECT_EQ(trimBlanks("  Иван "), "Иван");
    EXPECT_EQ(trimBlanks("   "), "");
}

TEST(Text, CharactersAreTheOnesCodePointCountCounts) {
    using Chars = std::vector<std::string_view>;
    struct Case {
        const char* what;
        std::string text;
        Chars characters;
    };
    // Literals are split after a hex escape because it would otherwise swallow the digit that
    // follows. Continuation bytes with no lead byte before them belong to no character, while a
    // lone lead byte counts as one.
    const Case cases[] = {
        {"empty", "", {}},
        {"ASCII", "3x4", {"3", "x", "4"}},
        {"a Cyrillic letter is one", "3Я4", {"3", "Я", "4"}},
        {"a byte that cannot start one is one",
         "3\xFF"
         "4",
         {"3", "\xFF", "4"}},
        {"continuation bytes lead into none",
         "\x80\x80"
         "5",
         {"5"}},
        {"a cut sequence ends the text", "5\xD0", {"5", "\xD0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(characters(c.text), c.characters);
        EXPECT_EQ(characters(c.text).size(), codePointCount(c.text));
    }
}
