/*
 * Converts text between GBK and UTF-8 in both directions and checks that a refused conversion
 * returns false.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace {

// "中文" in GBK and UTF-8.
const std::string kGbk = "\xd6\xd0\xce\xc4";
// The same two characters take two bytes each in GBK and three each here.
const std::string kUtf8 = "\xe4\xb8\xad\xe6\x96\x87";

TEST(TextEncoding, ConvertsBothWays) {
  std::string out;
  ASSERT_TRUE(platform::GbkToUtf8(kGbk, out));
  EXPECT_EQ(out, kUtf8);
  // out still holds the previous result, which has to be replaced and not added to.
  ASSERT_TRUE(platform::Utf8ToGbk(kUtf8, out));
  EXPECT_EQ(out, kGbk);
  ASSERT_TRUE(platform::GbkToUtf8("plain ascii", out));
  EXPECT_EQ(out, "plain ascii");
}

TEST(TextEncoding, RefusesWhatDoesNotConvertAndLeavesOutputAlone) {
  struct Case {
    const char* what;
    std::string text;
    bool fromGbk;
  } cases[] = {
      {"GBK lead byte without trail", "ab\xd6", true},
      {"invalid UTF-8", "\xff\xfe", false},
      {"emoji has no GBK form", "\xf0\x9f\x98\x80", false},
      {"truncated UTF-8", "\xe4\xb8", false},
  };
  for (const auto& c : cases) {
    // Set anew for each row; a converter that wrote as it went would leave the "ab" of the first
    // row here.
    std::string out = "untouched";
    bool ok = c.fromGbk ? platform::GbkToUtf8(c.text, out) : platform::Utf8ToGbk(c.text, out);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(out, "untouched") << c.what;
  }
}

}  // namespace
