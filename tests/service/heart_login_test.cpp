// The log-in to the heartbeat server and the whole log-in against the stand-ins, in this process.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "devnet/devnet.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/heart_load_choice.h"
#include "service/foundation/login_identity.h"
#include "service/messages/net_socket.h"
#include "service/messages/server_answers.h"
#include "tests/service/login_fixture.h"
#include "tests/support/card_text.h"
#include "tests/support/free_port.h"
#include "tests/support/held_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits (in real time, bounded) until count() reaches n; the stand-in counts on its own thread.
template <typename Count>
int Reaches(Count count, int n) {
  testsupport::WaitUntil([&] { return count() >= n; });
  return count();
}

using testsupport::HeldPort;

TEST(HeartLoadChoice, LoadsInTheOrderTheyArrive) {
  struct Case {
    std::vector<int32_t> loads;
    int chosen;
    int offersTaken;  // answers looked at before the choice was final
  };
  const std::vector<Case> cases = {
      {{5, 0}, 0, 1},            // below 10 wins at once, even against a later 0
      {{12, 0}, 1, 2},           // a later answer below 10 still wins over a lower one before it
      {{30, 11, 11, 20}, 1, 4},  // the lowest of 10 or more, the earliest on a tie
      {{10, 10}, 0, 2},          // 10 is not below 10
      {{255}, 0, 1},
      {{}, -1, 0},
  };
  for (const Case& c : cases) {
    HeartLoadChoice choice;
    int taken = 0;
    for (size_t i = 0; i < c.loads.size(); ++i) {
      ++taken;
      if (choice.Offer(static_cast<int>(i), c.loads[i])) break;
    }
    EXPECT_EQ(choice.Chosen(), c.chosen) << ::testing::PrintToString(c.loads);
    EXPECT_EQ(taken, c.offersTaken) << ::testing::PrintToString(c.loads);
  }
}

class HeartLoginTest : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
    ASSERT_TRUE(devnet.Start({}));
    std::string error;
    ASSERT_TRUE(Captured([&] {
      return devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(10001),
                                       testsupport::FreePort(SOCK_DGRAM), error);
    })) << error;
    LoadConfig();
    directory.Load();
  }

  Devnet devnet;
};

TEST_F(HeartLoginTest, AcceptedTicketAdoptsTheServerAndItsSearchUrls) {
  ASSERT_EQ(Captured([&] { return directory.LoginUserServer(); }), 0) << console;
  ASSERT_TRUE(Captured([&] { return directory.LoginHeartServer(); })) << console;

  EXPECT_EQ(directory.GetLoginState(), kLoginDone);
  const DevnetPorts ports = devnet.Ports();
  EXPECT_EQ(config.GetString("HeartSvr"), "127.0.0.1");
  EXPECT_EQ(config.GetInt("HeartSvrCardPort"), ports.card);
  EXPECT_EQ(config.GetInt("HeartSvrFunPort"), ports.fun);
  const std::string search = "http://127.0.0.1:" + std::to_string(ports.web) + "/cgi-bin/ftp_search.exe?";
  EXPECT_EQ(config.GetString("SearchCGI"), search) << "taken from the accepted server's record";
  EXPECT_EQ(config.GetString("Md5SearchCGI"), search);
  std::string searchUrl, md5Url;
  directory.GetSearchUrls(searchUrl, md5Url);
  EXPECT_EQ(searchUrl, search);
  EXPECT_EQ(identity.GetCardAddress(), NetAddress::Resolve("127.0.0.1", ports.card));
  EXPECT_EQ(identity.GetFunctionAddress(), NetAddress::Resolve("127.0.0.1", ports.fun));
  EXPECT_EQ(devnet.Heartbeat().OnlineUsers().count(10001), 1u);
  EXPECT_FALSE(Contains(console, config.GetString("Card")));
  EXPECT_FALSE(Contains(console, MakeTicketText(config.GetString("Card"), testsupport::DefaultCardCheck())));
}

TEST_F(HeartLoginTest, RefusedOrExpiredTicketEndsTheLoginAtOnce) {
  ASSERT_EQ(Captured([&] { return directory.LoginUserServer(); }), 0) << console;
  const std::string goodCard = config.GetString("Card");

  // A card the server never issued: another user id, signed here.
  SignedCard forged;
  forged.FromBase64(goodCard);
  forged.SetUserId(77777);
  forged.Sign(testsupport::DefaultCardCheck(), clock.WallSeconds());
  config.SetString("Card", forged.ToBase64());
  config.SetInt("UID", 77777);
  EXPECT_FALSE(Captured([&] { return directory.LoginHeartServer(); }));
  EXPECT_EQ(Reaches([&] { return devnet.Heartbeat().Cards(); }, 3), 3) << "the ticket went three times";
  EXPECT_EQ(Reaches([&] { return devnet.Heartbeat().LoadQueries(); }, 3), 3) << "one attempt: one load query";
  EXPECT_NE(directory.GetLoginState(), kLoginDone);

  // The issued card, 100 hours and a second later.
  config.SetString("Card", goodCard);
  config.SetInt("UID", 10001);
  clock.Step(360001LL * 1000);
  devnet.Clock().Step(360001LL * 1000);  // the heartbeat stand-in judges the expiry on it
  EXPECT_FALSE(Captured([&] { return directory.LoginHeartServer(); }));
  EXPECT_EQ(Reaches([&] { return devnet.Heartbeat().Cards(); }, 6), 6);
  EXPECT_EQ(devnet.Heartbeat().LoadQueries(), 6);
  EXPECT_TRUE(devnet.Heartbeat().OnlineUsers().empty());
}

// A heartbeat stand-in that takes requests on one port and may answer from another: load queries
// with a Load, tickets with a verdict (1 accepted, 0 refused), each from the port it came to or
// from a second one.
class SplitServer {
 public:
  SplitServer(platform::Clock& clock, bool loadFromListenPort, uint8_t verdict = 1, bool verdictFromListenPort = true)
      : listen_(clock), other_(clock) {
    EXPECT_TRUE(listen_.CreateUdp());
    EXPECT_EQ(listen_.Bind(0, "127.0.0.1"), 0);
    EXPECT_TRUE(other_.CreateUdp());
    EXPECT_EQ(other_.Bind(0, "127.0.0.1"), 0);
    listen_.SetTimeout(100);
    thread_ = std::thread([this, loadFromListenPort, verdict, verdictFromListenPort] {
      uint8_t buffer[512];
      while (!listen_.IsStopped()) {
        NetAddress from;
        const int got = listen_.RecvFrom(buffer, sizeof buffer, from);
        if (got < 4) continue;
        VornMsgDatagram answer;
        bool fromListenPort = loadFromListenPort;
        if (buffer[3] == VORN_MSG_CARD) {
          ++cards_;
          VornMsgAckCard ack;
          ack.result = verdict;
          ack.Pack(answer);
          fromListenPort = verdictFromListenPort;
        } else {
          VornMsgLoad load;
          load.Pack(answer);
        }
        (fromListenPort ? listen_ : other_).SendTo(answer.data(), static_cast<int>(answer.size()), from);
      }
    });
  }
  ~SplitServer() {
    listen_.SetStop();
    thread_.join();
  }
  uint16_t Port() { return listen_.GetSockName().HostPort(); }
  int Cards() const { return cards_.load(); }

 private:
  NetSocket listen_;
  NetSocket other_;
  std::atomic<int> cards_{0};
  std::thread thread_;
};

TEST_F(HeartLoginTest, LoadAnswersOnlyCountFromTheListedServersPorts) {
  for (const bool fromListedPort : {true, false}) {
    SCOPED_TRACE(fromListedPort ? "answer from the listed port" : "answer from another port");
    // The answered case waits for its answer however slow the machine (the clock stands); the
    // unanswered one waits out its 3 seconds quickly.
    clock.SetScale(fromListedPort ? 0 : 100);
    SplitServer server(clock, fromListedPort);
    platform::WriteFileAtomic(home / "Doc/vorn-svr.vrx", "<HbSvr>\n<Url1>127.0.0.1</Url1><CardPort1>" +
                                                             std::to_string(server.Port()) +
                                                             "</CardPort1><FunPort1>1</FunPort1>\n</HbSvr>\n");
    config.SetString("HeartSvr", "");
    directory.Load();
    NetSocket socket(clock);
    ASSERT_TRUE(socket.CreateUdp());
    ASSERT_EQ(socket.Bind(0, "127.0.0.1"), 0);
    socket.SetTimeout(3000);
    HeartbeatServerRecord chosen;
    EXPECT_EQ(directory.QueryHeartLoad(socket, chosen), fromListedPort);
    if (fromListedPort) {
      EXPECT_EQ(chosen.cardPort, server.Port());
    }
  }
}

// The verdict on a ticket counts only from the listed server's address and ports: one from
// another port neither logs the node in nor ends the log-in, whose three attempts then run out.
TEST_F(HeartLoginTest, TicketVerdictsOnlyCountFromTheListedServersPorts) {
  ASSERT_EQ(Captured([&] { return directory.LoginUserServer(); }), 0) << console;  // the card
  struct Case {
    const char* name;
    uint8_t verdict;  // 1 accepted, 0 refused
    bool fromListedPort;
    bool loggedIn;
    int tickets;  // three copies per attempt
  };
  const Case cases[] = {
      {"accepted from the listed port", 1, true, true, 3},
      {"accepted from another port", 1, false, false, 9},
      {"refused from the listed port", 0, true, false, 3},
      {"refused from another port", 0, false, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A verdict that counts is waited for however slow the machine (the clock stands); the
    // unanswered attempts wait out their 3 seconds quickly.
    clock.SetScale(c.fromListedPort ? 0 : 100);
    SplitServer server(clock, true, c.verdict, c.fromListedPort);
    const std::string port = std::to_string(server.Port());
    platform::WriteFileAtomic(home / "Doc/vorn-svr.vrx", "<HbSvr>\n<Url1>127.0.0.1</Url1><CardPort1>" + port +
                                                             "</CardPort1><FunPort1>" + port +
                                                             "</FunPort1>\n</HbSvr>\n");
    config.SetString("HeartSvr", "");
    directory.Load();
    directory.SetLoginState(kLoginPending);
    EXPECT_EQ(Captured([&] { return directory.LoginHeartServer(); }), c.loggedIn) << console;
    EXPECT_EQ(directory.GetLoginState() == kLoginDone, c.loggedIn);
    EXPECT_EQ(Reaches([&] { return server.Cards(); }, c.tickets), c.tickets);
  }
}

TEST_F(HeartLoginTest, UserServerUnreachableStillTriesTheHeartbeatServer) {
  ASSERT_EQ(Captured([&] { return directory.LoginUserServer(); }), 0) << console;
  HeldPort closed(SOCK_STREAM);
  config.SetInt("UserSvrPort", closed.port());
  directory.Load();
  EXPECT_FALSE(Captured([&] { return directory.LoginAll(); })) << "the user server was not reached";
  EXPECT_TRUE(Contains(console, GBK("登陆用户服务器失败"))) << console;
  EXPECT_FALSE(Contains(console, GBK("登陆用户服务器和心跳服务器都成功")));
  EXPECT_EQ(directory.GetLoginState(), kLoginDone) << "the stored card still logs in to the heartbeat server";
}

TEST_F(HeartLoginTest, FailedHeartbeatLoginsWaitLongerAndLonger) {
  // Neither server answers: the user server refuses connections, the heartbeat server is silent.
  HeldPort userPort(SOCK_STREAM);
  HeldPort cardPort(SOCK_DGRAM);
  config.SetInt("UserSvrPort", userPort.port());
  config.SetInt("HeartSvrCardPort", cardPort.port());
  platform::WriteFileAtomic(
      home / "Doc/vorn-svr.vrx",
      "<HbSvr>\n<Url1>127.0.0.1</Url1><CardPort1>" + std::to_string(cardPort.port()) + "</CardPort1>\n</HbSvr>\n");
  directory.Load();
  clock.SetScale(2000);
  const int64_t start = clock.NowMs();
  EXPECT_FALSE(Captured([&] { return directory.LoginAll(); }));
  const int64_t first = clock.NowMs() - start;
  EXPECT_TRUE(Contains(console, GBK("登陆用户服务器失败")));
  EXPECT_EQ(directory.FailureCount(), 3);
  EXPECT_EQ(directory.GetLoginState(), kLoginPending);
  EXPECT_EQ(directory.LastLoginPausesMs(), 30000) << "10 s after the first failure, 20 s after the second";
  EXPECT_GE(first, 30000) << "the pauses are waited out on the clock";

  // The count survives: the next log-in's failures are the fourth and later, 600 s apart.
  const int64_t again = clock.NowMs();
  EXPECT_FALSE(Captured([&] { return directory.LoginAll(); }));
  EXPECT_EQ(directory.FailureCount(), 6);
  EXPECT_EQ(directory.LastLoginPausesMs(), 1200000);
  EXPECT_GE(clock.NowMs() - again, 1200000);
}

}  // namespace
