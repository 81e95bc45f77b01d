/*
 * Checks the text forms of sizes, durations, dates and addresses against literal values.
 * Formatting and parsing undo each other for durations but not for sizes, whose fraction the two
 * directions treat differently. Only the date test changes process-wide state, the time zone.
 */
#include "ui/core/size_time_text.h"

#include <arpa/inet.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(SizeTimeTextTest, FormatFileSize) {
  struct Case {
    uint32_t size;
    std::string text;
  };
  // A larger unit starts only above 1024 of the smaller one, and the fraction is cut, not rounded:
  // 4294967295 is just under 4G and gives 3.999G. A fraction cut to zero is dropped, as for 1025.
  const std::vector<Case> cases = {
      {0, "0B"},          {1024, "1024B"}, {1025, "1K"},          {1100, "1.074K"},       {1536, "1.500K"},
      {1048576, "1024K"}, {3145728, "3M"}, {1073741824, "1024M"}, {1610612736, "1.500G"}, {4294967295u, "3.999G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
}

TEST(SizeTimeTextTest, ParseFileSize) {
  struct Case {
    std::string text;
    uint32_t size;
  };
  // The digits after the point count units of the next size down: 1.500K is 1024 + 500 = 1524, and
  // 1.5M is 1048576 + 5 * 1024 = 1053696.
  const std::vector<Case> cases = {
      {"700B", 700},       {"1024B", 1024},  {"1.5B", 1},  // bytes take no fraction
      {"2K", 2048},        {"1.500K", 1524}, {"1.5M", 1053696}, {"1.500G", 1598029824},
      {"5G", 1073741824u},  // 5 GiB wraps around 32 bits
      {"1234", 0},         {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileSize(c.text), c.size) << c.text;
}

TEST(SizeTimeTextTest, Durations) {
  struct Case {
    int32_t seconds;
    std::string text;
  };
  for (const auto& c :
       std::vector<Case>{{0, "00:00:00"}, {3723, "01:02:03"}, {442805, "123:00:05"}, {59, "00:00:59"}}) {
    EXPECT_EQ(FormatDuration(c.seconds), c.text);
    EXPECT_EQ(ParseDuration(c.text), c.seconds) << c.text;
  }
  struct Parse {
    std::string text;
    int32_t seconds;
  };
  const std::vector<Parse> parses = {
      {"1:02:03", 3723}, {"01:2:03", 0},  {"01:02:3", 0},           {"010203", 0},
      {"", 0},           {"01-02:03", 0}, {"99999999999:00:00", 0},  // hours beyond 32 bits read as 0
  };
  for (const auto& p : parses) EXPECT_EQ(ParseDuration(p.text), p.seconds) << p.text;
}

TEST(SizeTimeTextTest, DatesInLocalTime) {
  {
    testsupport::ScopedEnv zone("TZ", "UTC");
    tzset();
    struct tm when {};
    when.tm_year = 2009 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 26;
    when.tm_hour = 8;
    when.tm_min = 5;
    when.tm_sec = 9;
    const time_t t = timegm(&when);
    EXPECT_EQ(FormatDateTime(t), "2009.3.26 08:05:09");
    EXPECT_EQ(TimeToText(t), "Thu Mar 26 08:05:09 2009\n");
  }
  // The block has ended zone's life, so this makes the C library read TZ afresh for later tests.
  tzset();
}

TEST(SizeTimeTextTest, IpToString) {
  // The address is taken in network byte order.
  EXPECT_EQ(IpToString(htonl(0xC0A80105)), "192.168.1.5");
  EXPECT_EQ(IpToString(0), "0.0.0.0");
}

}  // namespace
