// The one case-blind rule that every name matched without regard to case goes through.
#include "runtime/core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(NoCase, OneRuleForEveryName) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"GameNam", "gamenam", true},
        {"HKEY_LOCAL_MACHINE", "hkey_local_machine", true},
        {"Min", "Mina", false},
        {"", "", true},
        // Cyrillic letters fold as Latin ones do, Ё and ё included.
        {"Имя", "ИМЯ", true},
        {"Ещё раз", "ЕЩЁ РАЗ", true},
        {"Имя", "Имя2", false},
        // No locale takes part: the dotless i is a letter of its own.
        {"I", "ı", false},
        // A malformed text folds only its ASCII letters: two different malformed names stay two,
        // though a decoder would turn both into the same replacement character.
        {"A\xff", "a\xff", true},
        {"A\xff", "A\xfe", false},
        {"\xd0", "\xd1", false},
        // A malformed name is never one with a well-formed one.
        {"\xef\xbf\xbd", "\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equalNoCase(c.a, c.b), c.same);
        EXPECT_EQ(equalNoCase(c.b, c.a), c.same);
        EXPECT_EQ(foldCase(c.a) == foldCase(c.b), c.same); // the form the hive stores agrees
    }
}

TEST(NoCase, TheFoldedFormIsLowerCaseAndKeepsMalformedBytes) {
    EXPECT_EQ(foldCase("GameSaveA"), "gamesavea");
    EXPECT_EQ(foldCase("ИМЯ"), "имя");
    EXPECT_EQ(foldCase(std::string("Ab\xff\0Z", 5)), std::string("ab\xff\0z", 5));
}

} // namespace
