#include "ui/files/core/download_task_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/download_paths.h"
#include "ui/core/link_checks.h"
#include "ui/core/name_lists.h"
#include "ui/core/size_time_text.h"
#include "platform/file_system.h"

namespace {

constexpr char kSuccessSound[] = "sound\\success.wav";

std::string HostText(const DownloadStateItem& state) {
  return UIntToString(state.hostsDownloading) + GBK("下载/") + UIntToString(state.hostsQueueing) + GBK("排队/") +
         UIntToString(state.hostsInError) + GBK("出错");
}

std::string QueueText(const DownloadStateItem& state) {
  return GBK("排第") + IntToString(state.queueNum) + GBK("/共") + IntToString(state.queueLen) + GBK("人");
}

// Percent of the bytes downloaded, cut to a whole number; 0 while the size is not known.
int32_t Percent(uint32_t downloaded, uint32_t total) {
  if (total == 0) return 0;
  return static_cast<int32_t>(static_cast<double>(downloaded) / static_cast<double>(total) * 100.0);
}

}  // namespace

const std::vector<ListColumn>& DownloadListColumns() {
  static const std::vector<ListColumn> columns = [] {
    const std::vector<std::string> titles =
        GbkLiterals({" 文件名 ", "评论/发布", "镜像", "进度", "速率", " 用时 ", " 状态 ", "剩余时间", " 大小 ",
                     "本地路径", " 来源 ", "重试", "md5", "是否目录", "seed名字", "重复路径"});
    // The rate column is wider than the classic 60 pixels: a rate such as "996.093K/S" fits.
    const int widths[kDlColumnCount] = {140, 70, 35, 40, 80, 60, 120, 70, 60, 200, 0, 40, 0, 0, 0, 0};
    std::vector<ListColumn> list;
    for (int i = 0; i < kDlColumnCount; ++i) list.push_back({titles[static_cast<size_t>(i)], widths[i]});
    return list;
  }();
  return columns;
}

const std::string& DlTextNew() { return GBK("新加任务"); }
const std::string& DlTextRenewed() { return GBK("重新任务"); }
const std::string& DlTextRestarted() { return GBK("重起任务"); }
const std::string& DlTextStopped() { return GBK("已停止"); }
const std::string& DlTextComplete() { return GBK("下载完成"); }
const std::string& DlTextQueueError() { return GBK("排队出错"); }

std::string RateText(uint32_t bytesPerSecond) { return FormatFileSize(bytesPerSecond) + "/S"; }

std::string DownloadTaskRow::CellText(int column) const {
  switch (column) {
    case kDlColName:
      return LocalFileName(localPath);
    case kDlColComment:
      return GBK("评论/发布");
    case kDlColMirrors:
      return std::to_string(mirrors);
    case kDlColProgress:
      return IntToString(percent) + "%";
    case kDlColRate:
      return rate ? RateText(*rate) : std::string();
    case kDlColElapsed:
      return FormatDuration(elapsed);
    case kDlColState:
      return stateText;
    case kDlColLeft:
      return timeLeft ? FormatDuration(*timeLeft) : std::string();
    case kDlColSize:
      return FormatFileSize(size);
    case kDlColPath:
      return localPath;
    case kDlColSources:
      return JoinBarList(sources);
    case kDlColRetries:
      return IntToString(retries);
    case kDlColMd5:
      return md5;
    case kDlColDirectory:
      return directory ? "1" : "0";
    case kDlColSeed:
      return seedName;
    case kDlColAskedPath:
      return askedPath;
    default:
      return {};
  }
}

bool DownloadTaskRow::IsComplete() const { return stateText == DlTextComplete(); }
bool DownloadTaskRow::IsStopped() const { return stateText == DlTextStopped(); }

bool DownloadTaskRow::IsFailed() const {
  static const std::vector<std::string> reasons =
      GbkLiterals({"已失败", "没有这个文件", "排队出错", "无法连接！", "网络出错"});
  return std::any_of(reasons.begin(), reasons.end(),
                     [this](const std::string& reason) { return stateText.find(reason) != std::string::npos; });
}

DownloadTaskTable::DownloadTaskTable(DownloadTableLinks links) : links_(std::move(links)) { SetTotals(0); }

int DownloadTaskTable::IndexOf(DownloadRowId id) const {
  const auto found = indexOf_.find(id);
  return found == indexOf_.end() ? -1 : found->second;
}

int DownloadTaskTable::FindRow(const std::string& path, int* duplicates) const {
  if (duplicates) {
    const auto asked = askedCount_.find(path);
    if (asked != askedCount_.end()) *duplicates += asked->second;
  }
  const auto found = byPath_.find(path);
  return found == byPath_.end() ? -1 : IndexOf(found->second);
}

std::string DownloadTaskTable::UniquePath(const std::string& path, DownloadRowId id) {
  int32_t& next = nextNumber_.try_emplace(path, 1).first->second;
  int32_t number = 0;
  std::string unique = FreeNumberedPath(
      path,
      [this](const std::string& candidate) {
        return byPath_.count(candidate) > 0 || (links_.fileExists && links_.fileExists(candidate));
      },
      next, &number);
  next = number + 1;
  numberOf_[id] = number;
  return unique;
}

bool DownloadTaskTable::AddTask(DownloadListTask task, bool quiet) {
  task.sources = DistinctSources(task.sources);
  int duplicates = 0;
  const int index = FindRow(task.localPath, quiet ? nullptr : &duplicates);
  if (task.sources.size() >= kMirrorLimit) {
    size_t keep = kMirrorLimit;
    if (!quiet) {
      const std::optional<int32_t> chosen = links_.mirrors.ChooseMirrorCount(task.sources.size());
      if (!chosen) return false;
      keep = static_cast<size_t>(std::max<int32_t>(*chosen, 1));
    }
    TrimListRandomly(task.sources, keep);
  }

  if (index >= 0 && !(duplicates > 0 && !refreshing_)) {
    // The row of the path takes the sources and starts again.
    sourceMap_[task.localPath] = task.sources;
    At(index).sources = task.sources;
    Changed(index);
    RestartRow(index, quiet);
    return true;
  }

  DownloadTaskRow row;
  row.id = nextId_++;
  row.askedPath = task.localPath;
  row.localPath = duplicates > 0 ? UniquePath(task.localPath, row.id) : task.localPath;
  row.sources = task.sources;
  row.mirrors = static_cast<int64_t>(task.sources.size());
  row.stateText = DlTextNew();
  row.size = task.size;
  row.retries = kRetries;
  row.md5 = task.md5;
  row.directory = task.directory;
  row.seedName = task.seedName;
  row.preview = task.preview;
  row.image = kDlImageNew;
  sourceMap_[row.localPath] = task.sources;
  rows_.push_back(row);
  const int added = RowCount() - 1;
  byPath_.emplace(row.localPath, row.id);
  indexOf_[row.id] = added;
  ++askedCount_[row.askedPath];
  if (observer_) observer_->OnRowInserted(added);
  links_.service.DownloadFile(row.sources, row.localPath, row.seedName, row.md5, row.preview);
  return true;
}

void DownloadTaskTable::RestartRow(int index, bool retry) {
  if (index < 0 || index >= RowCount()) return;
  DownloadTaskRow& row = At(index);
  if (retry && row.IsComplete()) return;
  const std::list<std::string>* sources = SourcesOf(row.localPath);
  links_.service.DownloadFile(sources ? *sources : row.sources, row.localPath, std::string(), row.md5, false);
  // Whatever the task showed before (even 100 %), it starts over and takes the next states.
  row.finished = false;
  row.resumedBytes.reset();
  row.image = kDlImageNew;
  row.percent = 0;
  row.rate = 0;
  row.timeLeft = 0;
  if (retry) {
    row.stateText = DlTextRestarted();
  } else {
    row.elapsed = 0;
    row.stateText = DlTextRenewed();
  }
  Changed(index);
}

void DownloadTaskTable::SetRetries(int index, int32_t retries) {
  if (index < 0 || index >= RowCount() || Row(index).retries == retries) return;
  At(index).retries = retries;
  Changed(index);
}

void DownloadTaskTable::StopRow(int index) {
  if (index < 0 || index >= RowCount()) return;
  DownloadTaskRow& row = At(index);
  links_.service.StopDownload(row.localPath);
  row.image = kDlImageFailed;
  row.stateText = DlTextStopped();
  row.rate = 0;
  Changed(index);
}

void DownloadTaskTable::DeleteRow(int index) {
  if (index < 0 || index >= RowCount()) return;
  links_.service.StopDownload(Row(index).localPath);
  // Its number is free again for the path it asked for.
  if (const auto numbered = numberOf_.find(Row(index).id); numbered != numberOf_.end()) {
    int32_t& next = nextNumber_[Row(index).askedPath];
    next = std::min(next, numbered->second);
    numberOf_.erase(numbered);
  }
  rows_.erase(rows_.begin() + index);
  Reindex();
  if (observer_) observer_->OnRowRemoved(index);
}

void DownloadTaskTable::UpdateStates(const std::vector<DownloadStateItem>& states) {
  // An update that comes in from within a slice's work is not taken.
  if (updating_) return;
  const bool idle = pendingStates_.empty();
  pendingStates_.push_back(states);
  if (!idle) return;
  while (PutStateSlice() && !links_.continueStates) {
  }
}

bool DownloadTaskTable::PutStateSlice() {
  if (pendingStates_.empty() || updating_) return false;
  updating_ = true;
  size_t budget = kStateSlice;
  while (!pendingStates_.empty()) {
    const std::vector<DownloadStateItem>& states = pendingStates_.front();
    for (; budget > 0 && nextState_ < states.size(); --budget) PutState(states[nextState_++]);
    if (nextState_ < states.size()) break;
    pendingStates_.pop_front();
    nextState_ = 0;
    SetTotals(std::exchange(downloading_, 0));
    if (budget == 0) break;
  }
  updating_ = false;
  if (pendingStates_.empty()) return false;
  if (links_.continueStates) links_.continueStates();
  return true;
}

DownloadListTask DownloadTaskTable::RetryOf(const DownloadTaskRow& row) const {
  DownloadListTask again;
  again.localPath = row.localPath;
  if (const std::list<std::string>* sources = SourcesOf(row.localPath)) again.sources = *sources;
  again.size = row.size;
  return again;
}

void DownloadTaskTable::PutState(const DownloadStateItem& state) {
  const int index = FindRow(state.localPath);
  // A state for no row, for a row at 100 % or for a stopped one changes nothing; the next
  // states are still taken.
  if (index < 0 || Row(index).percent == 100 || Row(index).IsStopped()) return;
  DownloadTaskRow& row = At(index);
  // Within the first second the rate tells nothing of what arrived.
  if (!row.resumedBytes && state.downloadElapsedTime > 0) {
    const uint64_t arrived = static_cast<uint64_t>(state.downloadSpeed) * state.downloadElapsedTime;
    row.resumedBytes = state.downloadedSize - static_cast<uint32_t>(std::min<uint64_t>(arrived, state.downloadedSize));
  }
  row.mirrors = static_cast<int64_t>(state.hostUids.size()) + std::max<int32_t>(state.notVornSites, 0);
  const int32_t percent = Percent(state.downloadedSize, state.totalSize);
  row.percent = percent;
  row.rate = state.downloadSpeed;
  row.elapsed = static_cast<int32_t>(state.downloadElapsedTime);
  if (state.totalSize != 0) row.size = state.totalSize;

  if (state.state == 6) {
    if (row.retries > 0) {
      // Failed with retries left: sent again in place. The next states show it.
      DownloadListTask again = RetryOf(row);
      again.seedName = state.seedName;
      again.md5 = state.md5;
      again.retries = --row.retries;
      Changed(index);
      AddTask(std::move(again), true);
      return;
    }
  } else {
    std::string text;
    if (state.hostsDownloading > 0 || state.hostsQueueing > 0 || state.hostsInError > 0) {
      row.image = kDlImageLoading;
      downloading_ += state.hostsDownloading;
      text = HostText(state);
    } else if (state.queueNum != 255 && state.queueLen != 0) {
      row.image = kDlImageQueued;
      text = QueueText(state);
    } else if (row.retries == 0) {
      row.image = kDlImageWarning;
      text = DlTextQueueError();
    }
    if (!text.empty()) row.stateText = text;
  }
  row.timeLeft = static_cast<int32_t>(state.downloadLeftTime);
  if (percent == 100) {
    row.image = kDlImageWarning;
    row.stateText = DlTextComplete();
    PlayCompletionSound(links_.options.successSnd);
  }
  Changed(index);
}

void DownloadTaskTable::OnTaskOver(const TaskOverInfo& info) {
  const int index = FindRow(info.localPath);
  if (index < 0) return;
  DownloadTaskRow& row = At(index);
  if (info.state != 0) {
    row.image = kDlImageComplete;
    row.finished = true;
    // A task that ended before any state told its size (a small file from a link that named
    // none): the finished file gives it, so that the row shows its size and average rate, not 0.
    if (row.size == 0) {
      const platform::FileStatus finished = platform::StatFile(row.localPath);
      if (finished.exists && !finished.isDirectory) {
        row.size = static_cast<uint32_t>(std::min<uint64_t>(finished.size, UINT32_MAX));
      }
    }
    // The average of this run: the bytes resumed from disk came before it.
    const uint32_t seconds = static_cast<uint32_t>(std::max<int32_t>(row.elapsed, 1));
    const uint32_t rate = (row.size - std::min(row.size, row.resumedBytes.value_or(0))) / seconds;
    if (rate <= kMaxBelievedRate) row.rate = rate;
    row.percent = 100;
    row.stateText = DlTextComplete();
    row.timeLeft = 0;
    Changed(index);
    PlayCompletionSound(kSuccessSound);
    return;
  }
  row.image = kDlImageFailed;
  row.rate = 0;
  row.stateText = info.reason;
  row.timeLeft = 0;
  Changed(index);
  if (row.retries <= 0) return;
  --row.retries;
  if (links_.options.autoStartFailedTask != 0 && row.retries == 0) row.retries = kRetries;
  DownloadListTask again = RetryOf(row);
  again.md5 = row.md5;
  again.seedName = row.seedName;
  again.retries = row.retries;
  AddTask(std::move(again), true);
}

void DownloadTaskTable::RestartAll() {
  for (int index = 0; index < RowCount(); ++index) {
    if (Row(index).finished) continue;
    At(index).retries = kRetries;
    StopRow(index);
    RestartRow(index, false);
  }
}

uint32_t DownloadTaskTable::TotalRate() const {
  uint32_t total = 0;
  for (const DownloadTaskRow& row : rows_) {
    if (!row.IsComplete()) total += row.rate.value_or(0);
  }
  return total;
}

std::string DownloadTaskTable::GetTotalRate() const { return FormatFileSize(TotalRate()); }

const std::list<std::string>* DownloadTaskTable::SourcesOf(const std::string& localPath) const {
  const auto found = sourceMap_.find(localPath);
  return found == sourceMap_.end() ? nullptr : &found->second;
}

std::vector<int> DownloadTaskTable::UnfinishedRows() const {
  std::vector<int> unfinished;
  for (int index = 0; index < RowCount(); ++index) {
    if (!Row(index).IsComplete()) unfinished.push_back(index);
  }
  return unfinished;
}

void DownloadTaskTable::Changed(int index) {
  if (observer_) observer_->OnRowChanged(index);
}

void DownloadTaskTable::SetTotals(uint32_t downloading) {
  std::string rate = GBK("下载总速率: ") + RateText(TotalRate());
  std::string count = GBK("下载任务数: ") + UIntToString(downloading);
  if (rate == rateStrip_ && count == countStrip_) return;
  rateStrip_ = std::move(rate);
  countStrip_ = std::move(count);
  if (observer_) observer_->OnTotalsChanged();
}

void DownloadTaskTable::PlayCompletionSound(const std::string& relative) {
  PlayProgramSound(links_.sound, links_.options, links_.programDir, relative);
}

void DownloadTaskTable::Reindex() {
  byPath_.clear();
  indexOf_.clear();
  askedCount_.clear();
  for (int index = 0; index < RowCount(); ++index) {
    byPath_.emplace(Row(index).localPath, Row(index).id);
    indexOf_[Row(index).id] = index;
    ++askedCount_[Row(index).askedPath];
  }
}
