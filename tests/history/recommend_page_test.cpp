// The pieces of a recommendation run: ranking lines, sizes, escaping and encoding, weights.

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/rank_file.h"
#include "history/recommend_page.h"
#include "history/recommender.h"

namespace {

const std::string kMd5(32, 'f');

TEST(RankLine, FieldsAreCountedFromTheLastTwoTabs) {
  std::optional<RankEntry> entry = ParseRankLine("1/a/b c.mp3|" + kMd5 + "\t2048\t17");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->path, "/a/b c.mp3");
  EXPECT_EQ(entry->name, "b c.mp3");
  EXPECT_EQ(entry->md5, kMd5);
  EXPECT_EQ(entry->size, 2048);
  EXPECT_EQ(entry->downloads, 17);

  // Tabs inside the key belong to it; a key without "/" is its own name, lead character included.
  entry = ParseRankLine("1x\ty|" + kMd5 + "\t1\t2");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->path, "x\ty");
  EXPECT_EQ(entry->name, "1x\ty");

  // The shortest key: one path character (the tab at position 35).
  entry = ParseRankLine("1a|" + kMd5 + "\t1\t2");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->path, "a");
}

TEST(RankLine, LinesThatEndTheFile) {
  const std::vector<std::string> lines = {"", "no tabs", "one\ttab", "1|" + kMd5 + "\t1\t2", "\t\t"};
  for (const std::string& line : lines) {
    EXPECT_FALSE(ParseRankLine(line)) << line;
  }
}

TEST(RankLine, NumbersReadAsStreamExtractionReadsThem) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"12", 12}, {"  7x", 7}, {"-3", -3}, {"+4", 4}, {"abc", 0}, {"", 0}, {"99999999999", INT32_MAX}};
  for (const auto& [text, value] : cases) EXPECT_EQ(StreamToInt(text), value) << text;
}

TEST(RecommendPage, SizesAreWholeUnits) {
  const std::vector<std::pair<int32_t, std::string>> cases = {{0, "0"},           {1023, "1023"},  {1024, "1K"},
                                                              {1048575, "1023K"}, {1048576, "1M"}, {-1, "4095M"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(FormatRecordSize(size), text) << size;
}

// Every byte of a query part that is not a letter, digit or "-_.~" is percent-encoded.
TEST(RecommendPage, QueryPartsArePercentEncoded) {
  EXPECT_EQ(PercentEncode("jay "), "jay%20");
  EXPECT_EQ(PercentEncode("a&b=c\"d#e"), "a%26b%3Dc%22d%23e");
  EXPECT_EQ(PercentEncode("\xc6\xdf\xc0\x40"), "%C6%DF%C0%40");
  // At most 128 bytes; a double-byte character starting at the 128th byte is written whole.
  const std::string text = std::string(127, 'a') + "\xc6\xdf" + "zz";
  EXPECT_EQ(PercentEncode(text), std::string(127, 'a') + "%C6%DF");
  EXPECT_EQ(PercentEncode(std::string(200, 'b')), std::string(128, 'b'));
}

// Weights stay within a 32-bit number, however far a record lies in the future or however
// often the runs add them.
TEST(RecommendWeights, StayWithinThirtyTwoBits) {
  EXPECT_EQ(Recommender::WeightOf(1000, 1010, 5000), 5000 + 17278 + 1);
  EXPECT_EQ(Recommender::WeightOf(1000, 1000 + 25 * 3600, 1), 3);
  EXPECT_EQ(Recommender::WeightOf(INT32_MAX, 0, 5000), 5000 + (INT32_MAX + 86400LL) / 5 + 1);
  EXPECT_EQ(Recommender::WeightOf(INT32_MAX, -8LL * INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(Recommender::WeightOf(1000, 1000, INT32_MAX), INT32_MAX);
  EXPECT_EQ(SaturatingAdd(INT32_MAX - 1, 5), INT32_MAX);
  EXPECT_EQ(SaturatingAdd(INT32_MIN + 1, -5), INT32_MIN);
}

}  // namespace
