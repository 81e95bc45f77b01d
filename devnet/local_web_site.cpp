/*
 * Builds the pages of a small local web site from the current state of the development servers.
 * Publish ties the paths of Paths() to LocalWebSite::Page, which picks a builder by path and puts
 * its text in a RouteAnswer. The pages about users start from Members(), which joins accounts,
 * online users and shared listings anew for a request, while the search and seed pages ask their
 * own servers. Text is put together as GBK HTML, so names, keywords and other outside text pass
 * through HtmlEscape, directly or inside Link. The routes hold a pointer to the site, which
 * therefore has to outlive them.
 */
#include "devnet/local_web_site.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "common/gbk_text.h"
#include "common/html_text.h"
#include "common/url_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/text_encoding.h"
#include "search/search_protocol.h"
#include "ui/core/page_colors.h"

using namespace svcxml;

const char kRemoteSettingsPath[] = "/file/ConfigInfo8.vrx";
// Appended to the root in Introduction without a slash between, and served as "/welcome.html" by
// Page. The two names have to stay the same.
const char kWelcomePage[] = "welcome.html";

namespace {

// Sent with every page LocalWebSite::Page answers, so a builder must return GBK bytes; UTF-8 text
// would be shown garbled.
constexpr char kHtml[] = "text/html; charset=GBK";
// Passed to the search server as the limit of a request, before SearchPage sorts out the rows by
// category.
constexpr int32_t kMostShown = 200;
constexpr int32_t kFolderCategory = 128;
// Stands for no filter. It is used when a request names no type, and SearchForm sends the same
// number, written out there as 255.
constexpr int32_t kAnyCategory = 255;

// An address for an href: its text in UTF-8 (as a browser sends a path), every byte but letters,
// digits, "-._~/:" and "%" written as "%" and two hexadecimal digits.
std::string Href(const std::string& gbkAddress) {
  std::string utf8;
  // Text that is not valid GBK is kept as it is, so a link still comes out, with the original
  // bytes escaped. A blank in a file name becomes "%20".
  if (!platform::GbkToUtf8(gbkAddress, utf8)) utf8 = gbkAddress;
  return PercentEscape(utf8, "-._~/:");
}

// Both arguments are plain text and are escaped here. Passing text that is already HTML would
// escape it twice and show the entities to the reader.
std::string Link(const std::string& href, const std::string& text) {
  return "<a href=\"" + HtmlEscape(href) + "\">" + HtmlEscape(text) + "</a>";
}

// The unit changes at 1024, 1024 squared and 1024 cubed: 1023 gives "1023 B", 1536 gives "1.5 KB"
// and 1048576 gives "1.0 MB". Dividing by a floating-point number keeps the fraction.
std::string SizeText(uint64_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < (1u << 20)) {
    std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
  } else if (bytes < (1ull << 30)) {
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
  } else {
    // The largest 64-bit size comes out as "17179869184.00 GB", 17 characters, so the buffer of 32
    // holds every result.
    std::snprintf(text, sizeof text, "%.2f GB", bytes / 1073741824.0);
  }
  return text;
}

const std::string& Style() {
  // Built once, at the first call, and shared by all pages afterwards. The rules use the --vorn-
  // colour variables without defining them, which is why the text of PageColorDefaults is put in
  // front.
  static const std::string style =
      PageColorDefaults() +
      "body{margin:0;font:13px/1.6 sans-serif;color:var(--vorn-text);background:#ffffff}"
      "h1{margin:0;padding:14px 24px 6px;font-size:20px;background:linear-gradient(#ffffff,var(--vorn-band));"
      "border-bottom:1px solid var(--vorn-rule)}"
      "h2{margin:16px 24px 4px;font-size:15px}p,ul{margin:6px 24px}ul{padding-left:20px}"
      "a{color:var(--vorn-link)}"
      "table{border-collapse:collapse;margin:6px 24px}"
      "th{background:var(--vorn-band);color:var(--vorn-text);text-align:left;padding:2px 10px;font-weight:bold;"
      "border-bottom:1px solid var(--vorn-rule)}"
      "td{background:var(--vorn-list);padding:2px 10px}tr:nth-child(odd) td{background:var(--vorn-odd)}"
      "td.n{text-align:right}form{margin:10px 24px}"
      "input[type=text]{width:260px;padding:2px 4px;border:1px solid var(--vorn-rule);color:var(--vorn-text)}"
      "button{padding:2px 12px;border:1px solid var(--vorn-rule);background:var(--vorn-band);color:var(--vorn-text)}"
      ".foot{margin:22px 24px 14px;padding-top:4px;border-top:1px solid var(--vorn-rule);font-size:12px}";
  return style;
}

// A whole page: the title as its heading, then the body (GBK HTML), then the links to the
// network's main pages.
std::string Page(const std::string& title, const std::string& body) {
  // The title is plain text and is escaped in both places. The body goes in as it stands, so
  // whoever builds it has to escape the outside text in it.
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>" + HtmlEscape(title) + "</title>\r\n<style>" +
         Style() + "</style></head>\r\n<body><h1>" + HtmlEscape(title) + "</h1>\r\n" + body + "<p class=\"foot\">" +
         GBK("Vorn本地网络") + " &#183; " + Link("/vorn.html", GBK("首页")) + " &#183; " + Link("/", GBK("搜索")) +
         " &#183; " + Link("/seed/hotseed.htm", GBK("热门种子")) + " &#183; " + Link("/vorn_faq.htm", GBK("常见问题")) +
         " &#183; " + Link("/mianze.htm", GBK("免责声明")) + "</p>\r\n</body></html>\r\n";
}

// Takes finished HTML, so that callers can join links into the sentence. Outside text has to be
// escaped before it gets here.
std::string Paragraph(const std::string& gbkHtml) { return "<p>" + gbkHtml + "</p>\r\n"; }

std::string SearchForm(const std::string& keyword) {
  // The browser sends the form as a query that SearchPage takes apart again: "q" with the keyword
  // and "type" with 255, the value of kAnyCategory. As the page is declared GBK, the keyword comes
  // back as percent-encoded GBK and needs no conversion.
  return "<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"q\" value=\"" + HtmlEscape(keyword) +
         "\"> <input type=\"hidden\" name=\"type\" value=\"255\"><button type=\"submit\">" + GBK("搜索") +
         "</button></form>\r\n";
}

// A page for a service this network does not run: what it would be, and what there is instead.
std::string AbsentService(const std::string& title, const std::string& what) {
  return Page(title,
              Paragraph(what) + Paragraph(GBK("本地网络上没有这项服务。本地网络只有替身中心服务器：用户、心跳、目录、"
                                              "搜索、种子、版本、广播和日志服务器，") +
                                          Link("/vorn.html", GBK("首页")) + GBK("列出了网络上的用户。")));
}

// The fields of a query ("a=1&b=2"), each value percent-decoded; a badly encoded value is empty.
std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string field = text.substr(start, end - start);
    const size_t equals = field.find('=');
    std::string value;
    // A field without "=" is kept with an empty value, so "st" alone still counts as present. When
    // a name occurs twice the later value wins: "a=1&b&a=2" gives a = "2" and b = "".
    if (!PercentDecode(equals == std::string::npos ? std::string() : field.substr(equals + 1), value)) value.clear();
    fields[field.substr(0, equals)] = value;
    // Steps over the "&". After the last field, start ends up one past the size, which ends the
    // loop.
    start = end + 1;
  }
  return fields;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Needed for empty or all-blank text: substr would throw if it were given npos as its start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The user id of a peer's folder address ("vorn://010002/music/"); 0 for any other address.
uint32_t PeerOf(const std::string& folder) {
  if (folder.rfind("vorn://", 0) != 0) return 0;
  const size_t slash = folder.find('/', 7);
  return StringToUInt(folder.substr(7, slash == std::string::npos ? std::string::npos : slash - 7));
}

}  // namespace

// One user as the pages show it, joined from three servers. A shared count of 0 stands both for a
// user without a listing and for one whose listing is empty.
struct LocalWebSite::Member {
  DevnetAccount account;
  bool online = false;
  size_t shared = 0;  // entries of the latest listing
};

// Has to agree with the branches in LocalWebSite::Page. A path that is listed here alone gets the
// 404 page, and one that has a branch alone is not routed at all.
const std::vector<std::string>& LocalWebSite::Paths() {
  static const std::vector<std::string> paths = {
      "/",
      "/index.html",
      "/vorn.html",
      "/vorn_flash.html",
      "/flash/vorn_flash_local.html",
      "/loginmsg.html",
      "/welcome.html",
      "/search",
      "/seed/hotseed.htm",
      "/bbs.html",
      "/mianze.htm",
      "/vorn_faq.htm",
      "/channels.html",
      "/realcourse.html",
      "/vod.html",
      "/contact.html",
      "/download.html",
      "/vorn/register.jsp",
      "/setCookie.html",
  };
  return paths;
}

void LocalWebSite::Publish(UpdateWebServer& web, const std::string& root) {
  for (const std::string& path : Paths()) {
    // The path is captured by value because the loop variable is gone when a request arrives. The
    // page is built at that moment, so it shows the state of the servers then.
    web.SetRoute(path, [this, path](const std::string& fields) { return Page(path, fields); });
  }
  // Unlike the routes, this text is made once, here, with the root given. Another root needs
  // another Publish.
  web.SetFile(kRemoteSettingsPath, RemoteSettingsText(root));
}

std::string LocalWebSite::Introduction(const std::string& root) {
  // Two parts: the greeting between "$" signs, then the address of the welcome page between "#"
  // signs. The root has to end with a slash, as the page name follows it directly.
  return "$" + GBK("欢迎来到Vorn本地网络") + "$#" + root + kWelcomePage + "#";
}

std::string LocalWebSite::RemoteSettingsText(const std::string& root) {
  // Page names are joined straight to the root here too, so it needs its closing slash. The search
  // address stops after "q=" so that a keyword can follow it. The value of LOCALADBIG is itself a
  // run of elements, made by DownloadStripDescription.
  const std::pair<const char*, std::string> keys[] = {
      {"WEBROOTURL1", root},
      {"WEBROOTURL2", root},
      {"WEBROOTURL3", root},
      {"NEWVERDLDURL", root + "download.html"},
      {"TOOLBARADURL1", root + "vorn_flash.html"},
      {"LOCALADBIG", DownloadStripDescription(root)},
      {"JOBURL", root + "search?q="},
      {"TODAYINTRODUCE0", Introduction(root)},
      {"TODAYINTRODUCE", Introduction(root)},
  };
  std::string text;
  // The elements are written in the order of the array, one after another, with no element around
  // them.
  for (const auto& [key, value] : keys) text += XmlMakeElement(key, value);
  return text;
}

std::vector<LocalWebSite::Member> LocalWebSite::Members() {
  // Both maps are fetched once, before the loop, and not for each account. They are taken one
  // after the other, so a user may come online between the two.
  const std::map<uint32_t, std::string> online = heartbeat_.OnlineUsers();
  const std::map<uint32_t, DirectoryListing> listings = directory_.Listings();
  std::vector<Member> members;
  // The account book decides who is listed: an online user or a listing whose id has no account
  // does not appear.
  for (const DevnetAccount& account : accounts_.All()) {
    Member member{account};
    member.online = online.count(account.uid) > 0;
    if (auto listing = listings.find(account.uid); listing != listings.end()) member.shared = listing->second.entries;
    members.push_back(std::move(member));
  }
  // Sorting by user id gives the pages a fixed order, whatever order the account book returns.
  std::sort(members.begin(), members.end(),
            [](const Member& a, const Member& b) { return a.account.uid < b.account.uid; });
  return members;
}

UpdateWebServer::RouteAnswer LocalWebSite::Page(const std::string& path, const std::string& fields) {
  UpdateWebServer::RouteAnswer answer;
  // Set before the path is looked at, so the 404 page is sent with the same type. The status is
  // changed for an unknown path and otherwise left at its default.
  answer.contentType = kHtml;
  answer.summary = "page";
  if (path == "/" || path == "/index.html") {
    // The "::" is needed: inside this method plain Page means the member, which takes a path and
    // fields, and not the function that lays out a page.
    answer.body = ::Page(GBK("Orvik搜索"), Paragraph(GBK("在本地网络用户共享的文件里搜索：多个关键词用空格分开，"
                                                         "文件名里要含有每一个词。")) +
                                               SearchForm({}));
  } else if (path == "/vorn.html") {
    answer.body = HomePage();
  } else if (path == "/vorn_flash.html") {
    answer.body = AdvertStrip();
  } else if (path == "/flash/vorn_flash_local.html") {
    answer.body = DownloadStrip();
  } else if (path == "/loginmsg.html") {
    answer.body = LoginNotice();
  } else if (path == "/welcome.html") {
    answer.body = WelcomePage();
  } else if (path == "/search") {
    // The query text is handed on undecoded; the builders that need it split it themselves with
    // Fields.
    answer.body = SearchPage(fields);
  } else if (path == "/seed/hotseed.htm") {
    answer.body = SeedPage();
  } else if (path == "/vorn_faq.htm") {
    answer.body = FaqPage();
  } else if (path == "/contact.html") {
    answer.body = ContactPage(fields);
  } else if (path == "/setCookie.html") {
    answer.body = OnlineReportPage(fields);
  } else if (path == "/bbs.html") {
    answer.body = ForumPage();
  } else if (path == "/mianze.htm") {
    answer.body =
        ::Page(GBK("免责声明"),
               Paragraph(GBK("Vorn本地网络只在这一台计算机上运行，供开发和测试使用。网络上的每一个文件都来自本机用户的"
                             "共享目录，由共享它的用户负责；本地网络不保存、不检查也不转发文件的内容，"
                             "只记录用户上传的共享目录清单。")) +
                   Paragraph(GBK("下载以前请确认您有权使用这些文件。")));
  } else if (path == "/channels.html") {
    answer.body = AbsentService(GBK("网络电视"), GBK("网络电视频道列出可以在线观看的电视节目。"));
  } else if (path == "/realcourse.html") {
    answer.body = AbsentService(GBK("大学课程在线"), GBK("大学课程在线列出可以在线学习的大学课程。"));
  } else if (path == "/vod.html") {
    answer.body = AbsentService("VornVOD", GBK("VornVOD 提供在线点播的影片。"));
  } else if (path == "/download.html") {
    answer.body = ::Page(GBK("下载新版Vorn"),
                         Paragraph(GBK("本地网络的版本服务器告诉后台服务有没有新版本；有新版本时，后台服务自动下载、"
                                       "检查签名并安装，安装以前先请桌面程序关闭。")) +
                             Paragraph(GBK("版本服务器现在提供的版本要在启动本地网络时指定，平时不提供新版本。")));
  } else if (path == "/vorn/register.jsp") {
    answer.body =
        ::Page(GBK("注册新ID"),
               Paragraph(GBK("本地网络的用户服务器在程序里注册新用户：在Vorn的登录窗口（“操作 -> 登录”）里点击"
                             "“注册”按钮，填写电子邮件、昵称、密码和密码提示问题。")) +
                   Paragraph(GBK("已经注册的用户列在") + Link("/vorn.html", GBK("首页")) + GBK("上。")));
  } else {
    // A path of Paths() that has no branch above ends here, as does any other path passed to Page.
    answer.status = "404 Not Found";
    answer.body = ::Page(GBK("找不到网页"), Paragraph(GBK("本地网络上没有这个网页。")));
    answer.summary = "no page";
  }
  return answer;
}

std::string LocalWebSite::HomePage() {
  const std::vector<Member> members = Members();
  size_t online = 0;
  std::string rows;
  for (const Member& m : members) {
    // Counting and row building share one pass; the rows are kept aside because the count is
    // printed above the table.
    if (m.online) ++online;
    // The padded form is used both in the link and as its text, so what the reader sees is what
    // the folder address contains.
    const std::string id = UIntToPaddedString(m.account.uid);
    rows += "<tr><td>" + HtmlEscape(m.account.nickname) + "</td><td>" + Link("vorn://" + id + "/", id) +
            "</td><td class=\"n\">" + std::to_string(m.account.level) + "</td><td>" +
            (m.online ? GBK("在线") : GBK("离线")) + "</td><td class=\"n\">" +
            (m.shared ? std::to_string(m.shared) : std::string("-")) + "</td></tr>\r\n";
  }
  const std::string body =
      Paragraph(GBK("这是在本机上运行的Vorn本地网络：一组替身中心服务器（用户、心跳、目录、搜索、种子、版本、"
                    "广播和日志服务器），让Vorn不连外网也能登录、共享、搜索和下载。")) +
      "<h2>" + GBK("网络上的用户") + "</h2>\r\n" +
      Paragraph(std::to_string(members.size()) + GBK(" 个用户，") + std::to_string(online) +
                GBK(" 人在线。点击用户号浏览他共享的文件。")) +
      "<table><tr><th>" + GBK("昵称") + "</th><th>" + GBK("用户号") + "</th><th>" + GBK("星级") + "</th><th>" +
      GBK("状态") + "</th><th>" + GBK("共享条目") + "</th></tr>\r\n" + rows + "</table>\r\n" + "<h2>" +
      GBK("搜索文件") + "</h2>\r\n" + SearchForm({});
  return ::Page(GBK("Vorn本地网络"), body);
}

std::string LocalWebSite::AdvertStrip() {
  const std::vector<Member> members = Members();
  size_t online = 0;
  size_t shared = 0;
  // The entries of offline users are added too, so the total can be above 0 while nobody is
  // online.
  for (const Member& m : members) {
    online += m.online ? 1 : 0;
    shared += m.shared;
  }
  // A strip of 480 x 48 pixels: one band, no links (a link would open inside the strip).
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>Vorn</title>\r\n<style>" + Style() +
         "html,body{height:100%;overflow:hidden}body{background:linear-gradient(#ffffff,var(--vorn-band))}"
         "div{padding:6px 12px;font-size:13px;line-height:18px}b{font-size:14px}</style></head>\r\n<body><div><b>" +
         GBK("Vorn本地网络") + "</b><br>" + std::to_string(members.size()) + GBK(" 个用户") + " &#183; " +
         std::to_string(online) + GBK(" 人在线") + " &#183; " + GBK("共享 ") + std::to_string(shared) + GBK(" 个条目") +
         "</div></body></html>\r\n";
}

// The two addresses have to lead to the "/flash/" page that Paths() lists and DownloadStrip
// builds. The result becomes the value of LOCALADBIG in the remote settings.
std::string LocalWebSite::DownloadStripDescription(const std::string& root) {
  // No movies: the page alone, which the program keeps in its folder for a day.
  return XmlMakeElement("total", "0") + XmlMakeElement("flashurl", root + "flash/") +
         XmlMakeElement("flashhtmlurl", root + "flash/vorn_flash_local.html");
}

std::string LocalWebSite::DownloadStrip() {
  // A strip of 420 x 80 pixels: no links, and nothing that changes within the day it is kept.
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>Vorn</title>\r\n<style>" + Style() +
         "html,body{height:100%;overflow:hidden}body{background:linear-gradient(#ffffff,var(--vorn-band))}"
         "div{padding:8px 12px;font-size:13px;line-height:20px}b{font-size:14px}</style></head>\r\n<body><div><b>" +
         GBK("Vorn本地网络") + "</b><br>" + GBK("下载的文件来自本地网络用户的共享目录，由共享它的用户负责。") + "<br>" +
         GBK("下载以前请确认您有权使用这些文件。") + "</div></body></html>\r\n";
}

std::string LocalWebSite::LoginNotice() {
  const std::vector<Member> members = Members();
  std::string online;
  for (const Member& m : members) {
    if (!m.online) continue;
    // The separator goes in front of every name but the first, so one user gives just the name and
    // nobody leaves the text empty, which the page replaces with a word for none.
    online += (online.empty() ? "" : GBK("、")) + HtmlEscape(m.account.nickname);
  }
  // Shown in a notification pop-up of 190 x 90 pixels.
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>" + GBK("登录消息") + "</title>\r\n<style>" +
         Style() +
         "body{font-size:12px;line-height:1.5;overflow:hidden}p{margin:4px 6px}</style></head>\r\n<body><p><b>" +
         GBK("登录成功，欢迎来到Vorn本地网络。") + "</b></p><p>" + GBK("在线：") +
         (online.empty() ? GBK("暂无") : online) + "</p></body></html>\r\n";
}

std::string LocalWebSite::WelcomePage() {
  std::string shares;
  for (const Member& m : Members()) {
    // Users without shared entries are left out. Being online is not asked for, so an offline user
    // with a listing still appears.
    if (m.shared == 0) continue;
    const std::string id = UIntToPaddedString(m.account.uid);
    shares += "<li>" + HtmlEscape(m.account.nickname) + GBK(" 共享了 ") + std::to_string(m.shared) + GBK(" 个条目：") +
              Link("vorn://" + id + "/", "vorn://" + id + "/") + "</li>\r\n";
  }
  // Keeps the list from being empty when nobody has shared anything.
  if (shares.empty()) shares = "<li>" + GBK("还没有用户上传共享目录。") + "</li>\r\n";
  return ::Page(GBK("欢迎来到Vorn本地网络"),
                Paragraph(GBK("在这里可以试用Vorn的一切：在上面的搜索栏里输入关键词搜索文件，在地址栏里输入"
                              "用户号浏览他的共享目录，点击搜索结果里的文件名下载。")) +
                    "<h2>" + GBK("有文件可以下载的用户") + "</h2>\r\n<ul>" + shares + "</ul>\r\n" + SearchForm({}));
}

std::string LocalWebSite::SearchPage(const std::string& text) {
  const std::map<std::string, std::string> fields = Fields(text);
  // A missing field and an empty one both read as an empty string. Where the difference matters,
  // as for "st" below, the map is asked directly.
  const auto field = [&fields](const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  };
  // "q" is the keyword, a blank, and the file type picked beside it (maybe none).
  std::string query = field("q");
  std::string type;
  // The last blank separates keyword and type, and is looked for only if "st" was sent. With it,
  // "red car mp3" gives the query "red car" and the type "mp3", and "red car " gives the same
  // query with no type. Without "st", all three words are the keyword, as with this site's own
  // form.
  if (const size_t blank = query.find_last_of(' '); blank != std::string::npos && fields.count("st")) {
    type = Trimmed(query.substr(blank + 1));
    query = query.substr(0, blank);
  }
  const std::string keyword = Trimmed(query);
  const std::string categoryText = field("type");
  // With no "type" field every category is wanted. The number is used just to choose rows below
  // and is not part of the request to the search server.
  const int32_t category = categoryText.empty() ? kAnyCategory : static_cast<int32_t>(StringToUInt(categoryText));
  const std::string title = GBK("搜索：") + keyword;
  // Tested after trimming, so a keyword of blanks brings back the empty form and the search server
  // is not asked.
  if (keyword.empty()) {
    return ::Page(GBK("Orvik搜索"), Paragraph(GBK("请输入要搜索的关键词。")) + SearchForm({}));
  }

  SearchRequest request;
  request.keyword = keyword;
  // The filter is a list closed by "|": "mp3" becomes "mp3|", and no type leaves the bare "|".
  request.typeFilter = type.empty() ? "|" : type + "|";
  request.limit = kMostShown;
  std::vector<SearchResultRow> rows;
  // Folders are in no listing the search server keeps; any other category is the listing's type.
  if (category != kFolderCategory) {
    for (SearchResultRow& row : search_.Find(request)) {
      // Rows pass unfiltered for 255 and also for a category of 0 or below; otherwise the row's
      // type has to be equal.
      if (category == kAnyCategory || category <= 0 || row.type == category) rows.push_back(std::move(row));
    }
  }

  std::string body = SearchForm(keyword);
  if (rows.empty()) {
    body += Paragraph(GBK("没有找到文件名含有“") + HtmlEscape(keyword) + GBK("”的文件。") +
                      Link("/welcome.html", GBK("看看谁共享了文件")));
    return ::Page(title, body);
  }
  body += Paragraph(GBK("找到 ") + std::to_string(rows.size()) +
                    GBK(" 个结果。点击文件名下载，点击位置浏览共享者的目录。"));
  body += "<table><tr><th>" + GBK("文件名") + "</th><th>" + GBK("大小") + "</th><th>" + GBK("共享者") + "</th><th>" +
          GBK("位置") + "</th></tr>\r\n";
  for (const SearchResultRow& row : rows) {
    // Decides how the row is linked: an id means a user's shared folder, 0 means the file lies at
    // some other address.
    const uint32_t peer = PeerOf(row.path);
    std::string name;
    std::string who;
    if (peer != 0) {
      // The program downloads a file by its MD5 from every user who has it.
      name = Link(Href("vorn://md5_" + row.md5 + "_" + row.name), row.name);
      // The sharer may have no account here; the padded user id then stands in for the nickname.
      const std::optional<DevnetAccount> account = accounts_.FindByUid(peer);
      who = HtmlEscape(account ? account->nickname : UIntToPaddedString(peer));
    } else {
      // With no user behind the path, the link is the file's own address, path and name joined,
      // and the sharer column says it is a network address.
      name = Link(Href(row.path + row.name), row.name);
      who = GBK("网络地址");
    }
    // The location is linked through Href but shown as the plain path, so the reader sees the
    // folder name and not its percent codes.
    body += "<tr><td>" + name + "</td><td class=\"n\">" + SizeText(row.size) + "</td><td>" + who + "</td><td>" +
            Link(Href(row.path), row.path) + "</td></tr>\r\n";
  }
  body += "</table>\r\n";
  return ::Page(title, body);
}

std::string LocalWebSite::SeedPage() {
  std::vector<DevnetSeed> seeds = seeds_.Seeds();
  // The list sorted is the page's own copy. Being stable, the sort leaves seeds that are equally
  // hot in the order the seed server gave them.
  std::stable_sort(seeds.begin(), seeds.end(), [](const DevnetSeed& a, const DevnetSeed& b) { return a.hot > b.hot; });
  std::string body = Paragraph(GBK("种子服务器上登记的文件，热门的在前。点击文件名下载。"));
  if (seeds.empty()) {
    body += Paragraph(GBK("种子服务器上还没有种子。"));
    return ::Page(GBK("热门种子"), body);
  }
  body += "<table><tr><th>" + GBK("文件名") + "</th><th>" + GBK("大小") + "</th><th>" + GBK("说明") + "</th><th>" +
          GBK("热门") + "</th></tr>\r\n";
  for (const DevnetSeed& seed : seeds) {
    // The download address names a file by its MD5, so a seed without one is shown as plain text
    // with no link.
    const std::string name = seed.md5.empty()
                                 ? HtmlEscape(seed.fileName)
                                 : Link(Href("vorn://md5_" + seed.md5 + "_" + seed.fileName), seed.fileName);
    body += "<tr><td>" + name + "</td><td class=\"n\">" + SizeText(StringToUInt(seed.fileSize)) + "</td><td>" +
            HtmlEscape(seed.describe) + "</td><td>" + (seed.hot ? GBK("是") : std::string()) + "</td></tr>\r\n";
  }
  return ::Page(GBK("热门种子"), body + "</table>\r\n");
}

std::string LocalWebSite::FaqPage() {
  // The accounts are read at each request, so the answer to the first question names the users
  // known at that moment.
  std::string accounts;
  for (const Member& m : Members()) {
    accounts += (accounts.empty() ? "" : GBK("、")) + HtmlEscape(m.account.email);
  }
  // Question and answer both go in as HTML, which is why the e-mail addresses were escaped above.
  const auto qa = [](const std::string& q, const std::string& a) { return "<h2>" + q + "</h2>\r\n" + Paragraph(a); };
  return ::Page(
      GBK("常见问题"),
      qa(GBK("这个网络上有哪些用户？"), GBK("本地网络认识这些账号：") + accounts + GBK("。") +
                                            Link("/vorn.html", GBK("首页")) + GBK("上可以看到谁在线、谁共享了文件。")) +
          qa(GBK("怎样搜索文件？"),
             GBK("在搜索栏里输入关键词（至少两个字节），按回车或点击搜索按钮。结果默认列在网页浏览器里的搜索网页上；"
                 "在“设置 -> 启动和运行设置”里勾选“搜索不弹窗口”，结果就显示在程序的搜索页里。")) +
          qa(GBK("怎样下载？"), GBK("点击搜索结果里的文件名。程序按文件的MD5从所有共享它的用户那里同时下载，"
                                    "中断以后可以继续。")) +
          qa(GBK("怎样共享文件？"), GBK("在“共享 -> 修改共享目录”里选择一个目录。登录以后，后台服务把目录清单上传到"
                                        "目录服务器，别人就能搜索到里面的文件。")) +
          qa(GBK("怎样浏览别人的共享目录？"), GBK("在地址栏里输入对方的用户号，例如 10002，然后点击转到按钮。")));
}

std::string LocalWebSite::ContactPage(const std::string& text) {
  const std::map<std::string, std::string> fields = Fields(text);
  const auto uid = fields.find("uid");
  // A missing "uid" becomes user 0. If no account is found for the number, the greeting addresses
  // the reader without a name.
  const uint32_t user = uid == fields.end() ? 0 : StringToUInt(uid->second);
  const std::optional<DevnetAccount> account = accounts_.FindByUid(user);
  const std::string who = account ? HtmlEscape(account->nickname) + " (" + UIntToPaddedString(user) + ")" : GBK("您");
  return ::Page(GBK("bug汇报"),
                Paragraph(who + GBK("好！本地网络没有收集问题报告的网页。请用程序的“内容 -> 联系我们”写信描述问题；"
                                    "后台服务上传的日志记录在本地网络的日志服务器里（devnet.log）。")));
}

std::string LocalWebSite::OnlineReportPage(const std::string& text) {
  const std::map<std::string, std::string> fields = Fields(text);
  const auto field = [&fields](const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  };
  // The field is "UID" in capitals here and "uid" in ContactPage. The map tells the two apart, so
  // neither page finds the other's spelling.
  const uint32_t user = StringToUInt(field("UID"));
  if (user == 0) {
    return ::Page(GBK("在线状态"), Paragraph(GBK("这个网页记录Vorn程序发来的在线状态；这次没有收到用户号。")));
  }
  // The nickname is the one sent in the request, not the one in the account book, so it is escaped
  // like any outside text.
  const std::string who = HtmlEscape(field("nick")) + " (" + UIntToPaddedString(user) + ")";
  // Only "1" counts as online; another value or a missing field is shown as offline.
  const std::string state = field("online") == "1" ? GBK("上线") : GBK("下线");
  std::string body = Paragraph(who + GBK(" 已经") + state + GBK("。"));
  // Optional: without it the page has no version line.
  const std::string version = field("vorn_version");
  if (!version.empty()) body += Paragraph(GBK("程序版本：") + HtmlEscape(version));
  return ::Page(GBK("在线状态"), body + Paragraph(Link("/vorn.html", GBK("网络上的用户"))));
}

std::string LocalWebSite::ForumPage() {
  return AbsentService(GBK("Vorn论坛"), GBK("Vorn论坛是用户提问、讨论和交友的地方。"));
}
