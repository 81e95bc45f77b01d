#pragma once
// The history page's tree apart from its window: one kind of the user's history at a time
// (browsed peer folders, downloads or searches), its records under four time branches
// ("今天", "本周", "上周", "以前"), read from the history library through a HistorySource. A
// record's node keeps the record's position in the library's list, by which it is deleted.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ui/core/tree_model.h"

enum class HistoryKind { kNone = -2, kBrowse = -1, kDownloads = 0, kSearches = 1 };

// One record as the page shows it.
struct HistoryEntry {
  int32_t index = 0;  // position in the library's list after its last sorted read
  int32_t time = 0;   // seconds since 1970
  std::string text;   // browse: the peer address; download: the local path; search: the query
  bool valid = true;  // false once deleted
};

// The history library as the page uses it.
class HistorySource {
 public:
  virtual ~HistorySource() = default;
  // The kind's list (browse: by time or by peer id); false when the library gives none.
  virtual bool Read(HistoryKind kind, bool browseByTime, std::vector<HistoryEntry>& out) = 0;
  virtual void Delete(HistoryKind kind, int32_t index) = 0;
  // 0 every kind, 1 searches, 2 browsing, 3 downloads.
  virtual void Clear(int which) = 0;
};

// 1 today (age below a day, or a record from the future), 2 this week, 3 last week, 4 older; 0
// for an age of exactly one day, one week or two weeks (such a record is not shown).
int TimeBranchOf(time_t now, int32_t recordTime);
// The branch's text (GBK), for 1 to 4.
const std::string& TimeBranchText(int branch);

// The page the recommendation run writes, in the program folder.
inline constexpr const char kBuiltRecommendationPage[] = "History\\tj1.html";

// Whether the recommendation page is to open now: logged in, the run ended, not opened before.
inline bool RecommendationPageDue(bool loggedIn, bool ready, bool opened) { return loggedIn && ready && !opened; }

class HistoryTree : public TreeModelListener {
 public:
  // clock: the current time in seconds, read when records are sorted into branches.
  HistoryTree(TreeModel& model, HistorySource& source, std::function<time_t()> clock = {});
  ~HistoryTree() override;

  // Shows a kind: the four branches afresh, each record under its branch.
  void Show(HistoryKind kind, bool browseByTime = true);
  HistoryKind Kind() const { return kind_; }
  bool BrowseByTime() const { return byTime_; }
  // The kind's title (GBK): "浏览纪录", "下载纪录", "搜索纪录"; empty for none.
  std::string Title() const;
  // The branch page commands: 1 searches, 2 browsing by time, 3 downloads; others nothing.
  void ShowBranch(int which);
  // 0 all, 1 searches, 2 browsing, 3 downloads: the library's lists emptied, the tree left
  // without nodes; other values nothing.
  void Clear(int which);

  // The branch a node is (1 to 4), 0 for a record's node.
  int BranchOf(TreeNodeId node) const;
  bool IsRecord(TreeNodeId node) const { return model_.Exists(node) && BranchOf(node) == 0; }
  // Deletes a record's node and marks its record deleted in the library; false for a branch.
  bool DeleteRecord(TreeNodeId node);

  void OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) override;

 private:
  void FillBranch(TreeNodeId branch, int number, const std::vector<HistoryEntry>& entries, time_t now);
  time_t Now() const;

  TreeModel& model_;
  HistorySource& source_;
  std::function<time_t()> clock_;
  HistoryKind kind_ = HistoryKind::kNone;
  bool byTime_ = true;
  std::array<TreeNodeId, 4> branches_{};
};
