/*
 * Puts the log-in form's rules and the sending of a log-in to the test without a window. A table
 * of filled-in forms goes through CheckLoginForm, which answers with a message and the field at
 * fault. SubmitLogin then runs on an app state that starts as user 10001 logged in, with a
 * temporary program folder and account calls that are recorded instead of sent. The tests follow
 * one submission through that state: the automatic log-in choice is stored, the form is checked,
 * the calls go out, and the user id and the self-description in config.xml change after that.
 */
#include "ui/people/core/login_form.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/fake_account_calls.h"
#include "ui/people/core/user_profile.h"

namespace {

using namespace uixml;
using uitest::FakeAccountCalls;

// One filled-in form and the answer expected for it; name appears in a failure's message, so the
// row can be found.
struct LoginRow {
  const char* name;
  LoginMode mode;
  std::string number;
  std::string email;
  std::string password;
  std::string message;  // "" when accepted
  LoginField field;
};

TEST(LoginFormTest, TheChecksFollowTheTableInOrder) {
  const std::string row1 = GBK("请输入您的Vorn号");
  const std::string shortPassword = GBK("本系统密码至少为6位");
  const std::string row3 = GBK("请输入您的email");
  const std::string row5 = GBK("您输入的Email地址不正确");
  const std::vector<LoginRow> rows = {
      {"three digits", LoginMode::ByNumber, "123", "", "secret1", row1, LoginField::Number},
      {"number before password", LoginMode::ByNumber, "12", "", "", row1, LoginField::Number},
      {"four digits", LoginMode::ByNumber, "1234", "", "secret", "", LoginField::None},
      {"five-byte password", LoginMode::ByNumber, "1234", "", "12345", shortPassword, LoginField::Password},
      // Bytes of GBK: two Chinese characters and two digits are six.
      {"chinese password", LoginMode::ByNumber, "1234", "", GBK("密码") + "12", "", LoginField::None},
      {"five-byte address", LoginMode::ByEmail, "", "a@b.c", "secret", row3, LoginField::Email},
      {"short password by e-mail", LoginMode::ByEmail, "", "ab@c.de", "12345", shortPassword, LoginField::Password},
      {"six-byte address", LoginMode::ByEmail, "", "ab@c.d", "secret", row5, LoginField::Email},
      {"seven-byte address", LoginMode::ByEmail, "", "ab@c.de", "secret", row5, LoginField::Email},
      {"valid address", LoginMode::ByEmail, "", "alice@vorn.local", "secret", "", LoginField::None},
      // The number field counts only in number mode, the address only in e-mail mode.
      {"number ignored by e-mail", LoginMode::ByEmail, "1", "alice@vorn.local", "secret", "", LoginField::None},
  };
  for (const LoginRow& row : rows) {
    LoginForm form;
    form.mode = row.mode;
    form.number = row.number;
    form.email = row.email;
    form.password = row.password;
    const LoginCheck check = CheckLoginForm(form);
    // An empty message in the row means the form must be accepted, so the table needs no column of
    // its own for that.
    EXPECT_EQ(check.accepted, row.message.empty()) << row.name;
    EXPECT_EQ(check.message, row.message) << row.name;
    EXPECT_EQ(check.field, row.field) << row.name;
  }
  EXPECT_EQ(LoginCheckCaption(), GBK("输入信息有误"));
}

// Starts from a session that is already logged in, with automatic log-in on, so that a wrongly
// changed value shows as clearly as a missing change.
class SubmitLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.programDir = dir_.path() + "/";
    app_.userId = UserId{10001};
    app_.loggedIn = true;
    app_.settings.options.autoLogin = 1;
  }
  std::string Config() const { return dir_ / "config.xml"; }

  testsupport::TempDir dir_;
  VornAppState app_;
  FakeAccountCalls calls_;
};

TEST_F(SubmitLoginTest, TheAutomaticLogInChoiceIsTakenOverEvenWhenACheckRefuses) {
  LoginForm form;
  form.mode = LoginMode::ByNumber;
  form.number = "12";
  form.autoLogin = false;
  // The last argument is the picture number for a self-description that has yet to be written; the
  // test of the first log-in passes 42 and finds it as FaceImage.
  const LoginResult refused = SubmitLogin(form, app_, calls_, 3);
  EXPECT_EQ(refused.outcome, LoginOutcome::Refused);
  EXPECT_EQ(refused.caption, GBK("输入信息有误"));
  EXPECT_EQ(app_.settings.options.autoLogin, 0) << "cleared before the check";
  EXPECT_TRUE(calls_.calls.empty()) << "nothing sent";
  EXPECT_EQ(app_.userId, UserId{10001});

  form.number = "1234";
  form.password = "secret1";
  form.autoLogin = true;
  EXPECT_EQ(SubmitLogin(form, app_, calls_, 3).outcome, LoginOutcome::Sent);
  EXPECT_EQ(app_.settings.options.autoLogin, 1);
}

TEST_F(SubmitLoginTest, ByNumberTheNumberBecomesTheUserIdAndTheRequestGoesOut) {
  LoginForm form;
  form.mode = LoginMode::ByNumber;
  form.number = "1234";
  form.password = "secret1";
  EXPECT_EQ(SubmitLogin(form, app_, calls_, 3).outcome, LoginOutcome::Sent);
  const std::vector<std::string> expected = {"SetRequestSelfState(1)", "LoginById(1234,secret1)",
                                             "SetStatusText(" + GBK("您正在登录到Vorn系统中，请稍候...") + ")",
                                             "StartLoggingIn()"};
  // Comparing the whole list checks the order too: the status text and the logging-in display come
  // after the request.
  EXPECT_EQ(calls_.calls, expected);
  EXPECT_EQ(app_.userId, UserId{1234});
  EXPECT_FALSE(app_.loggedIn) << "the service's own status sets it again";
}

TEST_F(SubmitLoginTest, ByEmailTheUserIdStays) {
  // The mode is not set here: the expected LoginByEmail call relies on e-mail being the form's
  // default.
  LoginForm form;
  form.email = "alice@vorn.local";
  form.password = "secret1";
  EXPECT_EQ(SubmitLogin(form, app_, calls_, 3).outcome, LoginOutcome::Sent);
  // The request is the second call, so the size must be known before index 1 is read.
  ASSERT_GE(calls_.calls.size(), 2u);
  EXPECT_EQ(calls_.calls[1], "LoginByEmail(alice@vorn.local,secret1)");
  EXPECT_EQ(app_.userId, UserId{10001});
}

// The dialog stays open and says why when the bridge library or its export is missing; nothing
// else of the log-in happens.
TEST_F(SubmitLoginTest, WithoutTheBridgeOrItsExportNothingChangesAndTheDialogSaysSo) {
  LoginForm form;
  form.mode = LoginMode::ByNumber;
  form.number = "1234";
  form.password = "secret1";
  testsupport::WriteBytes(Config(), "<Configuration>\r\n</Configuration>\r\n");

  // Here the very first call fails; further down that one succeeds and the log-in request itself
  // is refused, which must give the other message.
  calls_.loaded = false;
  calls_.refuse = {"SetRequestSelfState"};
  LoginResult result = SubmitLogin(form, app_, calls_, 3);
  EXPECT_EQ(result.outcome, LoginOutcome::NotSent);
  EXPECT_EQ(result.caption, GBK("提示"));
  EXPECT_EQ(result.message, RequestNotSentText(false));
  EXPECT_NE(result.message.find(GBK("找不到后台连接的动态库")), std::string::npos);

  calls_.loaded = true;
  calls_.refuse = {"LoginById"};
  result = SubmitLogin(form, app_, calls_, 3);
  EXPECT_EQ(result.outcome, LoginOutcome::NotSent);
  EXPECT_EQ(result.message, RequestNotSentText(true));
  EXPECT_NE(RequestNotSentText(true), RequestNotSentText(false));

  // The form says 1234, so an id still at 10001 shows that the number is taken over after the
  // request went out, not before.
  EXPECT_EQ(app_.userId, UserId{10001});
  EXPECT_TRUE(app_.loggedIn);
  // rfind with position 0 matches at the start of the text alone, so this asks whether the call
  // begins with SetStatusText.
  for (const std::string& call : calls_.calls) EXPECT_EQ(call.rfind("SetStatusText", 0), std::string::npos) << call;
  EXPECT_FALSE(HasDescribe(app_.programDir)) << "nothing is written for a log-in that did not go out";
}

TEST_F(SubmitLoginTest, TheFirstLogInWritesTheDefaultSelfDescriptionOnceAndKeepsTheFilePrivate) {
  testsupport::WriteBytes(Config(),
                          "<Configuration>\r\n<UID>10001</UID>\r\n<Pwd>c2VjcmV0</Pwd>\r\n</Configuration>\r\n");
  // The mode is set explicitly, as the one the file was created with depends on the process's
  // umask.
  ASSERT_EQ(::chmod(Config().c_str(), 0600), 0);
  LoginForm form;
  form.email = "alice@vorn.local";
  form.password = "secret1";
  ASSERT_EQ(SubmitLogin(form, app_, calls_, 42).outcome, LoginOutcome::Sent);
  const std::string first = testsupport::ReadBytes(Config());
  // The inner call cuts out the content of Describe, the outer one reads an element within it.
  EXPECT_EQ(XmlGetValue(XmlGetValue(first, "Describe"), "FaceImage"), "42");
  EXPECT_EQ(XmlGetValue(XmlGetValue(first, "Describe"), "Statement"), DefaultStatement());
  EXPECT_EQ(XmlGetValue(first, "Pwd"), "c2VjcmV0") << "the service's elements stay";
  struct stat info {};
  ASSERT_EQ(::stat(Config().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holding the password stays the user's alone";

  // A second log-in leaves a self-description alone, whatever picture it would draw.
  ASSERT_EQ(SubmitLogin(form, app_, calls_, 7).outcome, LoginOutcome::Sent);
  // Byte for byte the same: had the description been drawn again, FaceImage would now be 7 instead
  // of 42.
  EXPECT_EQ(testsupport::ReadBytes(Config()), first);
}

}  // namespace
