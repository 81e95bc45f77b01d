// A running service that takes another account: alice, a Service in this process logged in on the
// local network, registers a new account (or logs in as another user, through her command link as
// the desktop program does). From then on the running service is that user everywhere: its node
// names it, the heartbeat server sees it online, its listing goes to the directory server under the
// new user at once, the points alice earned stay hers, an account change goes to the new account,
// and a download from bob (a VornSvr program) is admitted by bob's queue and arrives whole.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "service/app/service.h"
#include "service/foundation/config_store.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/node_identity.h"
#include "service/transfer/download_manager.h"
#include "tests/service/command_test_support.h"
#include "tests/support/default_keys.h"
#include "tests/support/download_network.h"
#include "tests/support/log_capture.h"

using namespace svcxml;

namespace {

using commandtest::LinkClient;
using servicetest::WaitUntil;
using testsupport::DownloadNetwork;

constexpr uint64_t kFileSize = 5 * 60000 + 17;

// The first frame on the link whose "Cmd" is the word; frames before it are skipped.
std::optional<std::string> ReceiveAnswer(LinkClient& link, const std::string& word) {
  for (;;) {
    std::optional<std::string> frame = link.Receive(servicetest::kDeadlineMs);
    if (!frame || XmlGetValue(*frame, "Cmd") == word) return frame;
  }
}

// Registers dave. The REGISTER command stores these values after reading the configuration
// afresh, which puts back the built-in user-server port; a test's local network listens on ports
// of its own, so the values are stored here and the registration queued as the command does.
uint32_t RegisterDave(Service& alice, LinkClient& link) {
  ConfigStore config;  // alice's, through VORN_HOME
  config.SetString("NickName", "dave");
  config.SetString("Pwd", testsupport::DefaultCodec().Encode("dave-pass"));
  config.SetString("Q", "pet");
  config.SetString("A", "rex");
  config.SetString("Email", "dave@vorn.test");
  alice.UserClient().QueueRegister("9");
  const std::optional<std::string> answer = ReceiveAnswer(link, "REGISTER");
  EXPECT_TRUE(answer.has_value());
  return answer ? static_cast<uint32_t>(StringToUInt(XmlGetValue(*answer, "UID"))) : 0;
}

uint32_t LoginAsCarol(Service&, LinkClient& link) {
  EXPECT_TRUE(link.SendCommand("<Cmd>LOGIN</Cmd>\n<UID>10003</UID>\n<EmailAddr></EmailAddr>\n<PWD>carol-pass</PWD>\n"));
  return 10003;
}

struct SwitchCase {
  const char* name;
  // Switches alice's account; the user id she switches to.
  uint32_t (*switchAccount)(Service& alice, LinkClient& link);
};

class AccountSwitchEndToEnd : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(AccountSwitchEndToEnd, TheRunningServiceTakesTheNewAccountAndDownloads) {
  DownloadNetwork network;
  std::string why;
  ASSERT_TRUE(network.Start(kFileSize, 0, why)) << why;
  testsupport::ScopedEnv env("VORN_HOME", network.AliceHome());
  Service alice(network.AliceHome());
  testsupport::StartLogCapture();
  ASSERT_EQ(alice.Start(), Service::StartResult::kStarted) << testsupport::TakeLogCapture();
  LinkClient link;
  ASSERT_TRUE(WaitUntil([&] { return platform::FileExists(network.AliceHome() + "/Doc/admin.cookie"); }));
  ASSERT_TRUE(link.Connect(network.AliceAdminPort()) && link.SendCookie(network.AliceHome()));

  // Alice's listing is at the directory server, and she has earned points: the first change is
  // registered at once, the second waits for the next registration.
  ASSERT_TRUE(WaitUntil([&] { return network.Net().Directory().ListingOf(DownloadNetwork::kAlice).has_value(); }));
  auto points = [&](uint32_t user) { return network.Net().Accounts().FindByUid(user)->points; };
  const uint32_t alicePoints = points(DownloadNetwork::kAlice);
  alice.UserClient().QueueChgAccount(10, "served");
  ASSERT_TRUE(WaitUntil([&] { return points(DownloadNetwork::kAlice) == alicePoints + 15; }));
  alice.UserClient().QueueChgAccount(10, "served");

  const uint32_t uid = GetParam().switchAccount(alice, link);
  ASSERT_NE(uid, 0u);
  ASSERT_NE(uid, DownloadNetwork::kAlice);
  const bool switched = WaitUntil(
      [&] { return alice.Identity().GetMyUid() == uid && network.Net().Heartbeat().OnlineUsers().count(uid) == 1; });
  EXPECT_TRUE(switched) << "the running service kept user " << alice.Identity().GetMyUid();
  const uint32_t newPoints = points(uid);
  // The points alice earned went to alice, before the switch; the listing goes out under the new
  // user at once, not three hours later.
  EXPECT_EQ(points(DownloadNetwork::kAlice), alicePoints + 30);
  EXPECT_TRUE(WaitUntil([&] { return network.Net().Directory().ListingOf(uid).has_value(); }))
      << "no listing of user " << uid;

  // An account change goes to the account the service runs as (a log-in's fresh read of the
  // configuration put back the built-in user-server port, which this network does not use).
  ASSERT_TRUE(
      servicetest::SetServiceConfig(network.AliceHome(), "UserSvrPort", std::to_string(network.Net().Ports().user)));
  ASSERT_TRUE(link.SendCommand("<Cmd>CHANGEMYNAME</Cmd>\n<SID>11</SID>\n<NEWNAME>renamed</NEWNAME>\n"));
  const std::optional<std::string> renamed = ReceiveAnswer(link, "CHANGEMYNAME");
  ASSERT_TRUE(renamed.has_value());
  EXPECT_TRUE(XmlFindElement(*renamed, "Success")) << *renamed;
  EXPECT_EQ(network.Net().Accounts().FindByUid(uid)->nickname, "renamed");
  EXPECT_EQ(network.Net().Accounts().FindByUid(DownloadNetwork::kAlice)->nickname, "alice");

  const std::string target = network.Target();
  alice.Downloads().AddTask({DownloadNetwork::FileUrl()}, target, "", "", false);
  const bool done = WaitUntil([&] {
    DownloadStateRecord record;
    return !alice.Downloads().TaskRecord(target, record) && testsupport::ReadBytes(target).size() == kFileSize;
  });
  alice.Stop();
  EXPECT_EQ(points(uid), newPoints) << "none of alice's points went to the new account";
  EXPECT_EQ(points(DownloadNetwork::kAlice), alicePoints + 30);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_TRUE(done) << "the download did not complete\n" << console << network.Bob().Output();
  EXPECT_TRUE(testsupport::ReadBytes(target) == network.FileBytes());
}

INSTANTIATE_TEST_SUITE_P(Switches, AccountSwitchEndToEnd,
                         ::testing::Values(SwitchCase{"Register", RegisterDave},
                                           SwitchCase{"LoginAsAnotherUser", LoginAsCarol}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
