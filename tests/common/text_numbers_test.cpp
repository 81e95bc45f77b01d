/*
 * Checks the conversions between text and numbers, times, paths and addresses, mostly with tables
 * of an input and its expected result. The number readers take the longest usable beginning of a
 * text and answer 0 when there is none or the value does not fit, so a caller cannot tell a
 * failure from a real zero. The path and address readers report success separately and hand their
 * parts back through reference arguments. The tests give some of these arguments a marker value
 * first, which shows whether a failed call has written to them.
 */
#include "common/text_numbers.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(TextNumbersTest, FormatsNumbers) {
  EXPECT_EQ(IntToString(-7), "-7");
  EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
  EXPECT_EQ(UShortToString(65535), "65535");
  EXPECT_EQ(UIntToString(4294967295u), "4294967295");
  EXPECT_EQ(FormatUInt(0), "0");
  // The argument wraps to the largest unsigned value, 2^32 - 1.
  EXPECT_EQ(FormatUInt(-1), "4294967295");
  // Six digits are the least width, not a limit: a seventh digit is kept.
  EXPECT_EQ(UIntToPaddedString(0), "000000");
  EXPECT_EQ(UIntToPaddedString(42), "000042");
  EXPECT_EQ(UIntToPaddedString(1234567), "1234567");
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit. Values up to 2^32 - 1 keep their 32 bits, so 3232235777 becomes 3232235777 - 4294967296 =
// -1062731519. Anything larger gives 0 instead of its low bits.
TEST(TextNumbersTest, StringToInt) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 0},
      {"-7 ", -7},
      {"  42xyz", 42},
      {"+5", 5},
      {"2147483648", INT32_MIN},                          // above 2^31: the unsigned bit pattern, not an overflow
      {"3232235777", static_cast<int32_t>(0xC0A80101u)},  // 192.168.1.1 as one number
      {"4294967295", -1},
      {"4294967296", 0},
      {"99999999999999999999999", 0},
      {"-", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToInt(c.text), c.expected) << '"' << c.text << '"';
}

// A minus sign wraps around instead of being refused: "-3" gives 2^32 - 3 = 4294967293.
TEST(TextNumbersTest, StringToUInt) {
  struct Case {
    std::string text;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"", 0},           {"x1", 0},        {" 12a", 12}, {"-3", 4294967293u}, {"4294967295", 4294967295u},
      {"4294967296", 0}, {"30701", 30701},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToUInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextNumbersTest, StringToUShortAndDouble) {
  EXPECT_EQ(StringToUShort("30701"), 30701);
  EXPECT_EQ(StringToUShort(" 65535 "), 65535);
  EXPECT_EQ(StringToUShort("65536"), 0);
  // Cutting 70000 to 16 bits would give 4464; the expected 0 shows that a value out of range is
  // dropped as a whole.
  EXPECT_EQ(StringToUShort("70000"), 0);
  EXPECT_EQ(StringToUShort("port"), 0);
  EXPECT_EQ(StringToUShort(""), 0);
  EXPECT_DOUBLE_EQ(StringToDouble(""), 0);
  // Reading stops at the unit, which has no effect on the value.
  EXPECT_DOUBLE_EQ(StringToDouble(" 2.5kB"), 2.5);
  EXPECT_DOUBLE_EQ(StringToDouble("-1e3"), -1000);
  EXPECT_DOUBLE_EQ(StringToDouble("n/a"), 0);
}

// struct tm counts years from 1900 and months from 0, so March 2007 is stored as 107 and 2. The
// memset clears the fields not set here, and -1 leaves open whether daylight saving time applies.
struct tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

TEST(TextNumbersTest, FormatTimeText) {
  const std::string text = FormatTimeText(MakeTime(2007, 3, 8, 9, 5, 3));
  EXPECT_EQ(text, "2007-03-08 09:05:03 ");
  // Nineteen characters of date and time plus the blank at the end, which belongs to the format.
  EXPECT_EQ(text.size(), 20u);
}

TEST(TextNumbersTest, ParseCTimeText) {
  struct tm t = ParseCTimeText("Thu Mar  8 09:05:03 2007");
  EXPECT_EQ(t.tm_mon, 2);
  EXPECT_EQ(t.tm_mday, 8);
  EXPECT_EQ(t.tm_hour, 9);
  EXPECT_EQ(t.tm_min, 5);
  EXPECT_EQ(t.tm_sec, 3);
  EXPECT_EQ(t.tm_year, 107);
  // 8 March 2007 was a Thursday, which would be 4. Weekday and day of the year are not filled in,
  // so nobody should rely on them after parsing.
  EXPECT_EQ(t.tm_wday, 0);
  EXPECT_EQ(t.tm_yday, 0);
  EXPECT_EQ(t.tm_isdst, -1);
}

// The ctime layout as the C library writes it (day padded with a blank), and read back.
TEST(TextNumbersTest, FormatCTimeTextMatchesTheLibraryAndReadsBack) {
  // The first and last time have a day of one and of two digits in most time zones, and 0 is the
  // start of the epoch.
  for (const time_t when : {time_t{1173344703}, time_t{0}, time_t{1700000000}}) {
    char library[32] = {};
    ASSERT_NE(ctime_r(&when, library), nullptr);
    const std::string text = FormatCTimeText(when);
    // ctime_r ends its text with a line feed, which FormatCTimeText leaves out.
    EXPECT_EQ(text + "\n", library);
    struct tm local {};
    // Both texts are in local time, so the expected fields come from localtime_r and the test
    // holds in any time zone.
    localtime_r(&when, &local);
    const struct tm read = ParseCTimeText(text);
    EXPECT_EQ(read.tm_mday, local.tm_mday);
    EXPECT_EQ(read.tm_sec, local.tm_sec);
    EXPECT_EQ(read.tm_year, local.tm_year);
  }
}

// The two layouts differ: reading a written time stamp back loses the month and the year.
TEST(TextNumbersTest, ParseCTimeTextOfWrittenTimeStamp) {
  // Day, hour, minute and second stand at the same columns in both layouts. Where the month name
  // should be there is "-03", which gives month 0, and after the trailing blank there is no year,
  // which gives 0 - 1900.
  struct tm t = ParseCTimeText(FormatTimeText(MakeTime(2007, 3, 8, 9, 5, 3)));
  EXPECT_EQ(t.tm_mon, 0);
  EXPECT_EQ(t.tm_mday, 8);
  EXPECT_EQ(t.tm_hour, 9);
  EXPECT_EQ(t.tm_min, 5);
  EXPECT_EQ(t.tm_sec, 3);
  EXPECT_EQ(t.tm_year, -1900);
}

TEST(TextNumbersTest, ParseCTimeTextOfShortTexts) {
  struct Case {
    std::string text;
    int mon, mday, hour, min, year;
  };
  // A field that is missing counts as 0 and one that is cut off is read as far as it goes: "23:5"
  // gives minute 5, and the year "20" gives 20 - 1900 = -1880. A month needs all three letters. As
  // month 0 is also January, the result alone does not show that the month was missing.
  const std::vector<Case> cases = {
      {"", 0, 0, 0, 0, -1900},
      {"Thu", 0, 0, 0, 0, -1900},
      {"Thu De", 0, 0, 0, 0, -1900},
      {"Thu Dec", 11, 0, 0, 0, -1900},
      {"Thu Dec 3", 11, 3, 0, 0, -1900},
      {"Thu Dec 31 23:5", 11, 31, 23, 5, -1900},
      {"Thu Dec 31 23:59:59 20", 11, 31, 23, 59, 20 - 1900},
  };
  for (const auto& c : cases) {
    struct tm t = ParseCTimeText(c.text);
    EXPECT_EQ(t.tm_mon, c.mon) << c.text;
    EXPECT_EQ(t.tm_mday, c.mday) << c.text;
    EXPECT_EQ(t.tm_hour, c.hour) << c.text;
    EXPECT_EQ(t.tm_min, c.min) << c.text;
    EXPECT_EQ(t.tm_year, c.year) << c.text;
    EXPECT_EQ(t.tm_isdst, -1) << c.text;
  }
}

TEST(TextNumbersTest, SplitPath) {
  struct Case {
    std::string path;
    bool result;
    std::string folder, name;
  };
  // The cut is made after the last separator of either kind, and the separator stays with the
  // folder. In the GBK case a plain search for the last backslash would find the second half of a
  // character and leave an empty name.
  const std::vector<Case> cases = {
      {"C:\\Vorn\\VornSvr.exe", true, "C:\\Vorn\\", "VornSvr.exe"},
      {"/opt/vorn/VornSvr", true, "/opt/vorn/", "VornSvr"},
      {"a\\b/c", true, "a\\b/", "c"},
      {"/opt/vorn/", true, "/opt/vorn/", ""},
      // The second byte of the GBK character 0x81 0x5C equals a backslash.
      {"d\\\x81\x5C", true, "d\\", "\x81\x5C"},
      {"VornSvr", false, "keep", "keep"},
      {"", false, "keep", "keep"},
  };
  for (const auto& c : cases) {
    // Without any separator the function returns false and must leave both strings alone, which
    // the marker text shows.
    std::string folder = "keep", name = "keep";
    EXPECT_EQ(SplitPath(c.path, folder, name), c.result) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(TextNumbersTest, ParseVornUrl) {
  struct Case {
    std::string url;
    bool result;
    uint32_t uid;
    std::string path;
  };
  // A missing path becomes "/", and a missing id counts as 0 and is accepted. An id that is not a
  // plain number fails, yet uid is still set to 0 and the path is still filled in.
  const std::vector<Case> cases = {
      {"vorn://123/a/b", true, 123, "/a/b"}, {"vorn://123", true, 123, "/"},
      {"vorn://0/x", true, 0, "/x"},         {"vorn://", true, 0, "/"},
      {"vorn://abc/x", false, 0, "/x"},      {"vorn://1.2.3.4/x", false, 0, "/x"},
      {"vorn://x12/", false, 0, "/"},
  };
  for (const auto& c : cases) {
    uint32_t uid = 99;
    std::string path;
    EXPECT_EQ(ParseVornUrl(c.url, uid, path), c.result) << c.url;
    EXPECT_EQ(uid, c.uid) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
  // With another scheme, which includes one in capitals, the call fails before it writes to either
  // argument, unlike the failure on a bad id above.
  for (const std::string url : {"http://1/x", "VORN://1/x", "vorn:/", "vorn:", ""}) {
    uint32_t uid = 99;
    std::string path = "keep";
    EXPECT_FALSE(ParseVornUrl(url, uid, path)) << url;
    EXPECT_EQ(uid, 99u) << url;
    EXPECT_EQ(path, "keep") << url;
  }
}

TEST(TextNumbersTest, ParseHostUrls) {
  struct Case {
    bool ftp;
    std::string url;
    bool result;
    std::string host;
    uint16_t port;
    std::string path;
  };
  // Without a port the default is 80 for HTTP and 21 for FTP. Port 0 is accepted when written out,
  // so only the return value tells it from a failure. A colon right at the start of the host is
  // not taken as the start of a port: ":81" stays the host name and the port is 80.
  const std::vector<Case> cases = {
      {false, "http://example.test:8080/dir/file.zip", true, "example.test", 8080, "/dir/file.zip"},
      {false, "http://example.test/f", true, "example.test", 80, "/f"},
      {false, "http://example.test", true, "example.test", 80, "/"},
      {false, "http://h:65535/", true, "h", 65535, "/"},
      {false, "http://h:0/", true, "h", 0, "/"},
      {false, "http://h:65536/", false, "", 0, ""},      // would be cut to port 0
      {false, "http://host:73616/x", false, "", 0, ""},  // would be cut to 8080
      {false, "http://h:-1/", false, "", 0, ""},
      {false, "http://h:99999999999999999999/", false, "", 0, ""},
      {false, "http://:81/x", true, ":81", 80, "/x"},
      {false, "http://", true, "", 80, "/"},
      {false, "HTTP://example.test/", false, "", 0, ""},
      {false, "http:/", false, "", 0, ""},
      {false, "", false, "", 0, ""},
      {true, "ftp://files.test:2121/pub", true, "files.test", 2121, "/pub"},
      {true, "ftp://files.test", true, "files.test", 21, "/"},
      {true, "ftp://files.test:70000/pub", false, "", 0, ""},
      {true, "ftp://", true, "", 21, "/"},
      {true, "ftp:", false, "", 0, ""},
      {true, "http://files.test/", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    std::string host, path;
    uint16_t port = 0;
    const bool result = c.ftp ? ParseFtpUrl(c.url, host, port, path) : ParseHttpUrl(c.url, host, port, path);
    EXPECT_EQ(result, c.result) << c.url;
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

TEST(TextNumbersTest, ParseHexNumber) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  // Only small hex digits and only the prefix with a capital X are understood. So "FF" gives 0,
  // and "0xff" ends at the x after a single zero. Reading "1g2" stops at the g and keeps 1.
  const std::vector<Case> cases = {
      {"ff", 255}, {"0Xff", 255}, {"FF", 0}, {"1g2", 1}, {"0xff", 0}, {"", 0}, {"0X", 0}, {"deadbeef", 0xDEADBEEF},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
}

}  // namespace
