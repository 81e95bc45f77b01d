/*
 * Checks how typed text becomes a signed 32-bit number of seconds or a refusal message, and how
 * that number becomes one call per listed user.
 */
#include "ui/views/core/deny_peer_request.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(DenyPeerRequestTest, WholeNumbersGoOutAsEnteredOthersAreRefused) {
  struct Case {
    std::string text;
    bool accepted;
    int32_t seconds;
  };
  const Case cases[] = {
      {"0", true, 0},
      {" 600 ", true, 600},
      {"-5", true, -5},
      {"+7", true, 7},
      {"abc", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"-", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    const DenyPeerCheck check = CheckDenySeconds(c.text);
    EXPECT_EQ(check.accepted, c.accepted) << c.text;
    // Seconds are compared just for accepted rows, so the 0 in the refused rows carries no
    // expectation.
    if (c.accepted)
      EXPECT_EQ(check.seconds, c.seconds) << c.text;
    else
      EXPECT_EQ(check.message, GBK("请输入一个整数。")) << c.text;
  }
}

TEST(DenyPeerRequestTest, OneKillPerPeerInTheOrderOfTheList) {
  EXPECT_EQ(DenyPeerCalls({UserId{7}, UserId{3}, UserId{9}}, 600),
            (std::vector<KillUserCall>{{UserId{7}, 600}, {UserId{3}, 600}, {UserId{9}, 600}}));
  // The call holds the seconds unsigned, so -1 goes out as its 32-bit pattern, 4294967295.
  EXPECT_EQ(DenyPeerCalls({UserId{7}}, -1), (std::vector<KillUserCall>{{UserId{7}, 0xFFFFFFFFu}}));
  EXPECT_TRUE(DenyPeerCalls({}, 5).empty());
}

}  // namespace
