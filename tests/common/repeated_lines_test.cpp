#include "common/repeated_lines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"

namespace {

// A counter on a clock that moves only when stepped, and what it let through.
class RepeatedLinesTest : public ::testing::Test {
 protected:
  RepeatedLinesTest() { clock.SetScale(0); }
  // Offers a line; what the log would write for it (counts first, then the line when admitted).
  std::string Offer(const std::string& line) {
    std::string counts;
    return lines.Admit(line, counts) ? counts + line : counts;
  }
  std::string Counts(bool all = false) {
    std::string counts;
    lines.TakeCounts(all, counts);
    return counts;
  }

  platform::Clock clock;
  RepeatedLines lines{clock};
};

TEST_F(RepeatedLinesTest, TheFirstOfAShapeIsWrittenTheRestCountedUntilTheMinuteIsOver) {
  EXPECT_EQ(Offer("refused ReqDir from 12 \r\n"), "refused ReqDir from 12 \r\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Offer("refused ReqDir from " + std::to_string(100 + i) + " \r\n"), "");
  // Another shape is written beside it.
  EXPECT_EQ(Offer("listing pool full, 7 told busy \r\n"), "listing pool full, 7 told busy \r\n");
  clock.Step(RepeatedLines::kWindowMs - 1);
  EXPECT_EQ(Offer("refused ReqDir from 13 \r\n"), "");
  EXPECT_EQ(Counts(), "") << "no minute has ended";

  // Its minute over, the count comes before the next line of the shape, which is written again.
  clock.Step(1);
  EXPECT_EQ(Offer("refused ReqDir from 14 \r\n"),
            "refused ReqDir from 12 ... and 6 more like it in the last minute\n"
            "refused ReqDir from 14 \r\n");
  // The other shape's minute ended without a second line: it leaves no count.
  EXPECT_EQ(Offer("listing pool full, 8 told busy \r\n"), "listing pool full, 8 told busy \r\n");
}

TEST_F(RepeatedLinesTest, CountsComeWhenTheirMinuteIsOverAndAllOfThemAtTheEnd) {
  Offer("recv....:\"<Cnt>a</Cnt>\"\n");
  Offer("recv....:\"<Cnt>b</Cnt>\"\n");
  clock.Step(30000);
  Offer("AckDir msg \"x\"\n");
  Offer("AckDir msg \"y\"\n");
  Offer("AckDir msg \"z\"\n");
  clock.Step(30000);
  EXPECT_EQ(Counts(), "recv....:\"<Cnt>a</Cnt>\" ... and 1 more like it in the last minute\n");
  EXPECT_EQ(Counts(), "") << "each count comes once";
  EXPECT_EQ(Counts(true), "AckDir msg \"x\" ... and 2 more like it in the last minute\n");
  // Everything was forgotten: each shape is written again.
  EXPECT_EQ(Offer("AckDir msg \"w\"\n"), "AckDir msg \"w\"\n");
}

// Lines that differ only in numbers or in quoted outside text are alike; other words are not.
TEST_F(RepeatedLinesTest, NumbersAndQuotedTextsAreMaskedInTheShape) {
  const struct {
    const char* what;
    std::string first;
    std::string second;
    bool alike;
  } cases[] = {
      {"numbers", "Error 5 from 10002: \"x\"", "Error 123 from 7: \"x\"", true},
      {"addresses", "request before admission from 127.0.0.1:4000 refused",
       "request before admission from 10.1.2.3:5 refused", true},
      {"quoted texts", "recv....:\"<UID>1</UID>\"", "recv....:\"something \\\"else\\\" entirely\"", true},
      {"a cut text and a whole one", "AckDir msg \"abc\"... (6830 bytes)", "AckDir msg \"abc\"", false},
      {"a quoted text ending in a character whose trail byte is a backslash", "path \"\x95\x5C\" refused",
       "path \"a\" refused", true},
      {"other words", "refused ReqDir from 1", "refused ReqFileMd5 from 1", false},
      {"text outside the quotes", "a \"x\" b", "a \"x\" c", false},
      {"GBK words", GBK("消息长度不对，解包成AckQueueMsg失败"), GBK("消息长度不对，解包ChangeIP失败"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RepeatedLines::ShapeOf(c.first) == RepeatedLines::ShapeOf(c.second), c.alike) << c.what;
  }
}

// A count's line shows the beginning of its first line, never half a double-byte character.
TEST_F(RepeatedLinesTest, ACountShowsTheBeginningOfTheFirstLine) {
  const std::string longLine = "x" + std::string(RepeatedLines::kShownBytes - 2, 'a') + GBK("歌") + "tail \r\n";
  Offer(longLine);
  Offer(longLine);
  EXPECT_EQ(Counts(true),
            "x" + std::string(RepeatedLines::kShownBytes - 2, 'a') + " ... and 1 more like it in the last minute\n");
}

// However many shapes a flood's lines take, what is written stays bounded: beyond kMaxShapes the
// lines of new shapes are counted together.
TEST_F(RepeatedLinesTest, LinesOfShapesBeyondTheTableAreCountedTogether) {
  std::string written;
  auto line = [](size_t i) {
    std::string words;
    for (size_t bit = 0; bit < 12; ++bit) words += (i >> bit) & 1 ? "a " : "b ";
    return words + "\n";
  };
  for (size_t i = 0; i < RepeatedLines::kMaxShapes + 50; ++i) written += Offer(line(i));
  EXPECT_EQ(written.size(), RepeatedLines::kMaxShapes * line(0).size());
  EXPECT_EQ(Offer(line(0)), "") << "a shape in the table is counted as before";
  clock.Step(RepeatedLines::kWindowMs);
  const std::string counts = Counts();
  EXPECT_NE(counts.find("... and 50 more lines of other kinds in the last minute\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find(" ... and 1 more like it in the last minute\n"), std::string::npos) << counts;
  // The table is free again.
  EXPECT_EQ(Offer(line(RepeatedLines::kMaxShapes + 1)), line(RepeatedLines::kMaxShapes + 1));
}

}  // namespace
