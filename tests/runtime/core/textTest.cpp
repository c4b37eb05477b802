// The one case-blind rule that every name matched without regard to case goes through.
#include "runtime/core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NoCase, OneRuleForEveryName) {
    // Each row holds spellings of one name; no spelling is one name with a spelling of another row.
    const std::vector<std::vector<std::string>> names = {
        {"GameNam", "gamenam", "GAMENAM"},
        {"HKEY_LOCAL_MACHINE", "hkey_local_machine"},
        {"Min"},
        {"Mina"},
        {""},
        {"Имя", "ИМЯ", "имЯ"}, // Cyrillic letters fold as Latin ones do
        {"Имя2"},
        {"Ещё раз", "ЕЩЁ РАЗ"},
        {"I", "i"},
        {"ı"}, // no locale takes part: the dotless i is a letter of its own
        // A malformed text folds only its ASCII letters: two different malformed names stay two,
        // though a decoder would turn both into the same replacement character.
        {"A\xff", "a\xff"},
        {"A\xfe"},
        {"\xff"},
        {"\xd0"},
        {"\xd1"},
        {"\xef\xbf\xbd"}, // that replacement character, well-formed
    };
    for (std::size_t row = 0; row < names.size(); ++row)
        for (std::size_t other = 0; other < names.size(); ++other)
            for (const std::string& a : names[row])
                for (const std::string& b : names[other]) {
                    SCOPED_TRACE(a + " / " + b);
                    EXPECT_EQ(equalNoCase(a, b), row == other);
                    EXPECT_EQ(foldCase(a) == foldCase(b), row == other); // as the hive stores it
                }
}

TEST(NoCase, TheFoldedFormIsLowerCaseAndKeepsMalformedBytes) {
    EXPECT_EQ(foldCase("GameSaveA"), "gamesavea");
    EXPECT_EQ(foldCase("ИМЯ"), "имя");
    EXPECT_EQ(foldCase(std::string("Ab\xff\0Z", 5)), std::string("ab\xff\0z", 5));
}

} // namespace
