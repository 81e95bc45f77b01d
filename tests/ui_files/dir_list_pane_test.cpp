// The folder page's list in a window beside the views' stand-in main window: a large listing is
// parsed aside and its rows go in a slice at a time, with a sort, a refresh or the page's close
// coming while they do. The folder is of peer 0, for which the page asks no service: the
// listing is handed to it as the main window hands on an answer. A busy peer's folder is asked
// for again by the page's own tick.
#include "ui/files/dir_list_ctrl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"
#include "tests/ui_views/view_host.h"

namespace {

using uixml::XmlMakeElement;

class RecordingPageHost : public DirPageHost {
 public:
  explicit RecordingPageHost(ViewContext& context) : context_(context) {}
  ViewContext& PageContext() override { return context_; }
  void SetStatusText(const std::string& text) override { status = text; }
  void ShowLink(const std::string&) override {}
  void OpenInNewPage(const std::string&) override {}

  std::string status;

 private:
  ViewContext& context_;
};

constexpr char kFolder[] = "vorn://0/big/";

// The name of the listing's entry i of count: zero-padded numbers counting down.
std::string EntryName(int i, int count) {
  char name[32];
  std::snprintf(name, sizeof name, "entry-%05d.mp3", count - 1 - i);
  return name;
}

// The listing of kFolder with count files.
std::string Listing(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += XmlMakeElement("RI", XmlMakeElement("RU", "0") + XmlMakeElement("RN", EntryName(i, count)) +
                                     XmlMakeElement("RP", "/big/") + XmlMakeElement("RE", "mp3") +
                                     XmlMakeElement("RT", "2") + XmlMakeElement("SL", std::to_string(1000 + i)) +
                                     XmlMakeElement("M", std::string(32, 'a')) + XmlMakeElement("T", "2009-3-1"));
  }
  return XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", "0") + XmlMakeElement("Path", "/big") +
         XmlMakeElement("DirList", list) + XmlMakeElement("BadFileNum", "0");
}

class FolderPageWindows : public viewtest::ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    frame_ = new wxFrame(nullptr, wxID_ANY, "folder", wxPoint(60, 60), wxSize(700, 300), wxBORDER_NONE);
    pageHost_ = std::make_unique<RecordingPageHost>(host_->Context());
    pane_ = new CDirListPane(frame_, *pageHost_, kFolder);
    pane_->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    ASSERT_GE(static_cast<size_t>(reply_.size()), CDirListPane::kParseAsideBytes);
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    driver_.Settle();
    ViewWindowTest::TearDown();
  }

  void Deliver() { ASSERT_TRUE(host_->Context().answers.DeliverDirList(pane_->AnswerId(), reply_)); }
  int Rows() const { return pane_->GetList()->Model().RowCount(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int row = 0; row < Rows(); ++row) names.emplace_back(pane_->GetList()->Model().Text(row, kDirColName));
    return names;
  }

  static constexpr int kEntries = 5 * static_cast<int>(CDirListPane::kRowsPerSlice) + 7;
  // The home page, the notice and the way up come before the entries.
  static constexpr int kFixedRows = 3;
  const std::string reply_ = Listing(kEntries);
  wxFrame* frame_ = nullptr;
  std::unique_ptr<RecordingPageHost> pageHost_;
  CDirListPane* pane_ = nullptr;
};

TEST_F(FolderPageWindows, ALargeListingIsParsedAsideAndItsRowsGoInBySlices) {
  Deliver();
  EXPECT_TRUE(pane_->ListingPending());
  EXPECT_EQ(Rows(), 0) << "parsed off the UI thread";
  ASSERT_TRUE(driver_.RunUntil([&] { return Rows() > 0; }));
  EXPECT_TRUE(pane_->ListingPending()) << "more rows wait";
  EXPECT_EQ(pageHost_->status, "");
  ASSERT_TRUE(driver_.RunUntil([&] { return !pane_->ListingPending(); }));
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), static_cast<size_t>(kFixedRows + kEntries));
  for (int i = 0; i < kEntries; ++i) ASSERT_EQ(names[static_cast<size_t>(kFixedRows + i)], EntryName(i, kEntries));
  EXPECT_EQ(pageHost_->status, DirBrowser::CountText(kEntries));
}

TEST_F(FolderPageWindows, ASortWhileRowsArriveOrdersEveryRow) {
  Deliver();
  ASSERT_TRUE(driver_.RunUntil([&] { return Rows() > 0; }));
  ASSERT_TRUE(pane_->ListingPending());
  services_->listSort = ListSortState{};
  pane_->GetList()->OnSortByName();
  EXPECT_FALSE(pane_->ListingPending());
  driver_.Settle();
  ASSERT_EQ(Rows(), kFixedRows + kEntries);
  // The entries in name order wherever the sort put the fixed rows.
  std::vector<std::string> entries;
  for (const std::string& name : Names())
    if (name.rfind("entry-", 0) == 0) entries.push_back(name);
  ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
  for (int i = 0; i < kEntries; ++i) ASSERT_EQ(entries[static_cast<size_t>(i)], EntryName(kEntries - 1 - i, kEntries));
}

TEST_F(FolderPageWindows, ARefreshWhileTheListingIsParsedOrPutInDropsIt) {
  // Asked again while the answer is parsed: that answer is not shown.
  Deliver();
  pane_->Refresh();
  ASSERT_TRUE(driver_.RunUntil([&] { return !pane_->ListingPending(); }));
  driver_.Settle();
  EXPECT_EQ(Rows(), 0);

  // Asked again while its rows go in: the rest of them go too.
  Deliver();
  ASSERT_TRUE(driver_.RunUntil([&] { return Rows() > 0; }));
  ASSERT_TRUE(pane_->ListingPending());
  pane_->Refresh();
  EXPECT_FALSE(pane_->ListingPending());
  driver_.Settle();
  EXPECT_EQ(Rows(), 0);

  // The next answer is shown whole.
  Deliver();
  ASSERT_TRUE(driver_.RunUntil([&] { return !pane_->ListingPending(); }));
  EXPECT_EQ(Rows(), kFixedRows + kEntries);
}

// The page's parsing threads alive in this process.
int ListingThreads() {
  int count = 0;
  for (const pid_t thread : testsupport::ThreadsOf(::getpid()))
    if (testsupport::ThreadNameOf(::getpid(), thread) == "vorn-listing") ++count;
  return count;
}

TEST_F(FolderPageWindows, APageClosedWhileItsListingIsParsedLeavesNoThreadBehind) {
  Deliver();
  ASSERT_TRUE(pane_->ListingPending());
  // The thread names itself once it runs, and stays for further listings until the page goes.
  EXPECT_TRUE(testsupport::WaitUntil([] { return ListingThreads() == 1; }));
  // The close waits for the parse under way: no thread is left to hand its result to a page
  // that is gone.
  pane_->Destroy();
  pane_ = nullptr;
  EXPECT_EQ(ListingThreads(), 0);
  driver_.Settle();
  EXPECT_TRUE(frame_->GetChildren().empty());
}

// A peer too busy to list the folder shown: the busy answer the main window hands on reaches the
// page, whose status line says so, and the page's tick asks for the folder again once the clock
// has passed the wait. The views' bridge is not loaded, so each asking is refused and shows the
// failure box: the boxes count the askings.
TEST_F(FolderPageWindows, ABusyPeersFolderIsAskedForAgainByThePagesTick) {
  services_->clock.SetScale(0);
  const std::string refused = "box " + GBK("操作失败") + "|" + GBK("浏览目录不成功");
  const auto askings = [&] {
    const std::vector<std::string>& calls = services_->calls.list;
    return std::count(calls.begin(), calls.end(), refused);
  };
  pane_->Browser().Navigate("vorn://10002/music/", false);
  ASSERT_TRUE(driver_.RunUntil([&] { return askings() == 1; }));
  const std::string busy = XmlMakeElement("Cmd", "MSG") + XmlMakeElement("UID", "10002") +
                           XmlMakeElement("MSG", XmlMakeElement("MsgTp", "AckDir") + XmlMakeElement("Path", "/music") +
                                                     XmlMakeElement("DirList", XmlMakeElement("RESULT", "BUSY")));
  ASSERT_TRUE(host_->Context().answers.DeliverDirListBusy(pane_->AnswerId(), busy));
  EXPECT_EQ(pageHost_->status, DirBrowser::BusyWaitText());
  EXPECT_TRUE(pane_->Browser().AskAgainWaiting());
  services_->clock.Step(DirBrowser::kBusyRetryMs);
  ASSERT_TRUE(driver_.RunUntil([&] { return askings() == 2; }));
  EXPECT_FALSE(pane_->Browser().AskAgainWaiting());
}

}  // namespace
