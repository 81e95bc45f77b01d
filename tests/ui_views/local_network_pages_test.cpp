// A search typed in the top pane on the local network (the stand-in servers in the helper
// vorn_views_local_network, bob's real service sharing a few sample files): with the default
// setting the pane hands the user's browser the network's web search, whose page lists bob's
// files and whose vorn:// links the embedded browser hands to the program; with searches kept
// in the program, the search tab gets bob's files through the search library.

#include <sys/socket.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_skin/ui_driver.h"
#include "tests/ui_views/fake_frame_host.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/core/custom_url.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/files/search_result_page.h"
#include "ui/link/search_result_rows.h"
#include "ui/skin/list_header_ctrl.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

using skintest::UiDriver;
using viewtest::FakeFrameHost;

constexpr int kDeadlineMs = 60000;

// The main window's stand-in whose search and web pages open in a real right view.
class RightPaneHost : public FakeFrameHost {
 public:
  CRightView* right = nullptr;
  void OpenWebPage(const std::string& address) override {
    if (right) right->OpenWebPage(address);
  }
  void ShowSearchPage(SearchQuery query) override {
    if (right) right->ShowSearchPage(std::move(query));
  }
};

// The page dialogs as the result page reaches them: the download properties it asks for.
class RecordingPageDialogs : public PageDialogs {
 public:
  void RunDialog(ProgramDialog, wxWindow*) override {}
  bool RunAdvancedSearch(wxWindow*, int32_t&, int32_t&) override { return false; }
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override { asked.push_back(request); }
  void RunMassMessage(wxWindow*, const std::vector<UserId>&) override {}
  void ShowPeerNotice(const std::string&, const std::string&) override {}
  std::vector<DownloadPropertiesRequest> asked;
};

class LocalNetworkPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) GTEST_SKIP() << "no web view in this toolkit";
    // Bob shares a few samples; the network prepares both program folders.
    std::filesystem::create_directories(share_ / "music");
    std::ofstream(share_ / "sample-1MB.bin", std::ios::binary) << std::string(65536, 's');
    std::ofstream(share_ / "music/sample-song.mp3", std::ios::binary) << std::string(32768, 'm');
    std::ofstream(share_ / "sample-clip.avi", std::ios::binary) << std::string(204800, 'c');
    network_.emplace(std::vector<std::string>{VORN_LOCAL_NETWORK, home_.path(), bobHome_.path(), share_.path()},
                     std::vector<std::string>{});
    ASSERT_TRUE(network_->WaitForOutput("ready", kDeadlineMs)) << network_->Output();
    bob_.emplace(bobHome_.path(), bobHome_ / "service.out", "1");
    ASSERT_TRUE(bob_->Started());

    // Alice's program: its remote settings as the network hands them out.
    // The desktop's opener records what it is asked to open.
    AppServices::Overrides overrides;
    overrides.launch = [this](const std::vector<std::string>& argv) {
      launched_.push_back(argv);
      return true;
    };
    services_ = std::make_unique<AppServices>(*wxTheApp, home_.path() + "/", std::string(VORN_PROGRAM_DIR) + "/",
                                              DesktopSize{1280, 1024}, clock_, failure_, std::move(overrides));
    services_->Remote().ApplyFileText(testsupport::ReadBytes(home_ / "Doc/configInfo8.vrx"));
    services_->State().userId = UserId{10001};
    windows_ = std::make_unique<ProgramWindows>(*services_);
    const WindowMakers& made = windows_->Makers();
    makers_.emplace(
        WindowMakers{made.leftPages, made.filePages, made.downloadPane, pageDialogs_, made.console, made.people});
    context_.emplace(services_->MakeViewContext(host_, host_, dialogs_, *makers_));
    frame_ = new wxFrame(nullptr, wxID_ANY, "local network", wxPoint(20, 20), wxSize(1000, 700));
    host_.window = frame_;
    top_ = new CVornView(frame_, *context_);
    top_->SetSize(0, 0, 1000, 108);
    right_ = new CRightView(frame_, *context_);
    right_->SetSize(0, 108, 1000, 580);
    host_.right = right_;
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));

    // Bob's listing reaches the directory server once his service has logged in.
    const std::string search = services_->Remote().GetWebRoots().searchBase + "sample";
    ASSERT_TRUE(
        driver_.RunUntil([&] { return Fetch(search).find("sample-1MB.bin") != std::string::npos; }, kDeadlineMs))
        << bob_->Output();
  }

  void TearDown() override {
    if (frame_) frame_->Destroy();
    driver_.Settle();
    context_.reset();
    windows_.reset();
    services_.reset();
  }

  // A page of the network, or "" when it cannot be had.
  std::string Fetch(const std::string& url) {
    const std::string file = scratch_ / "page.html";
    std::filesystem::remove(file);
    if (!HttpGetToFile(url, file, std::time(nullptr))) return {};
    return testsupport::ReadBytes(file);
  }
  void Search(const std::string& keyword) {
    top_->GetKeywordBox()->SetValue(ToWx(keyword));
    top_->OnSearch();
  }

  UiDriver driver_;
  skintest::NoFailure failure_;
  platform::Clock clock_;
  testsupport::TempDir home_, bobHome_, share_, scratch_;
  std::optional<testsupport::DesktopProcess> network_;
  std::optional<servicetest::ServiceProcess> bob_;
  std::unique_ptr<AppServices> services_;
  RightPaneHost host_;
  viewtest::NoDialogs dialogs_;
  std::unique_ptr<ProgramWindows> windows_;
  RecordingPageDialogs pageDialogs_;
  std::optional<WindowMakers> makers_;
  std::optional<ViewContext> context_;
  std::vector<std::vector<std::string>> launched_;
  wxFrame* frame_ = nullptr;
  CVornView* top_ = nullptr;
  CRightView* right_ = nullptr;
};

TEST_F(LocalNetworkPagesTest, TheWebSearchListsBobsFilesAndItsLinksReachTheProgram) {
  Search("sample");
  ASSERT_EQ(launched_.size(), 1u);
  const std::string address = launched_[0].back();
  EXPECT_EQ(address.rfind(services_->Remote().GetWebRoots().searchBase + "sample", 0), 0u) << address;

  // The page the user's browser shows, here in the program's own browser.
  right_->OpenWebPage(address);
  CHtmlCtrl* browser = right_->GetTabs()->GetActivePage()->GetBrowser();
  bool loaded = false;
  browser->GetWebView()->Bind(wxEVT_WEBVIEW_LOADED, [&loaded, address](wxWebViewEvent& event) {
    if (event.GetURL() == ToWx(address)) loaded = true;
    event.Skip();
  });
  ASSERT_TRUE(driver_.RunUntil([&] { return loaded && !browser->GetWebView()->IsBusy(); }, kDeadlineMs));
  const std::string page = Fetch(address);
  for (const char* shown : {"sample-1MB.bin", "sample-song.mp3", ">bob<", "vorn://010002/music/"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }

  // A click on a file's name: the browser hands its link to the program. The names stand in the
  // table's first column, under the title, the search box and the count; clicks go down that
  // column until one lands on a link.
  frame_->Raise();
  wxWebView* view = browser->GetWebView();
  for (int y = 10; y < view->GetClientSize().y && host_.customUrls.empty(); y += 5) {
    ASSERT_TRUE(driver_.MoveTo(view, wxPoint(40, y)));
    driver_.Input().MouseClick();
    driver_.Settle();
    ASSERT_EQ(browser->GetLocationURL(), address) << "a click at row " << y << " left the page";
  }
  // (The hand-over may come after the next click on the same link.)
  ASSERT_FALSE(host_.customUrls.empty());
  const CustomUrlAction action = ParseCustomUrl(host_.customUrls[0]);
  EXPECT_EQ(action.kind, CustomUrlKind::Md5Download) << host_.customUrls[0];
  EXPECT_TRUE(action.fileName == "sample-1MB.bin" || action.fileName == "sample-song.mp3") << action.fileName;
  EXPECT_EQ(action.md5.size(), 32u);
}

// The search server the service reports at log-in, as the frame hands it to the program: the
// result page asks it (and only it: the built-in addresses are no server of this network).
void UseReportedSearchServer(AppServices& services, const std::string& programDir) {
  const std::string directory = testsupport::ReadBytes(programDir + "/Doc/vorn-svr.vrx");
  const std::string url = uixml::XmlGetValue(directory, "SearchUrl1");
  services.State().selfStatus.searchCgi = url;
  services.State().searchUrls.keyword = {url};
  services.Search().SetSearchURL(url);
}

std::vector<std::string> ShownNames(CSearchResultList* list) {
  std::vector<std::string> names;
  for (int row = 0; row < list->Model().RowCount(); ++row) names.push_back(list->GetCellText(row, kResultName));
  return names;
}

TEST_F(LocalNetworkPagesTest, WithSearchesInTheProgramAResultPageListsBobsFiles) {
  services_->State().settings.options.forbidPopupWnd = 1;
  UseReportedSearchServer(*services_, home_.path());
  Search("sample");
  EXPECT_TRUE(launched_.empty());
  CBrowsePage* page = right_->GetTabs()->GetActivePage();
  ASSERT_TRUE(page && page->IsSearchResultPage());
  auto* results = dynamic_cast<CSearchResultPage*>(page->GetResultList());
  ASSERT_NE(results, nullptr);
  CSearchResultList* list = results->GetList();
  ASSERT_TRUE(driver_.RunUntil([list] { return list->Model().RowCount() == 3; }, kDeadlineMs));
  std::vector<std::string> names = ShownNames(list);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sample-1MB.bin", "sample-clip.avi", "sample-song.mp3"}));
  EXPECT_NE(results->StatusText().find(GBK("相同镜像合并后的文件数为:3")), std::string::npos);

  // A click on the size header orders 32K, 64K, 200K.
  services_->ListSort() = ListSortState{};
  int left = 0;
  for (int column = 0; column < kResultSize; ++column) left += list->Model().Column(column).width;
  CListHeaderCtrl* header = list->GetHeaderCtrl();
  ASSERT_TRUE(driver_.MoveTo(
      header, wxPoint(left + list->Model().Column(kResultSize).width / 2, header->GetClientSize().y / 2)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([list] { return list->GetCellText(0, kResultName) == "sample-song.mp3"; }));
  EXPECT_EQ(ShownNames(list), (std::vector<std::string>{"sample-song.mp3", "sample-1MB.bin", "sample-clip.avi"}));

  // A double click on a file opens its download properties with bob's source.
  const int row = 1;
  const int top = list->CurrentLayout().ItemRect(row).top;
  ASSERT_TRUE(driver_.MoveTo(list, wxPoint(60, top + 4)));
  driver_.Input().MouseDblClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return !pageDialogs_.asked.empty(); }));
  const DownloadPropertiesRequest& asked = pageDialogs_.asked.front();
  EXPECT_EQ(asked.fileName, "sample-1MB.bin");
  EXPECT_EQ(asked.searchWord, "sample");
  EXPECT_EQ(asked.exactSize, 65536);
  ASSERT_EQ(asked.sources.size(), 1u);
  EXPECT_EQ(asked.sources.front().rfind("vorn://", 0), 0u) << asked.sources.front();
  EXPECT_EQ(asked.md5.size(), 32u);
}

TEST_F(LocalNetworkPagesTest, AnAdvancedSearchFindsOnlyWhatMatchesItsTypeAndSize) {
  UseReportedSearchServer(*services_, home_.path());
  struct Case {
    const char* type;
    uint32_t min, max;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"|", 102400, 2147483648u, {"sample-clip.avi"}},  // at least 100K
      {"mp3|", 0, 2147483648u, {"sample-song.mp3"}},
      {"|", 0, 1024, {}},
  };
  for (const Case& c : cases) {
    SearchQuery query;
    query.keyword = "sample";
    query.typeFilter = c.type;
    query.advanced = true;
    query.minSize = static_cast<int32_t>(c.min);
    query.maxSize = static_cast<int32_t>(c.max);
    right_->ShowSearchPage(query);
    auto* results = dynamic_cast<CSearchResultPage*>(right_->GetTabs()->GetActivePage()->GetResultList());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(driver_.RunUntil([results] { return results->StatusText().find(GBK("共搜索到")) == 0; }, kDeadlineMs));
    EXPECT_EQ(ShownNames(results->GetList()), c.found) << c.type << " " << c.min;
  }
}

}  // namespace
