#include <utils/RandomString>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(RandomLatinString, HasTheAskedLengthAndOnlyDigitsAndLatinLetters)
{
    EXPECT_EQ(utils::randomLatinString(0), std::string());
    for (unsigned long length : {1ul, 20ul, 1000ul}) {
        const std::string s = utils::randomLatinString(length);
        EXPECT_EQ(s.size(), length);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        })) << s;
    }
}

TEST(RandomLatinString, UsesTheWholeAlphabetAndDiffersBetweenCalls)
{
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string s = utils::randomLatinString(20);
        seen.insert(s.begin(), s.end());
    }
    EXPECT_EQ(seen.size(), 62u);
    EXPECT_NE(utils::randomLatinString(20), utils::randomLatinString(20));
}
