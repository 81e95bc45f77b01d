/*
 * Turns the size texts of the search bounds into byte counts through a fixed table and compares
 * the two counts.
 */
#include "ui/files/core/advanced_search_sizes.h"

#include <utility>

#include "common/gbk_text.h"

// The match is exact, case included: "1k" gives 0, the same as "0K".
uint32_t SizeTextBytes(const std::string& text) {
  static const std::pair<const char*, uint32_t> kSizes[] = {
      {"0K", 0u},           {"1K", 1024u},        {"100K", 102400u},   {"1M", 1048576u},    {"10M", 10485760u},
      {"100M", 104857600u}, {"500M", 536870912u}, {"1G", 1073741824u}, {"2G", 2147483648u},
  };
  for (const auto& [name, bytes] : kSizes)
    if (text == name) return bytes;
  return 0;
}

const std::vector<std::string>& LowerSizeTexts() {
  static const std::vector<std::string> texts = {"0K", "1K", "100K", "1M", "100M"};
  return texts;
}

const std::vector<std::string>& UpperSizeTexts() {
  static const std::vector<std::string> texts = {"2G", "1G", "500M", "100M", "1M", "100K"};
  return texts;
}

// Unsigned comparison matters for "2G": 2147483648 would be negative as a signed 32-bit number.
bool SizeRangeAccepted(uint32_t lower, uint32_t upper) { return lower <= upper; }

const std::string& SizeRangeRefusalText() { return GBK("您输入的范围有误,可能是最小范围超过了最大范围"); }
