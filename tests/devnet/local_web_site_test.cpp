// The local network's web site as the desktop program sees it: every address the program builds
// from the remote settings the network hands out (home page, advertisement strips, log-in notice,
// greeting, the menus' pages, the new version, the web search) is a page of the network, and
// the web search lists the users' files with "vorn://" links that the program's link rules
// take as downloads.

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/keys.h"
#include "common/tagged_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "platform/clock.h"
#include "platform/text_encoding.h"
#include "search/http_text_get.h"
#include "service/messages/net_socket.h"
#include "service/transfer/directory_upload.h"
#include "tests/support/card_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/views/core/advert_pages.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/custom_url.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/core/online_report.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/views/core/top_pane_search.h"
#include "ui/core/web_helpers.h"
#include "ui/core/menu_command_ids.h"

using namespace svcxml;

namespace {

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;
const std::string kTen = "0123456789abcdef0123456789abcdef";
const std::string kSong = "fedcba9876543210fedcba9876543210";
const std::string kChinese = "00112233445566778899aabbccddeeff";
const std::string kRock = "ffeeddccbbaa99887766554433221100";

// One RI element as a service lists a file.
std::string Entry(uint32_t owner, const std::string& name, const std::string& folder, uint64_t size,
                  const std::string& md5, int type) {
  return XmlMakeElement("RI", XmlMakeElement("RU", std::to_string(owner)) + XmlMakeElement("RN", name) +
                                  XmlMakeElement("RP", folder) + XmlMakeElement("RT", std::to_string(type)) +
                                  XmlMakeElement("SL", std::to_string(size)) + XmlMakeElement("SH", "0") +
                                  XmlMakeElement("M", md5) + XmlMakeElement("T", "2009-03-26 10:00:00 ")) +
         "\r\n";
}

std::string Utf8(const std::string& gbk) {
  std::string utf8;
  EXPECT_TRUE(platform::GbkToUtf8(gbk, utf8));
  return utf8;
}

class LocalWebSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) net_.Accounts().Add(account);
    ASSERT_TRUE(net_.Start({}));
    Store(kBob, Entry(kBob, "sample-10MB.bin", "/", 10485760, kTen, 0) +
                    Entry(kBob, "sample-song.mp3", "/music", 3145728, kSong, 2) +
                    Entry(kBob, GBK("样本音乐.mp3"), GBK("/音乐"), 1000, kChinese, 2) +
                    Entry(kBob, "rock&roll sample.bin", "/", 2048, kRock, 0));
    Store(kAlice, Entry(kAlice, "notes.txt", "/", 12, "0f1e2d3c4b5a69788796a5b4c3d2e1f0", 5));
    settings_.ApplyFileText(Fetch(kRemoteSettingsPath));
  }
  void TearDown() override {
    net_.Stop();
    SetDevnetLogSink(nullptr);
  }

  void Store(uint32_t uid, const std::string& entries) {
    MD5Digest digest;
    digest.FromHexText(kTen);
    const DirectoryExchange stored =
        net_.Directory().Take({XmlMakeElement("Command", "InsertResource") + std::string(1, '\0'),
                               testsupport::CardOf(uid) + std::string(1, '\0'),
                               *DirectoryUpload::CompressListing(MakeSiteText(1, 0, digest, entries))});
    ASSERT_TRUE(stored.accepted) << stored.summary;
  }
  std::string Fetch(const std::string& path) { return FetchUrl(net_.WebRoot() + path.substr(1)); }
  std::string FetchUrl(const std::string& url) {
    std::string body;
    const HttpTextResult result = HttpGetText(url, HttpTextLimits{}, body);
    EXPECT_EQ(result, HttpTextResult::kOk) << url << ": " << HttpTextResultName(result);
    return body;
  }
  // A form posted to a page of the site as the program's browser posts it; the whole answer.
  std::string Post(const std::string& path, const std::string& form) {
    const std::string root = net_.WebRoot();
    const int port = std::atoi(root.c_str() + root.rfind(':') + 1);
    platform::Clock clock;
    NetSocket socket(clock);
    socket.CreateTcp();
    socket.SetTimeout(5000);
    if (socket.ConnectTo("127.0.0.1", static_cast<uint16_t>(port)) != 0) return "no connection";
    const std::string request = "POST " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type:   "
                                "application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(form.size()) + "\r\n\r\n" + form;
    socket.SendAll(request.data(), static_cast<int>(request.size()));
    std::string answer;
    char buffer[4096];
    for (int n; (n = socket.Receive(buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    return answer;
  }
  // The web search the top pane opens by default, as the page the user's browser shows.
  std::string WebSearch(const std::string& keyword, int category = 0, const std::string& type = GBK("类型")) {
    const std::string address =
        WebSearchAddress(settings_.GetWebRoots().searchBase, keyword, category, type, std::to_string(kAlice));
    return FetchUrl(BlanksEscaped(address));
  }

  Devnet net_;
  RemoteUISettings settings_{DefaultKeys().codecKey};
};

// Addresses on the network's own host at the system's web port are the network's when it runs
// there; here it runs on a port of the system's choosing.
std::string OnNetwork(const std::string& address, const std::string& root) {
  const std::string builtIn = "http://127.0.0.1/";
  return address.rfind(builtIn, 0) == 0 ? root + address.substr(builtIn.size()) : address;
}

TEST_F(LocalWebSiteTest, EveryAddressTheProgramOpensIsAPageOfTheNetwork) {
  const WebRoots roots = settings_.GetWebRoots();
  EXPECT_EQ(roots.webRoot1, net_.WebRoot());
  testsupport::TempDir folder;
  std::string title, introduction;
  ASSERT_TRUE(ParseIntroduce(settings_.Get("TODAYINTRODUCE0"), title, introduction));
  EXPECT_EQ(Utf8(title), "欢迎来到Vorn本地网络");

  std::vector<std::string> addresses = {
      roots.webRoot1 + "vorn.html",                      // the right view's home page
      GetToolbarAdUrl(folder.path(), settings_, false),  // the top pane's advertisement strip
      roots.webRoot1 + "loginmsg.html",                  // the log-in notice
      introduction,                                      // the bottom bar's introduction line
      GetNewVersionUrl(folder.path(), settings_),        // the new version
      BlanksEscaped(WebSearchAddress(roots.searchBase, "sample", 0, GBK("类型"), "10001")),
  };
  // The button bar's web pages: the content menu, the forum button and the registration.
  for (int command : {menucmd::kHomePage, menucmd::kForum, menucmd::kSeeds, menucmd::kDisclaimer, menucmd::kQuestions,
                      menucmd::kWebSearch, menucmd::kCourses, menucmd::kTelevision, menucmd::kBugReport,
                      menucmd::kVideo, menucmd::kRegister}) {
    const MenuBarAction action = MenuBarCommand(command, MenuBarEnvironment{roots, UserId{kAlice}});
    ASSERT_TRUE(IsWebAddress(action.text)) << command;
    addresses.push_back(OnNetwork(action.text, net_.WebRoot()));
  }
  // The advertisement pages the program fetches into its folder: the download dialog's strip.
  std::vector<std::string> fetched;
  for (const AdvertFetch& fetch : AdvertFetchPlan(settings_)) {
    if (fetch.file.rfind("flash\\", 0) != 0) continue;
    fetched.push_back(fetch.file);
    addresses.push_back(fetch.url);
  }
  EXPECT_EQ(fetched, std::vector<std::string>{"flash\\vorn_flash_local.html"});
  for (const std::string& address : addresses) {
    ASSERT_EQ(address.rfind(net_.WebRoot(), 0), 0u) << address;
    const std::string page = FetchUrl(address);
    EXPECT_NE(page.find("<meta charset=\"gbk\">"), std::string::npos) << address;
    EXPECT_NE(page.find("--vorn-text"), std::string::npos) << address << " takes no skin colours";
    EXPECT_EQ(page.find(GBK("找不到网页")), std::string::npos) << address;
  }

  // The bug report page points to what the program has: the contact menu item, no dialog.
  const std::string report = FetchUrl(
      OnNetwork(MenuBarCommand(menucmd::kBugReport, MenuBarEnvironment{roots, UserId{kAlice}}).text, net_.WebRoot()));
  EXPECT_NE(report.find(GBK("内容 -> 联系我们")), std::string::npos) << report;
  EXPECT_EQ(report.find(GBK("对话框")), std::string::npos) << report;

  // The home page says who is on the network; an address it has no page for is a 404.
  const std::string home = FetchUrl(roots.webRoot1 + "vorn.html");
  for (const char* nickname : {"alice", "bob", "carol"}) EXPECT_NE(home.find(nickname), std::string::npos);
  EXPECT_NE(home.find("<a href=\"vorn://010002/\">010002</a>"), std::string::npos);
  std::string body;
  EXPECT_EQ(HttpGetText(roots.webRoot1 + "nothing.html", HttpTextLimits{}, body), HttpTextResult::kBadAnswer);

  // A program folder the network prepares holds the same settings, so the program finds the
  // pages before its first download of them.
  std::string error;
  ASSERT_TRUE(net_.WriteServiceFolder(folder.path(), *net_.Accounts().FindByUid(kAlice), 30701, error)) << error;
  EXPECT_EQ(testsupport::ReadBytes(folder.path() + "/Doc/configInfo8.vrx"), Fetch(kRemoteSettingsPath));
}

// The online report the program posts at the log-in and at its close is answered with a page of
// the site saying what it took, in the skins' colours like every page the program shows.
TEST_F(LocalWebSiteTest, TheOnlineReportPostedToSetCookieIsAnsweredWithAPage) {
  SelfStatusInfo own;
  own.nickname = GBK("小明&UID=9");
  own.uid = UserId{kBob};
  own.ip = "127.0.0.1";
  own.serverPort = 30701;
  own.level = 3;
  for (const bool online : {true, false}) {
    const std::string answer = Post("/setCookie.html", OnlineReportText(online, own, "1.0.0.8"));
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("<meta charset=\"gbk\">"), std::string::npos);
    EXPECT_NE(answer.find("--vorn-text"), std::string::npos);
    EXPECT_NE(answer.find(GBK("小明&amp;UID=9 (010002) 已经") + (online ? GBK("上线") : GBK("下线"))),
              std::string::npos)
        << Utf8(answer);
    EXPECT_NE(answer.find("1.0.0.8"), std::string::npos);
  }
  // A report without a user id still gets a page, saying so.
  const std::string empty = Post("/setCookie.html", "online=1");
  EXPECT_EQ(empty.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << empty;
  EXPECT_NE(empty.find(GBK("没有收到用户号")), std::string::npos) << Utf8(empty);
}

TEST_F(LocalWebSiteTest, TheWebSearchListsTheFilesWithLinksTheProgramTakes) {
  const std::string page = WebSearch("sample");
  EXPECT_NE(page.find(GBK("找到 3 个结果")), std::string::npos) << Utf8(page);
  EXPECT_NE(page.find(">bob<"), std::string::npos);
  EXPECT_NE(page.find("rock&amp;roll sample.bin"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"vorn://010002/music/\">"), std::string::npos);

  // Every file's link is a download of that file by its MD5.
  const std::regex link("href=\"(vorn://md5_[^\"]*)\"");
  std::vector<CustomUrlAction> downloads;
  for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
    downloads.push_back(ParseCustomUrl((*it)[1]));
  }
  const std::vector<CustomUrlAction> expected = {
      {CustomUrlKind::Md5Download, "", kTen, "sample-10MB.bin"},
      {CustomUrlKind::Md5Download, "", kSong, "sample-song.mp3"},
      {CustomUrlKind::Md5Download, "", kRock, "rock&roll sample.bin"},
  };
  for (const CustomUrlAction& want : expected) {
    EXPECT_NE(std::find(downloads.begin(), downloads.end(), want), downloads.end()) << want.fileName;
  }

  // A Chinese keyword (sent as GBK), a category and a file type narrow the search.
  const std::string chinese = WebSearch(GBK("音乐"));
  EXPECT_NE(chinese.find(GBK("样本音乐.mp3")), std::string::npos);
  const std::smatch found = [&] {
    std::smatch m;
    std::regex_search(chinese, m, link);
    return m;
  }();
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(ParseCustomUrl(found[1]).fileName, GBK("样本音乐.mp3"));
  EXPECT_NE(WebSearch("sample", 2).find(GBK("找到 1 个结果")), std::string::npos);
  EXPECT_NE(WebSearch("sample", 0, "bin").find(GBK("找到 2 个结果")), std::string::npos);
  EXPECT_NE(WebSearch("sample", 9).find(GBK("没有找到")), std::string::npos);
  EXPECT_NE(WebSearch("nothing-like-it").find(GBK("没有找到")), std::string::npos);
}

}  // namespace
