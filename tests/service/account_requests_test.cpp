// The account requests of the user interface against the stand-in user server: the request
// texts the server receives, the answers the user interface gets, and what the configuration
// keeps.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "service/node/machine_id.h"
#include "tests/service/login_fixture.h"
#include "tests/service/scripted_server.h"
#include "tests/support/card_text.h"
#include "tests/support/default_keys.h"

using namespace svcxml;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The usual form of an answer: the command in capitals, the caller's SID given back, then the
// outcome. Requests to the server spell the command differently, such as "FindUser" for
// "FINDUSER".
std::string UiAnswer(const std::string& cmd, const std::string& sid, const std::string& outcome) {
  return "<Cmd>" + cmd + "</Cmd>\n<SID>" + sid + "</SID>\n" + outcome;
}

// Logs in before each test because the requests that change an account carry the card. A failed
// assertion in SetUp keeps the test body from running, so the tests can rely on a card being
// there.
class AccountRequestsTest : public UserSvrFixture {
 protected:
  void SetUp() override {
    UserSvrFixture::SetUp();
    ASSERT_EQ(LoginAs("10001", "alice-pass"), 0) << console;
    card = config.GetString("Card");
    ASSERT_FALSE(card.empty());
  }
  // "Card" and "Version" as the requests that change an account carry them.
  std::string Identity() { return "<Card>" + card + "</Card>\n<Version>806</Version>\n"; }

  // The card of the set-up log-in. A log-in made later in a test may store a new one, but
  // Identity() still gives this one, which is what a change request sent before that log-in
  // carries.
  std::string card;
};

// The arguments are SID, name, UID and e-mail address, but the request puts the address before the
// UID. A criterion given as an empty string is left out of the request altogether.
TEST_F(AccountRequestsTest, FindUserSendsTheGivenCriteriaInFixedOrderAndPassesTheWholeAnswerOn) {
  client->FindUser("s1", "bob", "", "");
  EXPECT_EQ(LastRequest(), "<Cmd>FindUser</Cmd>\n<Name>bob</Name>\n");
  const std::string serverAnswer =
      "<Cmd>FindUser</Cmd>\n<Item><UID>10002</UID>\n<Name>bob</Name>\n<Level>1</Level>\n</Item>\n";
  // The server's text is nested whole, its own "Cmd" line included, so this answer contains two
  // "Cmd" elements, the outer one first.
  EXPECT_EQ(LastAnswer(), UiAnswer("FINDUSER", "s1", "<USERS>" + serverAnswer + "</USERS>\n"));

  client->FindUser("s2", "bob", "10002", "BOB@vorn.test");
  EXPECT_EQ(LastRequest(),
            "<Cmd>FindUser</Cmd>\n<Name>bob</Name>\n<EmailAddr>BOB@vorn.test</EmailAddr>\n<UID>10002</UID>\n");
  EXPECT_TRUE(Contains(LastAnswer(), "<USERS>"));

  client->FindUser("s3", "nobody", "", "");
  EXPECT_EQ(LastAnswer(), UiAnswer("FINDUSER", "s3", "<Err>" + GBK("用户不存在") + "</Err>\n"));
}

// The steps build on each other: 10001 has no question until q1 sets one, q2 reads it back, and q3
// and q4 try a wrong and the right answer against it. GetQuestion and GetPassword return an empty
// string on failure; the reason is only in the queued answer.
TEST_F(AccountRequestsTest, QuestionAnswerAndPasswordRecovery) {
  EXPECT_EQ(client->GetQuestion("q0", 10001), "");
  EXPECT_EQ(LastAnswer(), UiAnswer("GETQUESTION", "q0", "<Err>" + GBK("该用户没有设置密码提示问题") + "</Err>\n"));

  // Planted so that the check after UpdateQA can tell an untouched answer from one overwritten
  // with "Rex".
  config.SetString("A", "old answer");
  EXPECT_TRUE(client->UpdateQA("q1", "Pet?", "Rex"));
  EXPECT_EQ(LastRequest(), "<Cmd>UpdateQA</Cmd>\n" + Identity() + "<Q>Pet?</Q>\n<A>Rex</A>\n");
  EXPECT_EQ(LastAnswer(), UiAnswer("UPDATEQA", "q1", "<Success/>\n"));
  EXPECT_EQ(config.GetString("Q"), "Pet?");
  EXPECT_EQ(config.GetString("A"), "old answer") << "the answer is not stored";

  EXPECT_EQ(client->GetQuestion("q2", 10001), "Pet?");
  EXPECT_EQ(LastRequest(), "<Cmd>GetQuestion</Cmd>\n<UID>10001</UID>\n");
  EXPECT_EQ(LastAnswer(), UiAnswer("GETQUESTION", "q2", "<QUESTION>Pet?</QUESTION>\n"));

  EXPECT_EQ(client->GetPassword("q3", 10001, "Cat"), "");
  EXPECT_EQ(LastRequest(), "<Cmd>GetPassword</Cmd>\n<UID>10001</UID>\n<Answer>Cat</Answer>\n");
  EXPECT_EQ(LastAnswer(), UiAnswer("GETPASSWORD", "q3", "<Err>" + GBK("答案错误") + "</Err>\n"));

  EXPECT_EQ(client->GetPassword("q4", 10001, "Rex"), "alice-pass");
  EXPECT_EQ(LastAnswer(), UiAnswer("GETPASSWORD", "q4", "<PASSWORD>alice-pass</PASSWORD>\n"));
  // The recovered password waits in memory only: nothing that may go to disk holds it.
  for (const std::string& text : admin.StorablePendingTexts()) EXPECT_FALSE(Contains(text, "alice-pass")) << text;
  // Exactly one pending text is held back from storage, the one with the password; the other
  // answers remain storable.
  EXPECT_EQ(admin.StorablePendingTexts().size() + 1, admin.PendingTexts().size());

  // A UID that is not a number reaches the command as 0.
  client->GetQuestion("q5", 0);
  EXPECT_EQ(LastRequest(), "<Cmd>GetQuestion</Cmd>\n<UID>0</UID>\n");
}

TEST_F(AccountRequestsTest, NameChangeStoresTheNameAndLogsInAgain) {
  const int logins = users.LoginRequests();
  EXPECT_TRUE(Captured([&] { return client->ChangeMyName("n1", "alicia"); }));
  // The log-in that follows the change is the newest request, so the name change is the one before
  // it.
  EXPECT_EQ(users.Requests()[users.Requests().size() - 2],
            "<Cmd>ChgName</Cmd>\n" + Identity() + "<NewName>alicia</NewName>\n");
  // The change is answered ahead of anything the log-in may queue, so its answer is looked for at
  // the front and not at the end.
  EXPECT_EQ(admin.PendingTexts().front(), UiAnswer("CHANGEMYNAME", "n1", "<Success/>\n"));
  EXPECT_EQ(users.LoginRequests(), logins + 1);
  EXPECT_EQ(config.GetString("NickName"), "alicia") << "also the new card's name";
  EXPECT_EQ(identity.GetCard().Nickname(), "alicia");

  EXPECT_FALSE(client->ChangeMyName("n2", "<bad>"));
  EXPECT_EQ(LastAnswer(), UiAnswer("CHANGEMYNAME", "n2", "<Err>" + GBK("昵称不合法") + "</Err>\n"));

  // Without a configured user server nothing is asked and nothing answered.
  config.SetString("UserSvr", "");
  // The counts are compared because the last answer would still be that of n2 and could not show
  // that nothing was added.
  const size_t answers = admin.PendingTexts().size();
  EXPECT_FALSE(Captured([&] { return client->ChangeMyName("n3", "x"); }));
  EXPECT_TRUE(Contains(console, GBK("缺少UserSvr的配置!")));
  EXPECT_EQ(admin.PendingTexts().size(), answers);
}

TEST_F(AccountRequestsTest, PasswordChange) {
  EXPECT_TRUE(Captured([&] { return client->ChangeMyPassword("p1", "alice-pass", "fresh-pass"); }));
  const std::vector<std::string> requests = users.Requests();
  // The new password travels encoded, in the same form the settings keep; the old one goes as the
  // caller gave it.
  EXPECT_EQ(requests[requests.size() - 2], "<Cmd>ChgPwd</Cmd>\n" + Identity() + "<NewPwd>" +
                                               testsupport::DefaultCodec().Encode("fresh-pass") +
                                               "</NewPwd>\n<OldPwd>alice-pass</OldPwd>\n");
  EXPECT_EQ(admin.PendingTexts().front(), UiAnswer("CHANGEMYPASSWORD", "p1", "<Success/>\n"));
  EXPECT_EQ(config.GetString("Pwd"), testsupport::DefaultCodec().Encode("fresh-pass"));
  EXPECT_EQ(XmlGetValue(LastRequest(), "Cmd"), "Login") << "logged in again at once";
  EXPECT_TRUE(Contains(console, GBK("登陆用户服务器成功"))) << "the new password opens the new card";

  // A wrong old password is the server's refusal; the stored password stays.
  EXPECT_FALSE(client->ChangeMyPassword("p2", "alice-pass", "other"));
  EXPECT_EQ(LastAnswer(), UiAnswer("CHANGEMYPASSWORD", "p2", "<Err>" + GBK("原密码错误") + "</Err>\n"));
  EXPECT_EQ(config.GetString("Pwd"), testsupport::DefaultCodec().Encode("fresh-pass"));

  // An empty new password: a console line only.
  const size_t answers = admin.PendingTexts().size();
  const size_t asked = users.Requests().size();
  // The old password given here is the right one, so the empty new password alone causes the
  // refusal. The two counts show that neither the server nor the user interface hears of it.
  EXPECT_FALSE(Captured([&] { return client->ChangeMyPassword("p3", "fresh-pass", ""); }));
  EXPECT_TRUE(Contains(console, GBK("密码不能为空")));
  EXPECT_EQ(admin.PendingTexts().size(), answers);
  EXPECT_EQ(users.Requests().size(), asked);
}

TEST_F(AccountRequestsTest, AnUnreachableOrSilentServerGivesTheConnectionError) {
  const std::string noServer = "<Err>" + GBK("无法连接用户管理服务器") + "</Err>\n";
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* cmd;
  };
  const std::vector<Case> cases = {
      {"FINDUSER", [&] { client->FindUser("e", "bob", "", ""); }, "FINDUSER"},
      {"GETQUESTION", [&] { client->GetQuestion("e", 10001); }, "GETQUESTION"},
      {"GETPASSWORD", [&] { client->GetPassword("e", 10001, "x"); }, "GETPASSWORD"},
      {"UPDATEQA", [&] { client->UpdateQA("e", "q", "a"); }, "UPDATEQA"},
      {"CHANGEMYPASSWORD", [&] { client->ChangeMyPassword("e", "alice-pass", "n"); }, "CHANGEMYPASSWORD"},
      {"CHANGEMYNAME", [&] { client->ChangeMyName("e", "n"); }, "CHANGEMYNAME"},
      {"REGISTER", [&] { client->Register("e"); }, "REGISTER"},
  };
  // Gives the check after the loops a known value: no failed request, the password change
  // included, may replace it.
  config.SetString("Pwd", testsupport::DefaultCodec().Encode("alice-pass"));
  for (bool mute : {false, true}) {
    users.SetMute(mute);
    config.SetInt("UserSvrPort", mute ? users.Port() : 1);
    for (const Case& c : cases) {
      // Setting the port would not be enough for a registration, which follows the log-ins' user
      // server and not this setting alone.
      if (!mute && std::string(c.cmd) == "REGISTER") continue;  // its own answer, below
      SCOPED_TRACE(std::string(c.name) + (mute ? " (silent)" : " (unreachable)"));
      // The comma expression gives Captured a value to return, since the cases themselves return
      // nothing.
      Captured([&] { return (c.run(), 0); });
      // The cases share the SID "e", but neighbouring ones differ in the command, so an answer
      // left over from the case before cannot pass for this one.
      EXPECT_EQ(LastAnswer(), UiAnswer(c.cmd, "e", noServer));
    }
  }
  EXPECT_EQ(config.GetString("Pwd"), testsupport::DefaultCodec().Encode("alice-pass"));
  EXPECT_EQ(config.GetString("NickName"), "alice");
}

TEST_F(AccountRequestsTest, PasswordChangeAnsweredWithNeitherSuccessNorErrGivesAnEmptyErr) {
  ScriptedServer server;
  ASSERT_TRUE(server.Start(0));
  server.SetAnswer("<Cmd>ChgPwd</Cmd>\n");
  config.SetInt("UserSvrPort", server.Port());
  EXPECT_FALSE(client->ChangeMyPassword("p", "alice-pass", "n"));
  // Without "Success" the change counts as failed even though the server named no error, and the
  // stored password must stay as it was.
  EXPECT_EQ(LastAnswer(), UiAnswer("CHANGEMYPASSWORD", "p", "<Err/>\n"));
  EXPECT_EQ(config.GetString("Pwd"), testsupport::DefaultCodec().Encode("alice-pass"));
}

// Register takes only a SID and reads the rest from the settings, so the new user's values are
// stored here first. There is no log-in, which lets a test expect an empty request list.
class RegisterTest : public UserSvrFixture {
 protected:
  void SetUp() override {
    UserSvrFixture::SetUp();
    config.SetString("NickName", "dora");
    config.SetString("Pwd", testsupport::DefaultCodec().Encode("dora-pass"));
    config.SetString("Email", "dora@vorn.test");
    config.SetString("Q", "Colour?");
    config.SetString("A", "Blue");
  }
};

// The new account is kept and logged in at once: the service runs as the new user from then on.
TEST_F(RegisterTest, SendsTheStoredValuesAndKeepsTheNewId) {
  // Another user's card is in place beforehand, so the check on the stored card shows that it was
  // replaced and not merely filled in.
  config.SetString("Card", testsupport::CardOf(10001));
  running = false;  // no heartbeat server stands in here: the log-in ends after the user server
  EXPECT_TRUE(client->Register("r1"));
  const std::vector<std::string> requests = users.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(XmlGetValue(requests.back(), "Cmd"), "Login");
  EXPECT_EQ(XmlGetValue(requests.back(), "UID"), "10004");
  // The password is sent as stored, already encoded. The machine id is computed from the host
  // running the test, so the expected text differs between machines.
  EXPECT_EQ(requests[requests.size() - 2],
            "<Cmd>Register</Cmd>\n<Name>dora</Name>\n<Pwd>" + testsupport::DefaultCodec().Encode("dora-pass") +
                "</Pwd>\n<EmailAddr>dora@vorn.test</EmailAddr>\n<MachineID>" + MachineIdText(ReadMachineSerial()) +
                "</MachineID>\n<Q>Colour?</Q>\n<A>Blue</A>\n");
  EXPECT_EQ(admin.PendingTexts().at(0), UiAnswer("REGISTER", "r1", "<UID>10004</UID>\n"));
  EXPECT_EQ(config.GetString("UID"), "10004");
  // The new id must reach the running identity, the settings and the card alike; a service with
  // only some of them changed would act as two users.
  EXPECT_EQ(identity.GetMyUid(), 10004u);
  SignedCard stored;
  ASSERT_EQ(stored.FromBase64(config.GetString("Card")), 0);
  EXPECT_EQ(stored.UserId(), 10004u);

  // The same address again is the server's refusal, passed on unchanged.
  config.SetString("UID", "");
  EXPECT_FALSE(client->Register("r2"));
  EXPECT_EQ(LastAnswer(), UiAnswer("REGISTER", "r2", "<Err>" + GBK("该邮件地址已被注册") + "</Err>\n"));
  EXPECT_EQ(config.GetString("UID"), "");
}

TEST_F(RegisterTest, WithoutAPasswordIsRefusedBeforeAnythingIsSentOrStored) {
  config.SetString("Pwd", "");
  // A missing nickname is otherwise filled with the computer name, so its staying empty shows that
  // the password is checked before that happens.
  config.SetString("NickName", "");
  EXPECT_FALSE(client->Register("r"));
  EXPECT_EQ(LastAnswer(), UiAnswer("REGISTER", "r", "<Err>" + GBK("密码不能为空") + "</Err>\n"));
  EXPECT_TRUE(users.Requests().empty());
  EXPECT_EQ(config.GetString("Pwd"), "") << "no password made from the machine id";
  EXPECT_EQ(config.GetString("NickName"), "");
}

// A registration command's reload puts the built-in port back in the settings: the registration
// still reaches the user server the log-ins reach.
TEST_F(RegisterTest, GoesToTheUserServerTheLogInsReachWhateverPortTheSettingsHold) {
  config.SetInt("UserSvrPort", 1);
  running = false;  // no heartbeat server stands in here: the log-in ends after the user server
  EXPECT_TRUE(Captured([&] { return client->Register("r1"); }));
  const std::vector<std::string> requests = users.Requests();
  ASSERT_GE(requests.size(), 1u);
  EXPECT_EQ(XmlGetValue(requests.front(), "Cmd"), "Register");
  EXPECT_EQ(admin.PendingTexts().at(0), UiAnswer("REGISTER", "r1", "<UID>10004</UID>\n"));
}

TEST_F(RegisterTest, ComputerNameStandsInForAMissingNicknameAndStaysWhenRegistrationFails) {
  config.SetString("NickName", "");
  config.SetInt("UserSvrPort", 1);
  LoadServerFile();  // the log-ins' user server is the one the settings name
  EXPECT_FALSE(Captured([&] { return client->Register("r"); }));
  // The substituted name is stored before the server is reached, and the failure does not take it
  // back.
  EXPECT_EQ(config.GetString("NickName"), ComputerName());
  EXPECT_EQ(config.GetString("Pwd"), testsupport::DefaultCodec().Encode("dora-pass"));
  // Neither host answers: no "SID" in this answer.
  EXPECT_TRUE(Contains(console, GBK("无法连接首选用户服务器...")));
  EXPECT_EQ(LastAnswer(), "<Cmd>REGISTER</Cmd>\n<Err>" + GBK("无法连接用户服务器...") + "</Err>\n");
}

TEST_F(RegisterTest, AnswersWithoutAUsableIdFail) {
  ScriptedServer server;
  ASSERT_TRUE(server.Start(0));
  config.SetInt("UserSvrPort", server.Port());
  LoadServerFile();
  // An id that no answer contains, so a failed registration that overwrote or cleared the stored
  // one would be noticed.
  config.SetString("UID", "777");
  // An id of zero, no id at all, and one that is not a number are refused with the same text.
  for (const std::string& answer : {std::string("<Cmd>Register</Cmd>\n<UID>0</UID>\n"),
                                    std::string("<Cmd>Register</Cmd>\n"), std::string("<UID>abc</UID>\n")}) {
    SCOPED_TRACE(answer);
    server.SetAnswer(answer);
    EXPECT_FALSE(client->Register("r"));
    EXPECT_EQ(LastAnswer(), UiAnswer("REGISTER", "r", "<Err>" + GBK("用户服务器返回的注册UID不正确") + "</Err>\n"));
    EXPECT_EQ(config.GetString("UID"), "777");
  }
  // An empty answer counts as no connection, not as a wrong id, so the error text differs from the
  // one in the loop.
  server.SetAnswer("");
  EXPECT_FALSE(client->Register("r"));
  EXPECT_EQ(LastAnswer(), UiAnswer("REGISTER", "r", "<Err>" + GBK("无法连接用户管理服务器") + "</Err>\n"));
}

TEST(MachineId, ThirtyTwoBitsOfTheMachineIdFileAsEightBase64Characters) {
  testsupport::TempDir dir;
  platform::WriteFileAtomic(dir / "machine-id", "0a1b2c3d4e5f60718293a4b5c6d7e8f9\n");
  // Only the first eight hex digits count: "0a1b2c3d" is read as the number 0x0a1b2c3d and the
  // rest of the file is ignored.
  EXPECT_EQ(ReadMachineSerial(dir / "machine-id"), 0x0a1b2c3du);
  // The lowest byte goes first: 3D 2C 1B becomes "PSwb" and the remaining 0A becomes "Cg==", so
  // the eight characters include the padding.
  EXPECT_EQ(MachineIdText(0x0a1b2c3du), "PSwbCg==") << "the bytes 3D 2C 1B 0A";
  platform::WriteFileAtomic(dir / "bad", "xyz\n");
  // Text that is not hexadecimal and a missing file both give 0, so callers get a number in either
  // case and no separate error.
  EXPECT_EQ(ReadMachineSerial(dir / "bad"), 0u);
  EXPECT_EQ(ReadMachineSerial(dir / "missing"), 0u);
}

}  // namespace
