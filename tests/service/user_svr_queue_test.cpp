// The user-server client's queue and worker: requests run one at a time in queue order, and the
// end-to-end account story against the stand-in user server.

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "tests/service/login_fixture.h"
#include "tests/service/scripted_server.h"
#include "tests/support/default_keys.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_state.h"

using namespace svcxml;

namespace {

using UserSvrQueueTest = UserSvrFixture;

TEST_F(UserSvrQueueTest, RequestsFromTwoThreadsRunOneAtATimeInQueueOrder) {
  constexpr int kEach = 12;
  std::thread a([&] {
    for (int i = 0; i < kEach; ++i) client->QueueFindUser("a" + std::to_string(i), "a" + std::to_string(i), "", "");
  });
  std::thread b([&] {
    for (int i = 0; i < kEach; ++i) client->QueueFindUser("b" + std::to_string(i), "b" + std::to_string(i), "", "");
  });
  a.join();
  b.join();
  ASSERT_TRUE(WaitForAnswers(2 * kEach));

  const std::vector<std::string> answers = admin.PendingTexts();
  const std::vector<std::string> requests = users.Requests();
  ASSERT_EQ(requests.size(), answers.size());
  std::vector<int> nextOf(2, 0);
  for (size_t i = 0; i < answers.size(); ++i) {
    const std::string sid = XmlGetValue(answers[i], "SID");
    // Every answer belongs to the request the server saw at the same place: no overlap.
    EXPECT_EQ(XmlGetValue(requests[i], "Name"), sid);
    // Each thread's requests run in the order that thread queued them.
    const int thread = sid[0] == 'a' ? 0 : 1;
    EXPECT_EQ(sid.substr(1), std::to_string(nextOf[thread]++));
  }
  EXPECT_EQ(nextOf, (std::vector<int>{kEach, kEach}));
}

TEST_F(UserSvrQueueTest, ARequestQueuedDuringAnExchangeWaitsForItAndDestructionDropsTheRest) {
  ScriptedServer slow;
  ASSERT_TRUE(slow.Start(0));
  slow.SetAnswer("<Cmd>FindUser</Cmd>\n<Users/>\n");
  slow.Hold();
  config.SetInt("UserSvrPort", slow.Port());

  client->QueueFindUser("first", "x", "", "");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !slow.Requests().empty(); }));
  ASSERT_EQ(slow.Requests().size(), 1u);
  client->QueueFindUser("second", "y", "", "");
  client->QueueFindUser("third", "z", "", "");
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(client->QueuedCount(), 2u) << "the worker holds one request at a time";
  EXPECT_TRUE(admin.PendingTexts().empty());

  // Destruction waits for the request in hand; the queued ones are dropped unanswered.
  std::thread destroy([&] { client.reset(); });
  EXPECT_TRUE(testsupport::WaitUntilIdle()) << "the destruction waits";
  slow.Release();
  destroy.join();
  EXPECT_EQ(admin.PendingTexts(), std::vector<std::string>{"<Cmd>FINDUSER</Cmd>\n<SID>first</SID>\n<USERS>"
                                                           "<Cmd>FindUser</Cmd>\n<Users/>\n</USERS>\n"});
  EXPECT_EQ(slow.Requests().size(), 1u);
}

TEST_F(UserSvrQueueTest, SilentServerEndsTheRequestAndTheNextOneRuns) {
  users.SetMute(true);
  client->QueueGetQuestion("q1", 10001);
  client->QueueFindUser("f1", "bob", "", "");
  ASSERT_TRUE(WaitForAnswers(2));
  EXPECT_EQ(admin.PendingTexts()[0],
            "<Cmd>GETQUESTION</Cmd>\n<SID>q1</SID>\n<Err>" + GBK("无法连接用户管理服务器") + "</Err>\n");
  EXPECT_EQ(XmlGetValue(admin.PendingTexts()[1], "SID"), "f1");
}

// A new user registers through the service core, logs in with the new account, changes the
// nickname and the password, and logs in again.
TEST_F(UserSvrQueueTest, RegisterLoginChangeNameAndPasswordLoginAgain) {
  running = false;  // no heartbeat server stands in here: the log-ins end after the user server
  config.SetString("UID", "");
  config.SetString("Card", "");
  config.SetString("NickName", "erin");
  config.SetString("Pwd", testsupport::DefaultCodec().Encode("erin-pass"));
  config.SetString("Email", "erin@vorn.test");
  config.SetString("Q", "Town?");
  config.SetString("A", "Oslo");
  testsupport::StartLogCapture();
  client->QueueRegister("reg");
  ASSERT_TRUE(WaitForAnswers(1));
  testsupport::TakeLogCapture();
  ASSERT_EQ(admin.PendingTexts()[0], "<Cmd>REGISTER</Cmd>\n<SID>reg</SID>\n<UID>10004</UID>\n");

  testsupport::StartLogCapture();
  ASSERT_EQ(directory.LoginUserServer(), 0);
  testsupport::TakeLogCapture();
  EXPECT_EQ(identity.GetCard().UserId(), 10004u);
  EXPECT_EQ(identity.GetCard().Nickname(), "erin");
  EXPECT_EQ(config.GetString("Email"), "erin@vorn.test");

  testsupport::StartLogCapture();
  client->QueueChangeMyName("name", "erin-k");
  client->QueueChangeMyPassword("pwd", "erin-pass", "erin-new");
  ASSERT_TRUE(WaitForAnswers(3));
  testsupport::TakeLogCapture();
  EXPECT_EQ(admin.PendingTexts()[1], "<Cmd>CHANGEMYNAME</Cmd>\n<SID>name</SID>\n<Success/>\n");
  EXPECT_EQ(admin.PendingTexts()[2], "<Cmd>CHANGEMYPASSWORD</Cmd>\n<SID>pwd</SID>\n<Success/>\n");

  // The old password no longer opens the card; the new one does, with the new name.
  const std::string newPwd = config.GetString("Pwd");
  config.SetString("Pwd", testsupport::DefaultCodec().Encode("erin-pass"));
  testsupport::StartLogCapture();
  EXPECT_EQ(directory.LoginUserServer(), -1);
  config.SetString("Pwd", newPwd);
  EXPECT_EQ(directory.LoginUserServer(), 0);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(identity.GetCard().UserId(), 10004u);
  EXPECT_EQ(config.GetString("NickName"), "erin-k");
  EXPECT_EQ(identity.GetCard().Nickname(), "erin-k");
  EXPECT_EQ(console.find("erin-new"), std::string::npos) << "no password on the console";
}

}  // namespace
