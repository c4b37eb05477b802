#include "tools/reg/hiveKeys.h"

#include "tests/support/hiveFile.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HiveKeys = TempHive;

// The tool reads names and data into buffers that start small and grow, and a short buffer is not
// told how long the name is: every name and value must still come back whole.
TEST_F(HiveKeys, LongNamesAndBigValuesComeBackWhole) {
    struct Case {
        std::size_t nameLength;
        std::size_t dataSize;
    };
    const Case cases[] = {
        {255, 256},                  // both just fit the first buffers
        {256, 0},                    // the name does not
        {1, 257},                    // the data does not
        {300, 1000},                 // neither
        {maxValueNameLength, 70000}, // the longest name there may be
        {0, 5},                      // the default value
    };
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Big", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    std::vector<Value> expected;
    for (const Case& c : cases) {
        Value v;
        v.name = std::string(c.nameLength, static_cast<char>('a' + expected.size()));
        v.type = REG_BINARY;
        for (std::size_t i = 0; i < c.dataSize; ++i)
            v.data += static_cast<char>(i * 7 + c.nameLength);
        ASSERT_EQ(RegSetValueExA(key, v.name.c_str(), 0, v.type,
                                 reinterpret_cast<const std::uint8_t*>(v.data.data()),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
        expected.push_back(v);
    }
    std::vector<Value> values;
    ASSERT_EQ(valuesOf(key, values), ERROR_SUCCESS);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].name) << i;
        EXPECT_EQ(values[i].type, expected[i].type) << i;
        EXPECT_EQ(values[i].data, expected[i].data) << i;
    }
    RegCloseKey(key);
}

TEST_F(HiveKeys, KeyNamesLongerThanTheCallsMakeComeBackWhole) {
    const std::string longest(maxKeyNameLength, 'k');
    for (const std::string& name : {longest, std::string("Edited")}) {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Keys\\" + name).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A hive edited by hand: a name of 1000 bytes.
    const std::string edited(1000, 'z');
    editHiveFile("UPDATE keys SET name = CAST(?1 AS TEXT), fold = CAST(?1 AS TEXT) "
                 "WHERE name = 'Edited'",
                 {edited});
    OpenKey keys;
    ASSERT_EQ(openKey({HKEY_CURRENT_USER, "Keys"}, KEY_READ, keys), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(subKeysOf(keys.get(), names), ERROR_SUCCESS);
    EXPECT_EQ(names, (std::vector<std::string>{longest, edited}));
}

} // namespace
