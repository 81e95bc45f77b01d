// The account commands: what LOGIN and REGISTER store and in which order, the user id stored as
// the plain decimal of the number read, the refusals, and the requests queued for the user server.

#include "service/command/account_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "tests/service/user_command_fakes.h"
#include "tests/support/default_keys.h"

namespace {

using commandtest::Answers;
using Calls = std::vector<std::string>;

class AccountCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAccountCommands(table, account, account, account, codec); }
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  // The stores and the log-in of a LOGIN with these values: the points earned so far are booked
  // to the account logged in until now before anything of it changes.
  static Calls LoginCalls(const std::string& uid, const std::string& email, const std::string& password) {
    return {"book points",
            "reload",
            "set Card=",
            "set UID=" + uid,
            "set Email=" + email,
            "set Pwd=" + testsupport::DefaultCodec().Encode(password),
            "login"};
  }

  const TextCodec codec = testsupport::DefaultCodec();
  commandtest::RecordingAccount account;
  CommandTable table;
};

TEST_F(AccountCommandsTest, LoginStoresTheAccountAndLogsIn) {
  // LoginByID and LoginByEmail as the bridge writes them.
  EXPECT_TRUE(Run("<Cmd>LOGIN</Cmd>\n<UID>10001</UID>\n<EmailAddr/>\n<PWD>secret</PWD>\n").empty());
  EXPECT_EQ(account.Calls(), LoginCalls("10001", "", "secret"));
  account.Clear();
  EXPECT_TRUE(Run("<Cmd>LOGIN</Cmd>\n<UID/>\n<EmailAddr>ann@example.org</EmailAddr>\n<PWD>pw</PWD>\n").empty());
  EXPECT_EQ(account.Calls(), LoginCalls("", "ann@example.org", "pw")) << "a log-in by e-mail address";
  account.Clear();
  EXPECT_TRUE(Run("<Cmd>LOGIN</Cmd>\n<UID>30000000</UID>\n<EmailAddr/>\n<PWD/>\n").empty());
  EXPECT_EQ(account.Calls(), LoginCalls("30000000", "", ""));
}

TEST_F(AccountCommandsTest, LoginStoresThePlainDecimalOfTheUserIdRead) {
  // The friend files are named after the stored user id: a path in it must never get there.
  struct Case {
    const char* sent;
    const char* stored;
  };
  for (const Case& c : {Case{"5/../../x", "5"}, Case{"007", "7"}, Case{"12abc", "12"}, Case{" 42", "42"}}) {
    account.Clear();
    EXPECT_TRUE(Run(std::string("<Cmd>LOGIN</Cmd>\n<UID>") + c.sent + "</UID>\n<EmailAddr/>\n<PWD>pw</PWD>\n").empty());
    EXPECT_EQ(account.Calls(), LoginCalls(c.stored, "", "pw")) << c.sent;
  }
}

TEST_F(AccountCommandsTest, LoginWithAnInvalidUserIdIsRefusedAndChangesNothing) {
  const std::string refusal = "<Cmd>LOGIN</Cmd>\n<Err>" + GBK("输入的UID不合法") + "</Err>\n";
  for (const char* uid : {"0", "abc", "30000001", "-5", "4294967295"}) {
    EXPECT_EQ(Run(std::string("<Cmd>LOGIN</Cmd>\n<UID>") + uid + "</UID>\n<EmailAddr/>\n<PWD>pw</PWD>\n"),
              std::vector<std::string>{refusal})
        << uid;
  }
  EXPECT_TRUE(account.Calls().empty()) << "nothing stored, no log-in";
}

TEST_F(AccountCommandsTest, RegisterStoresTheNewAccountAndQueuesTheRegistration) {
  const Calls expected = {"reload",
                          "set NickName=" + GBK("小明"),
                          "set Pwd=" + testsupport::DefaultCodec().Encode("pw"),
                          "set Q=q?",
                          "set A=a!",
                          "set Email=ming@example.org",
                          "register 9"};
  EXPECT_TRUE(Run("<Cmd>REGISTER</Cmd>\n<SID>9</SID>\n<NICKNAME>" + GBK("小明") +
                  "</NICKNAME>\n<EMAIL>ming@example.org</EMAIL>\n<PWD>pw</PWD>\n<Q>q?</Q>\n<A>a!</A>\n")
                  .empty());
  EXPECT_EQ(account.Calls(), expected);
  // As the bridge writes it: no SID, and a description that changes nothing.
  account.Clear();
  EXPECT_TRUE(Run("<Cmd>REGISTER</Cmd>\n<NICKNAME>" + GBK("小明") +
                  "</NICKNAME>\n<EMAIL>ming@example.org</EMAIL>\n<PWD>pw</PWD>\n<DESCRIBE>hi</DESCRIBE>\n"
                  "<Q>q?</Q>\n<A>a!</A>\n")
                  .empty());
  Calls withoutSid = expected;
  withoutSid.back() = "register ";
  EXPECT_EQ(account.Calls(), withoutSid);
}

TEST_F(AccountCommandsTest, QuestionRequestsWithoutAUserIdAreRefusedUnderFindUser) {
  const std::string refusal = GBK("用户UID为空");
  EXPECT_EQ(Run("<Cmd>GETQUESTION</Cmd>\n"),
            std::vector<std::string>{"<Cmd>FINDUSER</Cmd>\n<SID/>\n<Err>" + refusal + "</Err>\n"});
  EXPECT_EQ(Run("<Cmd>GETPASSWORD</Cmd>\n<SID>4</SID>\n<UID/>\n<ANSWER>x</ANSWER>\n"),
            std::vector<std::string>{"<Cmd>FINDUSER</Cmd>\n<SID>4</SID>\n<Err>" + refusal + "</Err>\n"});
  EXPECT_TRUE(account.Calls().empty());
}

TEST_F(AccountCommandsTest, TheOtherRequestsAreQueuedUnansweredWithTheirTextsUnchanged) {
  const char* requests[] = {
      "<Cmd>GETQUESTION</Cmd>\n<UID>10001</UID>\n",
      "<Cmd>GETPASSWORD</Cmd>\n<UID>10001</UID>\n<ANSWER>blue</ANSWER>\n",
      "<Cmd>GETPASSWORD</Cmd>\n<SID>2</SID>\n<UID>abc</UID>\n<ANSWER>blue</ANSWER>\n",
      "<Cmd>UPDATEQA</Cmd>\n<QUESTION>colour?</QUESTION>\n<ANSWER>blue</ANSWER>\n",
      "<Cmd>CHANGEMYPASSWORD</Cmd>\n<OLDPWD>old</OLDPWD>\n<NEWPWD>new &amp; <b></NEWPWD>\n",
      "<Cmd>CHANGEMYNAME</Cmd>\n<SID>3</SID>\n<NEWNAME>ann</NEWNAME>\n",
  };
  for (const char* request : requests) EXPECT_TRUE(Run(request).empty()) << request;
  EXPECT_EQ(account.Calls(), (Calls{"question |10001", "password |10001|blue", "password 2|0|blue",
                                    "updateqa |colour?|blue", "chgpwd |old|new &amp; <b>", "chgname 3|ann"}));
}

}  // namespace
