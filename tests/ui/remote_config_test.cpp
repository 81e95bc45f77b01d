// What the desktop program reads at start and the configuration-update worker: "config.xml"
// values, the search addresses of the server-directory file, the merge of a pending
// "updateconfig.xml", and the remote settings fetched from loopback web servers (main server,
// then mirrors) at most once per 6-hour period of a stepped clock.

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "ui/core/pending_config_update.h"
#include "ui/views/core/remote_config_updater.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/search_urls.h"
#include "ui/core/ui_config.h"

namespace {

// A web server on a loopback port the system picks that answers the request line of the
// program's fetch ("GET <url> HTTP/1.0" and an empty line) with the file, or, when failing,
// closes without an answer. It counts the requests.
class SettingsWebServer : public testsupport::ScriptedTcpServer {
 public:
  SettingsWebServer(std::string body, bool failing) : body_(std::move(body)), failing_(failing) { StartServing(); }
  ~SettingsWebServer() override { StopServing(); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/file/ConfigInfo8.vrx"; }
  int Requests() const { return requests_; }

 private:
  void Serve(int fd) override {
    std::string head;
    char buffer[1024];
    while (head.find("\n\n") == std::string::npos && !Stopping()) {
      if (!Ready(fd)) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    if (head.find("\n\n") != std::string::npos) {
      ++requests_;
      if (!failing_) {
        const std::string answer =
            "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n\r\n" + body_;
        ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
    }
    ::close(fd);
  }

  const std::string body_;
  const bool failing_;
  std::atomic<int> requests_{0};
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home_ / "Doc");
    clock_.SetScale(0);  // only Step moves it
  }
  std::string Dir() const { return home_.path() + "/"; }

  testsupport::TempDir home_;
  platform::Clock clock_;
};

TEST_F(RemoteConfigTest, ConfigValuesAndTheirDefaults) {
  const UiConfig none = LoadConfig(Dir());
  EXPECT_EQ(none.uid, UserId{0});
  EXPECT_EQ(none.pubRoot, "");
  EXPECT_TRUE(none.shareMap.empty());
  EXPECT_EQ(none.vornPort, 30701);
  EXPECT_EQ(none.adminPort, 30706);
  EXPECT_EQ(none.downloadTimeOut, 100u);
  EXPECT_EQ(none.fileLimit, 2000u);
  EXPECT_EQ(none.downloadMaxSize, 2000u);
  EXPECT_EQ(none.limitBps, 1024000u);
  EXPECT_EQ(none.maxConnection, 10u);
  EXPECT_TRUE(none.desktopEntries);

  WriteFile(home_ / "config.xml",
            "<Configuration>\r\n<UID>123456</UID>\r\n<PubRoot>/srv/share</PubRoot>\r\n<VornPort>40000</VornPort>\r\n"
            "<AdminPort></AdminPort>\r\n<MaxConnection>20</MaxConnection>\r\n<LimitBPS>5</LimitBPS>\r\n"
            "<MAP><A>/music</A><B>/home/u/Music</B><C>/films</C><D>/data/films</D><E>/odd</E></MAP>\r\n"
            "<DesktopEntries>0</DesktopEntries>\r\n</Configuration>\r\n");
  const UiConfig config = LoadConfig(Dir());
  EXPECT_EQ(config.uid, UserId{123456});
  EXPECT_EQ(config.pubRoot, "/srv/share");
  EXPECT_EQ(config.vornPort, 40000);
  EXPECT_EQ(config.adminPort, 30706);  // empty: the default
  EXPECT_EQ(config.maxConnection, 20u);
  EXPECT_EQ(config.limitBps, 5u);
  EXPECT_EQ(config.fileLimit, 2000u);
  EXPECT_FALSE(config.desktopEntries);
  const std::map<std::string, std::string> expected = {
      {"/music", "/home/u/Music"}, {"/films", "/data/films"}, {"/odd", "/odd"}};
  EXPECT_EQ(config.shareMap, expected);
}

TEST_F(RemoteConfigTest, SearchAddressLists) {
  const std::vector<std::string>& builtIn = BuiltInSearchUrls();
  ASSERT_EQ(builtIn.size(), 2u);
  struct Case {
    const char* name;
    std::string file;  // "" for no file
    std::vector<std::string> keyword;
    std::vector<std::string> md5;
  };
  const std::string two =
      "<SearchURLs><SearchURL1>http://a/?</SearchURL1><SearchURL2>http://b/?</SearchURL2></SearchURLs>";
  const std::vector<Case> cases = {
      {"no file", "", builtIn, builtIn},
      {"no counts", "<HeartSvr>x</HeartSvr>" + two, builtIn, builtIn},
      {"two of each",
       "<SearchURLsNum>2</SearchURLsNum>" + two +
           "<MD5SearchURLsNum>1</MD5SearchURLsNum><MD5SearchURLs><MD5SearchURL1>http://m/?</MD5SearchURL1>"
           "</MD5SearchURLs>",
       {"http://a/?", "http://b/?"},
       {"http://m/?"}},
      {"count below the list", "<SearchURLsNum>1</SearchURLsNum>" + two, {"http://a/?"}, builtIn},
      {"empty value passed over",
       "<SearchURLsNum>2</SearchURLsNum><SearchURLs><SearchURL1></SearchURL1><SearchURL2>http://b/?</SearchURL2>"
       "</SearchURLs>",
       {"http://b/?"},
       builtIn},
      {"count not a positive number", "<SearchURLsNum>-1</SearchURLsNum>" + two, builtIn, builtIn},
      {"count that is no number", "<SearchURLsNum>x</SearchURLsNum>" + two, builtIn, builtIn},
      // A count far beyond the list is read at once, not walked through two billion times.
      {"count beyond the list",
       "<SearchURLsNum>2000000000</SearchURLsNum>" + two,
       {"http://a/?", "http://b/?"},
       builtIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(home_ / "Doc/vorn-svr.vrx");
    // The program names the file "doc\vorn-svr.vrx"; the service keeps it in "Doc".
    if (!c.file.empty()) WriteFile(home_ / "Doc/vorn-svr.vrx", c.file);
    const SearchUrlLists lists = LoadSearchUrls(Dir());
    EXPECT_EQ(lists.keyword, c.keyword);
    EXPECT_EQ(lists.md5, c.md5);
  }
}

// Only the service settings the program shows are merged, each as a number in its range; the
// update file is gone afterwards, unless "config.xml" could not take it.
TEST_F(RemoteConfigTest, PendingUpdateMergesOnlyKnownSettingsOfTheirKind) {
  const std::string config =
      "<Configuration>\n<UserSvr>127.0.0.1</UserSvr>\n<VornPort>30701</VornPort>\n<AdminPort>30706</AdminPort>\n"
      "<Pwd>secret</Pwd>\n<FileLimit>2000</FileLimit>\n</Configuration>\n";
  const std::string update =
      "<VornPort>40000</VornPort>\n<AdminPort>abc</AdminPort>\n<UserSvr>203.0.113.5</UserSvr>\n<Pwd>x</Pwd>\n"
      "<MaxConnection>0</MaxConnection>\n<LimitBPS>99999999999</LimitBPS>\n<FileLimit>3000</FileLimit>\n"
      "<PubRoot>/</PubRoot>\n<VerSvrPubKey>AAAA</VerSvrPubKey>\n<DownloadTimeOut>70000</DownloadTimeOut>\n";
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "inside Configuration" : "bare elements");
    WriteFile(home_ / "config.xml", config);
    WriteFile(home_ / "updateconfig.xml", wrapped ? "<Configuration>\n" + update + "</Configuration>\n" : update);
    const PendingConfigUpdate result = MergePendingConfigUpdate(Dir());
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.merged, (std::vector<std::string>{"VornPort", "FileLimit", "DownloadTimeOut"}));
    EXPECT_EQ(result.refused, (std::vector<std::string>{"AdminPort", "UserSvr", "Pwd", "MaxConnection", "LimitBPS",
                                                        "PubRoot", "VerSvrPubKey"}));
    const std::string after = ReadFile(home_ / "config.xml");
    EXPECT_NE(after.find("<VornPort>40000</VornPort>"), std::string::npos) << after;
    EXPECT_NE(after.find("<FileLimit>3000</FileLimit>"), std::string::npos);
    EXPECT_NE(after.find("<DownloadTimeOut>70000</DownloadTimeOut>"), std::string::npos);
    EXPECT_NE(after.find("<UserSvr>127.0.0.1</UserSvr>"), std::string::npos);
    EXPECT_NE(after.find("<AdminPort>30706</AdminPort>"), std::string::npos);
    EXPECT_NE(after.find("<Pwd>secret</Pwd>"), std::string::npos);
    EXPECT_EQ(after.find("PubRoot"), std::string::npos);
    EXPECT_EQ(after.rfind("</Configuration>"), after.find("</Configuration>"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "updateconfig.xml"));
  }

  // Without a "config.xml" the update waits for the next start.
  std::filesystem::remove(home_ / "config.xml");
  WriteFile(home_ / "updateconfig.xml", update);
  EXPECT_TRUE(MergePendingConfigUpdate(Dir()).merged.empty());
  EXPECT_TRUE(std::filesystem::exists(home_ / "updateconfig.xml"));
  EXPECT_FALSE(std::filesystem::exists(home_ / "config.xml"));
  std::filesystem::remove(home_ / "updateconfig.xml");
  EXPECT_FALSE(MergePendingConfigUpdate(Dir()).found);
}

// The main server first; a mirror only when every server before it failed; with all failing, the
// file an older fetch left, else the defaults.
TEST_F(RemoteConfigTest, FetchGoesToTheMirrorsOnlyWhenTheServersBeforeFail) {
  struct Case {
    const char* name;
    bool fails[3];
    bool olderFile;
    std::vector<int> requests;
    std::string webRoot;  // what the readers see afterwards
  };
  const std::string defaultRoot = RemoteUISettings().Get("WEBROOTURL1");
  const std::vector<Case> cases = {
      {"main answers", {false, false, false}, true, {1, 0, 0}, "http://main.test/"},
      {"first mirror", {true, false, false}, true, {1, 1, 0}, "http://mirror1.test/"},
      {"second mirror", {true, true, false}, false, {1, 1, 1}, "http://mirror2.test/"},
      {"all fail, older file", {true, true, true}, true, {1, 1, 1}, "http://older.test/"},
      {"all fail, no file", {true, true, true}, false, {1, 1, 1}, defaultRoot},
  };
  const char* const names[] = {"main", "mirror1", "mirror2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home_ / "Doc");
    std::filesystem::create_directories(home_ / "Doc");
    if (c.olderFile) {
      // Left by a fetch in an earlier period, under the download's spelling.
      WriteFile(home_ / "Doc/ConfigInfo8.vrx", "<WEBROOTURL1>http://older.test/</WEBROOTURL1>\r\n");
      ASSERT_TRUE(platform::SetModifiedTime(home_ / "Doc/ConfigInfo8.vrx",
                                            clock_.WallSeconds() - RemoteConfigUpdater::kPeriodSeconds));
    }
    std::vector<std::unique_ptr<SettingsWebServer>> servers;
    std::vector<std::string> addresses;
    for (int i = 0; i < 3; ++i) {
      servers.push_back(std::make_unique<SettingsWebServer>(
          "<WEBROOTURL1>http://" + std::string(names[i]) + ".test/</WEBROOTURL1>\r\n<BlockIDMax></BlockIDMax>\r\n",
          c.fails[i]));
      addresses.push_back(servers.back()->Url());
    }
    RemoteUISettings settings;
    RemoteConfigUpdater(Dir(), settings, clock_, addresses).UpdateRemoteConfig();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(servers[i]->Requests(), c.requests[i]) << names[i];
    EXPECT_EQ(settings.Get("WEBROOTURL1"), c.webRoot);
    EXPECT_EQ(settings.GetWebRoots().webRoot1, c.webRoot);
    EXPECT_EQ(settings.Get("BlockIDMax"), "1000");  // an empty value keeps the default
  }
}

// A file fetched in the current 6-hour period is used as it is; the first start after the period
// changes fetches it again. The worker runs on its own thread and merges a pending update first.
TEST_F(RemoteConfigTest, FetchedOncePerSixHourPeriod) {
  SettingsWebServer server("<STARTAD>\\flash\\new.swf</STARTAD>\r\n<WEBROOTURL2>http://new.test/</WEBROOTURL2>\r\n",
                           false);
  const time_t now = clock_.WallSeconds();
  const time_t periodStart = now / RemoteConfigUpdater::kPeriodSeconds * RemoteConfigUpdater::kPeriodSeconds;
  WriteFile(home_ / "Doc/configInfo8.vrx", "<WEBROOTURL2>http://old.test/</WEBROOTURL2>\r\n");
  ASSERT_TRUE(platform::SetModifiedTime(home_ / "Doc/configInfo8.vrx", periodStart));
  WriteFile(home_ / "config.xml", "<Configuration>\n<VornPort>30701</VornPort>\n</Configuration>\n");
  WriteFile(home_ / "updateconfig.xml", "<VornPort>40000</VornPort>\n");

  RemoteUISettings settings;
  {
    RemoteConfigUpdater updater(Dir(), settings, clock_, {server.Url()});
    updater.Start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return settings.Get("WEBROOTURL2") == "http://old.test/"; }));
    updater.Stop();
  }
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(LoadConfig(Dir()).vornPort, 40000);
  EXPECT_FALSE(std::filesystem::exists(home_ / "updateconfig.xml"));

  // Still the same period a moment before it ends.
  clock_.Step((periodStart + RemoteConfigUpdater::kPeriodSeconds - 1 - now) * 1000);
  RemoteConfigUpdater(Dir(), settings, clock_, {server.Url()}).UpdateRemoteConfig();
  EXPECT_EQ(server.Requests(), 0);

  clock_.Step(1000);
  RemoteConfigUpdater(Dir(), settings, clock_, {server.Url()}).UpdateRemoteConfig();
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_EQ(settings.Get("WEBROOTURL2"), "http://new.test/");
  // The fetch replaced the file the readers read, whatever its spelling.
  EXPECT_EQ(GetStartAdPath(Dir()), "\\flash\\new.swf");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home_ / "Doc"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"configInfo8.vrx"}));
}

}  // namespace
