#include "service/foundation/server_directory.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "devnet/devnet_log.h"
#include "devnet/update_web_server.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/command/admin_server.h"
#include "service/foundation/config_store.h"
#include "service/node/node_identity.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// A server file whose update server is the given web server.
std::string ServerFile(uint16_t webPort, const std::string& userHost = "10.0.0.1") {
  return "<UpdateSvr>\n<Url1>http://127.0.0.1/file/vorn-svr.vrx</Url1><Port1>" + std::to_string(webPort) +
         "</Port1>\n</UpdateSvr>\n<UserSvr>\n<Url1>" + userHost +
         "</Url1>\n<Port1>4000</Port1>\n</UserSvr>\n<HbSvr>\n<Url1>127.0.0.1</Url1><CardPort1>5000</CardPort1>"
         "<FunPort1>5001</FunPort1>\n</HbSvr>\n<YZC>127.0.0.1:9000</YZC>\n";
}

std::string HttpAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class ServerDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    testsupport::StartLogCapture();
    config.Load();
    testsupport::TakeLogCapture();
    directory.SetBuiltInUpdateUrls(
        {"http://127.0.0.1:" + std::to_string(testsupport::FreePort(SOCK_STREAM)) + "/file/vorn-svr.vrx"});
    platform::MakeDirs(home / "Doc");
  }
  void TearDown() override {
    platform::GetClock().Reset();
    SetDevnetLogSink(nullptr);
  }

  // Writes the server file (changed yesterday, so the daily fetch would be due) and loads it.
  void LoadFile(const std::string& text) {
    WriteServerFile(text);
    directory.Load();
  }
  void WriteServerFile(const std::string& text) {
    ASSERT_TRUE(platform::WriteFileAtomic(filePath, text));
    ASSERT_TRUE(platform::SetModifiedTime(filePath, platform::GetClock().WallSeconds() - 86400));
  }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  AdminServer admin;
  NodeIdentity identity;
  std::atomic<bool> running{true};
  ServerDirectory directory{config, admin, identity, running};
  std::string filePath = home / "Doc/vorn-svr.vrx";
};

TEST_F(ServerDirectoryTest, MissingFileWithNoUpdateServerTakesTheBuiltInCopy) {
  ASSERT_FALSE(platform::FileExists(filePath));
  directory.Load();

  EXPECT_EQ(ReadFile(filePath), BuiltInServerFile()) << "the built-in copy is written to the file";
  EXPECT_EQ(directory.UpdateServers(), std::vector<ServerEntry>(3, {"http://127.0.0.1/file/vorn-svr.vrx", 80}));
  EXPECT_EQ(directory.UserServers(), std::vector<ServerEntry>(3, {"127.0.0.1", 30604}));
  const std::vector<HeartbeatServerRecord> hearts = directory.HeartbeatServers();
  ASSERT_EQ(hearts.size(), 3u) << "the configured 127.0.0.1 is listed, so nothing is appended";
  for (const HeartbeatServerRecord& r : hearts) {
    EXPECT_EQ(r.host, "127.0.0.1");
    EXPECT_EQ(r.cardPort, 30610);
    EXPECT_EQ(r.funPort, 30611);
    EXPECT_EQ(r.dirHost, "127.0.0.1");
    EXPECT_EQ(r.dirPort, 30605);
    EXPECT_EQ(r.searchUrl, "http://127.0.0.1/cgi-bin/ftp_search.exe?");
    EXPECT_EQ(r.md5SearchUrl, r.searchUrl);
    EXPECT_EQ(r.logHost, "127.0.0.1");
    EXPECT_EQ(r.logPort, 8197) << "no LogSvrPort: the configured log server's port";
  }
  const char* checkerPorts[] = {"11111", "22222", "33333", "44444"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(config.GetString("CheckerIP" + std::to_string(i)), "127.0.0.1");
    EXPECT_EQ(config.GetString("CheckerPort" + std::to_string(i)), checkerPorts[i - 1]);
  }
  EXPECT_EQ(config.GetString("FriendsLog"), "y");
  EXPECT_EQ(config.GetString("DownloadsLog"), "y");
  EXPECT_EQ(config.GetString("NatLog"), "n");
  EXPECT_EQ(directory.GetValue("YZC"), "") << "the built-in copy has no report sections";
}

TEST_F(ServerDirectoryTest, SectionsFillListsAndConfiguration) {
  config.SetString("DirSvr", "dir.example");
  config.SetInt("DirSvrPort", 7000);
  config.SetString("NewLogSvr", "log.example");
  config.SetInt("NewLogSvrPort", 7100);
  config.SetString("HeartSvr", "configured.example");
  config.SetInt("HeartSvrCardPort", 6000);
  config.SetInt("HeartSvrFunPort", 6001);
  config.SetString("Pwd", "secret");
  LoadFile(
      "<NewLogSvr>\n<Url>newlog.example</Url>\n<Port>7200</Port>\n<Fun1>NatLog</Fun1>\n<Fun2>Pwd</Fun2>\n"
      "</NewLogSvr>\n"
      "<HbSvr>\n<Url1>hb1.example</Url1><CardPort1>5000</CardPort1><FunPort1>5001</FunPort1>\n"
      "<Url2>hb2.example</Url2><CardPort2>5100</CardPort2><FunPort2>5101</FunPort2>\n"
      "<SearchUrl2>http://s/</SearchUrl2><DirUrl2>d2</DirUrl2><DirPort2>42</DirPort2>"
      "<LogSvrUrl2>l2</LogSvrUrl2><LogSvrPort2>43</LogSvrPort2>\n</HbSvr>\n"
      "<Checker>\n\t<Checker1>\n\t\t<IP>c1</IP>\n\t\t<Port>1</Port>\n\t</Checker1>\n"
      "\t<Checker2>\n\t\t<IP>c2</IP>\n\t\t<Port>2</Port>\n\t</Checker2>\n</Checker>\n");

  // Upload kinds: only the three known ones; a Fun naming another key changes nothing.
  EXPECT_EQ(config.GetString("FriendsLog"), "n");
  EXPECT_EQ(config.GetString("DownloadsLog"), "n");
  EXPECT_EQ(config.GetString("NatLog"), "y");
  EXPECT_EQ(config.GetString("Pwd"), "secret");
  EXPECT_EQ(config.GetString("NewLogSvr"), "newlog.example");
  EXPECT_EQ(config.GetString("NewLogSvrPort"), "7200");

  // Checkers: the two listed, then empty hosts and port 0.
  EXPECT_EQ(config.GetString("CheckerIP1"), "c1");
  EXPECT_EQ(config.GetString("CheckerPort2"), "2");
  EXPECT_EQ(config.GetString("CheckerIP3"), "");
  EXPECT_EQ(config.GetString("CheckerIP4"), "");
  EXPECT_EQ(config.GetString("CheckerPort4"), "0");

  const std::vector<HeartbeatServerRecord> hearts = directory.HeartbeatServers();
  ASSERT_EQ(hearts.size(), 3u);
  // Entry 1 names no directory or log server: the configured ones (as read before this load).
  EXPECT_EQ(hearts[0], (HeartbeatServerRecord{"hb1.example", 5000, 5001, "dir.example", 7000, "", "", "log.example",
                                              7100}));
  EXPECT_EQ(hearts[1], (HeartbeatServerRecord{"hb2.example", 5100, 5101, "d2", 42, "http://s/", "", "l2", 43}));
  // The configured heartbeat server is not in the file: it comes last.
  EXPECT_EQ(hearts[2].host, "configured.example");
  EXPECT_EQ(hearts[2].cardPort, 6000);
  EXPECT_EQ(hearts[2].funPort, 6001);
  EXPECT_TRUE(directory.UserServers().empty()) << "no UserSvr section";
  EXPECT_TRUE(directory.UpdateServers().empty());
}

TEST_F(ServerDirectoryTest, NoUploadKindsSwitchesAllOff) {
  LoadFile("<NewLogSvr>\n<Url>x</Url>\n</NewLogSvr>\n");
  for (const char* key : {"FriendsLog", "DownloadsLog", "NatLog"}) EXPECT_EQ(config.GetString(key), "n") << key;
}

TEST_F(ServerDirectoryTest, DailyFetchFromTheBuiltInServersTakesOnlyAUsableFile) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  const std::string url = "http://127.0.0.1:" + std::to_string(web.Port()) + "/file/vorn-svr.vrx";
  directory.SetBuiltInUpdateUrls({url});

  // A file without user or heartbeat servers is refused: the built-in copy is used.
  web.SetFile("/file/vorn-svr.vrx", "<html>maintenance</html>\n");
  directory.Load();
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 1);
  EXPECT_EQ(ReadFile(filePath), BuiltInServerFile());

  // A usable file replaces it.
  ASSERT_TRUE(platform::SetModifiedTime(filePath, platform::GetClock().WallSeconds() - 86400));
  web.SetFile("/file/vorn-svr.vrx", ServerFile(web.Port()));
  directory.Load();
  EXPECT_EQ(ReadFile(filePath), ServerFile(web.Port()));
  EXPECT_EQ(directory.UserServers(), (std::vector<ServerEntry>{{"10.0.0.1", 4000}}));
  EXPECT_EQ(directory.GetValue("YZC"), "127.0.0.1:9000");

  // Fetched today: not asked again.
  directory.Load();
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 2);
}

TEST_F(ServerDirectoryTest, RefreshDownloadsAtMostOncePerPeriod) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  platform::GetClock().SetScale(0);
  LoadFile(ServerFile(web.Port()));
  web.SetFile("/file/vorn-svr.vrx", ServerFile(web.Port(), "10.0.0.2"));

  testsupport::StartLogCapture();
  EXPECT_TRUE(directory.RefreshIfStale()) << "never downloaded: due";
  EXPECT_NE(testsupport::TakeLogCapture().find(GBK("服务器可配置文件下载完毕")), std::string::npos);
  EXPECT_EQ(directory.UserServers(), (std::vector<ServerEntry>{{"10.0.0.2", 4000}})) << "reloaded";
  EXPECT_EQ(directory.LastDownloadTime(), platform::GetClock().WallSeconds());

  platform::GetClock().Step(7199 * 1000);
  EXPECT_FALSE(directory.RefreshIfStale()) << "7,199 s later: nothing";
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 1);

  platform::GetClock().Step(1000);
  testsupport::StartLogCapture();
  EXPECT_TRUE(directory.RefreshIfStale()) << "7,200 s later: due again";
  testsupport::TakeLogCapture();
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 2);
}

TEST_F(ServerDirectoryTest, FailedRefreshKeepsTheTimeSoTheNextCallTriesAgain) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  LoadFile(ServerFile(web.Port()));
  web.SetRawAnswer("/file/vorn-svr.vrx", "HTTP/1.0 503 Busy\r\n\r\nlater");
  testsupport::StartLogCapture();
  EXPECT_FALSE(directory.RefreshIfStale());
  EXPECT_FALSE(directory.RefreshIfStale());
  testsupport::TakeLogCapture();
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 2);
  EXPECT_EQ(directory.LastDownloadTime(), 0);
}

TEST_F(ServerDirectoryTest, BadDownloadsKeepTheOldFile) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  const std::string old = ServerFile(web.Port());
  const std::string usable = ServerFile(web.Port(), "10.9.9.9");
  struct Case {
    const char* name;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"status 404", "HTTP/1.0 404 Not Found\r\nContent-Length: " + std::to_string(usable.size()) + "\r\n\r\n" + usable},
      {"no servers in the body", HttpAnswer("<html><body>It works</body></html>\n")},
      {"user servers but no heartbeat server", HttpAnswer("<UserSvr><Url1>u</Url1><Port1>1</Port1></UserSvr>\n")},
      {"body cut short", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(usable.size() + 100) + "\r\n\r\n" + usable},
      {"no blank line after the head", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n" + usable},
      {"empty body", HttpAnswer("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerDirectory fresh(config, admin, identity, running);
    WriteServerFile(old);
    fresh.SetBuiltInUpdateUrls({});
    fresh.Load();
    web.SetRawAnswer("/file/vorn-svr.vrx", c.answer);
    testsupport::StartLogCapture();
    EXPECT_FALSE(fresh.RefreshIfStale());
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_NE(console.find(GBK("下载服务器可配置文件失败")), std::string::npos);
    EXPECT_EQ(ReadFile(filePath), old);
    EXPECT_FALSE(platform::FileExists(filePath + ".new"));
    EXPECT_EQ(fresh.UserServers(), (std::vector<ServerEntry>{{"10.0.0.1", 4000}}));
  }
}

TEST_F(ServerDirectoryTest, UpdateUrlThatIsNotHttpIsReported) {
  LoadFile("<UpdateSvr>\n<Url1>ftp://127.0.0.1/vorn-svr.vrx</Url1><Port1>21</Port1>\n<Url2>http://nohost</Url2>\n"
           "</UpdateSvr>\n");
  testsupport::StartLogCapture();
  EXPECT_FALSE(directory.RefreshIfStale());
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find(GBK("从") + "ftp://127.0.0.1/vorn-svr.vrx" + GBK(" 下载服务器可配置性文件失败")),
            std::string::npos)
      << console;
  EXPECT_NE(console.find(GBK("从") + "http://nohost" + GBK(" 下载服务器可配置性文件失败")), std::string::npos);
}

// Log-ins walk copies of the lists, so a reload on another thread never changes a list under them.
TEST_F(ServerDirectoryTest, ListsAreReadWhileAnotherThreadReloads) {
  LoadFile(BuiltInServerFile());
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      for (const ServerEntry& e : directory.UserServers()) EXPECT_EQ(e.host, "127.0.0.1");
      for (const HeartbeatServerRecord& r : directory.HeartbeatServers()) EXPECT_EQ(r.cardPort, 30610);
      EXPECT_EQ(directory.GetValue("UserSvr").empty(), false);
    }
  });
  for (int i = 0; i < 50; ++i) directory.Load();
  done = true;
  reader.join();
}

}  // namespace
