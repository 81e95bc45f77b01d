// The right pane in a window on the test display: tabs opened and closed in order, pages that
// cannot be made, the self-posting form page, and the embedded browser on pages this test serves
// (links to files and vorn:// links caught, one fallback to the local page).

#include "ui/views/right_view.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui_skin/ui_driver.h"
#include "tests/ui_views/fake_frame_host.h"
#include "tests/ui_views/page_server.h"
#include "tests/ui_views/stand_in_pages.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/core/browser_rules.h"
#include "ui/core/file_helpers.h"
#include "ui/skin/close_tab_ctrl.h"
#include "ui/views/browse_page.h"
#include "ui/views/file_pages.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/vorn_tab.h"

namespace {

using skintest::UiDriver;
using viewtest::FakeFrameHost;
using viewtest::PageServer;

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
         "</body></html>";
}

// The window shows more than one colour on the screen (a web view has drawn its page).
bool ShowsAPage(wxWindow* window) {
  gdk_display_sync(gdk_display_get_default());
  const wxPoint at = window->GetScreenPosition();
  const wxSize size = window->GetSize();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, size.x, size.y);
  if (!pixbuf) return false;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  bool varied = false;
  for (int y = 0; y < size.y && !varied; ++y) {
    for (int x = 0; x < size.x && !varied; ++x) {
      varied = std::memcmp(pixels, pixels + y * stride + x * channels, 3) != 0;
    }
  }
  g_object_unref(pixbuf);
  return varied;
}

// File pages whose controls cannot be made, when failing is set; else the view tests' stand-ins.
class SometimesFailingPages : public FilePages {
 public:
  explicit SometimesFailingPages(FilePages& otherwise) : otherwise_(otherwise) {}
  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override {
    return failing ? nullptr : otherwise_.MakeDirList(page, address);
  }
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override {
    return failing ? nullptr : otherwise_.MakeSearchResults(page, query, key);
  }
  bool failing = false;

 private:
  FilePages& otherwise_;
};

class RightViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) GTEST_SKIP() << "no web view in this toolkit";
    pages_ = {
        {"/root/vorn.html", Page("home", "home")},
        // Four links, each a block 40 rows high from the top-left corner.
        {"/links.html", Page("Links",
                             "<style>body{margin:0}a{display:block;height:40px;width:300px}</style>"
                             "<a href=\"/files/setup.exe\">setup</a>"
                             "<a href=\"ftp://ftp.example.com/pub/a.zip\">ftp</a>"
                             "<a href=\"vorn://12345/music\">peer</a>"
                             "<a href=\"/other.html\">other</a>")},
        {"/other.html", Page("Other", "other")},
        {"/Web.html", Page("Web &amp; News", "web")},
        {"/untitled.html", "<html><body>no title</body></html>"},
    };
    server_ = std::make_unique<PageServer>(pages_);
    AppServices::Overrides services;
    auto boxes = std::make_unique<testsupport::MessageBoxes>();
    boxes_ = boxes.get();
    services.boxes = std::move(boxes);
    services_ = std::make_unique<AppServices>(*wxTheApp, home_.path() + "/", std::string(VORN_PROGRAM_DIR) + "/",
                                              DesktopSize{1280, 1024}, clock_, failure_, std::move(services));
    services_->Remote().ApplyFileText("<WEBROOTURL1>" + server_->Url("/root/") + "</WEBROOTURL1>\n");
    services_->State().savePath = "/tmp/saved";
    filePages_ = std::make_unique<SometimesFailingPages>(standInPages_);
    ProgramWindows::Overrides overrides;
    overrides.filePages = filePages_.get();
    windows_ = std::make_unique<ProgramWindows>(*services_, overrides);
    context_.emplace(services_->MakeViewContext(host_, host_, dialogs_, windows_->Makers()));
    context_->launch = [this](const std::vector<std::string>& argv) {
      launched_.push_back(argv);
      return true;
    };
    frame_ = new wxFrame(nullptr, wxID_ANY, "right view", wxPoint(20, 20), wxSize(900, 600));
    host_.window = frame_;
    view_ = new CRightView(frame_, *context_);
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
  }

  void TearDown() override {
    if (frame_) frame_->Destroy();
    driver_.Settle();
    windows_.reset();
    services_.reset();
  }

  CVornTab& Tabs() { return *view_->GetTabs(); }
  // The tab titles in order.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int i = 0; i < Tabs().GetPageCount(); ++i) titles.push_back(Tabs().GetPageTitle(i));
    return titles;
  }
  // Selects a tab as a click on it does.
  void Select(int index) {
    CCloseTabCtrl* row = Tabs().GetTabCtrl();
    row->SetCurSel(index);
    wxCommandEvent event(EVT_CLOSE_TAB_SELCHANGE, row->GetId());
    event.SetEventObject(row);
    event.SetInt(index);
    row->ProcessWindowEvent(event);
  }
  void RightClick(int index) {
    CCloseTabCtrl* row = Tabs().GetTabCtrl();
    wxCommandEvent event(EVT_CLOSE_TAB_RCLICK, row->GetId());
    event.SetEventObject(row);
    event.SetInt(index);
    row->ProcessWindowEvent(event);
  }
  // Clicks the link of that row of the links page with the pointer.
  void ClickLink(CHtmlCtrl* browser, int row) {
    ASSERT_TRUE(driver_.MoveTo(browser->GetWebView(), wxPoint(60, 20 + 40 * row)));
    driver_.Input().MouseClick();
  }
  bool Loaded(CHtmlCtrl* browser, const std::string& url) {
    return driver_.RunUntil([&] { return browser->GetLocationURL() == url && !browser->GetWebView()->IsBusy(); },
                            20000);
  }

  UiDriver driver_;
  testsupport::TempDir home_;
  skintest::NoFailure failure_;
  platform::Clock clock_;
  std::map<std::string, std::string> pages_;
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
  viewtest::StandInFilePages standInPages_;
  std::unique_ptr<SometimesFailingPages> filePages_;
  FakeFrameHost host_;
  viewtest::NoDialogs dialogs_;
  std::optional<ViewContext> context_;
  std::vector<std::vector<std::string>> launched_;
  testsupport::MessageBoxes* boxes_ = nullptr;  // the services' boxes
  wxFrame* frame_ = nullptr;
  CRightView* view_ = nullptr;
};

TEST_F(RightViewTest, ThreeTabsOpenAndCloseInOrder) {
  EXPECT_TRUE(view_->IsHomeMode());
  ASSERT_TRUE(driver_.RunUntil([this] { return server_->Saw("GET /root/vorn.html"); }, 20000));

  view_->OpenAddress("12345");
  EXPECT_FALSE(view_->IsHomeMode());
  EXPECT_TRUE(host_.downloadShown);
  view_->StartSearch("movies");
  const std::string web = server_->Url("/Web.html");
  view_->OpenWebPage(web);
  EXPECT_FALSE(host_.downloadShown);
  ASSERT_EQ(Tabs().GetPageCount(), 3);
  // The web page's tab takes the page's title once it is loaded.
  ASSERT_TRUE(driver_.RunUntil([&] { return Tabs().GetPageTitle(2) == "Web & News"; }, 20000));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"vorn://12345", "movies", "Web & News"}));
  // The tooltip over a tab names its page and how to close it.
  const TabRow& row = Tabs().GetTabCtrl()->Row();
  const PixelRect second = row.ItemRect(1);
  EXPECT_EQ(row.TooltipAt({second.left + 5, second.top + 5}), "movies" + GBK(" (右键单击关闭)"));
  EXPECT_EQ(Tabs().GetActivePage(), Tabs().GetPage(2));
  EXPECT_TRUE(Tabs().GetPage(2)->IsShown());
  EXPECT_FALSE(Tabs().GetPage(0)->IsShown());
  EXPECT_FALSE(Tabs().GetPage(1)->IsShown());

  // The middle one, shown and closed: the third takes its place.
  Select(1);
  EXPECT_EQ(Tabs().GetActivePage(), Tabs().GetPage(1));
  EXPECT_TRUE(host_.downloadShown);
  CBrowsePage* third = Tabs().GetPage(2);
  Tabs().ClosePage(1);
  ASSERT_EQ(Tabs().GetPageCount(), 2);
  EXPECT_EQ(Tabs().GetActivePage(), third);
  EXPECT_EQ(Tabs().GetTabCtrl()->GetCurSel(), 1);
  EXPECT_TRUE(third->IsShown());
  EXPECT_FALSE(host_.downloadShown);  // a web page

  RightClick(-1);  // on no tab
  EXPECT_EQ(Tabs().GetPageCount(), 2);
  RightClick(1);  // the last one: the first is shown
  ASSERT_EQ(Tabs().GetPageCount(), 1);
  EXPECT_EQ(Tabs().GetActivePage(), Tabs().GetPage(0));
  EXPECT_TRUE(Tabs().GetPage(0)->IsShown());
  EXPECT_TRUE(host_.downloadShown);

  Tabs().ClosePage(0);
  EXPECT_EQ(Tabs().GetPageCount(), 0);
  EXPECT_TRUE(view_->IsHomeMode());
  EXPECT_FALSE(host_.downloadShown);
  EXPECT_TRUE(view_->GetHomeBrowser()->IsShown());
  EXPECT_FALSE(Tabs().IsShown());
}

// A text page of a file (the version notes, the rules, the logs) shows each of its lines once,
// a blank line as one blank line, whichever way the menu read the file.
TEST_F(RightViewTest, ATextPageShowsEachLineOfItsFileOnce) {
  const std::string path = home_.path() + "/notes.txt";
  const std::string logPath = home_.path() + "/report.txt";
  testsupport::WriteBytes(path, "first\r\nsecond\r\n\r\nlast\r\n");
  // The served log's records hold CR LF and are written as text, so its lines end in CR CR LF.
  testsupport::WriteBytes(logPath, "\r\r\n[010002]\r\r\nfrom 127.0.0.1:57474\r\r\nfile /a.bin\r\n");
  const struct {
    const char* reader;
    std::string body;
    const char* shown;
  } cases[] = {
      {"the tail of the file", ReadFileTail(path, true), "first\nsecond\n\nlast\n"},
      {"the whole file", ReadTextFile(path), "first\nsecond\n\nlast\n"},
      {"the served log", ReadTextFile(logPath), "\n[010002]\nfrom 127.0.0.1:57474\nfile /a.bin\n"},
      {"the served log's tail", ReadFileTail(logPath, true), "\n[010002]\nfrom 127.0.0.1:57474\nfile /a.bin\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    view_->ShowTextPage(GBK(" 版本说明 "), c.body);
    CBrowsePage* page = Tabs().GetActivePage();
    ASSERT_TRUE(page && page->GetEdit());
    EXPECT_EQ(page->GetEdit()->GetValue().ToStdString(), c.shown);
  }
}

// A link that ends in "&" (given on the command line, handed over by a second start or clicked
// in a page) becomes a tab title; titles are drawn as plain text, so the toolkit looks for no
// mnemonic in them (its assertion would fail this test, and in the program shows a box at every
// repaint).
TEST_F(RightViewTest, TabTitlesAreDrawnAsPlainText) {
  CCloseTabCtrl* row = Tabs().GetTabCtrl();
  auto paints = std::make_shared<int>(0);
  row->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
    ++*paints;
    event.Skip();
  });
  // Short titles are drawn whole; long ones are cut to their tab's width.
  const std::string titles[] = {"vorn://12345/a&", "vorn://12345/R&D&&x&", "vorn://12345/" + std::string(48, 'x') + "&",
                                "vorn://12345/R&D " + std::string(36, 'y') + " S&T &"};
  for (const std::string& title : titles) view_->OpenAddress(title);
  ASSERT_EQ(Titles(), std::vector<std::string>(std::begin(titles), std::end(titles)));
  for (const int selected : {0, 1, 2, 3}) {
    Select(selected);
    const int before = *paints;
    row->Refresh();
    row->Update();
    ASSERT_TRUE(driver_.RunUntil([&] { return *paints > before; }));
  }
}

TEST_F(RightViewTest, APageThatCannotBeMadeLeavesNoTab) {
  filePages_->failing = true;
  view_->OpenAddress("12345");
  view_->StartSearch("movies");
  EXPECT_EQ(Tabs().GetPageCount(), 0);
  EXPECT_EQ(Tabs().SearchLocks().Size(), 0u);
  EXPECT_TRUE(view_->IsHomeMode());

  // Pages that can be made still open, and tab indexes stay those of the pages.
  view_->OpenWebPage(server_->Url("/Web.html"));
  view_->OpenAddress("12345");
  ASSERT_EQ(Tabs().GetPageCount(), 1);
  EXPECT_EQ(Tabs().FindPageIndex(Tabs().GetActivePage()), 0);
  // The service status page is the program's own, whatever the files pages can make.
  Tabs().ShowServiceStatus();
  ASSERT_EQ(Tabs().GetPageCount(), 2);
  EXPECT_TRUE(Tabs().GetActivePage()->IsListPage());
}

TEST_F(RightViewTest, RefusalsAndSensitiveKeywordsOpenNothing) {
  view_->OpenAddress("vorn://123456789");
  view_->OpenAddress("abc");
  view_->GoToAddress("");
  view_->StartSearch("a");
  services_->State().sensitiveWords.words = {"warez"};
  view_->StartSearch("free warez");
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(boxes_->Shown(), (std::vector<Box>{{GBK("操作失败"), GBK("不合法的Vorn ID")},
                                               {GBK("操作失败"), GBK("不合法的URL或者本地路径")},
                                               {GBK("提示"), GBK("URL过短")},
                                               {GBK("提示"), GBK("您输入的查询词过短,请重新输入")},
                                               {GBK("提示"), GBK("您输入的查询词比较敏感!")}}));
  EXPECT_EQ(Tabs().GetPageCount(), 0);

  // FTP: a folder goes to the desktop's opener, a file to the download dialog; "ftp://" inside
  // another text goes to neither.
  view_->GoToAddress("ftp://ftp.example.com/pub/");
  view_->GoToAddress("ftp://ftp.example.com/pub/a.zip");
  view_->GoToAddress("http://www.example.com/b.rar");
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].back(), "ftp://ftp.example.com/pub/");
  ASSERT_EQ(host_.downloads.dialogs.size(), 2u);
  EXPECT_EQ(host_.downloads.dialogs[0].fileName, "a.zip");
  EXPECT_EQ(host_.downloads.dialogs[1].scheme, "http");
  EXPECT_EQ(host_.downloads.dialogs[1].saveFolder, "/tmp/saved");
  view_->OpenAddress("x ftp://ftp.example.com/pub/");
  EXPECT_EQ(launched_.size(), 1u);
}

TEST_F(RightViewTest, ThePostPageSubmitsItselfAndGivesWayToTheNextPage) {
  view_->OpenWebPage(server_->Url("/Web.html"));
  CBrowsePage* shown = Tabs().GetActivePage();
  CBrowsePage* post = Tabs().OpenPage("online=1&nick=" + GBK("小明") + "&UID=12", kPostPage);
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(Tabs().GetPageCount(), 2);
  EXPECT_FALSE(post->IsShown());
  EXPECT_TRUE(shown->IsShown());
  // The form posts the text's fields, GBK and URL-encoded, to the web root's setCookie.html.
  ASSERT_TRUE(driver_.RunUntil([this] { return server_->Saw("POST /root/setCookie.html"); }, 20000));
  std::string body;
  for (const std::string& r : server_->Requests()) {
    if (r.rfind("POST ", 0) == 0) body = r.substr(r.find(' ', 5) + 1);
  }
  EXPECT_EQ(body, "online=1&nick=%D0%A1%C3%F7&UID=12");

  view_->OpenAddress("12345");
  ASSERT_EQ(Tabs().GetPageCount(), 2);
  EXPECT_EQ(Tabs().GetPageTitle(1), "vorn://12345");
  EXPECT_EQ(Tabs().GetPage(0), shown);
}

// The address box names the home page the view starts with, and again when the last tab closes
// (not while the user types an address of his own there); the hidden post page, opened at the
// log-in, never puts its address there.
TEST_F(RightViewTest, TheAddressBoxNamesTheHomePageNotTheHiddenPostPage) {
  const std::string home = server_->Url("/root/vorn.html");
  EXPECT_EQ(host_.addressTexts, std::vector<std::string>{home});
  host_.addressTexts.clear();

  CBrowsePage* post = Tabs().OpenPage("online=1&UID=12", kPostPage);
  ASSERT_NE(post, nullptr);
  CHtmlCtrl* browser = post->GetBrowser();
  const auto showsTheSetCookiePage = [&] {
    return browser->GetLocationURL().find("setCookie.html") != std::string::npos && !browser->GetWebView()->IsBusy() &&
           Tabs().GetPageTitle(Tabs().FindPageIndex(post)).find("setcookie.html") != std::string::npos;
  };
  ASSERT_TRUE(driver_.RunUntil(showsTheSetCookiePage, 20000)) << browser->GetLocationURL();
  driver_.Settle();
  EXPECT_EQ(host_.addressTexts, std::vector<std::string>{});

  view_->OpenAddress("12345");
  host_.addressTexts.clear();
  host_.addressTyped = true;
  Tabs().ClosePage(0);
  EXPECT_TRUE(view_->IsHomeMode());
  EXPECT_EQ(host_.addressTexts, std::vector<std::string>{}) << "what the user typed stays";
  view_->OpenAddress("12345");
  host_.addressTyped = false;
  Tabs().ClosePage(0);
  EXPECT_EQ(host_.addressTexts, (std::vector<std::string>{"12345", home}));
}

TEST_F(RightViewTest, TheBrowserHandsLinksToFilesAndToTheProgramOver) {
  const std::string links = server_->Url("/links.html");
  view_->OpenWebPage(links);
  CHtmlCtrl* browser = Tabs().GetActivePage()->GetBrowser();
  ASSERT_TRUE(Loaded(browser, links));
  frame_->Raise();
  // The page takes clicks once it is drawn.
  ASSERT_TRUE(driver_.RunUntil([browser] { return ShowsAPage(browser->GetWebView()); }, 20000));

  ClickLink(browser, 0);
  ASSERT_TRUE(driver_.RunUntil([this] { return host_.downloads.dialogs.size() == 1; }, 20000));
  EXPECT_EQ(host_.downloads.dialogs[0].scheme, "http");
  EXPECT_EQ(host_.downloads.dialogs[0].url, server_->Url("/files/setup.exe"));
  EXPECT_EQ(host_.downloads.dialogs[0].fileName, "setup.exe");
  EXPECT_EQ(host_.downloads.dialogs[0].saveFolder, "/tmp/saved");
  EXPECT_TRUE(host_.downloadShown);

  ClickLink(browser, 1);
  ASSERT_TRUE(driver_.RunUntil([this] { return host_.downloads.dialogs.size() == 2; }, 20000));
  EXPECT_EQ(host_.downloads.dialogs[1].scheme, "ftp");
  EXPECT_EQ(host_.downloads.dialogs[1].fileName, "a.zip");

  ClickLink(browser, 2);
  ASSERT_TRUE(driver_.RunUntil([this] { return !host_.customUrls.empty(); }, 20000));
  EXPECT_EQ(host_.customUrls, (std::vector<std::string>{"vorn://12345/music"}));

  // An ordinary link is followed; the caught ones never reached the server.
  ClickLink(browser, 3);
  ASSERT_TRUE(Loaded(browser, server_->Url("/other.html")));
  EXPECT_FALSE(server_->Saw("GET /files/setup.exe"));
  EXPECT_EQ(host_.downloads.dialogs.size(), 2u);
}

TEST_F(RightViewTest, AnUnreachableAddressFallsBackToTheLocalPageOnce) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::FreePort(SOCK_STREAM)) + "/";
  auto* browser = new CHtmlCtrl(frame_, wxRect(0, 0, 400, 300), *context_);
  int errors = 0;
  browser->GetWebView()->Bind(wxEVT_WEBVIEW_ERROR, [&errors](wxWebViewEvent& event) {
    ++errors;
    event.Skip();
  });
  const std::string local = FileAddress(std::string(VORN_PROGRAM_DIR) + "/" + kLocalHomePage);
  browser->Navigate(closed);
  ASSERT_TRUE(Loaded(browser, local));
  EXPECT_EQ(browser->GetFallbackCount(), 1);

  browser->Navigate(closed);
  ASSERT_TRUE(driver_.RunUntil([&] { return errors == 2; }, 20000));
  driver_.Settle();
  EXPECT_NE(browser->GetLocationURL(), local);
  EXPECT_EQ(browser->GetFallbackCount(), 1);
}

// A web tab is named by its page's title, by the page's address when it has none, and by the
// address it could not reach while the local fallback page stands in; never by a local path.
TEST_F(RightViewTest, AWebTabIsNamedByItsTitleOrAddressNeverByTheFallbacksPath) {
  view_->OpenWebPage(server_->Url("/untitled.html"));
  ASSERT_TRUE(driver_.RunUntil([&] { return Tabs().GetPageTitle(0) == server_->Url("/untitled.html"); }, 20000))
      << Tabs().GetPageTitle(0);
  const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::FreePort(SOCK_STREAM)) + "/news.html";
  view_->OpenWebPage(closed);
  CHtmlCtrl* browser = Tabs().GetPage(1)->GetBrowser();
  const std::string local = FileAddress(std::string(VORN_PROGRAM_DIR) + "/" + kLocalHomePage);
  ASSERT_TRUE(Loaded(browser, local));
  EXPECT_TRUE(driver_.RunUntil([&] { return Tabs().GetPageTitle(1) == closed; }, 20000)) << Tabs().GetPageTitle(1);
}

TEST_F(RightViewTest, APressAtTheRightEdgeResizesTheMainWindow) {
  frame_->Raise();
  int presses = 0;
  view_->Bind(wxEVT_LEFT_DOWN, [&presses](wxMouseEvent& event) {
    ++presses;
    event.Skip();
  });
  const auto clickAt = [&](const wxPoint& point) {
    const int before = presses;
    ASSERT_TRUE(driver_.MoveTo(view_, point));
    driver_.Input().MouseClick();
    ASSERT_TRUE(driver_.RunUntil([&] { return presses > before; })) << point.x << "," << point.y;
  };
  const wxSize size = view_->GetClientSize();
  clickAt(wxPoint(size.x - 3, size.y / 2));
  EXPECT_EQ(host_.resizes, (std::vector<ResizeZone>{ResizeZone::Right}));

  // Not while the window is fitted to the work area, and not away from the edge.
  host_.fitted = true;
  clickAt(wxPoint(size.x - 3, size.y / 2 + 10));
  host_.fitted = false;
  clickAt(wxPoint(size.x - 10, size.y / 2));
  EXPECT_EQ(host_.resizes.size(), 1u);
}

}  // namespace
