/*
 * Checks how a points total becomes readable text, first alone, then inside the wealth dialog's
 * message and the personal page. The last test also reads the heartbeat server from config.xml,
 * giving an empty string when the file is missing; the page shows an empty server as unknown.
 */
#include "ui/people/core/wealth_text.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/core/user_names.h"

namespace {

TEST(WealthTextTest, PointsReadInUnitsOfYiAndWan) {
  // The number is split into groups of four digits: 123456789 is 1 times 10^8, 2345 times 10^4 and
  // 6789. The last group is written even when it is 0, a middle group of 0 is left out, and no
  // group is padded, so 100000005 becomes 1亿5.
  const std::pair<uint32_t, const char*> rows[] = {
      {0, "0"},
      {9999, "9999"},
      {10000, "1万0"},
      {12345, "1万2345"},
      {23456, "2万3456"},
      {100000000, "1亿0"},
      {100000005, "1亿5"},
      {123456789, "1亿2345万6789"},
      {4294967295u, "42亿9496万7295"},
  };
  for (const auto& [account, text] : rows) EXPECT_EQ(WealthText(account), InternGbkLiteral(text)) << account;
}

TEST(WealthTextTest, TheWealthDialogCongratulatesOnlyOnPointsItHasHeardOf) {
  EXPECT_EQ(WealthMessage(0), GBK("对不起，您还没从服务器获取到您的财富数据"));
  EXPECT_EQ(WealthMessage(23456), GBK("恭喜您！您的家产已达") + "\n    " + GBK("2万3456vorn元"));
  EXPECT_EQ(WealthMessage(100000000), GBK("恭喜您！您的家产已达") + "\n    " + GBK("1亿0vorn元"));
  EXPECT_EQ(WealthMessage(9999), GBK("恭喜您！您的家产已达") + "\n    " + GBK("9999vorn元"));
}

TEST(WealthTextTest, ThePersonalPageListsTheOwnDataUnderTheirHeadings) {
  SelfStatusInfo status;
  status.uid = UserId{10001};
  status.nickname = "alice";
  status.level = 2;
  status.account = 100000005;
  status.ip = "127.0.0.1";
  EXPECT_EQ(PersonalStatusText(status, "127.0.0.1:8600"),
            GBK("您的Vorn ID号\n10001\n\n您的昵称\nalice\n\n您的级别\n") + GetLevelName(2) +
                GBK("\n\n您的财富\n1亿5 vorn元\n\n您来自\n127.0.0.1\n\n您目前的登录方式\n127.0.0.1:8600"));
  EXPECT_NE(PersonalStatusText(status, "").find(GBK("您目前的登录方式\n未知心跳")), std::string::npos);

  testsupport::TempDir dir;
  EXPECT_EQ(HeartbeatServerOf(dir.path() + "/"), "");
  testsupport::WriteBytes(dir / "config.xml",
                          "<Configuration>\r\n<HeartSvr>hb.local</HeartSvr>\r\n</Configuration>\r\n");
  EXPECT_EQ(HeartbeatServerOf(dir.path() + "/"), "hb.local");
}

}  // namespace
