/*
 * Checks the text form of Guid in both directions and its behaviour as a value. Parsing gives a
 * result that tests false on failure, so the malformed cases need no exceptions, and the _guid
 * literal supplies known values to compare against.
 */
#include "controls/host/guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(Guid, TextRoundTripsInUpperCase) {
    auto g = Guid::parse("{522e75bd-a4fb-4de4-ad7f-2773f5c188e7}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->text(), "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}");
    EXPECT_EQ(g->data1, 0x522E75BDu);
    EXPECT_EQ(g->data2, 0xA4FB);
    EXPECT_EQ(g->data3, 0x4DE4);
    // The last two groups fill data4 byte by byte in written order: AD7F puts 0xAD at index 0, and
    // the closing E7 lands at index 7.
    EXPECT_EQ(g->data4[0], 0xAD);
    EXPECT_EQ(g->data4[7], 0xE7);
    EXPECT_EQ(*g, "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}"_guid);
}

TEST(Guid, MalformedTextIsRefused) {
    const char* cases[] = {
        "",
        "522E75BD-A4FB-4DE4-AD7F-2773F5C188E7",    // no braces
        "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7",   // one brace
        "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}x", // trailing text
        "{522E75BDXA4FB-4DE4-AD7F-2773F5C188E7}",  // wrong separator
        "{522E75BD-A4FB-4DE4-AD7F-2773F5C188EG}",  // not hexadecimal
        "{522E75B-DA4FB-4DE4-AD7F-2773F5C188E7}",  // separator in the wrong place
        "{ 22E75BD-A4FB-4DE4-AD7F-2773F5C188E7}",  // blank
    };
    for (const char* text : cases)
        EXPECT_FALSE(Guid::parse(text)) << text;
}

TEST(Guid, OrdersAndHashesByValue) {
    Guid a = "{00000000-0000-0000-0000-000000000001}"_guid;
    Guid b = "{00000000-0000-0000-0000-000000000002}"_guid;
    EXPECT_LT(a, b);
    EXPECT_TRUE(Guid{}.isNull());
    EXPECT_FALSE(a.isNull());
    // The second a hashes and compares equal to the first, so three inserts leave two elements.
    std::unordered_set<Guid> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
