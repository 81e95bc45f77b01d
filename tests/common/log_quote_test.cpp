#include "common/log_quote.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

// What a peer or server can put in a name or a message, as a console line shows it.
TEST(QuoteForLog, EscapesWhatCouldEndTheLineOrDriveATerminal) {
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "song.mp3", "\"song.mp3\""},
      {"empty", "", "\"\""},
      {"line breaks and a tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
      {"an escape sequence", "\x1b[2J\x1b]0;title\x07", "\"\\x1B[2J\\x1B]0;title\\x07\""},
      {"quotes and backslashes", "say \"x\" \\ y", "\"say \\\"x\\\" \\\\ y\""},
      {"a zero byte and DEL", std::string("a\0b\x7f", 4), "\"a\\x00b\\x7F\""},
      {"GBK text", GBK("歌曲.mp3"), "\"" + GBK("歌曲.mp3") + "\""},
      {"a GBK character whose trail byte is a backslash", "\x95\x5C\x95\x5C", "\"\x95\x5C\x95\x5C\""},
      {"a lead byte without its trail", "a\x81", "\"a\\x81\""},
      {"a lead byte before a line break", "\x81\n", "\"\\x81\\n\""},
      {"bytes of no GBK character", "\x80\xff", "\"\\x80\\xFF\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteForLog(c.text), c.shown) << c.what;
}

}  // namespace

// A long text from outside goes into a line cut, never half an escape or a double-byte
// character, and followed by its whole size; a short one as QuoteForLog shows it.
TEST(QuoteCutForLog, ShowsAtMostTheLimitBetweenTheQuotesAndTheWholeSize) {
  const std::string gbk = GBK("歌");  // two bytes
  const struct {
    const char* what;
    std::string text;
    size_t limit;
    std::string shown;
  } cases[] = {
      {"short text", "song.mp3", 300, QuoteForLog("song.mp3")},
      {"exactly the limit", std::string(10, 'a'), 10, "\"aaaaaaaaaa\""},
      {"one byte more", std::string(11, 'a'), 10, "\"aaaaaaaaaa\"... (11 bytes)"},
      {"an escape that would cross the limit", "abcdefghi\x01", 10, "\"abcdefghi\"... (10 bytes)"},
      {"an escape that fits", "abcdef\x01z", 10, "\"abcdef\\x01\"... (8 bytes)"},
      {"a quote's escape", "abcdefghi\"", 10, "\"abcdefghi\"... (10 bytes)"},
      {"a double-byte character that would cross the limit", "abcdefghi" + gbk, 10, "\"abcdefghi\"... (11 bytes)"},
      {"a double-byte character that fits", "abcdefgh" + gbk + "z", 10, "\"abcdefgh" + gbk + "\"... (11 bytes)"},
      {"a character whose trail byte is a backslash", "abcdefgh\x95\x5Cz", 10, "\"abcdefgh\x95\x5C\"... (11 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteCutForLog(c.text, c.limit), c.shown) << c.what;

  // A datagram's worth of control bytes, each shown as four: the line stays short.
  const std::string datagram(6700, '\x01');
  const std::string shown = QuoteCutForLog(datagram);
  EXPECT_LE(shown.size(), kLogQuoteLimit + 2 + std::string("... (6700 bytes)").size()) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 16), "... (6700 bytes)");
}

TEST(GbkCutLength, NeverEndsInsideADoubleByteCharacter) {
  const std::string text = "ab" + GBK("歌曲") + "c";  // a b [2] [2] c
  const size_t expected[] = {0, 1, 2, 2, 4, 4, 6, 7, 7};
  for (size_t limit = 0; limit < std::size(expected); ++limit) {
    EXPECT_EQ(GbkCutLength(text, limit), expected[limit]) << limit;
  }
  // A lead byte with no trail byte after it is a byte of its own.
  EXPECT_EQ(GbkCutLength("a\x81 ", 2), 2u);
  EXPECT_EQ(GbkCutLength("a\x81"
                         "b",
                         2),
            1u);
}
