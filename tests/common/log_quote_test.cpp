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
