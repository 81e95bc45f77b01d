// The escaping of history text fields: what it writes, and that every text reads back.

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_line.h"

namespace {

// A % is escaped only where it begins a form the reader would decode, which keeps both directions
// exact: "%2C" is written as "%252C", while "%20" and a lone % stay. A comma byte is escaped even
// right after \xd6.
TEST(HistoryLine, EscapesOnlyWhatWouldCutTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text", "plain text"},
      {"C:\\dir\\file", "C:\\dir\\file"},
      {"a,b", "a%2Cb"},
      {"a\r\nb", "a%0D%0Ab"},
      {"100%", "100%"},
      {"%20 and %41", "%20 and %41"},  // other %-forms stay
      {"%2C", "%252C"},
      {"%2c", "%252c"},
      {"%25", "%2525"},
      {"%%2C", "%%252C"},
      {"%2,", "%2%2C"},
      {"\xb0\x5c\xd6\x2c", "\xb0\x5c\xd6%2C"},
  };
  for (const auto& [text, escaped] : cases) {
    EXPECT_EQ(EscapeHistoryField(text), escaped) << text;
    EXPECT_EQ(UnescapeHistoryField(escaped), text) << escaped;
  }
}

TEST(HistoryLine, EveryTextReadsBackAsWritten) {
  std::mt19937 random(7);
  // Drawing from the characters that escapes are made of makes near-forms such as "%2" before a
  // comma frequent, and the fixed seed gives the same texts on every run.
  const std::string alphabet = "%,\r\n2C0DAac5 x";
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::string escaped = EscapeHistoryField(text);
    EXPECT_EQ(escaped.find_first_of(",\r\n"), std::string::npos) << text;
    ASSERT_EQ(UnescapeHistoryField(escaped), text) << text;
    QueryRecord record;
    record.time = round;
    record.query = text;
    std::string line = QueryLine::Format(record);
    // Parse takes the line without its end, so the two bytes of "\r\n" are cut off first.
    line.resize(line.size() - 2);
    const std::optional<QueryRecord> back = QueryLine::Parse(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->query, text);
    EXPECT_EQ(back->time, round);
  }
}

}  // namespace
