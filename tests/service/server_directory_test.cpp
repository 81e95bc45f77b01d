/*
 * Runs a ServerDirectory against a server file in a temporary home and against small web servers
 * on the loopback address. The fixture owns the configuration, identity, clock and file path that
 * the directory works on, so a test sets these up, calls Load or RefreshIfStale, and then looks at
 * the lists, the configuration, the bytes on disk and the console text. Built-in update addresses
 * have to be set before Load, because Load itself may fetch from them. Periods are tested by
 * stepping the clock instead of waiting. The tests without the fixture call the section readers
 * directly on text.
 */
#include "service/foundation/server_directory.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "devnet/update_web_server.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_store.h"
#include "service/node/node_identity.h"
#include "tests/support/card_text.h"
#include "tests/support/default_keys.h"
#include "tests/support/free_port.h"
#include "tests/support/idle_admin_server.h"
#include "tests/support/kill_at_random.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

// The result of the read is not checked here: callers compare the returned bytes with a complete
// expected text, so a failed read shows up as a mismatch.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// A server file whose update server is the given web server.
std::string ServerFile(uint16_t webPort, const std::string& userHost = "10.0.0.1") {
  // The update address carries no port of its own; requests reach the test's web server through
  // Port1. The heartbeat section is needed even where a test looks at user servers only, since a
  // download without one is refused.
  return "<UpdateSvr>\n<Url1>http://127.0.0.1/file/vorn-svr.vrx</Url1><Port1>" + std::to_string(webPort) +
         "</Port1>\n</UpdateSvr>\n<UserSvr>\n<Url1>" + userHost +
         "</Url1>\n<Port1>4000</Port1>\n</UserSvr>\n<HbSvr>\n<Url1>127.0.0.1</Url1><CardPort1>5000</CardPort1>"
         "<FunPort1>5001</FunPort1>\n</HbSvr>\n<YZC>127.0.0.1:9000</YZC>\n";
}

// The stated length matches the body, so a case built with this is refused for its body alone;
// cases with a faulty head write the answer out themselves.
std::string HttpAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The order of the members matters: the environment variable must name the temporary home before
// the configuration is created, and the directory comes after the objects it is built from, so it
// is also destroyed before them.
class ServerDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty sink swallows the local network's log lines. It stays in place beyond this object,
    // which is why TearDown takes it out again.
    SetDevnetLogSink([](const std::string&) {});
    // The capture keeps what loading the configuration prints out of the test output; the text
    // taken is thrown away.
    testsupport::StartLogCapture();
    config.Load();
    testsupport::TakeLogCapture();
    // Points the built-in address at a loopback port with no listener, so that a Load with a due
    // daily fetch fails quickly and stays on this machine. Tests that want a fetch set their own
    // address.
    directory.SetBuiltInUpdateUrls(
        {"http://127.0.0.1:" + std::to_string(testsupport::FreePort(SOCK_STREAM)) + "/file/vorn-svr.vrx"});
    // The folder must exist before a test writes the server file into it.
    platform::MakeDirs(home / "Doc");
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // Writes the server file (changed yesterday, so the daily fetch would be due) and loads it.
  void LoadFile(const std::string& text) {
    // A failed ASSERT in WriteServerFile leaves only that function, so Load still runs afterwards
    // and the test goes on with the failure recorded.
    WriteServerFile(text);
    directory.Load();
  }
  void WriteServerFile(const std::string& text) {
    ASSERT_TRUE(platform::WriteFileAtomic(filePath, text));
    // Uses the directory's clock, not the system's, so the file stays one day (86,400 s) old also
    // after a test has stepped the clock.
    ASSERT_TRUE(platform::SetModifiedTime(filePath, clock.WallSeconds() - 86400));
  }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  testsupport::IdleAdminServer admin{config, home.path()};
  NodeIdentity identity;
  std::atomic<bool> running{true};
  platform::Clock clock;  // the directory's
  const TextCodec codec = testsupport::DefaultCodec();
  const CardCheck cardCheck = testsupport::DefaultCardCheck();
  ServerDirectory directory{config, admin, identity, codec, cardCheck, clock, running};
  std::string filePath = home / "Doc/vorn-svr.vrx";
};

TEST_F(ServerDirectoryTest, MissingFileWithNoUpdateServerTakesTheBuiltInCopy) {
  // A precondition: with a file already there, Load would not show the fall-back to the built-in
  // copy.
  ASSERT_FALSE(platform::FileExists(filePath));
  directory.Load();

  EXPECT_EQ(ReadFile(filePath), BuiltInServerFile()) << "the built-in copy is written to the file";
  // The parentheses make three equal entries; braces around the 3 would mean a list of elements.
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
    // Checkers 1 and 2 share the first host, 3 and 4 the second.
    EXPECT_EQ(config.GetString("CheckerIP" + std::to_string(i)), i <= 2 ? "127.0.0.1" : "127.0.0.2");
    EXPECT_EQ(config.GetString("CheckerPort" + std::to_string(i)), checkerPorts[i - 1]);
  }
  // The values follow the kinds the built-in copy lists: a kind that is not listed is set to n
  // rather than left alone.
  EXPECT_EQ(config.GetString("FriendsLog"), "y");
  EXPECT_EQ(config.GetString("DownloadsLog"), "y");
  EXPECT_EQ(config.GetString("NatLog"), "n");
  EXPECT_EQ(directory.GetValue("YZC"), "") << "the built-in copy has no report sections";
}

// A fresh installation finds the NAT checkers where the local network serves them: the first two
// on one host, the other two on a second one. On a single host the node would classify itself
// wrongly.
TEST(BuiltInServerFile, CheckersAreWhereTheLocalNetworkServesThem) {
  // Three places name the checkers and must agree: the built-in server file, the local network's
  // own file and the defaults in the configuration. A change to one of them has to be made in the
  // others.
  const std::vector<ServerEntry> builtIn = ReadCheckers(XmlGetValue(BuiltInServerFile(), "Checker"));
  ASSERT_EQ(builtIn.size(), 4u);
  // The local network's checkers, on ports of this test's own: their hosts.
  Devnet devnet;
  SetDevnetLogSink([](const std::string&) {});
  ASSERT_TRUE(devnet.Start({}));
  const std::vector<ServerEntry> running = ReadCheckers(XmlGetValue(devnet.ServerFileText(), "Checker"));
  // Stopped, and the log sink removed, before the size is asserted, because a failing ASSERT
  // returns at once and would skip the clean-up.
  devnet.Stop();
  SetDevnetLogSink(nullptr);
  ASSERT_EQ(running.size(), 4u);
  const DevnetPorts systemPorts = Devnet::SystemPorts();
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    // Only the hosts can be compared with the running network, whose ports are the test's own; the
    // fixed ports come from SystemPorts.
    EXPECT_EQ(builtIn[i].host, running[i].host);
    EXPECT_EQ(builtIn[i].port, systemPorts.checkers[i]) << "the vorn-devnet program's port";
    EXPECT_EQ(XmlGetValue(ConfigBlockA(), "CheckerIP" + n), builtIn[i].host) << "the configuration's default";
    EXPECT_EQ(XmlGetValue(ConfigBlockA(), "CheckerPort" + n), std::to_string(builtIn[i].port));
  }
  // Entries 0 and 2 stand for the two pairs. If both pairs moved to one host, the comparisons
  // above could still agree, and this one would fail.
  EXPECT_NE(builtIn[0].host, builtIn[2].host);
}

TEST_F(ServerDirectoryTest, SectionsFillListsAndConfiguration) {
  // These values differ from those in the file, so each check below shows whether a result came
  // from the configuration or from a section.
  config.SetString("DirSvr", "dir.example");
  config.SetInt("DirSvrPort", 7000);
  config.SetString("NewLogSvr", "log.example");
  config.SetInt("NewLogSvrPort", 7100);
  config.SetString("HeartSvr", "configured.example");
  config.SetInt("HeartSvrCardPort", 6000);
  config.SetInt("HeartSvrFunPort", 6001);
  // Fun2 in the file names this key. The check that it keeps its value shows that a server file
  // cannot overwrite an arbitrary setting through the upload kinds.
  config.SetString("Pwd", "secret");
  // The file counts as a day old, so Load first tries the built-in address; that fails, and the
  // text written here is what gets read.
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
  // The section replaces the configured log server for later readers, while heartbeat entry 1
  // below still gets log.example and 7100, the values from before the load.
  EXPECT_EQ(config.GetString("NewLogSvr"), "newlog.example");
  EXPECT_EQ(config.GetString("NewLogSvrPort"), "7200");

  // Checkers: the two listed, then empty hosts and port 0.
  EXPECT_EQ(config.GetString("CheckerIP1"), "c1");
  EXPECT_EQ(config.GetString("CheckerPort2"), "2");
  // Checkers that the file does not list are cleared, not kept, so an address from an earlier load
  // or from the defaults cannot linger.
  EXPECT_EQ(config.GetString("CheckerIP3"), "");
  EXPECT_EQ(config.GetString("CheckerIP4"), "");
  EXPECT_EQ(config.GetString("CheckerPort4"), "0");

  const std::vector<HeartbeatServerRecord> hearts = directory.HeartbeatServers();
  // Two entries from the file and the configured server after them.
  ASSERT_EQ(hearts.size(), 3u);
  // Entry 1 names no directory or log server: the configured ones (as read before this load).
  EXPECT_EQ(hearts[0],
            (HeartbeatServerRecord{"hb1.example", 5000, 5001, "dir.example", 7000, "", "", "log.example", 7100}));
  // Entry 2 names its own servers, so none of the configured ones show. It gives a search address
  // but no MD5 one, and that field stays empty instead of copying the search address.
  EXPECT_EQ(hearts[1], (HeartbeatServerRecord{"hb2.example", 5100, 5101, "d2", 42, "http://s/", "", "l2", 43}));
  // The configured heartbeat server is not in the file: it comes last.
  EXPECT_EQ(hearts[2].host, "configured.example");
  EXPECT_EQ(hearts[2].cardPort, 6000);
  EXPECT_EQ(hearts[2].funPort, 6001);
  EXPECT_TRUE(directory.UserServers().empty()) << "no UserSvr section";
  EXPECT_TRUE(directory.UpdateServers().empty());
}

// The directory upload reads the directory server and the card at each upload, as the last
// heartbeat log-in stored them; a stored port outside 1..65535 gives port 0, never a wrapped one.
TEST_F(ServerDirectoryTest, DirectoryUploadReadsTheServerAndCardTheLogInStored) {
  // Reads through the interface that the upload uses, not through the directory's own methods.
  DirectoryServerView& view = directory;
  EXPECT_EQ(view.CardUid(), 0u) << "no card yet";
  // The stored value is text, so negative and oversized numbers can occur. Cut to 16 bits, -1
  // would become 65535; the expected 0 shows that the range is checked first.
  struct PortCase {
    const char* stored;
    uint16_t port;
  } cases[] = {{"30605", 30605}, {"1", 1}, {"65535", 65535}, {"65536", 0}, {"0", 0}, {"-1", 0}};
  for (const PortCase& c : cases) {
    config.SetString("DirSvr", "dir.example");
    config.SetString("DirSvrPort", c.stored);
    const ServerEntry entry = view.Address();
    EXPECT_EQ(entry.host, "dir.example");
    EXPECT_EQ(entry.port, c.port) << "stored \"" << c.stored << "\"";
  }

  SignedCard card;
  card.SetUserId(4321);
  identity.SetCard(card);
  config.SetString("Card", "QUJD");
  // Changed after the loop and without another Load: the view has to return the new host at the
  // next call, so a value kept from an earlier call would fail here.
  config.SetString("DirSvr", "later.example");
  EXPECT_EQ(view.CardUid(), 4321u);
  EXPECT_EQ(view.CardText(), "QUJD");
  EXPECT_EQ(view.Address().host, "later.example");
}

TEST_F(ServerDirectoryTest, NoUploadKindsSwitchesAllOff) {
  LoadFile("<NewLogSvr>\n<Url>x</Url>\n</NewLogSvr>\n");
  // The section is present but has no Fun element, which still writes all three keys.
  for (const char* key : {"FriendsLog", "DownloadsLog", "NatLog"}) EXPECT_EQ(config.GetString(key), "n") << key;
}

TEST_F(ServerDirectoryTest, DailyFetchFromTheBuiltInServersTakesOnlyAUsableFile) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  const std::string url = "http://127.0.0.1:" + std::to_string(web.Port()) + "/file/vorn-svr.vrx";
  // Here the port is part of the address, unlike the entries of a server file, where it stands in
  // an element of its own.
  directory.SetBuiltInUpdateUrls({url});

  // A file without user or heartbeat servers is refused: the built-in copy is used.
  web.SetFile("/file/vorn-svr.vrx", "<html>maintenance</html>\n");
  directory.Load();
  // There was no file yet, so Load asked the server once before it fell back.
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 1);
  EXPECT_EQ(ReadFile(filePath), BuiltInServerFile());

  // A usable file replaces it.
  ASSERT_TRUE(platform::SetModifiedTime(filePath, clock.WallSeconds() - 86400));
  web.SetFile("/file/vorn-svr.vrx", ServerFile(web.Port()));
  directory.Load();
  // The downloaded bytes are stored unchanged, including the YZC section, which GetValue then
  // finds by its name.
  EXPECT_EQ(ReadFile(filePath), ServerFile(web.Port()));
  EXPECT_EQ(directory.UserServers(), (std::vector<ServerEntry>{{"10.0.0.1", 4000}}));
  EXPECT_EQ(directory.GetValue("YZC"), "127.0.0.1:9000");

  // Fetched today: not asked again.
  directory.Load();
  // Two requests in total: the refused page and the usable file. The third Load sends none,
  // because the second one has just written the file.
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 2);
}

TEST_F(ServerDirectoryTest, RefreshDownloadsAtMostOncePerPeriod) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  // With scale 0 the clock moves only by Step; otherwise the exact comparison with
  // LastDownloadTime and the step to 7,199 s would depend on how fast the test runs.
  clock.SetScale(0);
  LoadFile(ServerFile(web.Port()));
  // The web server offers another user host than the file on disk, so the host in the list tells
  // which of the two was loaded.
  web.SetFile("/file/vorn-svr.vrx", ServerFile(web.Port(), "10.0.0.2"));

  testsupport::StartLogCapture();
  EXPECT_TRUE(directory.RefreshIfStale()) << "never downloaded: due";
  EXPECT_NE(testsupport::TakeLogCapture().find(GBK("服务器可配置文件下载完毕")), std::string::npos);
  EXPECT_EQ(directory.UserServers(), (std::vector<ServerEntry>{{"10.0.0.2", 4000}})) << "reloaded";
  EXPECT_EQ(directory.LastDownloadTime(), clock.WallSeconds());

  // Step takes milliseconds. This stops one second short of the period, and the next step of 1,000
  // ms reaches exactly 7,200 s, which already counts as due.
  clock.Step(7199 * 1000);
  EXPECT_FALSE(directory.RefreshIfStale()) << "7,199 s later: nothing";
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 1);

  clock.Step(1000);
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
  // Both calls asked the server although no time was stepped between them: a failure does not
  // start the waiting period.
  EXPECT_EQ(web.Requests("/file/vorn-svr.vrx"), 2);
  // Zero means no download has succeeded yet.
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
  // Several answers carry the usable body behind a faulty head, so a reader that skipped the check
  // of status, length or blank line would accept them. The third case shows that user servers
  // alone are not enough.
  const std::vector<Case> cases = {
      {"status 404",
       "HTTP/1.0 404 Not Found\r\nContent-Length: " + std::to_string(usable.size()) + "\r\n\r\n" + usable},
      {"no servers in the body", HttpAnswer("<html><body>It works</body></html>\n")},
      {"user servers but no heartbeat server", HttpAnswer("<UserSvr><Url1>u</Url1><Port1>1</Port1></UserSvr>\n")},
      {"body cut short",
       "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(usable.size() + 100) + "\r\n\r\n" + usable},
      {"no blank line after the head", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n" + usable},
      {"empty body", HttpAnswer("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the download time and the lists of one case out of the
    // next.
    ServerDirectory fresh(config, admin, identity, codec, cardCheck, clock, running);
    WriteServerFile(old);
    // Without built-in addresses Load makes no fetch, although the file is a day old; the only
    // request is the one RefreshIfStale sends to the server listed in the file.
    fresh.SetBuiltInUpdateUrls({});
    fresh.Load();
    web.SetRawAnswer("/file/vorn-svr.vrx", c.answer);
    testsupport::StartLogCapture();
    EXPECT_FALSE(fresh.RefreshIfStale());
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_NE(console.find(GBK("下载服务器可配置文件失败")), std::string::npos);
    EXPECT_EQ(ReadFile(filePath), old);
    // No partly written or refused download stays behind beside the server file.
    EXPECT_FALSE(platform::FileExists(filePath + ".new"));
    EXPECT_EQ(fresh.UserServers(), (std::vector<ServerEntry>{{"10.0.0.1", 4000}}));
  }
}

TEST_F(ServerDirectoryTest, UpdateUrlThatIsNotHttpIsReported) {
  LoadFile(
      "<UpdateSvr>\n<Url1>ftp://127.0.0.1/vorn-svr.vrx</Url1><Port1>21</Port1>\n<Url2>http://nohost</Url2>\n"
      "</UpdateSvr>\n");
  testsupport::StartLogCapture();
  // Neither address can be fetched, and each gets a line of its own that quotes it as listed, so
  // the entry to correct can be found in the file.
  EXPECT_FALSE(directory.RefreshIfStale());
  const std::string console = testsupport::TakeLogCapture();
  // The console text is GBK: the Chinese parts are converted, while the address is ASCII and has
  // the same bytes in both encodings.
  EXPECT_NE(console.find(GBK("从") + "ftp://127.0.0.1/vorn-svr.vrx" + GBK(" 下载服务器可配置性文件失败")),
            std::string::npos)
      << console;
  EXPECT_NE(console.find(GBK("从") + "http://nohost" + GBK(" 下载服务器可配置性文件失败")), std::string::npos);
}

// All the tries of one refresh share one deadline: silent update servers hold the start-up or the
// log-in back for that long, not for a time-out each, and the file on disk stays in use.
TEST_F(ServerDirectoryTest, SilentUpdateServersHoldTheRefreshBackForOneDeadline) {
  // Shortens the shared deadline to 300 ms so that the two waits in this test stay brief.
  directory.SetFetchBudgetMs(300);
  // These take a connection but send no answer, which makes the first try last until the deadline.
  // Connected then tells whether a later one was tried.
  testsupport::LoopbackListener silent[3];
  std::string updateSection = "<UpdateSvr>\n";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    updateSection += "<Url" + n + ">http://127.0.0.1/file/vorn-svr.vrx</Url" + n + "><Port" + n + ">" +
                     std::to_string(silent[i].Port()) + "</Port" + n + ">\n";
  }
  // Keeps ServerFile's text from the user section on and puts the three silent servers in place of
  // its update section; the port 1 passed in is cut away with that section.
  const std::string onDisk = updateSection + "</UpdateSvr>\n" + ServerFile(1).substr(ServerFile(1).find("<UserSvr>"));

  // The daily fetch from the built-in servers at load.
  directory.SetBuiltInUpdateUrls(
      {silent[0].Url("/file/vorn-svr.vrx"), silent[1].Url("/file/vorn-svr.vrx"), silent[2].Url("/file/vorn-svr.vrx")});
  LoadFile(onDisk);
  EXPECT_TRUE(silent[0].Connected());
  EXPECT_FALSE(silent[1].Connected()) << "a try after the deadline is not made";
  EXPECT_FALSE(silent[2].Connected());
  EXPECT_EQ(directory.UserServers(), (std::vector<ServerEntry>{{"10.0.0.1", 4000}})) << "the file on disk";

  // A refresh walks the listed update servers.
  testsupport::LoopbackListener again[3];
  std::string listed = onDisk;
  for (int i = 0; i < 3; ++i) {
    // The brackets around the port keep the search from matching the same digits inside a longer
    // number.
    const std::string old = ">" + std::to_string(silent[i].Port()) + "<";
    listed.replace(listed.find(old), old.size(), ">" + std::to_string(again[i].Port()) + "<");
  }
  // Load must not use up time or connect on its own here, so that the connections seen belong to
  // the refresh.
  directory.SetBuiltInUpdateUrls({});
  LoadFile(listed);
  testsupport::StartLogCapture();
  EXPECT_FALSE(directory.RefreshIfStale());
  testsupport::TakeLogCapture();
  EXPECT_TRUE(again[0].Connected());
  EXPECT_FALSE(again[1].Connected());
  EXPECT_FALSE(again[2].Connected());
}

// The failure line names a failed download; an update server that cannot be reached gets none.
TEST_F(ServerDirectoryTest, UnreachableUpdateServerIsNoFailedDownload) {
  LoadFile(ServerFile(testsupport::FreePort(SOCK_STREAM)));
  testsupport::StartLogCapture();
  EXPECT_FALSE(directory.RefreshIfStale());
  const std::string console = testsupport::TakeLogCapture();
  // The same text is expected for the bad answers in BadDownloadsKeepTheOldFile; here the server
  // never answered, so it must be missing.
  EXPECT_EQ(console.find(GBK("下载服务器可配置文件失败")), std::string::npos) << console;
}

// A downloaded server file may hold at most 1 MiB.
TEST_F(ServerDirectoryTest, DownloadLongerThanAServerFileMayHoldIsRefused) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  const std::string old = ServerFile(web.Port());
  const std::string usable = ServerFile(web.Port(), "10.9.9.9");
  // The oversized file comes first, and each round writes the old file again, so neither round
  // depends on the other.
  for (const bool fits : {false, true}) {
    SCOPED_TRACE(fits ? "exactly the bound" : "one byte more");
    // The 11 bytes are the two Pad tags, 5 and 6 long. The filler takes what is left up to the
    // bound, plus one byte in the refused round.
    const std::string padded = usable + "<Pad>" +
                               std::string(ServerDirectory::kMaxFileBytes - usable.size() - 11 + (fits ? 0 : 1), 'p') +
                               "</Pad>";
    ASSERT_EQ(padded.size(), ServerDirectory::kMaxFileBytes + (fits ? 0 : 1));
    ServerDirectory fresh(config, admin, identity, codec, cardCheck, clock, running);
    fresh.SetBuiltInUpdateUrls({});
    WriteServerFile(old);
    fresh.Load();
    web.SetFile("/file/vorn-svr.vrx", padded);
    testsupport::StartLogCapture();
    EXPECT_EQ(fresh.RefreshIfStale(), fits);
    testsupport::TakeLogCapture();
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of up to 1 MiB on
    // failure.
    EXPECT_TRUE(ReadFile(filePath) == (fits ? padded : old));
  }
}

// The file is read in one walk: 20,000 entries of each list load at once (searching the whole
// section for every element took minutes).
TEST_F(ServerDirectoryTest, LargeFileIsReadInOneWalk) {
  // Finding each element by a search from the start costs time that grows with the square of this
  // number, so a return to that method shows as a very slow test.
  const int kEntries = 20000;
  std::string users = "<UserSvr>\n";
  std::string hearts = "<HbSvr>\n";
  for (int i = 1; i <= kEntries; ++i) {
    const std::string n = std::to_string(i);
    users += "<Url" + n + ">10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256) + "</Url" + n +
             ">\n<Port" + n + ">" + std::to_string(4000 + i % 1000) + "</Port" + n + ">\n";
    hearts += "<Url" + n + ">h" + n + "</Url" + n + "><CardPort" + n + ">1</CardPort" + n + "><FunPort" + n +
              ">2</FunPort" + n + "><DirPort" + n + ">" + n + "</DirPort" + n + ">\n";
  }
  LoadFile(users + "</UserSvr>\n" + hearts + "</HbSvr>\n");
  const std::vector<ServerEntry> userServers = directory.UserServers();
  ASSERT_EQ(userServers.size(), static_cast<size_t>(kEntries));
  // For entry 20,000 the address is 20000 / 256 = 78 with remainder 32, and the port is 4000 +
  // 20000 % 1000 = 4000.
  EXPECT_EQ(userServers.back(), (ServerEntry{"10.1.78.32", 4000}));
  const std::vector<HeartbeatServerRecord> heartServers = directory.HeartbeatServers();
  ASSERT_EQ(heartServers.size(), static_cast<size_t>(kEntries) + 1) << "and the configured one";
  // The last listed entry sits at index kEntries - 1; the configured server follows it.
  EXPECT_EQ(heartServers[kEntries - 1].host, "h20000");
  EXPECT_EQ(heartServers[kEntries - 1].dirPort, 20000);
}

// Reading an entry in one walk gives what searching the section for each element gives, also
// for odd sections: gaps, empty forms, repeated tags, stray brackets, a close tag before its open.
TEST(ServerDirectoryFile, EntriesReadAsSearchingEachElementReadsThem) {
  // The reference the one-walk reader is measured against. It stops at the first number without a
  // Url element, so in the section with Url1, Url2 and Url4 the last one is never reached. A port
  // above 65535 becomes 0.
  const auto bySearch = [](const std::string& section) {
    std::vector<ServerEntry> entries;
    for (int i = 1; XmlFindElement(section, "Url" + std::to_string(i)); ++i) {
      const uint32_t port = StringToUInt(XmlGetValue(section, "Port" + std::to_string(i)));
      entries.push_back(
          {XmlGetValue(section, "Url" + std::to_string(i)), static_cast<uint16_t>(port > 65535 ? 0 : port)});
    }
    return entries;
  };
  // No expected lists are written out: what matters is that both ways of reading agree, also where
  // the text is odd.
  const std::string sections[] = {
      "",
      "<Url1>a</Url1><Port1>1</Port1>\n<Url2>b</Url2>\n<Url4>d</Url4>",
      "<Url1/>\n<Url2>b</Url2><Port2>2</Port2>",
      "<Url1>a</Url1><Url1>again</Url1><Port1>1</Port1><Port1>9</Port1>",
      "<<Url1>a<</Url1>><Port1>>1</Port1>",
      "</Url1><Url1>a</Url1><Port1>1",
      "<Url1></Url1><Url2>b</Url2>",
      "<Url1>",
      "<Block><Url1>inner</Url1></Block><Port1>3</Port1>",
  };
  for (const std::string& section : sections) {
    EXPECT_EQ(ReadServerEntries(section), bySearch(section)) << section;
  }
}

// Answers every request with the next of a numbered run of server files.
class NumberedFileServer {
 public:
  // The thread starts in the constructor's body, when the members it uses exist. It calls body on
  // that thread, so whatever body reads must be safe to share with the test's thread.
  explicit NumberedFileServer(std::function<std::string(int)> body) : body_(std::move(body)) {
    thread_ = std::thread([this] {
      for (int n = 1; !stop_;) {
        // A wait that ends without a connection returns a negative value, and the loop then looks
        // at stop_ again; this is how the destructor gets the thread to end.
        const int fd = listener_.Accept(20);
        if (fd < 0) continue;
        char buffer[4096];
        std::string request;
        // Reads until two line feeds in a row, a closed connection, an error or a second without
        // data, and answers after any of these. A client killed in the middle of its request
        // therefore cannot block the server.
        while (request.find("\n\n") == std::string::npos) {
          pollfd p{fd, POLLIN, 0};
          if (::poll(&p, 1, 1000) <= 0) break;
          const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
          if (got <= 0) break;
          request.append(buffer, static_cast<size_t>(got));
        }
        // The number goes up for each connection, also when the client was killed before it could
        // store the answer, so the serials that reach the file may skip some.
        const std::string answer = HttpAnswer(body_(n++));
        (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(fd);
      }
    });
  }
  ~NumberedFileServer() {
    // Must be set before join, or the thread would go on serving and join would never return.
    stop_ = true;
    thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }

 private:
  std::function<std::string(int)> body_;
  testsupport::LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A download replaces the server file whole: a service killed at any moment leaves the old file or
// the new one, never an empty or mixed one.
TEST_F(ServerDirectoryTest, DownloadKilledAtRandomMomentsLeavesACompleteFile) {
  // The file has to name the server's own port, which is known only once the server exists.
  // Declared before the server, it also outlives the thread that reads it.
  std::atomic<uint16_t> port{0};  // the server's thread reads it
  // The text depends only on n and the port, so the check can rebuild the exact file from the
  // serial it finds. The long filler gives an interrupted write more bytes to be cut in.
  const auto body = [&port](int n) {
    return ServerFile(port.load()) + "<Serial>" + std::to_string(n) + "</Serial>\n" + std::string(8000, 's') + "\n";
  };
  NumberedFileServer web(body);
  port = web.Port();
  WriteServerFile(body(0));
  int last = 0;
  const int rounds = testsupport::KillWriterAtRandom(
      [this](int, const std::function<void()>& wrote) {
        ServerDirectory writer(config, admin, identity, codec, cardCheck, clock, running);
        writer.SetBuiltInUpdateUrls({});
        writer.Load();
        for (;;) {
          // One second more than the period, in milliseconds, so each pass of the loop finds a
          // download due.
          clock.Step((ServerDirectory::kRefreshPeriodSeconds + 1) * 1000);
          // Reported only after the refresh has returned true, which is what entitles the check to
          // expect a newer serial in the file.
          if (writer.RefreshIfStale()) wrote();
        }
      },
      [&](int round) {
        const std::string bytes = ReadFile(filePath);
        const int serial = static_cast<int>(StringToUInt(XmlGetValue(bytes, "Serial")));
        // Comparing the whole text catches a file that starts with one download and ends with
        // another, even if its serial can still be read.
        ASSERT_TRUE(bytes == body(serial)) << "round " << round;
        // The serial must be greater, not greater by one: a writer may store several files before
        // it is killed.
        EXPECT_GT(serial, last) << "round " << round << ": the download the service reported is in the file";
        last = serial;
      },
      40, 3);
  EXPECT_EQ(rounds, 40);
}

// Log-ins walk copies of the lists, so a reload on another thread never changes a list under them.
TEST_F(ServerDirectoryTest, ListsAreReadWhileAnotherThreadReloads) {
  LoadFile(BuiltInServerFile());
  std::atomic<bool> done{false};
  // The built-in copy has the same host and card port in each of its entries, so a value seen in
  // the middle of a reload that is anything else is an error.
  std::thread reader([&] {
    while (!done) {
      for (const ServerEntry& e : directory.UserServers()) EXPECT_EQ(e.host, "127.0.0.1");
      for (const HeartbeatServerRecord& r : directory.HeartbeatServers()) EXPECT_EQ(r.cardPort, 30610);
      EXPECT_EQ(directory.GetValue("UserSvr").empty(), false);
    }
  });
  for (int i = 0; i < 50; ++i) directory.Load();
  // Set before join, since the reader loops until it sees it.
  done = true;
  reader.join();
}

}  // namespace

namespace {

// A port above 65535 names no port: it is never cut to 16 bits, which would name another one.
TEST(ServerDirectoryFile, PortsAbove65535AreNoPorts) {
  // Cut to 16 bits, 65616 would become 80, a port that looks valid. 65535 is the highest one kept.
  EXPECT_EQ(ReadServerEntries("<Url1>a</Url1><Port1>65616</Port1>\n<Url2>b</Url2><Port2>65535</Port2>"),
            (std::vector<ServerEntry>{{"a", 0}, {"b", 65535}}));
  // 77777 would become 12241. The result has one entry: the reader itself does not fill the list
  // up to four checkers.
  EXPECT_EQ(ReadCheckers("<Checker1><IP>127.0.0.1</IP><Port>77777</Port></Checker1>"),
            (std::vector<ServerEntry>{{"127.0.0.1", 0}}));
  HeartbeatServerRecord defaults;
  defaults.dirPort = 30605;
  const auto records =
      ReadHeartbeatServers("<Url1>h</Url1><CardPort1>95546</CardPort1><DirPort1>70000</DirPort1>", defaults);
  ASSERT_EQ(records.size(), 1u);
  // The card port has no default to fall back on here and becomes 0, where cutting 95546 would
  // give 30010; the directory port takes the default passed in.
  EXPECT_EQ(records[0].cardPort, 0);
  EXPECT_EQ(records[0].dirPort, 30605) << "no usable port: the default";
}

}  // namespace
