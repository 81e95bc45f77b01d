/*
 * Pins the texts that level, state and presence numbers turn into, and how much of a network
 * address a viewer of a given level gets to see.
 */
#include "ui/core/user_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(UserNamesTest, LevelNames) {
  struct Case {
    int32_t level;
    std::string name;
  };
  // Levels count from 0 while the text counts from 1, so 4 reads as 5. INT32_MAX has to show
  // 2147483648, so the addition needs a type wider than int32_t.
  const std::vector<Case> cases = {
      {-1, ""},
      {0, GBK("女娲遗石(1级)")},
      {4, GBK("赐名Tibo(5级)")},
      {16, GBK("功德圆满(17级)")},
      {17, GBK("斗战圣佛(18级)")},
      {98, GBK("斗战圣佛(99级)")},
      {99, GBK("未知级别")},
      {100, GBK("斗战圣佛(101级)")},
      {INT32_MAX, GBK("斗战圣佛(2147483648级)")},
  };
  for (const auto& c : cases) EXPECT_EQ(GetLevelName(c.level), c.name) << c.level;
}

TEST(UserNamesTest, StateNames) {
  EXPECT_EQ(GetOnlineStateName(0), GBK("联机"));
  EXPECT_EQ(GetOnlineStateName(192), GBK("离开"));
  // 128 reads like 0 although it shares its top bit with 192, so testing that bit alone is not
  // enough.
  EXPECT_EQ(GetOnlineStateName(128), GBK("联机"));
  EXPECT_EQ(GetPresenceName(0x21), GBK("在线"));
  EXPECT_EQ(GetPresenceName(0x1F), GBK("离线"));
  EXPECT_EQ(GetDownloadStateName(0), GBK("正在初始化"));
  EXPECT_EQ(GetDownloadStateName(4), GBK("没下载完，但已经被停止"));
  EXPECT_EQ(GetDownloadStateName(7), GBK("排队排到，正等待下载"));
  EXPECT_EQ(GetDownloadStateName(8), GBK("未知"));
  EXPECT_EQ(GetDownloadStateName(-1), GBK("未知"));
  EXPECT_EQ(GetVersionString(), "OrvikVorn 2009.3.26");
}

TEST(UserNamesTest, AddressesAreMaskedByTheViewersLevel) {
  struct Case {
    int32_t level;
    std::string address;
    std::string shown;
  };
  // From level 9 up the address is whole, 6 to 8 hide the last part, and the lower levels, -1
  // included, hide the last two. An address with too few dots to cut gives an empty text, not the
  // unmasked input.
  const std::vector<Case> cases = {
      {10, "10.0.0.5", "10.0.0.5"},
      {9, "10.0.0.5", "10.0.0.5"},
      {8, "10.0.0.5", "10.0.0.*"},
      {7, "10.0.0.5", "10.0.0.*"},
      {6, "10.0.0.5", "10.0.0.*"},
      {5, "10.0.0.5", "10.0.*.*"},
      {3, "10.0.0.5", "10.0.*.*"},
      {0, "10.0.0.5", "10.0.*.*"},
      {7, "nodots", ""},
      {3, "one.dot", ""},
      {3, ".5", ""},
      {-1, "1.2.3.4", "1.2.*.*"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskAddressForLevel(c.level, c.address), c.shown) << c.level << c.address;
}

}  // namespace
