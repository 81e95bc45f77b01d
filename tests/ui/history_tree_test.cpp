/*
 * Checks how history records are placed by age under four time branches of a tree, and which calls
 * reach the source of the records. A fake source serves fixed lists and notes the calls it gets,
 * while a settable clock makes the ages exact. Showing a kind reads the source and fills the
 * model; the tests then compare the model's nodes and the fake's notes with what they expect.
 */
#include "ui/core/history_tree.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

constexpr int64_t kDay = 86400;
// Fits a signed 32-bit record time, whose limit is 2,147,483,647, so casting kNow minus an age
// loses nothing.
constexpr time_t kNow = 1'800'000'000;

TEST(TimeBranchOf, TheBoundariesBelongToNoBranch) {
  // An age of exactly 1, 7 or 14 days gives 0, which is no branch, while one second either side
  // gives a neighbouring branch. A negative age, from a record dated after now, counts as branch
  // 1.
  const std::pair<int64_t, int> cases[] = {
      {-5, 1},
      {0, 1},
      {kDay - 1, 1},
      {kDay, 0},
      {kDay + 1, 2},
      {7 * kDay - 1, 2},
      {7 * kDay, 0},
      {7 * kDay + 1, 3},
      {14 * kDay - 1, 3},
      {14 * kDay, 0},
      {14 * kDay + 1, 4},
      {400 * kDay, 4},
  };
  for (const auto& [age, branch] : cases)
    EXPECT_EQ(TimeBranchOf(kNow, static_cast<int32_t>(kNow - age)), branch) << "age " << age;
  EXPECT_EQ(TimeBranchText(1), GBK("今天"));
  EXPECT_EQ(TimeBranchText(4), GBK("以前"));
  EXPECT_TRUE(TimeBranchText(0).empty());
}

class FakeHistory : public HistorySource {
 public:
  // A failed read leaves out untouched. A kind with no list set succeeds with no records, since
  // indexing the map creates an empty list.
  bool Read(HistoryKind kind, bool byTime, std::vector<HistoryEntry>& out) override {
    reads.push_back({kind, byTime});
    if (!present) return false;
    out = lists[kind];
    return true;
  }
  void Delete(HistoryKind kind, int32_t index) override { deleted.push_back({kind, index}); }
  void Clear(int which) override { cleared.push_back(which); }

  bool present = true;
  std::map<HistoryKind, std::vector<HistoryEntry>> lists;
  std::vector<std::pair<HistoryKind, bool>> reads;
  std::vector<std::pair<HistoryKind, int32_t>> deleted;
  std::vector<int> cleared;
};

class HistoryTreeTest : public ::testing::Test {
 protected:
  HistoryTreeTest() {
    history_.lists[HistoryKind::kDownloads] = {
        {0, static_cast<int32_t>(kNow - 60), "/dl/today.txt", true},
        {1, static_cast<int32_t>(kNow - 3 * kDay), "/dl/week", true},
        {2, static_cast<int32_t>(kNow - 7 * kDay), "/dl/exactly-a-week", true},
        {3, static_cast<int32_t>(kNow - 10 * kDay), "/dl/deleted", false},
        {4, static_cast<int32_t>(kNow - 30 * kDay), "/dl/old.zip", true},
    };
    history_.lists[HistoryKind::kSearches] = {{0, static_cast<int32_t>(kNow), "movie", true}};
  }
  std::vector<std::string> Texts(TreeNodeId node) const {
    std::vector<std::string> texts;
    for (TreeNodeId child : model_.Children(node)) texts.push_back(model_.Text(child));
    return texts;
  }
  TreeNodeId Branch(int number) const { return model_.Children(kTreeRoot).at(number - 1); }

  FakeHistory history_;
  TreeModel model_;
  time_t now_ = kNow;
  // Declared last because it is built from references to the members above, which must exist first
  // and outlive it.
  HistoryTree tree_{model_, history_, [this] { return now_; }};
};

TEST_F(HistoryTreeTest, EachValidRecordShowsUnderItsTimeBranch) {
  tree_.ShowBranch(3);
  EXPECT_EQ(tree_.Kind(), HistoryKind::kDownloads);
  EXPECT_EQ(tree_.Title(), GBK("下载纪录"));
  ASSERT_EQ(model_.Children(kTreeRoot).size(), 4u);
  EXPECT_EQ(model_.Text(Branch(2)), GBK("本周"));
  EXPECT_EQ(Texts(Branch(1)), std::vector<std::string>{"/dl/today.txt"});
  EXPECT_EQ(Texts(Branch(2)), std::vector<std::string>{"/dl/week"});
  EXPECT_TRUE(Texts(Branch(3)).empty());
  EXPECT_EQ(Texts(Branch(4)), std::vector<std::string>{"/dl/old.zip"});

  // Opened, a branch lists afresh with the time then.
  now_ += 4 * kDay;  // the week-old record is now exactly a week old
  // /dl/today.txt is now 4 days and 60 seconds old and moves into branch 2, while /dl/week is 7
  // days old to the second and drops out.
  model_.Expand(Branch(2), TreeNotify::kTell);
  EXPECT_EQ(Texts(Branch(2)), std::vector<std::string>{"/dl/today.txt"});
}

TEST_F(HistoryTreeTest, DeletingARecordMarksItsPositionInTheLibrary) {
  tree_.Show(HistoryKind::kDownloads);
  EXPECT_FALSE(tree_.DeleteRecord(Branch(1)));
  const TreeNodeId old = model_.FindByText("/dl/old.zip");
  ASSERT_TRUE(tree_.IsRecord(old));
  EXPECT_TRUE(tree_.DeleteRecord(old));
  EXPECT_FALSE(model_.Exists(old));
  ASSERT_EQ(history_.deleted.size(), 1u);
  // 4 is the index the record carries from the source, not its place in the tree, where it is the
  // first node of branch 4.
  EXPECT_EQ(history_.deleted[0], std::make_pair(HistoryKind::kDownloads, 4));
}

TEST_F(HistoryTreeTest, CommandsOutsideTheirRangeDoNothing) {
  tree_.ShowBranch(4);
  tree_.Clear(5);
  EXPECT_EQ(tree_.Kind(), HistoryKind::kNone);
  EXPECT_TRUE(history_.reads.empty());
  EXPECT_TRUE(history_.cleared.empty());

  tree_.ShowBranch(2);
  EXPECT_EQ(history_.reads.back(), std::make_pair(HistoryKind::kBrowse, true));
  tree_.Show(HistoryKind::kBrowse, false);
  EXPECT_EQ(history_.reads.back(), std::make_pair(HistoryKind::kBrowse, false));
  tree_.Clear(1);
  EXPECT_EQ(history_.cleared, std::vector<int>{1});
  EXPECT_EQ(model_.Count(), 0u);

  // Without the library only the branches show.
  history_.present = false;
  tree_.ShowBranch(1);
  EXPECT_EQ(model_.Count(), 4u);
}

// Of the combinations tried, true, true, false is the one that opens the page; changing any single
// flag blocks it.
TEST(RecommendationPage, OpensOnceWhenLoggedInAndTheRunHasEnded) {
  EXPECT_TRUE(RecommendationPageDue(true, true, false));
  EXPECT_FALSE(RecommendationPageDue(false, true, false));
  EXPECT_FALSE(RecommendationPageDue(true, false, false));
  EXPECT_FALSE(RecommendationPageDue(true, true, true));
  EXPECT_STREQ(kBuiltRecommendationPage, "History\\tj1.html");
}

}  // namespace
