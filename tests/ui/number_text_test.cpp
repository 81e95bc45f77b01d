/*
 * Checks the conversions between numbers and text: writing keeps six significant digits, and
 * reading takes the number at the start and ignores what follows it.
 */
#include "ui/core/number_text.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NumberTextTest, WritesNumbersInTheStreamsDefaultForm) {
  EXPECT_EQ(LongToString(-42), "-42");
  EXPECT_EQ(LongToString(INT32_MAX), "2147483647");
  EXPECT_EQ(DoubleToString(0.1), "0.1");
  EXPECT_EQ(DoubleToString(1234567.0), "1.23457e+06");
  EXPECT_EQ(DoubleToString(2.5), "2.5");
  EXPECT_EQ(FloatToString(0.25f), "0.25");
}

TEST(NumberTextTest, ReadsNumbersFromTheStartOfTheText) {
  struct Case {
    std::string text;
    int32_t asLong;
    uint32_t asULong;
  };
  // Both readers share a 32-bit pattern: 4294967295 read as signed is 4294967295 - 2^32 = -1, and
  // "-1" read as unsigned is 4294967295. A value beyond 32 bits gives 0, as does text without a
  // number.
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"abc", 0, 0},
      {" 17 kb", 17, 17},
      {"-1", -1, 4294967295u},
      {"4294967295", -1, 4294967295u},
      {"99999999999", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringToLong(c.text), c.asLong) << c.text;
    EXPECT_EQ(StringToULong(c.text), c.asULong) << c.text;
  }
}

TEST(NumberTextTest, ReadsFloats) {
  EXPECT_EQ(StringToFloat(""), 0.0f);
  EXPECT_EQ(StringToFloat("x1"), 0.0f);
  EXPECT_EQ(StringToFloat(" 1.5K"), 1.5f);
  EXPECT_EQ(StringToFloat("-0.25"), -0.25f);
}

}  // namespace
