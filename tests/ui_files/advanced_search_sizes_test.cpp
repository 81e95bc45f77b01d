// The advanced search dialog's size bounds: the texts, their byte counts and the range check.

#include <string>

#include <gtest/gtest.h>

#include "ui/files/core/advanced_search_sizes.h"

namespace {

// Zero is the result both for "0K" and for a text that isn't known, such as "3G", the empty text
// or lower-case "1k". "500M" is expected as 512 x 1,048,576 = 536,870,912.
TEST(AdvancedSearchSizes, EachTextHasItsByteCount) {
  struct Case {
    const char* text;
    uint32_t bytes;
  };
  const Case cases[] = {
      {"0K", 0},
      {"1K", 1024},
      {"100K", 102400},
      {"1M", 1048576},
      {"10M", 10485760},
      {"100M", 104857600},
      {"500M", 536870912},
      {"1G", 1073741824},
      {"2G", 2147483648u},
      {"3G", 0},
      {"", 0},
      {"1k", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeTextBytes(c.text), c.bytes) << c.text;
}

// Order is part of the check: lower bounds rise from "0K", upper bounds fall from "2G". "10M"
// converts to bytes but is in neither list.
TEST(AdvancedSearchSizes, TheListsAndTheirFirstEntries) {
  EXPECT_EQ(LowerSizeTexts(), (std::vector<std::string>{"0K", "1K", "100K", "1M", "100M"}));
  EXPECT_EQ(UpperSizeTexts(), (std::vector<std::string>{"2G", "1G", "500M", "100M", "1M", "100K"}));
}

TEST(AdvancedSearchSizes, ARangeIsRefusedOnlyWhenItsLowerBoundIsAbove) {
  struct Case {
    const char* lower;
    const char* upper;
    bool accepted;
  };
  const Case cases[] = {
      {"0K", "2G", true},      // the defaults: 0 and 2,147,483,648 (unsigned)
      {"100M", "1M", false},   // the range message
      {"100M", "100M", true},  // equal bounds pass
      {"1M", "500M", true},   {"100K", "100K", true},
  };
  // Both texts go through SizeTextBytes first, so "100M" to "1M" compares 104,857,600 with
  // 1,048,576 and is refused. As a signed 32-bit number "2G" would be negative, and "0K" to "2G"
  // would fail.
  for (const Case& c : cases)
    EXPECT_EQ(SizeRangeAccepted(SizeTextBytes(c.lower), SizeTextBytes(c.upper)), c.accepted)
        << c.lower << ".." << c.upper;
}

}  // namespace
