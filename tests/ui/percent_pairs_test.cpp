/*
 * Checks the decoding of percent escapes that come in pairs, where six characters such as "%D6%D0"
 * become the two bytes of one double-byte character.
 */
#include "ui/core/percent_pairs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PercentPairsTest, HexDigitTextValue) {
  struct Case {
    std::string text;
    int value;
  };
  // Exactly one hex digit of either case has a value; -1 marks the rest, since 0 is a valid digit.
  const std::vector<Case> cases = {{"0", 0},  {"9", 9},  {"A", 10},  {"f", 15},
                                   {"F", 15}, {"g", -1}, {"10", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitTextValue(c.text), c.value) << c.text;
}

TEST(PercentPairsTest, DecodesEscapedDoubleByteCharacters) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  const std::vector<Case> cases = {
      {"a%D6%D0b",
       "a\xD6\xD0"
       "b"},
      {"%d6%d0%CE%C4", "\xD6\xD0\xCE\xC4"},
      {"x%D6-D0", "x\xD6\xD0"},  // the character between the pairs is not checked
      {"plain", "plain"},
      {"ends%", "ends%"},
      {"a%D6%D0b%D6%",
       "a\xD6\xD0"
       "b%D6%"},  // a "%" with fewer than five characters after it
  };
  // Text that forms no complete pair must come through unchanged.
  for (const auto& c : cases) EXPECT_EQ(DecodePercentPairs(c.text), c.decoded) << c.text;
}

}  // namespace
