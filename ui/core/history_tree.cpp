/*
 * Lists one kind of the user's records under four age branches and removes records from tree and
 * library together. Show builds the branches and sorts the records into them; FillBranch stores
 * each record's library index in its node, and DeleteRecord reads it back to name the record to
 * the source. As the model's listener, the object refills a branch when it is opened or closed,
 * with the kind and order the last Show set.
 */
#include "ui/core/history_tree.h"

#include <utility>

#include "common/gbk_text.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;

}  // namespace

int TimeBranchOf(time_t now, int32_t recordTime) {
  // Subtracted in 64 bits; a negative age falls into branch 1. An age of 200,000 seconds gives 2,
  // 700,000 gives 3 and 1,300,000 gives 4.
  const int64_t age = static_cast<int64_t>(now) - recordTime;
  if (age < kDay) return 1;
  if (age > kDay && age < kWeek) return 2;
  if (age > kWeek && age < 2 * kWeek) return 3;
  if (age > 2 * kWeek) return 4;
  return 0;
}

const std::string& TimeBranchText(int branch) {
  static const std::string kNone;
  switch (branch) {
    case 1:
      return GBK("今天");
    case 2:
      return GBK("本周");
    case 3:
      return GBK("上周");
    case 4:
      return GBK("以前");
  }
  return kNone;
}

HistoryTree::HistoryTree(TreeModel& model, HistorySource& source, std::function<time_t()> clock)
    : model_(model), source_(source), clock_(std::move(clock)) {
  model_.SetListener(this);
}

// The model must outlive this object, and must not go on calling it afterwards.
HistoryTree::~HistoryTree() { model_.SetListener(nullptr); }

time_t HistoryTree::Now() const { return clock_ ? clock_() : std::time(nullptr); }

std::string HistoryTree::Title() const {
  switch (kind_) {
    case HistoryKind::kBrowse:
      return GBK("浏览纪录");
    case HistoryKind::kDownloads:
      return GBK("下载纪录");
    case HistoryKind::kSearches:
      return GBK("搜索纪录");
    case HistoryKind::kNone:
      break;
  }
  return {};
}

void HistoryTree::Show(HistoryKind kind, bool browseByTime) {
  kind_ = kind;
  byTime_ = browseByTime;
  model_.Clear();
  // Appended before the read, so that an empty or failed read still shows the four branches.
  for (int number = 1; number <= 4; ++number) branches_[number - 1] = model_.Append(kTreeRoot, TimeBranchText(number));
  std::vector<HistoryEntry> entries;
  if (kind == HistoryKind::kNone || !source_.Read(kind, byTime_, entries)) return;
  // One time serves all four passes; with a fresh one each, a record could change branch between
  // them and show twice or not at all.
  const time_t now = Now();
  for (int number = 1; number <= 4; ++number) FillBranch(branches_[number - 1], number, entries, now);
}

void HistoryTree::FillBranch(TreeNodeId branch, int number, const std::vector<HistoryEntry>& entries, time_t now) {
  for (const HistoryEntry& entry : entries) {
    if (!entry.valid || TimeBranchOf(now, entry.time) != number) continue;
    const TreeNodeId node = model_.Append(branch, entry.text);
    model_.SetToolTip(node, entry.text);  // a long path shows whole under the mouse
    model_.SetData(node, static_cast<uintptr_t>(static_cast<uint32_t>(entry.index)));
  }
}

void HistoryTree::ShowBranch(int which) {
  if (which == 1) Show(HistoryKind::kSearches);
  if (which == 2) Show(HistoryKind::kBrowse, true);
  if (which == 3) Show(HistoryKind::kDownloads);
}

void HistoryTree::Clear(int which) {
  if (which < 0 || which > 3) return;
  source_.Clear(which);
  model_.Clear();
  branches_ = {};
}

int HistoryTree::BranchOf(TreeNodeId node) const {
  for (int number = 1; number <= 4; ++number)
    if (node != kNoNode && branches_[number - 1] == node) return number;
  return 0;
}

bool HistoryTree::DeleteRecord(TreeNodeId node) {
  if (!IsRecord(node) || kind_ == HistoryKind::kNone) return false;
  // Read before the node is deleted, since the index is kept in the node.
  const auto index = static_cast<int32_t>(static_cast<uint32_t>(model_.Data(node)));
  model_.Delete(node);
  source_.Delete(kind_, index);
  return true;
}

void HistoryTree::OnExpansionChanged(TreeModel&, TreeNodeId node, bool) {
  // A branch opened or closed lists its records afresh from the library.
  const int number = BranchOf(node);
  if (number == 0 || kind_ == HistoryKind::kNone) return;
  model_.DeleteChildren(node);
  std::vector<HistoryEntry> entries;
  if (!source_.Read(kind_, byTime_, entries)) return;
  FillBranch(node, number, entries, Now());
}
