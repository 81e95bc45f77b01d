// How a result page joins the answers of several search servers: the merge by MD5, the size
// bounds of an advanced search, the servers asked, the summary line, and the run of one worker
// per server (also under ThreadSanitizer: scripts/test.sh runs SearchRun.* there).

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/wait_until.h"
#include "ui/link/search_merge.h"
#include "ui/link/search_result_order.h"
#include "ui/link/search_run.h"

namespace {

// Checks the joining of several servers' answers into one set, first by direct calls and then
// through a run with worker threads. The merge tests build sets with Item and Answer and pass them
// to MergeResults, KeepSizeRange and SearchServerList. The run tests give SearchRun a search
// callback that enters GatedServers, where each worker blocks until the test opens its server, and
// a notice callback that counts in Notices. The test thread polls those counts, the addresses
// asked and the run's running count before it reads a merge, so the outcome depends on the order
// in which gates open and not on thread timing.
const std::string kA(32, 'a');
const std::string kB(32, 'b');
const std::string kC(32, 'c');

SearchResultItem Item(const std::string& md5, const std::string& name, uint64_t size,
                      std::vector<std::string> sources) {
  SearchResultItem item;
  item.md5 = md5;
  item.name = name;
  item.size = size;
  item.time = "2007-01-01";
  // The count has to be read before the next line moves the vector, which leaves the parameter
  // with unspecified contents.
  item.mirrorCount = static_cast<int32_t>(sources.size());
  item.sources = std::move(sources);
  return item;
}

// A server's answer as the search client gives it: merged by MD5, most mirrors first.
SearchResultSet Answer(const std::vector<SearchResultItem>& items) {
  SearchResultSet set;
  set.message = kQueryDoneMessage;
  for (const SearchResultItem& item : items) {
    // A second item with the same MD5 would replace the first here while the total still counted
    // both, so each call must pass an MD5 once.
    set.byMd5[item.md5] = item;
    // The total counts mirrors and not files: items with 1 and 2 sources give a total of 3 and a
    // fileCount of 2.
    set.total += item.mirrorCount;
  }
  set.firstId = 1;
  set.fileCount = static_cast<int32_t>(set.byMd5.size());
  // The list holds copies of the map's files, so a change to one after this point does not reach
  // the other.
  for (const auto& [md5, item] : set.byMd5) set.items.push_back(item);
  SortSearchResults(set.items, kOrderByMirrors);
  return set;
}

// The status of -1 is what makes GatedServers::Search return false, as for a search that found
// nothing.
SearchResultSet NoAnswer() {
  SearchResultSet set;
  set.status = -1;
  set.message = kNoResultMessage;
  return set;
}

TEST(SearchMerge, OneMd5FromTwoServersIsOneFileWithBothSources) {
  SearchResultSet merged;
  MergeResults(merged, Answer({Item(kA, "first.avi", 100, {"vorn://1/a.avi"}), Item(kB, "b", 5, {"vorn://1/b"})}));
  MergeResults(merged, Answer({Item(kA, "second.avi", 999, {"vorn://2/x.avi", "vorn://3/y.avi"}),
                               Item(kC, "c", 7, {"vorn://2/c"})}));
  ASSERT_EQ(merged.items.size(), 3u);
  // kA has 1 mirror from the first answer and 2 from the second, against 1 each for kB and kC, so
  // the merged list must have been sorted again to put it here.
  const SearchResultItem& a = merged.items[0];  // three mirrors: first
  EXPECT_EQ(a.md5, kA);
  EXPECT_EQ(a.mirrorCount, 3);
  // Sources keep the order in which the answers were merged: the one of the first answer, then the
  // two of the second.
  EXPECT_EQ(a.sources, (std::vector<std::string>{"vorn://1/a.avi", "vorn://2/x.avi", "vorn://3/y.avi"}));
  EXPECT_EQ(a.name, "first.avi") << "the first answer decides name and size";
  EXPECT_EQ(a.size, 100u);
  // The first answer brings 2 results and the second 3, which makes 5. kA is in both, so there are
  // 3 files.
  EXPECT_EQ(merged.total, 5) << "the result counts add up";
  EXPECT_EQ(SearchSummaryText(merged.total, static_cast<int64_t>(merged.items.size())),
            GBK("共搜索到5条记录，相同镜像合并后的文件数为:3 (点击上面的 前进=> 可以得到更多搜索结果!)"));
}

TEST(SearchMerge, NoAnswerChangesNothingAndABadMd5IsTakenLikeAFirstAnswer) {
  SearchResultSet merged;
  // The status stays 0 and not -1: a server without an answer must not turn the joined set into a
  // failure.
  MergeResults(merged, NoAnswer());
  EXPECT_EQ(merged.status, 0);
  EXPECT_TRUE(merged.items.empty());
  EXPECT_EQ(merged.total, 0);

  SearchResultSet bad;
  bad.status = -2;
  bad.message = kBadMd5Message;
  // The merged set is still empty, so the status and message of this answer are taken over
  // although it holds no file.
  MergeResults(merged, bad);
  EXPECT_EQ(merged.status, -2);
  EXPECT_EQ(merged.message, kBadMd5Message);
  EXPECT_TRUE(merged.items.empty());

  // A later answer with files still finds the set empty and is taken whole.
  MergeResults(merged, Answer({Item(kA, "a", 1, {"vorn://1/a"})}));
  EXPECT_EQ(merged.status, 0);
  EXPECT_EQ(merged.items.size(), 1u);
  // The same failed answer as at the start, now against a filled set: neither the file nor the
  // total may be lost.
  MergeResults(merged, NoAnswer());
  EXPECT_EQ(merged.items.size(), 1u);
  EXPECT_EQ(merged.total, 1);
}

TEST(SearchMerge, AnAdvancedSearchKeepsTheFilesWithinItsBounds) {
  SearchQuery query;
  query.advanced = true;
  query.minSize = 1024;
  // 2147483648 is one more than an int32_t holds and is stored as -2147483648. Compared as a
  // signed number, this bound would shut out each of the three files.
  query.maxSize = static_cast<int32_t>(2147483648u);  // "2G" as the dialog leaves it
  SearchResultSet set =
      Answer({Item(kA, "small", 1000, {"s"}), Item(kB, "low", 1024, {"l", "m"}), Item(kC, "big", 3ull << 30, {"b"})});
  // Copied first because KeepSizeRange drops files from the set it is given, and the last check
  // needs all three.
  SearchResultSet plain = set;
  // 1000 is below 1024 and goes, 1024 equals the lower bound and stays, and 3 GiB (3221225472) is
  // above 2147483648 and goes.
  KeepSizeRange(query, set);
  ASSERT_EQ(set.items.size(), 1u);
  EXPECT_EQ(set.items[0].md5, kB) << "both bounds are kept, the 2 GiB bound is unsigned";
  EXPECT_EQ(set.byMd5.size(), 1u);
  // The total follows the files kept: it falls from 4 mirrors to the 2 of kB.
  EXPECT_EQ(set.total, 2);
  // The bounds stay in the query, so this shows that the flag alone decides whether they apply.
  query.advanced = false;
  KeepSizeRange(query, plain);
  EXPECT_EQ(plain.items.size(), 3u);
}

TEST(SearchMerge, EachServerIsAskedOnceTheReportedOneFirst) {
  EXPECT_EQ(SearchServerList("http://r/s?", {"http://a/s?", "http://r/s?", "http://b/s?", "http://a/s?"}),
            (std::vector<std::string>{"http://r/s?", "http://a/s?", "http://b/s?"}));
  // An empty reported address and an empty list entry are both left out, so no worker is started
  // for an address that names no server.
  EXPECT_EQ(SearchServerList("", {"http://a/s?", ""}), std::vector<std::string>{"http://a/s?"});
}

// Servers that answer when the test lets them: each search waits for its server's gate.
class GatedServers {
 public:
  explicit GatedServers(std::map<std::string, SearchResultSet> answers) : answers_(std::move(answers)) {}

  // Blocks the calling worker until Open names its server, then hands out the prepared answer, or
  // NoAnswer for an address without one. Returns true for a status of 0.
  bool Search(const SearchQuery& query, SearchResultSet* results) {
    std::unique_lock<std::mutex> hold(lock_);
    // Noted before the wait, so that Asked shows a worker that has reached its server and is still
    // held there.
    asked_.push_back(query.searchAddress);
    changed_.notify_all();
    // The wait gives up the lock, so other workers, Open and Asked can get in meanwhile. The
    // condition looks at the set of open servers, so a gate opened before the worker arrives lets
    // it straight through.
    changed_.wait(hold, [&] { return open_.count(query.searchAddress) > 0; });
    const auto found = answers_.find(query.searchAddress);
    *results = found != answers_.end() ? found->second : NoAnswer();
    return results->status == 0;
  }
  void Open(const std::string& server) {
    std::lock_guard<std::mutex> hold(lock_);
    // A server is not taken out of the set again, so a later search of it does not wait.
    open_.insert(server);
    // Workers for different servers wait on the same condition, so all are woken and each checks
    // its own address.
    changed_.notify_all();
  }
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> hold(lock_);
    return asked_;
  }

 private:
  // Guards asked_ and open_, which the test thread and the workers share. answers_ is filled by
  // the constructor and then read under the same lock.
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, SearchResultSet> answers_;
  std::set<std::string> open_;
  std::vector<std::string> asked_;
};

// Counts the run's notices, which arrive on worker threads while the test thread polls Count; both
// sides therefore take the lock.
struct Notices {
  std::mutex lock;
  int count = 0;
  void Add() {
    std::lock_guard<std::mutex> hold(lock);
    ++count;
  }
  int Count() {
    std::lock_guard<std::mutex> hold(lock);
    return count;
  }
};

TEST(SearchRun, TwoWorkersAskTwoServersAndEachAnswerIsMergedAndNoticed) {
  GatedServers servers(
      {{"http://one/?", Answer({Item(kA, "a", 1, {"vorn://1/a"})})},
       {"http://two/?", Answer({Item(kA, "a2", 1, {"vorn://2/a"}), Item(kB, "b", 2, {"vorn://2/b"})})}});
  Notices notices;
  SearchQuery query;
  query.keyword = "sample";
  SearchRun run(
      query, {"http://one/?", "http://two/?"},
      [&](const SearchQuery& q, SearchResultSet* results, const std::atomic<bool>&) {
        return servers.Search(q, results);
      },
      [&] { notices.Add(); });
  run.Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return servers.Asked().size() == 2; }));
  const std::vector<std::string> asked = servers.Asked();
  // Compared as sets because the two workers may reach their servers in either order.
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), (std::set<std::string>{"http://one/?", "http://two/?"}));
  EXPECT_EQ(run.Query().searchAddress, "") << "only the workers' copies name a server";

  // The second server of the list is opened first, so that the order of answers differs from the
  // order of the addresses.
  servers.Open("http://two/?");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return notices.Count() == 1; }));
  EXPECT_EQ(run.Merged().items.size(), 2u);
  servers.Open("http://one/?");
  // The notice count alone does not show that the workers have ended, so the running count is
  // awaited as well.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return notices.Count() == 2 && run.Running() == 0; }));
  const SearchResultSet merged = run.Merged();
  ASSERT_EQ(merged.items.size(), 2u);
  EXPECT_EQ(merged.items[0].md5, kA);
  EXPECT_EQ(merged.items[0].mirrorCount, 2);
  EXPECT_EQ(merged.items[0].name, "a2") << "the answer that came first decides";
  // Server two brought 2 results and server one brought 1 more.
  EXPECT_EQ(merged.total, 3);
}

TEST(SearchRun, ThePageTakesEachMergeOnceAsTheWorkerCopiedIt) {
  GatedServers servers(
      {{"http://one/?", Answer({Item(kA, "a", 1, {"vorn://1/a"})})},
       {"http://two/?", Answer({Item(kA, "a2", 1, {"vorn://2/a"}), Item(kB, "b", 2, {"vorn://2/b"})})}});
  Notices notices;
  SearchRun run(
      SearchQuery{}, {"http://one/?", "http://two/?"},
      [&](const SearchQuery& q, SearchResultSet* results, const std::atomic<bool>&) {
        return servers.Search(q, results);
      },
      [&] { notices.Add(); });
  run.Start();
  // No gate is open yet, so neither worker can have an answer and the check needs no wait.
  EXPECT_FALSE(run.TakeMerged()) << "nothing merged yet";
  servers.Open("http://one/?");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return notices.Count() == 1; }));
  std::optional<SearchResultSet> first = run.TakeMerged();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0].name, "a");
  EXPECT_FALSE(run.TakeMerged()) << "taken once";

  // The second answer: its take holds the whole merge, as the run holds it.
  servers.Open("http://two/?");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return notices.Count() == 2 && run.Running() == 0; }));
  std::optional<SearchResultSet> second = run.TakeMerged();
  ASSERT_TRUE(second);
  const SearchResultSet merged = run.Merged();
  // Asserted before the loop, which uses one index for both lists.
  ASSERT_EQ(second->items.size(), merged.items.size());
  for (size_t i = 0; i < merged.items.size(); ++i) {
    EXPECT_EQ(second->items[i].md5, merged.items[i].md5);
    EXPECT_EQ(second->items[i].sources, merged.items[i].sources);
  }
  EXPECT_EQ(second->total, merged.total);
  EXPECT_EQ(second->status, merged.status);
  EXPECT_EQ(second->message, merged.message);
  EXPECT_FALSE(run.TakeMerged());
}

TEST(SearchRun, AServerWithoutAnswerStillNoticesTheEmptySet) {
  GatedServers servers({});
  Notices notices;
  SearchRun run(
      SearchQuery{}, {"http://none/?"},
      [&](const SearchQuery& q, SearchResultSet* results, const std::atomic<bool>&) {
        return servers.Search(q, results);
      },
      [&] { notices.Add(); });
  run.Start();
  servers.Open("http://none/?");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return notices.Count() == 1; }));
  // The search failed with -1, yet the merged set keeps its starting status of 0 and the page can
  // show a summary of zeros.
  EXPECT_EQ(run.Merged().status, 0);
  EXPECT_TRUE(run.Merged().items.empty());
  EXPECT_EQ(SearchSummaryText(run.Merged().total, 0),
            GBK("共搜索到0条记录，相同镜像合并后的文件数为:0 (点击上面的 前进=> 可以得到更多搜索结果!)"));
}

TEST(SearchRun, APageClosedMidSearchDropsTheAnswer) {
  GatedServers servers({{"http://slow/?", Answer({Item(kA, "a", 1, {"vorn://1/a"})})}});
  Notices notices;
  SearchRun run(
      SearchQuery{}, {"http://slow/?"},
      [&](const SearchQuery& q, SearchResultSet* results, const std::atomic<bool>&) {
        return servers.Search(q, results);
      },
      [&] { notices.Add(); });
  run.Start();
  // Makes sure the worker is inside its search before the run is closed, so the answer really
  // comes after the close.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return servers.Asked().size() == 1; }));
  run.Close();  // returns while the worker still waits for its server
  EXPECT_TRUE(run.Closed());
  servers.Open("http://slow/?");
  // Zero notices would prove nothing while the worker still runs, so the counts are read after its
  // end.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.Running() == 0; }));
  EXPECT_EQ(notices.Count(), 0);
  EXPECT_TRUE(run.Merged().items.empty());
}

TEST(SearchRun, ARunGoesAtOnceWhileItsServersAreSlowAndItsWorkersEndLater) {
  // Destroying a run waits for no worker: each is asked to stop and ends when its server answers.
  GatedServers servers({});
  Notices notices;
  // Counts the searches now inside the callback: 2 while both servers hold their workers, 0 when
  // both have left it.
  std::atomic<int> searching{0};
  std::atomic<int> stopSeen{0};
  auto run = std::make_unique<SearchRun>(
      SearchQuery{}, std::vector<std::string>{"http://x/?", "http://y/?"},
      [&](const SearchQuery& q, SearchResultSet* results, const std::atomic<bool>& stop) {
        ++searching;
        const bool found = servers.Search(q, results);
        if (stop) ++stopSeen;
        // Lowered after stopSeen is raised, so once it reads 0 the stop count is final.
        --searching;
        return found;
      },
      [&] { notices.Add(); });
  run->Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return servers.Asked().size() == 2; }));
  // Gone while both workers still wait for their servers (on a thread of its own, so that a run
  // that waited for them fails the test instead of holding it).
  std::atomic<bool> gone{false};
  std::thread closer([&] {
    run.reset();
    gone = true;
  });
  // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been joined,
  // which ends the whole program, and the gates would stay shut.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return gone.load(); }));
  // Both searches are still held although the run is gone, which proves that its destruction did
  // not wait for them.
  EXPECT_EQ(searching.load(), 2);
  servers.Open("http://x/?");
  servers.Open("http://y/?");
  closer.join();
  // The callbacks refer to locals of this test, so it must not return while a search is still
  // inside one.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return searching.load() == 0; }));
  EXPECT_EQ(stopSeen.load(), 2) << "the searches were told to stop";
  EXPECT_EQ(notices.Count(), 0);
}

}  // namespace
