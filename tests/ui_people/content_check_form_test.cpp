/*
 * Runs the console's form checks and result messages on plain strings, with no window or bridge.
 * Each check answers either accepted or with the field that stopped it and the text to show. The
 * last test covers what is said once a seed command was handed on or could not be.
 */
#include "ui/people/core/content_check_form.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(ContentCheckFormTest, PunishStopsAtTheFirstEmptyFieldInItsOrder) {
  // One form is filled step by step, so each check shows both that the earlier fields now pass and
  // which field is asked for next.
  PunishForm form;
  EXPECT_EQ(CheckPunish(form).field, ConsoleField::PunishUid);
  EXPECT_EQ(CheckPunish(form).message, GBK(" 请输入被封禁者的UID "));
  form.uid = "10002";
  EXPECT_EQ(CheckPunish(form).field, ConsoleField::Days);
  form.days = "30";
  EXPECT_EQ(CheckPunish(form).field, ConsoleField::Reason);
  form.reason = GBK("发布不良内容");
  EXPECT_EQ(CheckPunish(form).field, ConsoleField::Type);
  EXPECT_EQ(CheckPunish(form).message, GBK(" 请输入封禁类型,一位整数"));
  form.type = "12";
  EXPECT_EQ(CheckPunish(form).message, GBK("封禁类型只能为一位整数"));
  // Only the length counts: two characters are refused, while a single one passes even when it is
  // a letter.
  for (const char* one : {"1", "x"}) {
    form.type = one;
    EXPECT_TRUE(CheckPunish(form).accepted) << one;
  }
}

TEST(ContentCheckFormTest, UnpunishAndSeedCommandsNeedTheirNumbers) {
  EXPECT_EQ(CheckUnpunish("").message, GBK(" 请输入待解封的UID "));
  EXPECT_TRUE(CheckUnpunish("10002").accepted);
  EXPECT_EQ(CheckSeedCommand("", "").field, ConsoleField::SeedNumber);
  EXPECT_EQ(CheckSeedCommand("", "").message, GBK(" 请输入种子号 "));
  EXPECT_EQ(CheckSeedCommand("7", "").field, ConsoleField::Publisher);
  EXPECT_EQ(CheckSeedCommand("7", "").message, GBK(" 请输入发布者的UID "));
  EXPECT_TRUE(CheckSeedCommand("7", "10001").accepted);
}

// The answer never reaches the console: a handed request is "sent", not done.
TEST(ContentCheckFormTest, ASeedCommandHandedToTheBridgeSaysSentNeverDone) {
  // The second argument tells whether the command was handed over; with true, neither text nor
  // caption may claim success.
  for (SeedCommand command : {SeedCommand::MakeHot, SeedCommand::Delete}) {
    const ConsoleMessage sent = SeedCommandMessage(command, true);
    EXPECT_EQ(sent.caption, GBK("已发送"));
    EXPECT_NE(sent.text.find(GBK("已向服务器发出")), std::string::npos);
    EXPECT_EQ(sent.text.find(GBK("成功")), std::string::npos);
    EXPECT_EQ(sent.caption.find(GBK("成功")), std::string::npos);
  }
  EXPECT_EQ(SeedCommandMessage(SeedCommand::MakeHot, false).text, GBK("操作失败！"));
  EXPECT_EQ(SeedCommandMessage(SeedCommand::Delete, false).text, GBK("无法删除种子，请稍候再试"));
  EXPECT_EQ(SeedCommandMessage(SeedCommand::Delete, false).caption, GBK("抱歉"));
}

}  // namespace
