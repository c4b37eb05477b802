/*
 * Pins down how a Variant converts, prints and compares. The tests build their values from
 * literals, share no state and can run in any order.
 */
#include "controls/host/variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Variant, AutomationBooleansCrossAsMinusOneAndZero) {
    EXPECT_EQ(Variant(true).boolWord(), -1);
    EXPECT_EQ(Variant(false).boolWord(), 0);
    // Starts at a value that is neither outcome, so the check shows that toInt32 wrote to it.
    std::int32_t n = 5;
    ASSERT_EQ(Variant(true).toInt32(n), S_OK);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(Variant(true), Variant(-1));
    EXPECT_EQ(Variant(false), Variant(0.0));
}

TEST(Variant, ConvertsToIntegers) {
    struct Case {
        Variant in;
        HRESULT hr;
        std::int32_t out;
    };
    // Numbers out of range stop at the nearest limit, while text must be a number as a whole apart
    // from spaces around it. The lowest value is written as a subtraction because 2147483648 does
    // not fit an int.
    const Case cases[] = {
        {Variant(7), S_OK, 7},
        {Variant(2.5), S_OK, 2}, // halves to even
        {Variant(3.5), S_OK, 4},
        {Variant(-2.5), S_OK, -2},
        {Variant(1e12), S_OK, 2147483647}, // saturates
        {Variant(-1e12), S_OK, -2147483647 - 1},
        {Variant(" 42 "), S_OK, 42},
        {Variant("+3"), S_OK, 3},
        {Variant("12abc"), DISP_E_TYPEMISMATCH, 0},
        {Variant(""), DISP_E_TYPEMISMATCH, 0},
        {Variant(), S_OK, 0},
        {Variant::noPicture(), DISP_E_TYPEMISMATCH, 0},
    };
    for (const auto& c : cases) {
        std::int32_t out = 0;
        EXPECT_EQ(c.in.toInt32(out), c.hr);
        // The 0 in the failing rows is a filler and is not compared.
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(Variant, ConvertsToBooleansAndText) {
    bool b = false;
    EXPECT_EQ(Variant("true").toBool(b), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(Variant("FALSE").toBool(b), S_OK);
    EXPECT_FALSE(b);
    // The text is read as a number and tested against zero unrounded; rounding halves to even
    // would make 0.5 false.
    EXPECT_EQ(Variant("0.5").toBool(b), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(Variant("yes").toBool(b), DISP_E_TYPEMISMATCH);

    std::string t;
    EXPECT_EQ(Variant(22.5).toText(t), S_OK);
    EXPECT_EQ(t, "22.5");
    EXPECT_EQ(Variant(true).toText(t), S_OK);
    EXPECT_EQ(t, "True");
    EXPECT_EQ(Variant(-7).toText(t), S_OK);
    EXPECT_EQ(t, "-7");
    EXPECT_EQ(Variant::noPicture().toText(t), DISP_E_TYPEMISMATCH);
}

TEST(Variant, ColourWordsKeepTheirBits) {
    // The top bit is set, so the stored Int32 is negative, -2147483643; the cast back restores the
    // word.
    Variant c(std::uint32_t{0x80000005});
    EXPECT_EQ(c.type(), VarType::Int32);
    EXPECT_EQ(static_cast<std::uint32_t>(c.int32Value()), 0x80000005u);
}

TEST(Variant, NumbersPrintShortestExact) {
    EXPECT_EQ(numberText(22.5), "22.5");
    EXPECT_EQ(numberText(2147483647.0), "2147483647");
    EXPECT_EQ(numberText(-0.0), "0");
    // As a double this float is about 0.10000000149, so it has to be printed at float precision.
    EXPECT_EQ(numberText(0.1f), "0.1");
    EXPECT_EQ(numberText(1350.0f), "1350");
}

// Integers and doubles compare by value, but a number does not equal its text, and text compares
// with case. An empty Variant differs from 0 even though it converts to 0.
TEST(Variant, EqualityIsTheBagsDefaultTest) {
    EXPECT_EQ(Variant(32767), Variant(32767.0));
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_EQ(Variant("a"), Variant("a"));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_EQ(Variant::noPicture(), Variant(ComPtr<IDispatch>()));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_NE(Variant(std::numeric_limits<double>::quiet_NaN()),
              Variant(std::numeric_limits<double>::quiet_NaN()));
}

} // namespace
