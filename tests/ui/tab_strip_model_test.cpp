#include "ui/core/tab_strip_model.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"

namespace {

class FakePage : public TabPage {
 public:
  explicit FakePage(int kind, SearchKey key = 0) : kind_(kind), key_(key) {}
  int GetPageKind() const override { return kind_; }
  SearchKey GetSearchKey() const override { return key_; }

 private:
  int kind_;
  SearchKey key_;
};

TEST(TabStripModelTest, CloseShowsTheFollowingTabElseThePrecedingOne) {
  FakePage a(kWebPage), b(kWebPage), c(kWebPage);
  TabStripModel model;
  model.Insert(0, &a);
  model.Insert(1, &b);
  model.Insert(2, &c);
  model.SetActive(&b);

  TabStripModel::Closing closing = model.Close(1);  // the middle one, shown
  EXPECT_EQ(closing.page, &b);
  EXPECT_TRUE(closing.wasActive);
  EXPECT_EQ(closing.nextIndex, 1);
  EXPECT_EQ(closing.next, &c);
  EXPECT_EQ(model.Active(), &c);

  closing = model.Close(1);  // the last one: its predecessor
  EXPECT_EQ(closing.page, &c);
  EXPECT_EQ(closing.nextIndex, 0);
  EXPECT_EQ(model.Active(), &a);
  EXPECT_FALSE(closing.nowEmpty);

  for (int bad : {-1, 1, 7}) {
    closing = model.Close(bad);
    EXPECT_EQ(closing.page, nullptr) << bad;
    EXPECT_EQ(model.Count(), 1) << bad;
  }

  closing = model.Close(0);
  EXPECT_EQ(closing.page, &a);
  EXPECT_EQ(closing.next, nullptr);
  EXPECT_EQ(closing.nextIndex, -1);
  EXPECT_TRUE(closing.nowEmpty);
  EXPECT_EQ(model.Active(), nullptr);
}

TEST(TabStripModelTest, ListLookupsAndTheStatusPage) {
  FakePage web(kWebPage), status(kServiceStatusPage), search(kSearchResultsPage, 7);
  TabStripModel model;
  EXPECT_EQ(model.Insert(5, &web), 0);  // clamped
  EXPECT_EQ(model.Insert(0, &search), 0);
  EXPECT_EQ(model.Insert(-3, &status), 0);
  model.SetStatusPage(&status);
  EXPECT_EQ(model.IndexOf(&web), 2);
  EXPECT_EQ(model.IndexOf(nullptr), -1);
  EXPECT_EQ(model.At(3), nullptr);
  EXPECT_EQ(model.FindBySearchKey(7), &search);
  EXPECT_EQ(model.FindBySearchKey(0), nullptr);  // no page answers for "no search"
  EXPECT_EQ(model.FindBySearchKey(8), nullptr);

  const TabStripModel::Closing closing = model.Close(0);
  EXPECT_TRUE(closing.wasStatusPage);
  EXPECT_EQ(model.StatusPage(), nullptr);
}

// A search worker walks the list from its own thread while the UI thread opens and closes pages;
// the list is guarded, so the worker never reads it half changed (AddressSanitizer and
// ThreadSanitizer see to that).
TEST(TabStripModelTest, WorkersLookPagesUpWhileTheListChanges) {
  TabStripModel model;
  std::vector<std::unique_ptr<FakePage>> pages;
  for (int i = 0; i < 64; ++i) pages.push_back(std::make_unique<FakePage>(kSearchResultsPage, i + 1));
  std::atomic<bool> done{false};
  std::atomic<int> lookups{0};
  std::thread worker([&] {
    while (!done) {
      for (SearchKey key = 1; key <= 64; ++key) model.FindBySearchKey(key);
      ++lookups;
    }
  });
  for (int round = 0; round < 200 || lookups < 10; ++round) {
    for (auto& page : pages) model.Insert(model.Count(), page.get());
    while (model.Count() > 0) model.Close(model.Count() / 2);
  }
  done = true;
  worker.join();
  EXPECT_EQ(model.Count(), 0);
}

// A worker that found a search page holds the key's lock while it uses the page; the strip
// deletes the page only under that lock, so it waits for the worker.
TEST(TabStripModelTest, ASearchPageIsDeletedOnlyOnceItsWorkerLetsGo) {
  SearchLockTable locks;
  TabStripModel model;
  auto* page = new FakePage(kSearchResultsPage, 42);
  model.Insert(0, page);

  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, closed = false;
  std::vector<std::string> order;
  std::thread worker([&] {
    const SearchLockTable::Lock lock = locks.LockFor(42);
    CCritSecGuard hold(*lock);
    TabPage* found = model.FindBySearchKey(42);
    {
      std::unique_lock<std::mutex> guard(mutex);
      holding = true;
      changed.notify_all();
      changed.wait(guard, [&] { return closed; });
    }
    // The UI thread has taken the page out of the list and is deleting it: still alive here.
    const int kind = found->GetPageKind();
    std::lock_guard<std::mutex> guard(mutex);
    order.push_back("worker used kind " + std::to_string(kind));
  });
  {
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [&] { return holding; });
  }
  const TabStripModel::Closing closing = model.Close(0);
  ASSERT_EQ(closing.page, page);
  {
    std::lock_guard<std::mutex> guard(mutex);
    closed = true;
    changed.notify_all();
  }
  DeleteTabPage(locks, closing.page, [&](TabPage* p) {
    {
      std::lock_guard<std::mutex> guard(mutex);
      order.push_back("deleted");
    }
    delete p;
  });
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"worker used kind 1", "deleted"}));
  EXPECT_EQ(locks.Size(), 0u);  // the key's lock left the table with its page

  // Pages without a search are deleted at once.
  bool deleted = false;
  FakePage web(kWebPage);
  DeleteTabPage(locks, &web, [&](TabPage*) { deleted = true; });
  EXPECT_TRUE(deleted);
}

TEST(TabStripModelTest, TabWidths) {
  const struct {
    int rowWidth, count, cap, width;
  } cases[] = {
      {700, 11, 172, 63},  // (700 - 5) / 11
      {700, 2, 172, 172},  // capped
      {700, 2, -1, 347},   // no cap
      {700, 4, 172, 172}, {700, 5, 172, 139}, {700, 0, 172, -1}, {700, -2, 172, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitTabWidth(c.rowWidth, c.count, c.cap), c.width) << c.rowWidth << "/" << c.count;
}

TEST(TabStripModelTest, StripLayout) {
  const StripRects rects = LayOutStrip(600, 400, 2);
  EXPECT_EQ(rects.tabBar, (PixelRect{0, 0, 600, 18}));
  EXPECT_EQ(rects.pageArea, (PixelRect{2, 18, 600, 400}));
  EXPECT_EQ(rects.pageInner, (PixelRect{5, 21, 597, 397}));
  EXPECT_EQ(rects.leftMargin, (PixelRect{0, 18, 2, 400}));
  // Without tabs the page area starts at the left edge.
  EXPECT_EQ(LayOutStrip(600, 400, 0).pageArea.left, 0);
}

TEST(TabStripModelTest, PageAddressesAndTitles) {
  const struct {
    std::string address;
    int kind;
    std::string normal;
  } cases[] = {
      {"ABC", kPeerFolderPage, "vorn://ABC"},
      {"12345/music", kPeerFolderPage, "vorn://12345/music"},
      {"VORN://12345", kPeerFolderPage, "vorn://12345"},
      {"VoRn://12345", kWebPage, "vorn://12345"},
      {"HTTP://www.example.com/", kWebPage, "HTTP://www.example.com/"},
      {"12345", kWebPage, "12345"},
      {GBK("对外服务状态"), kServiceStatusPage, GBK("对外服务状态")},
      {GBK("对外服务状态"), kPeerFolderPage, GBK("对外服务状态")},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePageAddress(c.address, c.kind), c.normal) << c.address;

  const std::string dir = "/opt/vorn/";
  EXPECT_EQ(RecommendationPagePath(dir), platform::JoinPath(dir, "History\\tj1.html"));
  EXPECT_EQ(PageTabTitle(RecommendationPagePath(dir), dir), GBK("个性化推荐"));
  EXPECT_EQ(PageTabTitle("/opt/vorn/history/TJ.html", dir), "/opt/vorn/history/TJ.html");  // exact match only
  EXPECT_EQ(PageTabTitle("http://www.example.com/", dir), "http://www.example.com/");
  EXPECT_EQ(ServiceStatusTitle(), GBK("对外服务状态"));
}

}  // namespace
