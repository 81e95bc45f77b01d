// The log-in to the user server against the stand-in user server, in this process.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "platform/file_system.h"
#include "tests/service/login_fixture.h"
#include "tests/support/card_text.h"
#include "tests/support/default_keys.h"
#include "tests/support/log_capture.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Tests set an account, log in and then look at config, identity, console and the texts pending
// for the user interface. The log-in returns 0 on success, -1 when it is refused and 1 when no
// server could be reached or none answered.
class UserLoginTest : public UserServerFixture {
 protected:
  // Loads a server directory listing the given user servers, then logs in; the console output
  // is kept in console.
  int Login(const std::string& userSection = "") {
    // Loading happens outside the capture, so console holds the output of the log-in alone.
    LoadServerFile(userSection);
    return Captured([&] { return directory.LoginUserServer(); });
  }
};

TEST_F(UserLoginTest, RightPasswordStoresTheCardAndTheUsersValues) {
  UseAccount("10001", "", "alice-pass");
  ASSERT_EQ(Login(), 0) << console;

  EXPECT_EQ(config.GetString("UID"), "10001");
  // The account was set without an address, so this value was filled in by the log-in.
  EXPECT_EQ(config.GetString("Email"), "alice@vorn.test");
  EXPECT_EQ(config.GetString("NickName"), "alice");
  EXPECT_EQ(config.GetString("CurrentAccount"), "120");
  EXPECT_NE(config.GetString("LastAccountAddTime"), "");
  SignedCard stored;
  ASSERT_EQ(stored.FromBase64(config.GetString("Card")), 0);
  EXPECT_TRUE(stored.HasValidCheck(testsupport::DefaultCardCheck())) << "the plain card, as the server signed it";
  EXPECT_EQ(stored.UserId(), 10001u);
  EXPECT_EQ(stored.Port(), 30999) << "the peer port the request named";
  // The card is kept in two places, as Base64 text in config and as bytes in the identity, and
  // both must agree.
  EXPECT_EQ(identity.GetCard().GetBytes(), stored.GetBytes());

  EXPECT_TRUE(Contains(console, GBK("登陆用户服务器成功")));
  EXPECT_TRUE(Contains(console, GBK("您的星级为：3 星")));
  EXPECT_TRUE(Contains(console, GBK("您的积点为：120 元")));
  // The request is written to the console; it carries no password, and no card is shown.
  EXPECT_TRUE(Contains(console,
                       "<Cmd>Login</Cmd>\n<Version>806</Version>\n<UID>10001</UID>\n<EmailAddr/>\n"
                       "<SvrPort>30999</SvrPort>\n<MyIP>"));
  EXPECT_TRUE(Contains(console, "<PlatForm>WINDOWS</PlatForm>"));
  EXPECT_FALSE(Contains(console, "alice-pass"));
  // The encoded form is checked as well as the plain one, since either would give the password
  // away.
  EXPECT_FALSE(Contains(console, testsupport::DefaultCodec().Encode("alice-pass")));
  EXPECT_FALSE(Contains(console, config.GetString("Card")));
  // A successful log-in queues nothing for the user interface; only failures do so in these tests.
  EXPECT_TRUE(admin.PendingTexts().empty());
}

// The log-in answer names an administrator; the node's identity keeps it until the next log-in.
TEST_F(UserLoginTest, TheAnswerTellsWhetherTheUserIsAnAdministrator) {
  ASSERT_TRUE(accounts.Update(10003, [](DevnetAccount& account) { account.administrator = true; }));
  UseAccount("10003", "", "carol-pass");
  ASSERT_EQ(Login(), 0) << console;
  EXPECT_TRUE(identity.IsAdministrator());
  UseAccount("10001", "", "alice-pass");
  // Logs in again without reloading the server directory. The identity is the same object, so the
  // flag set for 10003 has to be cleared by this answer.
  ASSERT_EQ(Captured([&] { return directory.LoginUserServer(); }), 0) << console;
  EXPECT_FALSE(identity.IsAdministrator());
}

TEST_F(UserLoginTest, WithoutUidTheEmailMustMatchExactly) {
  UseAccount("", "bob@vorn.test", "bob-pass");
  EXPECT_EQ(Login(), 0) << console;
  // The log-in by address writes the UID it found to config. The account is therefore set again
  // below with an empty UID, to make the second log-in go by address too.
  EXPECT_EQ(config.GetString("UID"), "10002");

  // The server finds the account whatever the case; the card's address then differs.
  UseAccount("", "Bob@vorn.test", "bob-pass");
  EXPECT_EQ(Login(), -1);
  EXPECT_TRUE(Contains(console, GBK("Email不相符...")));
  // The console names the address mismatch, but the user interface is told of a wrong password.
  EXPECT_EQ(admin.PendingTexts().back(), "<Cmd>LOGIN</Cmd>\n<Err>" + GBK("密码错误") + "</Err>\n");
}

TEST_F(UserLoginTest, RefusalsReachTheUserInterface) {
  struct Case {
    const char* name;
    std::string uid;
    std::string password;
    bool mute;
    int result;
    std::string uiError;
    std::string console;
  };
  // The two texts differ for a wrong password: the console reports a UID mismatch, the user
  // interface a wrong password. The result separates a refusal (-1) from silence (1).
  const std::vector<Case> cases = {
      {"wrong password", "10001", "wrong", false, -1, GBK("密码错误"), GBK("UID不相符...")},
      {"unknown user", "55555", "x", false, -1, GBK("连接用户管理服务器认证错误..."),
       GBK("连接用户管理服务器认证错误...")},
      {"no answer", "10001", "alice-pass", true, 1, GBK("连接用户管理服务器时发生超时错误..."),
       GBK("连接用户管理服务器时发生超时错误...")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, so that the silence of one case does not carry over to another.
    users.SetMute(c.mute);
    UseAccount(c.uid, "", c.password);
    // Emptied first, so that the check for an empty Card below speaks for this case alone.
    config.SetString("Card", "");
    // Starts from a state other than kLoginPending, so that a change to it can be seen.
    directory.SetLoginState(kLoginUserServerOnly);
    const int before = users.LoginRequests();
    EXPECT_EQ(Login(), c.result);
    // A mute server still counts the request, so silence is told apart from a server that was
    // never reached.
    EXPECT_EQ(users.LoginRequests(), before + 1);
    EXPECT_TRUE(Contains(console, c.console)) << console;
    // Texts pile up over the cases, so only the last one belongs to this case.
    EXPECT_EQ(admin.PendingTexts().back(), "<Cmd>LOGIN</Cmd>\n<Err>" + c.uiError + "</Err>\n");
    EXPECT_EQ(config.GetString("Card"), "") << "nothing stored";
    // Only the timeout moves the state to kLoginPending; a refusal leaves it as it was.
    EXPECT_EQ(directory.GetLoginState(), c.result == 1 ? kLoginPending : kLoginUserServerOnly);
  }
}

TEST_F(UserLoginTest, WrongPasswordEndsTheWholeLoginAtOnce) {
  UseAccount("10001", "", "not-alices");
  platform::MakeDirs(home / "Doc");
  // The list names no user server, which leaves the one already in config as the only candidate.
  platform::WriteFileAtomic(home / "Doc/vorn-svr.vrx", "<UserSvr>\n</UserSvr>\n");
  directory.Load();
  testsupport::StartLogCapture();
  EXPECT_FALSE(directory.LoginAll());
  console = testsupport::TakeLogCapture();
  EXPECT_EQ(users.LoginRequests(), 1) << "no second attempt";
  // Compares the whole queue, so a second message would fail the test too.
  EXPECT_EQ(admin.PendingTexts(), std::vector<std::string>{"<Cmd>LOGIN</Cmd>\n<Err>" + GBK("密码错误") + "</Err>\n"});
  EXPECT_FALSE(Contains(console, GBK("登陆用户服务器失败"))) << "a refusal is not retried, nor reported as unreachable";
  EXPECT_EQ(directory.GetLoginState(), kLoginPending);
}

TEST_F(UserLoginTest, UnreachableServerInUseFallsBackOnTheListedOnes) {
  UseAccount("10003", "", "carol-pass");
  config.SetString("UserSvr", "localhost");
  config.SetInt("UserSvrPort", 1);  // nothing listens there
  const std::string port = std::to_string(users.Port());
  ASSERT_EQ(
      Login("<Url1>localhost</Url1><Port1>" + port + "</Port1>\n<Url2>127.0.0.1</Url2><Port2>" + port + "</Port2>\n"),
      0)
      << console;
  EXPECT_EQ(config.GetString("UserSvr"), "127.0.0.1") << "the first listed server other than the one in use";
  EXPECT_EQ(config.GetString("UserSvrPort"), port);
  EXPECT_EQ(directory.UserServerInUse(), (ServerEntry{"127.0.0.1", users.Port()}));
}

TEST_F(UserLoginTest, NoReachableServerIsTriedAgainLaterWithoutTellingTheUserInterface) {
  UseAccount("10001", "", "alice-pass");
  config.SetInt("UserSvrPort", 1);
  // Returns 1 like a mute server, but here no connection was made, and the user interface hears
  // nothing.
  EXPECT_EQ(Login("<Url1>localhost</Url1><Port1>1</Port1>\n"), 1);
  EXPECT_TRUE(admin.PendingTexts().empty());
  EXPECT_EQ(users.LoginRequests(), 0);
}

}  // namespace
