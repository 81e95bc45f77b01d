// The history page over a fake history library, in a window of its own beside the views'
// stand-in main window.
#include "ui/files/history_page.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_views/view_host.h"
#include "ui/views/vorn_tab.h"

namespace {

// Reads are answered from lists, which the test fills, while deletes and clears are only written
// down. A record deleted through the page therefore stays in lists and would come back at the next
// read.
class FakeHistory : public HistorySource {
 public:
  bool Read(HistoryKind kind, bool, std::vector<HistoryEntry>& out) override {
    // A kind the test gave no list gets an empty one here, so reading it succeeds with no entries.
    out = lists[kind];
    return true;
  }
  void Delete(HistoryKind kind, int32_t index) override { deleted.push_back({kind, index}); }
  void Clear(int which) override { cleared.push_back(which); }

  std::map<HistoryKind, std::vector<HistoryEntry>> lists;
  std::vector<std::pair<HistoryKind, int32_t>> deleted;
  std::vector<int> cleared;
};

class HistoryWindow : public viewtest::ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A skip or fatal failure in the base's SetUp returns only from that function, so without this
    // check the lines below would run on a half-made host.
    if (IsSkipped() || HasFatalFailure()) return;
    const auto now = static_cast<int32_t>(std::time(nullptr));
    testsupport::WriteBytes(files_ / "song.mp3", "m");
    // The leading number is what Delete is handed later. Only song.mp3 is on the disk; the two
    // older entries share time and flag and both are missing, so only their paths can tell the
    // file from the folder.
    history_.lists[HistoryKind::kDownloads] = {{0, now - 100, files_ / "song.mp3", true},
                                               {1, now - 30 * 86400, files_ / "gone.zip", true},
                                               {2, now - 30 * 86400, files_ / "gone-folder", true}};
    history_.lists[HistoryKind::kSearches] = {{0, now - 5, "movie", true}};
    frame_ = new wxFrame(nullptr, wxID_ANY, "history", wxPoint(60, 60), wxSize(240, 360), wxBORDER_NONE);
    page_ = new CHistoryPage(frame_, host_->Context(), history_);
    page_->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    driver_.Settle();
  }
  void TearDown() override {
    // frame_ is still null when SetUp returned early. The page is the frame's child and goes with
    // it, before the base takes down the host whose context the page was given.
    if (frame_) frame_->Destroy();
    ViewWindowTest::TearDown();
  }

  testsupport::TempDir files_;
  FakeHistory history_;
  wxFrame* frame_ = nullptr;
  CHistoryPage* page_ = nullptr;
};

TEST_F(HistoryWindow, TheMenuCommandsShowAKindAndARecordReopens) {
  TreeModel& model = page_->GetTree()->Model();
  EXPECT_EQ(model.Count(), 0u);
  page_->RunCommand(CHistoryPage::kShowDownloads);
  // All four groups stand even when empty: the records fall into the first and the last.
  ASSERT_EQ(model.Children(kTreeRoot).size(), 4u);
  const TreeNodeId today = model.Children(kTreeRoot)[0];
  const TreeNodeId older = model.Children(kTreeRoot)[3];
  ASSERT_EQ(model.Children(today).size(), 1u);
  ASSERT_EQ(model.Children(older).size(), 2u);
  EXPECT_EQ(page_->Tree().Title(), GBK("下载纪录"));

  page_->OpenRecord(model.Children(today)[0]);
  ASSERT_EQ(services_->launched.size(), 1u);
  EXPECT_EQ(services_->launched[0].back(), files_ / "song.mp3");
  page_->OpenRecord(model.Children(older)[0]);
  page_->OpenRecord(model.Children(older)[1]);
  // The whole list is compared, so this also shows that opening song.mp3 raised no box.
  EXPECT_EQ(
      services_->boxes.Lines(),
      (std::vector<std::string>{GBK("提示") + "|" + GBK("无法打开文件，您没有下载成功或者转移了该文件"),
                                GBK("提示") + "|" + GBK("无法打开该文件夹，您没有下载成功或者已经将该文件转移")}));

  // Delete marks the record by its position.
  page_->GetTree()->Model().Select(model.Children(older)[0]);
  ASSERT_TRUE(page_->Tree().DeleteRecord(model.Selected()));
  // The 1 is the entry's own number: gone.zip is the first child of its group, so a row within the
  // group would have given 0.
  EXPECT_EQ(history_.deleted, (std::vector<std::pair<HistoryKind, int32_t>>{{HistoryKind::kDownloads, 1}}));

  // A search reopens as a search in the right pane.
  page_->ShowBranch(1);
  const size_t tabs = host_->Right()->GetTabs()->GetPageCount();
  page_->OpenRecord(model.Children(model.Children(kTreeRoot)[0])[0]);
  EXPECT_EQ(host_->Right()->GetTabs()->GetPageCount(), tabs + 1);
  EXPECT_TRUE(services_->calls.Has("download pane shown"));

  // The fake still holds its "movie" search after this, so the tree is empty because the page
  // emptied it, not because a new read found nothing.
  page_->ClearHistory(0);
  EXPECT_EQ(history_.cleared, std::vector<int>{0});
  EXPECT_EQ(model.Count(), 0u);
}

// The page waits for a recommendation and the log-in both; its once-a-second watch runs only
// from the moment a recommendation is ready until the page is open.
TEST_F(HistoryWindow, TheRecommendationPageTheRunWroteOpensOnce) {
  EXPECT_FALSE(page_->RecommendationWatchRunning()) << "nothing is ready: nothing to watch for";
  page_->CheckRecommendation();
  EXPECT_FALSE(page_->RecommendationOpened());
  ASSERT_TRUE(services_->app.recommendReadyChanged);
  // The flag is set before the call because the callback carries no value.
  services_->app.recommendReady = true;
  services_->app.recommendReadyChanged();
  EXPECT_TRUE(page_->RecommendationWatchRunning());
  page_->CheckRecommendation();
  EXPECT_FALSE(page_->RecommendationOpened()) << "not logged in yet";
  EXPECT_TRUE(page_->RecommendationWatchRunning());
  // Computed again: the watch rests until the new one is ready.
  services_->app.recommendReady = false;
  // No callback announces the flag's fall here; the check itself finds it and stops the watch.
  page_->CheckRecommendation();
  EXPECT_FALSE(page_->RecommendationWatchRunning());
  services_->app.recommendReady = true;
  services_->app.recommendReadyChanged();
  // Logging in raises no callback here either, so it is the next check that sees it.
  services_->app.loggedIn = true;
  page_->CheckRecommendation();
  EXPECT_TRUE(page_->RecommendationOpened());
  EXPECT_FALSE(page_->RecommendationWatchRunning());
  services_->app.recommendReadyChanged();
  page_->CheckRecommendation();
  EXPECT_FALSE(page_->RecommendationWatchRunning()) << "the page opens once a run";
  const std::string expected = "page " + platform::JoinPath(services_->app.programDir, "History\\tj1.html");
  // Counting the calls catches a second opening, which RecommendationOpened alone would not show.
  EXPECT_EQ(std::count(services_->calls.list.begin(), services_->calls.list.end(), expected), 1);
}

}  // namespace
