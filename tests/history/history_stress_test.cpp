// The desktop program calls the history library from its UI thread while a recommendation
// worker runs: two threads through the built Kavel.so at once. Run under ThreadSanitizer too.

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/history/kavel_library.h"

namespace {

class HistoryConcurrency : public testsupport::KavelTest {};

TEST_F(HistoryConcurrency, UiCallsAndRecommendationRunsAtOnce) {
  // A ranking file and templates, so every run learns and renders.
  std::ofstream(file("rank_10000")) << "1/music/jay.mp3|" << std::string(32, 'a') << "\t1\t5\n";
  std::ofstream(file("tuijian_tmp.html")) << "<!--recordList-->\n";
  std::ofstream(file("record_tmp.html")) << "<!--filename--> <!--value--><br>";
  std::atomic<bool> uiDone{false};
  std::atomic<int> runs{0};
  std::thread worker([&] {
    while (!uiDone.load() || runs.load() < 3) {
      kavel.recommend();
      ++runs;
    }
  });
  for (int i = 0; i < 400; ++i) {
    kavel.appBrowse(1000 + i, "vorn://" + std::to_string(i) + "/jay/", i);
    kavel.appDownload(1000 + i, "/d/jay" + std::to_string(i), "jay", 0, 1);
    kavel.appQuery(1000 + i, "jay " + std::to_string(i));
    if (i % 7 == 0) kavel.delBrowse(i / 2);
    if (i % 25 == 0) {
      std::vector<BrowseRecord> byId;
      kavel.readBrowseId(&byId);
      EXPECT_EQ(byId.size(), static_cast<size_t>(i + 1));
      kavel.writeAll();
    }
    EXPECT_EQ(kavel.Queries().size(), static_cast<size_t>(i + 1));
  }
  uiDone = true;
  worker.join();
  kavel.writeAll();
  kavel.reloadAll();
  EXPECT_EQ(kavel.Browse().size(), 400u);
  EXPECT_EQ(kavel.Downloads().size(), 400u);
  EXPECT_EQ(kavel.Queries().size(), 400u);
  EXPECT_GE(runs.load(), 3);
}

}  // namespace
