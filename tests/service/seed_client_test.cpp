// The seed-server client against the stand-in seed server (rights checked from the log-in card)
// and against a scripted server for the answer forms.

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/log_quote.h"
#include "devnet/devnet_log.h"
#include "devnet/seed_server.h"
#include "platform/clock.h"
#include "service/foundation/config_store.h"
#include "service/messages/signed_card.h"
#include "service/node/m_peer2_seed_svr.h"
#include "tests/service/scripted_server.h"
#include "tests/support/card_text.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/no_free_descriptors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the real client against a seed server in the same process, with 10001 as its administrator.
// Members are built in the order declared, and seeds, env and client each take members above them,
// so that order has to stay.
class SeedClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    seeds.AddAdministrator(10001);
    // Port 0 lets the system pick a free port; the client's configuration gets the real one from
    // seeds.Port() below.
    ASSERT_TRUE(seeds.Start(0));
    testsupport::StartLogCapture();
    // Whatever Load logs is captured and thrown away here, so it stays out of the test's output.
    config.Load();
    testsupport::TakeLogCapture();
    config.SetString("SeedSvr", "127.0.0.1");
    config.SetInt("SeedSvrPort", seeds.Port());
    UseUser(10001);
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // Configures the user and the log-in card the user server would have issued.
  void UseUser(uint32_t uid) {
    // The card is signed with the current time, and UID and Card are set together so that they
    // agree. A test that wants a mismatch changes one of them afterwards.
    SignedCard card;
    card.Clear();
    card.SetUserId(uid);
    card.Sign(testsupport::DefaultCardCheck(), std::time(nullptr));
    config.SetInt("UID", static_cast<int32_t>(uid));
    config.SetString("Card", card.ToBase64());
  }
  // The opening every request is expected to share. It reads the configuration at the time of the
  // call, so it follows the last UseUser.
  std::string Head(const std::string& cmd) {
    return "<Cmd>" + cmd + "</Cmd>\n<PublishUID>" + config.GetString("UID") + "</PublishUID>\n<Card>" +
           config.GetString("Card") + "</Card>\n";
  }
  template <typename F>
  bool Captured(F f) {
    // Each call replaces console, so the checks after it see the lines of that one operation only.
    testsupport::StartLogCapture();
    const bool result = f();
    console = testsupport::TakeLogCapture();
    return result;
  }
  std::string LastRequest() { return seeds.Requests().empty() ? "" : seeds.Requests().back(); }

  platform::Clock clock;  // the stand-in's and the client's time
  AccountBook accounts;
  SeedServer seeds{accounts, clock};
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  MPeer2SeedSvr client{config, clock};
  std::string console;
};

TEST_F(SeedClientTest, AdministratorsSeedLifeWithTheRequestTexts) {
  // The fields are in the order name, MD5, size, URLs, directory flag and description, while the
  // request text puts the size before the MD5.
  SeedRecord record{"a.iso", "m1", "100", "vorn://10001/a.iso", true, "disc"};
  EXPECT_TRUE(Captured([&] { return client.NewSeed(record); }));
  EXPECT_EQ(LastRequest(), Head("NewSeed") +
                               "<FileName>a.iso</FileName>\n<FileSize>100</FileSize>\n<MD5>m1</MD5>\n"
                               "<URLS>vorn://10001/a.iso</URLS>\n<Describe>disc</Describe>\n"
                               "<Directory>Yes</Directory>\n");
  // NewSeed prints nothing on success, unlike the other operations here, which each announce
  // themselves with a "Begin to" line.
  EXPECT_EQ(console, "");
  record.FileName = "b.txt";
  record.directory = false;
  EXPECT_TRUE(client.NewSeed(record));
  EXPECT_TRUE(Contains(LastRequest(), "<Describe>disc</Describe>\n<Directory>No</Directory>\n"));
  // An assertion, because the code below indexes the seeds and must not run with fewer.
  ASSERT_EQ(seeds.Seeds().size(), 2u);

  UseUser(10002);  // any user adds and reads sources
  EXPECT_TRUE(Captured([&] { return client.AddURL("a.iso", "m1", "vorn://10002/pub/a.iso"); }));
  EXPECT_EQ(LastRequest(),
            Head("AddURL") + "<FileName>a.iso</FileName>\n<MD5>m1</MD5>\n<URL>vorn://10002/pub/a.iso</URL>\n");
  EXPECT_TRUE(Contains(console, "Begin to insert a url to a seed ....."));
  // The entry already in the list shows that GetURL appends to it and does not clear it first.
  std::vector<std::string> urls = {"kept"};
  EXPECT_TRUE(Captured([&] { return client.GetURL("a.iso", "m1", urls); }));
  EXPECT_EQ(LastRequest(), Head("GetURL") + "<FileName>a.iso</FileName>\n<MD5>m1</MD5>\n");
  EXPECT_TRUE(Contains(console, "Begin to get urls in a seed ....."));
  EXPECT_EQ(urls, (std::vector<std::string>{"kept", "vorn://10001/a.iso", "vorn://10002/pub/a.iso"}));
  EXPECT_TRUE(Captured([&] { return client.DeleteURL("a.iso", "m1", "vorn://10001/a.iso"); }));
  EXPECT_EQ(LastRequest(),
            Head("DeleteURL") + "<FileName>a.iso</FileName>\n<MD5>m1</MD5>\n<URL>vorn://10001/a.iso</URL>\n");
  EXPECT_TRUE(Contains(console, "Begin to delete a url from a seed ....."));
  EXPECT_EQ(seeds.Seeds()[0].urls, std::vector<std::string>{"vorn://10002/pub/a.iso"});

  UseUser(10001);
  // Seed numbers start at 1: "1" is a.iso, found at index 0 of Seeds(), and "2" is b.txt.
  EXPECT_TRUE(Captured([&] { return client.MoveHot("1"); }));
  EXPECT_EQ(LastRequest(), Head("MoveHot") + "<SeedNum>1</SeedNum>\n");
  EXPECT_TRUE(Contains(console, "Begin to move a normal seed to a hot seed ....."));
  EXPECT_TRUE(seeds.Seeds()[0].hot);
  EXPECT_TRUE(Captured([&] { return client.DelSeed("2"); }));
  EXPECT_EQ(LastRequest(), Head("DelSeed") + "<SeedNum>2</SeedNum>\n");
  EXPECT_TRUE(Contains(console, "Begin to delete a seed ....."));
  EXPECT_EQ(seeds.Seeds().size(), 1u);
}

TEST_F(SeedClientTest, NonAdministratorsAndBorrowedIdsAreRefused) {
  // Published by the administrator, so that the refused operations below have a real seed they
  // could have changed.
  ASSERT_TRUE(client.NewSeed({"a.iso", "m1", "1", "", false, ""}));
  UseUser(10002);
  // MoveHot is refused and stays quiet about the reason; DelSeed prints it.
  EXPECT_FALSE(Captured([&] { return client.MoveHot("1"); }));
  EXPECT_FALSE(Contains(console, GBK("没有管理员权限")));
  EXPECT_FALSE(seeds.Seeds()[0].hot);
  EXPECT_FALSE(Captured([&] { return client.DelSeed("1"); }));
  EXPECT_TRUE(Contains(console, QuoteForLog(GBK("没有管理员权限")) + "\n"));
  EXPECT_FALSE(client.NewSeed({"b.iso", "m2", "1", "", false, ""}));
  EXPECT_EQ(seeds.Seeds().size(), 1u);

  // Claiming the administrator's id without the administrator's card does not help.
  config.SetInt("UID", 10001);
  // The card is still the one signed for 10002, so the claimed UID and the card disagree. The
  // refusal is about identity this time, not about missing rights.
  EXPECT_FALSE(Captured([&] { return client.DelSeed("1"); }));
  EXPECT_TRUE(Contains(console, GBK("身份验证失败")));
  config.SetString("Card", "");
  EXPECT_FALSE(Captured([&] { return client.MoveHot("1"); }));
  // The server's own state is checked as well as the results: a client returning false would not
  // prove that nothing changed.
  EXPECT_EQ(seeds.Seeds().size(), 1u);
  EXPECT_FALSE(seeds.Seeds()[0].hot);
}

TEST_F(SeedClientTest, AnswerForms) {
  ScriptedServer server;
  ASSERT_TRUE(server.Start(0));
  config.SetInt("SeedSvrPort", server.Port());
  std::vector<std::string> urls;
  // The names of the child elements do not matter: U, U and X are all taken, in the order they
  // stand.
  server.SetAnswer("<Cmd>GetURL</Cmd>\n<URLs><U>u1</U>\n<U>u2</U>\n<X>u3</X>\n</URLs>\n");
  EXPECT_TRUE(client.GetURL("f", "m", urls));
  EXPECT_EQ(urls, (std::vector<std::string>{"u1", "u2", "u3"}));
  // The same list is passed on through the three calls, so it stays at u1, u2 and u3 from here.
  server.SetAnswer("<Cmd>GetURL</Cmd>\n");
  EXPECT_TRUE(client.GetURL("f", "m", urls));
  EXPECT_EQ(urls.size(), 3u) << "no URLs element appends nothing";
  // Err decides even though a filled URLs element comes before it: u9 must not be added.
  server.SetAnswer("<URLs><U>u9</U>\n</URLs>\n<Err>gone</Err>\n");
  EXPECT_FALSE(client.GetURL("f", "m", urls));
  EXPECT_EQ(urls.size(), 3u) << "a refusal leaves the list";

  // No answer frame: false with the time-out line of each operation.
  server.SetAnswer("");
  EXPECT_FALSE(Captured([&] { return client.NewSeed({}); }));
  EXPECT_TRUE(Contains(console, GBK("接收服务器数据超时........")));
  EXPECT_FALSE(Captured([&] { return client.MoveHot("1"); }));
  EXPECT_TRUE(Contains(console, GBK("接收服务器数据超时")));
  // Needed because the shorter text is also the beginning of NewSeed's line; without this check
  // the one above would pass for either.
  EXPECT_FALSE(Contains(console, GBK("接收服务器数据超时........")));
}

TEST_F(SeedClientTest, UnreachableServer) {
  // Nothing is expected to listen on port 1, so the connection itself fails.
  config.SetInt("SeedSvrPort", 1);
  EXPECT_FALSE(Captured([&] { return client.DelSeed("1"); }));
  EXPECT_TRUE(Contains(console, GBK("无法连接种子服务器")));
  EXPECT_FALSE(Captured([&] { return client.NewSeed({}); }));
  EXPECT_EQ(console, "") << "NewSeed writes no line";
  config.SetString("SeedSvr", "");
  config.SetInt("SeedSvrPort", seeds.Port());
  EXPECT_FALSE(client.AddURL("f", "m", "u"));
  EXPECT_TRUE(seeds.Requests().empty());
}

// Takes one connection, reads nothing and resets it once the request has begun to arrive.
class ResettingServer {
 public:
  // The thread starts in the constructor's body, when listener_ is already built, so Port() can be
  // used and a client can connect at once.
  ResettingServer() {
    thread_ = std::thread([this] {
      const int fd = listener_.Accept(testsupport::kWaitBoundMs);
      if (fd < 0) return;
      // Waits for queued bytes without reading them, so the reset comes while the client is
      // sending and not before it has begun.
      testsupport::WaitUntil([fd] {
        int queued = 0;
        return ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0;
      });
      // Lingering switched on with a time of zero makes close reset the connection instead of
      // ending it in the normal way, which makes the client's unfinished send fail.
      const linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(fd);
    });
  }
  ~ResettingServer() {
    // The thread uses listener_, so it must have ended before the members are destroyed.
    if (thread_.joinable()) thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }

 private:
  testsupport::LoopbackListener listener_{4096};  // a small window: a large request cannot be buffered
  std::thread thread_;
};

// Each failure is reported as what it is: no socket, no connection, a request that could not be
// sent, no answer.
TEST_F(SeedClientTest, NoSocketAndFailedSendAreNotReportedAsSomethingElse) {
  // All three operations below are expected to print this same text, whichever of them was called.
  const std::string noSocket = GBK("MPeer2SeedSvr::NewSeed():创建本地Socket失败...");
  std::vector<std::string> urls;
  const std::vector<std::function<bool()>> operations = {
      [this] { return client.NewSeed({}); },
      [this] { return client.DelSeed("1"); },
      [this, &urls] { return client.GetURL("f", "m", urls); },
  };
  // Each runs once without a port first, and fails at the connection: the sanitizer build checks a
  // call's object type when it first meets the type, and that check takes descriptors of its own.
  config.SetInt("SeedSvrPort", 0);
  for (const auto& operation : operations) EXPECT_FALSE(operation());
  // With a working port, the lack of descriptors is the only reason left to fail.
  config.SetInt("SeedSvrPort", seeds.Port());
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    // Starts as true so that the check below passes only if the operation really returned false.
    bool result = true;
    testsupport::StartLogCapture();
    {
      // The inner scope ends before the log is taken and the checks run, so only the operation
      // itself goes without descriptors.
      testsupport::NoFreeDescriptors none;
      result = operations[i]();
    }
    console = testsupport::TakeLogCapture();
    EXPECT_FALSE(result);
    EXPECT_TRUE(Contains(console, noSocket)) << console;
    EXPECT_FALSE(Contains(console, GBK("无法连接种子服务器"))) << console;
  }
  EXPECT_TRUE(seeds.Requests().empty());

  ResettingServer server;
  config.SetInt("SeedSvrPort", server.Port());
  // 12 << 20 is 12,582,912 bytes. A request that fitted the buffers would count as sent, and the
  // failure would then show up as a missing answer instead.
  const std::string large(12 << 20, 'n');  // more than the socket buffers hold
  EXPECT_FALSE(Captured([&] { return client.AddURL(large, "m", "u"); }));
  EXPECT_TRUE(Contains(console, "could not be sent")) << console;
  EXPECT_FALSE(Contains(console, GBK("接收服务器数据超时"))) << console;
}

TEST(SeedInfo, ReadsTheDescriptionElements) {
  std::string uid, name, md5, size, describe;
  // Starts as true, so the false below shows that the call writes the flag even when the element
  // does not say "Yes".
  bool directory = true;
  EXPECT_TRUE(
      MPeer2SeedSvr::ReadSeedInfo("<PublishUID>7</PublishUID>\n<FileName>f</FileName>\n<FileSize>9</FileSize>\n<MD5>m</"
                                  "MD5>\n<Directory>yes</Directory>\n",
                                  uid, name, md5, size, directory, describe));
  // Joined in the order uid, name, MD5, size: 7, f, m and 9. A value read into the wrong string
  // would change the order.
  EXPECT_EQ(uid + name + md5 + size, "7fm9");
  EXPECT_EQ(describe, "");
  EXPECT_FALSE(directory) << "only \"Yes\" exactly";
  MPeer2SeedSvr::ReadSeedInfo("<Directory>Yes</Directory>\n", uid, name, md5, size, directory, describe);
  EXPECT_TRUE(directory);
}

}  // namespace
