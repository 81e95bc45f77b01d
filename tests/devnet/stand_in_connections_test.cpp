// How every TCP stand-in treats its connections: side by side, so that a silent or trickling
// client holds only its own; each within its own deadline; and a newcomer beyond the limit takes
// the place of the oldest rather than wait for one.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/directory_server.h"
#include "devnet/log_servers.h"
#include "devnet/seed_server.h"
#include "devnet/tcp_stand_in.h"
#include "devnet/update_web_server.h"
#include "devnet/upnp_gateway.h"
#include "devnet/user_server.h"
#include "devnet/version_server.h"
#include "platform/clock.h"
#include "tests/devnet/raw_client.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::RawClient;

// A length frame: the payload's length, 32-bit little-endian, then the payload.
std::string Frame(const std::string& payload) {
  std::string frame;
  for (int b = 0; b < 4; ++b) frame.push_back(static_cast<char>(payload.size() >> (8 * b)));
  return frame + payload;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StandInConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(logLock_);
      log_.push_back(line);
    });
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts_.Add(account);
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }
  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> guard(logLock_);
    for (const std::string& line : log_) {
      if (Contains(line, part)) return true;
    }
    return false;
  }

  platform::Clock clock_;
  AccountBook accounts_;
  std::mutex logLock_;
  std::vector<std::string> log_;
};

// Beside a client that sends nothing and one that sent the head of a request and then nothing,
// each stand-in serves a third client whole: its answer comes while the other two are still
// connected.
TEST_F(StandInConnectionsTest, ASlowClientHoldsOnlyItsOwnConnection) {
  ReportSink* sink = nullptr;
  const struct {
    const char* name;
    std::function<std::unique_ptr<TcpStandIn>()> make;
    std::string request;
    bool closesSending;      // the client ends its sending side after the request
    std::string answerPart;  // what the answer holds ("": the server answers nothing)
  } cases[] = {
      {"user server", [&] { return std::make_unique<UserServer>(accounts_, clock_); },
       Frame("<Cmd>GetQuestion</Cmd><UID>10001</UID>"), false, "GetQuestion"},
      {"seed server", [&] { return std::make_unique<SeedServer>(accounts_, clock_); }, Frame("<Cmd>GetSeeds</Cmd>"),
       false, "<Err>"},
      {"version server", [] { return std::make_unique<VersionServer>(); }, Frame("<Cmd>CheckVersion</Cmd>"), false,
       "NoUp"},
      {"directory server", [&] { return std::make_unique<DirectoryServer>(accounts_, clock_); },
       Frame(std::string("<Command>UpdateUploadDate</Command>") + '\0'), true, "<Err>"},
      {"log server", [] { return std::make_unique<LogUploadServer>(); },
       "<Log><Cmd>FriendsLog</Cmd><UID>10001</UID></Log>\n", false, "FriendsLog upload!"},
      {"report sink",
       [&] {
         auto made = std::make_unique<ReportSink>("report-sink");
         sink = made.get();
         return made;
       },
       "a download report", true, ""},
      {"UPnP gateway", [] { return std::make_unique<UpnpGateway>(); }, "GET /rootDesc.xml HTTP/1.1\r\n\r\n", false,
       "HTTP/1."},
      {"web server", [] { return std::make_unique<UpdateWebServer>(); }, "GET /file/x HTTP/1.0\r\n\r\n", false,
       "HTTP/1.0 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TcpStandIn> server = c.make();
    ASSERT_TRUE(server->Start(0));
    RawClient silent(server->Port());
    RawClient slow(server->Port());
    slow.Send(c.request.substr(0, 2));
    RawClient asking(server->Port());
    ASSERT_TRUE(silent.Connected() && slow.Connected() && asking.Connected());
    asking.Send(c.request);
    if (c.closesSending) asking.ShutDownSending();
    const std::string answer = asking.ReadToEnd();
    if (c.answerPart.empty()) {
      EXPECT_EQ(sink->Received(), std::vector<std::string>{c.request});
    } else {
      EXPECT_TRUE(Contains(answer, c.answerPart)) << answer;
    }
    EXPECT_FALSE(silent.ClosedByServer());
    EXPECT_FALSE(slow.ClosedByServer());
    server->Stop();
    EXPECT_TRUE(silent.ClosedByServer() && slow.ClosedByServer()) << "the stop ends every connection";
  }
}

// A client that keeps a request coming a byte at a time is cut at its connection's deadline,
// and the server serves others as before.
TEST_F(StandInConnectionsTest, ATricklingClientIsCutAtItsDeadline) {
  UserServer users(accounts_, clock_);
  users.SetConnectionDeadline(300);
  ASSERT_TRUE(users.Start(0));
  RawClient trickling(users.Port());
  std::string request = Frame("<Cmd>GetQuestion</Cmd><UID>10001</UID>" + std::string(10000, ' '));
  EXPECT_TRUE(trickling.TrickleUntilClosed(request.substr(0, 400)));
  EXPECT_TRUE(Logged("user-server: connection from 127.0.0.1:"));
  EXPECT_TRUE(Logged(" cut at its deadline"));
  RawClient asking(users.Port());
  asking.Send(Frame("<Cmd>GetQuestion</Cmd><UID>10001</UID>"));
  EXPECT_TRUE(Contains(asking.ReadToEnd(), "GetQuestion"));
}

// Served side by side, a sink still keeps the reports in the order their connections came: the
// first one's report is first though it ends after the second's.
TEST_F(StandInConnectionsTest, ASinkKeepsReportsInTheOrderTheirConnectionsCame) {
  ReportSink sink("report-sink");
  ASSERT_TRUE(sink.Start(0));
  RawClient first(sink.Port());
  first.Send("first ");
  RawClient second(sink.Port());
  second.Send("second report");
  second.ShutDownSending();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return sink.Received().size() == 1; }));
  EXPECT_EQ(sink.Received(), std::vector<std::string>{"second report"});
  first.Send("report");
  first.ShutDownSending();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return sink.Received().size() == 2; }));
  EXPECT_EQ(sink.Received(), (std::vector<std::string>{"first report", "second report"}));
}

// A client that comes while the limit of connections is served takes the place of the oldest,
// which is cut: the accept never waits for a place.
TEST_F(StandInConnectionsTest, ANewcomerBeyondTheLimitTakesTheOldestPlace) {
  UpdateWebServer web;
  web.SetRequestDeadline(120000);
  web.SetConnectionLimit(2);
  ASSERT_TRUE(web.Start(0));
  web.SetFile("/file/x", "hello");
  RawClient first(web.Port());
  RawClient second(web.Port());
  RawClient third(web.Port());
  third.Send("GET /file/x HTTP/1.0\r\n\r\n");
  EXPECT_EQ(third.ReadToEnd(),
            "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 5\r\nAccept-Ranges: "
            "bytes\r\n\r\nhello");
  EXPECT_TRUE(first.ClosedByServer());
  EXPECT_FALSE(second.ClosedByServer());
  EXPECT_TRUE(Logged("web: connection from 127.0.0.1:"));
  EXPECT_TRUE(Logged(" cut: 2 are served at most, and one from 127.0.0.1:"));
}

}  // namespace
