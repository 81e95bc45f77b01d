// The limit typed into the limit-speed dialog and the calls it makes.

#include "ui/views/core/limit_speed_request.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LimitSpeedRequest, TheLimitIsWholeKilobytesSentAsBytesPerSecond) {
  struct Case {
    std::string text;
    bool accepted;
    uint32_t bytesPerSecond;
  };
  const Case cases[] = {
      {"100", true, 102400},
      {"0", true, 0},
      {" 7 ", true, 7168},
      {"+5", true, 5120},
      {"-0", true, 0},
      {"4194303", true, 4294966272u},
      // Shifted into 32 bits these would wrap round to small limits or to none.
      {"4194304", false, 0},
      {"-1", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"1.5", false, 0},
      {"12k", false, 0},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    const LimitSpeedCheck check = CheckLimitSpeed(c.text);
    EXPECT_EQ(check.accepted, c.accepted) << "'" << c.text << "'";
    if (c.accepted) {
      EXPECT_EQ(check.bytesPerSecond, c.bytesPerSecond) << c.text;
    } else {
      EXPECT_FALSE(check.message.empty()) << c.text;
    }
  }
  EXPECT_EQ(LimitSpeedCalls({UserId{10002}, UserId{10005}}, 102400),
            (std::vector<LimitSpeedCall>{{UserId{10002}, 102400}, {UserId{10005}, 102400}}));
  EXPECT_TRUE(LimitSpeedCalls({}, 102400).empty());
}

}  // namespace
