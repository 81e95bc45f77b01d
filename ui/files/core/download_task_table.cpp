/*
 * Keeps the records of the download list in step with the service that does the downloads. AddTask
 * makes or renews a row and sends it to the service; UpdateStates queues the service's reports,
 * which PutStateSlice feeds to PutState; OnTaskOver closes a row or hands it to ScheduleRestart.
 * Rows put into waiting_ come back through RestartDue, which goes through AddTask and Restart
 * again. Records change through ChangeRow, while byPath_, askedCount_, nextNumber_, numberOf_ and
 * waiting_ are kept beside them: AddTask fills the path indexes, and Forget must run before a row
 * is removed to undo them.
 */
#include "ui/files/core/download_task_table.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/text_numbers.h"
#include "ui/core/doubling_wait.h"
#include "ui/core/download_paths.h"
#include "ui/core/link_checks.h"
#include "ui/core/name_lists.h"
#include "ui/core/size_time_text.h"
#include "platform/file_system.h"

namespace {

constexpr char kSuccessSound[] = "sound\\success.wav";

std::string HostText(const DownloadTaskRow& row) {
  return UIntToString(row.sourcesDownloading) + GBK("下载/") + UIntToString(row.sourcesQueueing) + GBK("排队/") +
         UIntToString(row.sourcesInError) + GBK("出错");
}

std::string QueueText(const DownloadTaskRow& row) {
  return GBK("排第") + IntToString(row.queuePlace) + GBK("/共") + IntToString(row.queueLength) + GBK("人");
}

// Percent of the bytes downloaded, cut to a whole number; 0 while the size is not known.
int32_t Percent(uint32_t downloaded, uint32_t total) {
  if (total == 0) return 0;
  // Cutting instead of rounding matters, since PutState takes 100 as complete: 999 of 1000 bytes
  // gives 99, and 100 comes only once downloaded has reached total. Dividing as doubles avoids the
  // 32-bit overflow that downloaded * 100 would risk.
  return static_cast<int32_t>(static_cast<double>(downloaded) / static_cast<double>(total) * 100.0);
}

// Each lambda takes column by value, so it still names its own column after the loop has ended.
DownloadTaskTable::Rows::Columns RecordColumns() {
  DownloadTaskTable::Rows::Columns columns;
  for (int column = 0; column < kDlColumnCount; ++column) {
    const ListColumn& shown = DownloadListColumns()[static_cast<size_t>(column)];
    // The list is not sorted by its columns (a click on a title does nothing).
    columns.push_back({shown.title, shown.width, kSortText,
                       [column](const DownloadTaskRow& row) { return row.CellText(column); }, shown.align});
  }
  return columns;
}

DownloadRowId IdOf(const DownloadTaskRow& row) { return row.id; }
int ImageOf(const DownloadTaskRow& row) { return row.image; }

}  // namespace

// Built at the first call and kept. Titles and widths are paired by position with DownloadColumn,
// so a new column needs its enum value, its title and its width at the same place, and a case in
// CellText. A missing width would become 0 and hide the column; a missing title would be read past
// the end.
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

// Draws one cell from the typed record, so a new text needs only a change of the record. A column
// number outside the enum gives an empty text.
std::string DownloadTaskRow::CellText(int column) const {
  switch (column) {
    case kDlColName:
      return FileName();
    case kDlColComment:
      return GBK("评论/发布");
    case kDlColMirrors:
      return std::to_string(mirrors);
    case kDlColProgress:
      return IntToString(percent) + "%";
    case kDlColRate:
      // Empty means no report has come yet, which differs from a known rate of 0; the time left is
      // told apart the same way.
      return rate ? RateText(*rate) : std::string();
    case kDlColElapsed:
      return FormatDuration(elapsed);
    case kDlColState:
      return StateText();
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

std::string DownloadTaskRow::StateText() const {
  switch (state) {
    case DownloadState::kNew:
      return DlTextNew();
    case DownloadState::kRenewed:
      return DlTextRenewed();
    case DownloadState::kRestarted:
      return DlTextRestarted();
    case DownloadState::kStopped:
      return DlTextStopped();
    case DownloadState::kComplete:
      return DlTextComplete();
    case DownloadState::kQueueError:
      return DlTextQueueError();
    case DownloadState::kSources:
      return HostText(*this);
    case DownloadState::kQueued:
      return QueueText(*this);
    case DownloadState::kEnded:
      return endReason;
  }
  return {};
}

std::string DownloadTaskRow::FileName() const { return LocalFileName(localPath); }

// Reasons are looked for as parts of endReason, so a text with more words around one of them still
// counts. A row that ended with a reason in none of them is not failed, nor is a stopped one. A
// failed row waiting for its automatic restart still counts, since its state stays kEnded until it
// is sent again.
bool DownloadTaskRow::IsFailed() const {
  if (state == DownloadState::kQueueError) return true;
  if (state != DownloadState::kEnded) return false;
  static const std::vector<std::string> reasons = GbkLiterals(
      {"已失败", "没有这个文件", "排队出错", "无法连接！", "网络出错", "服务器不支持续传", "文件已改变", "下载超时"});
  return std::any_of(reasons.begin(), reasons.end(),
                     [this](const std::string& reason) { return endReason.find(reason) != std::string::npos; });
}

// Matches parts of the text as IsFailed does. The three texts stand in IsFailed's list too, so a
// row that is not retried for such a reason is still shown as failed.
bool IsLastingEndReason(const std::string& reason) {
  static const std::vector<std::string> lasting = GbkLiterals({"没有这个文件", "服务器不支持续传", "文件已改变"});
  return std::any_of(lasting.begin(), lasting.end(),
                     [&reason](const std::string& text) { return reason.find(text) != std::string::npos; });
}

// Members are built in the order they are declared, so ownModel_ must stay declared before rows_,
// which is given *ownModel_ here. That order also makes the model outlive the rows when the table
// goes.
DownloadTaskTable::DownloadTaskTable(DownloadTableLinks links)
    : links_(std::move(links)),
      ownModel_(std::make_unique<ListModel>()),
      rows_(*ownModel_, RecordColumns(), IdOf, ImageOf) {
  // Fills both strip texts at once, so they read as zero totals before the first update; no
  // observer is set yet, so nobody is told.
  SetTotals(0);
}

// ownModel_ stays null here. The caller keeps ownership of model, which has to live as long as the
// table uses it.
DownloadTaskTable::DownloadTaskTable(DownloadTableLinks links, ListModel& model)
    : links_(std::move(links)), rows_(model, RecordColumns(), IdOf, ImageOf) {
  SetTotals(0);
}

// Changes a record through rows_.Update. With debug logging on, it also compares the row before
// and after and logs only a new percent or state text, so a report that changes the rate alone
// adds no line. The pointer from Find is read again after Update, which relies on the record being
// changed in place.
template <typename Change>
void DownloadTaskTable::ChangeRow(DownloadRowId id, Change change) {
  if (!LogDebugEnabled()) {
    rows_.Update(id, change);
    return;
  }
  const DownloadTaskRow* row = rows_.Find(id);
  if (!row) return;
  const int32_t percent = row->percent;
  // The text is kept rather than the state kind, so a change within one kind, such as one more
  // source downloading, is logged as well.
  const std::string state = row->StateText();
  rows_.Update(id, change);
  if (row->percent != percent || row->StateText() != state) {
    LogDebug("Vorn: download %s %s %s %s\n", row->localPath.c_str(), row->CellText(kDlColProgress).c_str(),
             row->CellText(kDlColRate).c_str(), row->StateText().c_str());
  }
}

// The two results come from different indexes: the row by its local path, the duplicates by the
// path asked for. With rows "a.txt" and "a(1).txt" that both asked for "a.txt", a look for "a.txt"
// gives the first row and adds 2. Once "a.txt" is deleted it gives -1 and adds 1.
int DownloadTaskTable::FindRow(const std::string& path, int* duplicates) const {
  if (duplicates) {
    const auto asked = askedCount_.find(path);
    if (asked != askedCount_.end()) *duplicates += asked->second;
  }
  const DownloadRowId id = FindId(path);
  return id == kNoDownloadRow ? -1 : IndexOf(id);
}

DownloadRowId DownloadTaskTable::FindId(const std::string& path) const {
  const auto found = byPath_.find(path);
  return found == byPath_.end() ? kNoDownloadRow : found->second;
}

std::vector<DownloadRowId> DownloadTaskTable::IdsAt(const std::vector<int>& indexes) const {
  std::vector<DownloadRowId> ids;
  for (int index : indexes) {
    if (const std::optional<DownloadRowId> id = rows_.IdAt(index)) ids.push_back(*id);
  }
  return ids;
}

// Goes on from the number after the last one taken for this path and notes the new one under the
// row id, so Forget can give it back. The first duplicate of "a.txt" starts at 1; if "a(1).txt" is
// free, 1 is stored for the row and the next look starts at 2.
std::string DownloadTaskTable::UniquePath(const std::string& path, DownloadRowId id) {
  int32_t& next = nextNumber_.try_emplace(path, 1).first->second;
  int32_t number = 0;
  std::string unique = FreeNumberedPath(
      path,
      [this](const std::string& candidate) {
        // Both places are asked, because a row's file may not be on disk yet and a file on disk
        // may have no row. The check is also needed after a number was freed: the look may start
        // at 2 while 2 and 3 are still in use.
        return byPath_.count(candidate) > 0 || (links_.fileExists && links_.fileExists(candidate));
      },
      next, &number);
  next = number + 1;
  numberOf_[id] = number;
  return unique;
}

// Settles the sources, then either renews the row that holds the path or adds a new one. A quiet
// call counts no duplicates, so it renews whatever row has the path.
bool DownloadTaskTable::AddTask(DownloadListTask task, bool quiet) {
  task.sources = DistinctSources(task.sources);
  int duplicates = 0;
  const int index = FindRow(task.localPath, quiet ? nullptr : &duplicates);
  if (task.sources.size() >= kMirrorLimit) {
    size_t keep = kMirrorLimit;
    if (!quiet) {
      const std::optional<int32_t> chosen = links_.mirrors.ChooseMirrorCount(task.sources.size());
      // Nothing in the table has changed up to here, so a cancelled question leaves it as it was.
      if (!chosen) return false;
      // A choice of 0 or less is raised to 1, so the choice cannot leave the task without a
      // source.
      keep = static_cast<size_t>(std::max<int32_t>(*chosen, 1));
    }
    TrimListRandomly(task.sources, keep);
  }

  // Taken when the path has a row and either no duplicates were counted or refreshing_ is on.
  // Otherwise a second request for the path goes on below and gets a numbered row of its own.
  if (index >= 0 && !(duplicates > 0 && !refreshing_)) {
    // The row of the path takes the sources and starts again.
    const DownloadRowId id = FindId(task.localPath);
    // Must come before Restart, which sends the sources it finds in this map, and before the next
    // step, which moves the list out of task.
    sourceMap_[task.localPath] = task.sources;
    ChangeRow(id, [&](DownloadTaskRow& row) { row.sources = std::move(task.sources); });
    Restart(id, quiet);
    return true;
  }

  DownloadTaskRow row;
  row.id = nextId_++;
  // Copied before localPath is moved from task on the next line. The id is set earlier still,
  // because UniquePath files the number under it.
  row.askedPath = task.localPath;
  row.localPath = duplicates > 0 ? UniquePath(task.localPath, row.id) : std::move(task.localPath);
  row.mirrors = static_cast<int64_t>(task.sources.size());
  row.state = DownloadState::kNew;
  row.size = task.size;
  row.retries = kRetries;
  row.md5 = std::move(task.md5);
  row.directory = task.directory;
  row.seedName = std::move(task.seedName);
  row.preview = task.preview;
  row.image = kDlImageNew;
  sourceMap_[row.localPath] = task.sources;
  row.sources = std::move(task.sources);
  const DownloadRowId id = row.id;
  // The path and the asked-for path are entered while row still holds them, as Put moves it away.
  byPath_.emplace(row.localPath, id);
  ++askedCount_[row.askedPath];
  rows_.Put(std::move(row));
  const DownloadTaskRow& added = *rows_.Find(id);
  // Sent last, from the stored record, so a report that arrives during the call already finds the
  // row and its path.
  links_.service.DownloadFile(added.sources, added.localPath, added.seedName, added.md5, added.preview);
  return true;
}

// Does nothing for an id that is gone, and with retry nothing for a complete row. Without retry
// even a complete row is fetched again.
void DownloadTaskTable::Restart(DownloadRowId id, bool retry) {
  const DownloadTaskRow* found = Find(id);
  if (!found || (retry && found->IsComplete())) return;
  DropRestart(id);
  // The list last set for the path goes before the record's own, which serves only when the map
  // has no entry.
  const std::list<std::string>* sources = SourcesOf(found->localPath);
  links_.service.DownloadFile(sources ? *sources : found->sources, found->localPath, std::string(), found->md5, false);
  // True only while RestartDue sends the row. Then the failures in a row are kept, so the waits go
  // on growing; any other start clears them, and the next failure waits the shortest time again.
  const bool automatic = restartingDue_;
  ChangeRow(id, [retry, automatic](DownloadTaskRow& row) {
    // Whatever the task showed before (even 100 %), it starts over and takes the next states.
    if (!automatic) row.failuresInRow = 0;
    row.finished = false;
    row.resumedBytes.reset();
    row.image = kDlImageNew;
    row.percent = 0;
    row.rate = 0;
    row.timeLeft = 0;
    if (retry) {
      row.state = DownloadState::kRestarted;
    } else {
      // A retry leaves the elapsed time shown until the next state overwrites it.
      row.elapsed = 0;
      row.state = DownloadState::kRenewed;
    }
  });
}

void DownloadTaskTable::SetRetries(DownloadRowId id, int32_t retries) {
  const DownloadTaskRow* row = Find(id);
  if (!row || row->retries == retries) return;
  ChangeRow(id, [retries](DownloadTaskRow& changed) { changed.retries = retries; });
}

// The stopped state also makes PutState pass over late states of the run, which would otherwise
// bring the row back to life. Percent and elapsed time stay as last shown.
void DownloadTaskTable::Stop(DownloadRowId id) {
  const DownloadTaskRow* row = Find(id);
  if (!row) return;
  links_.service.StopDownload(row->localPath);
  DropRestart(id);
  ChangeRow(id, [](DownloadTaskRow& stopped) {
    stopped.image = kDlImageFailed;
    stopped.state = DownloadState::kStopped;
    stopped.rate = 0;
  });
}

// Undoes what AddTask entered, but leaves the record to the caller, because row is a reference
// into it. The sources in sourceMap_ stay.
void DownloadTaskTable::Forget(const DownloadTaskRow& row) {
  links_.service.StopDownload(row.localPath);
  // The row goes: its waiting restart with it.
  if (waiting_.erase(row.id) > 0) TellRestartTick();
  // Its number is free again for the path it asked for.
  if (const auto numbered = numberOf_.find(row.id); numbered != numberOf_.end()) {
    int32_t& next = nextNumber_[row.askedPath];
    // The start is only ever lowered here. With numbers 1 to 3 taken it is 4; deleting number 2
    // makes it 2, and deleting number 3 afterwards leaves it at 2.
    next = std::min(next, numbered->second);
    numberOf_.erase(numbered);
  }
  byPath_.erase(row.localPath);
  // The entry goes with its last row, so a path nobody holds any more counts no duplicates.
  if (const auto asked = askedCount_.find(row.askedPath); asked != askedCount_.end() && --asked->second <= 0)
    askedCount_.erase(asked);
}

void DownloadTaskTable::Delete(DownloadRowId id) {
  const DownloadTaskRow* row = Find(id);
  if (!row) return;
  Forget(*row);
  rows_.Remove(id);
}

// Works in two passes, since removing rows during the walk would shift the indexes still to come.
// match is asked once for each row; the removal then goes by the ids gathered, as Forget has
// already cleared those rows from the indexes.
size_t DownloadTaskTable::DeleteWhere(const std::function<bool(const DownloadTaskRow&)>& match) {
  std::unordered_set<DownloadRowId> doomed;
  for (int index = 0; index < RowCount(); ++index) {
    const DownloadTaskRow& row = Row(index);
    if (!match(row)) continue;
    doomed.insert(row.id);
    Forget(row);
  }
  if (doomed.empty()) return 0;
  return rows_.RemoveIf([&doomed](const DownloadTaskRow& row) { return doomed.count(row.id) > 0; });
}

void DownloadTaskTable::UpdateStates(const std::vector<DownloadStateItem>& states) {
  // An update that comes in from within a slice's work is not taken.
  if (updating_) return;
  const bool idle = pendingStates_.empty();
  pendingStates_.push_back(states);
  // Earlier updates are still queued, so their slices are already on the way and will reach this
  // one in turn.
  if (!idle) return;
  // With continueStates set, only the first slice goes in here and the event loop brings the rest.
  // Without it the loop runs until the queue is empty.
  while (PutStateSlice() && !links_.continueStates) {
  }
}

// The budget is shared across updates. An update of 600 states takes 250, 250 and 100; the third
// call then has 150 left for the next update in the queue. updating_ keeps a call from within
// PutState's work from starting a second slice on the same positions.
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
    // The sum is taken and set back to 0 in one step, so the next update counts its downloading
    // sources afresh.
    SetTotals(std::exchange(downloading_, 0));
    if (budget == 0) break;
  }
  // Cleared before continueStates is called, or a slice started from within that call would be
  // refused.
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

// Writes one report onto its row: figures first, then the state, chosen in order of weight. The
// restart and the sound wait until the record change is over, since ScheduleRestart changes the
// same row itself.
void DownloadTaskTable::PutState(const DownloadStateItem& state) {
  const DownloadRowId id = FindId(state.localPath);
  const DownloadTaskRow* found = Find(id);
  // A state for no row, for a row at 100 %, for a stopped one or one waiting to start again (a
  // state of the run that ended) changes nothing; the next states are still taken.
  if (!found || found->percent == 100 || found->IsStopped() || found->RestartWaits()) return;
  bool again = false;
  bool complete = false;
  ChangeRow(id, [&](DownloadTaskRow& row) {
    // Within the first second the rate tells nothing of what arrived.
    if (!row.resumedBytes && state.downloadElapsedTime > 0) {
      // Multiplied in 64 bits, as rate times seconds can pass 32 bits. At 1000 bytes a second
      // after 2 seconds with 5000 bytes on disk, 2000 arrived in this run and 3000 were there
      // before. The estimate is capped at what is on disk, so the result cannot fall below 0.
      const uint64_t arrived = static_cast<uint64_t>(state.downloadSpeed) * state.downloadElapsedTime;
      row.resumedBytes =
          state.downloadedSize - static_cast<uint32_t>(std::min<uint64_t>(arrived, state.downloadedSize));
    }
    row.mirrors = static_cast<int64_t>(state.hostUids.size()) + std::max<int32_t>(state.notVornSites, 0);
    const int32_t percent = Percent(state.downloadedSize, state.totalSize);
    row.percent = percent;
    row.rate = state.downloadSpeed;
    row.elapsed = static_cast<int32_t>(state.downloadElapsedTime);
    row.downloaded = state.downloadedSize;
    // A total of 0 means the size is not known yet, so a size the row already has is kept.
    if (state.totalSize != 0) row.size = state.totalSize;

    if (state.state == 6) {
      if (row.retries > 0) {
        // Failed with retries left: sent again in place once its wait is over.
        --row.retries;
        row.image = kDlImageFailed;
        row.rate = 0;
        row.state = DownloadState::kEnded;
        row.endReason = GBK("已失败");
        again = true;
        // Leaves only the lambda; the flag set above makes the restart be scheduled after it.
        return;
      }
    } else if (state.hostsDownloading > 0 || state.hostsQueueing > 0 || state.hostsInError > 0) {
      row.image = kDlImageLoading;
      downloading_ += state.hostsDownloading;
      row.state = DownloadState::kSources;
      row.sourcesDownloading = state.hostsDownloading;
      row.sourcesQueueing = state.hostsQueueing;
      row.sourcesInError = state.hostsInError;
    } else if (state.queueNum != 255 && state.queueLen != 0) {
      row.image = kDlImageQueued;
      row.state = DownloadState::kQueued;
      row.queuePlace = state.queueNum;
      row.queueLength = state.queueLen;
    } else if (row.retries == 0) {
      row.image = kDlImageWarning;
      row.state = DownloadState::kQueueError;
    }
    row.timeLeft = static_cast<int32_t>(state.downloadLeftTime);
    // Overrides the state chosen above. Later states are turned away at 100 percent, so this sound
    // plays once in a run; finished waits for OnTaskOver.
    if (percent == 100) {
      row.image = kDlImageWarning;
      row.state = DownloadState::kComplete;
      complete = true;
    }
  });
  if (again) {
    ScheduleRestart(id);
    return;
  }
  if (complete) PlayCompletionSound(links_.options.successSnd);
}

// A nonzero state is a finished file, 0 an end without one. A failure first shows its reason, then
// is left alone if the reason lasts or no retry remains, and otherwise uses up one retry and
// waits.
void DownloadTaskTable::OnTaskOver(const TaskOverInfo& info) {
  const DownloadRowId id = FindId(info.localPath);
  const DownloadTaskRow* found = Find(id);
  if (!found) return;
  if (info.state != 0) {
    DropRestart(id);
    ChangeRow(id, [&](DownloadTaskRow& row) {
      row.image = kDlImageComplete;
      row.finished = true;
      row.failuresInRow = 0;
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
      // A file of 1000 bytes with 400 resumed, fetched in 3 seconds, gives 200 bytes a second. The
      // smaller of size and resumed bytes is taken off so the unsigned difference cannot wrap, and
      // a run under a second counts as 1 to avoid dividing by 0.
      const uint32_t rate = (row.size - std::min(row.size, row.resumedBytes.value_or(0))) / seconds;
      if (rate <= kMaxBelievedRate) row.rate = rate;
      row.percent = 100;
      row.state = DownloadState::kComplete;
      row.timeLeft = 0;
    });
    PlayCompletionSound(kSuccessSound);
    return;
  }
  ChangeRow(id, [&](DownloadTaskRow& row) {
    row.image = kDlImageFailed;
    row.rate = 0;
    row.state = DownloadState::kEnded;
    row.endReason = info.reason;
    row.timeLeft = 0;
  });
  // The same sources would answer the same: the row stays failed with its reason until the user
  // starts it again.
  if (IsLastingEndReason(info.reason)) {
    DropRestart(id);
    return;
  }
  if (found->retries <= 0) return;
  int32_t retries = found->retries - 1;
  // With the option on, the last retry used refills the count: 1 goes to 0 and then to 5. With it
  // off, the row is still sent once more at 0, and the failure after that ends at the check above.
  if (links_.options.autoStartFailedTask != 0 && retries == 0) retries = kRetries;
  ChangeRow(id, [retries](DownloadTaskRow& row) { row.retries = retries; });
  ScheduleRestart(id);
}

int64_t DownloadTaskTable::NowMs() const { return links_.clock ? links_.clock->NowMs() : ownClock_.NowMs(); }

// Without progress the waits are 10, 20, 40, 80 and 160 seconds, then 300 each time. waiting_ and
// restartAt are set together and DropRestart clears both; PutState goes by restartAt, the tick by
// waiting_.
void DownloadTaskTable::ScheduleRestart(DownloadRowId id) {
  const int64_t now = NowMs();
  ChangeRow(id, [now](DownloadTaskRow& row) {
    // More of the file arrived since the last failure: the sources work, this is a first failure.
    row.failuresInRow = row.downloaded > row.downloadedAtFailure ? 1 : row.failuresInRow + 1;
    row.downloadedAtFailure = row.downloaded;
    row.restartAt = now + DoublingWait(kFirstRetryWaitMs, kLongestRetryWaitMs, row.failuresInRow - 1);
  });
  waiting_.insert(id);
  TellRestartTick();
}

void DownloadTaskTable::DropRestart(DownloadRowId id) {
  if (waiting_.erase(id) == 0) return;
  if (Find(id)) ChangeRow(id, [](DownloadTaskRow& row) { row.restartAt.reset(); });
  TellRestartTick();
}

void DownloadTaskTable::TellRestartTick() {
  const bool needed = !waiting_.empty();
  // Only a change between some and none waiting is passed on, so callers may call this after any
  // change of waiting_.
  if (needed == restartTicking_) return;
  restartTicking_ = needed;
  if (links_.restartTick) links_.restartTick(needed);
}

// The due ids are gathered first, because DropRestart erases from waiting_ and would upset a walk
// over it.
void DownloadTaskTable::RestartDue() {
  const int64_t now = NowMs();
  std::vector<DownloadRowId> due;
  for (DownloadRowId id : waiting_) {
    const DownloadTaskRow* row = Find(id);
    // Ids without a row or without a time are gathered as well, so they do not keep the tick
    // running.
    if (!row || !row->restartAt || *row->restartAt <= now) due.push_back(id);
  }
  // Top to bottom, as the rows stand.
  std::sort(due.begin(), due.end(), [this](DownloadRowId a, DownloadRowId b) { return IndexOf(a) < IndexOf(b); });
  for (DownloadRowId id : due) {
    const DownloadTaskRow* row = Find(id);
    if (!row) {
      waiting_.erase(id);
      continue;
    }
    // Clears restartAt before the row is sent, so that PutState takes the states of the new run.
    DropRestart(id);
    DownloadListTask again = RetryOf(*row);
    again.md5 = row->md5;
    again.seedName = row->seedName;
    again.retries = row->retries;
    restartingDue_ = true;
    // Quiet, so the row with this path is found again, no mirror question comes up and Restart
    // runs as a retry.
    AddTask(std::move(again), true);
    restartingDue_ = false;
  }
  // Needed for ids whose row was gone: they were erased from waiting_ directly, without telling
  // the tick.
  TellRestartTick();
}

// Stop ends the run in the service before Restart sends the task anew and replaces the stopped
// state. No row is added or removed, so the indexes hold during the walk. A row at 100 percent
// whose end was not yet reported is not finished and is sent again.
void DownloadTaskTable::RestartAll() {
  for (int index = 0; index < RowCount(); ++index) {
    // The user stopped it: it stays so until the user starts it.
    if (Row(index).finished || Row(index).IsStopped()) continue;
    const DownloadRowId id = Row(index).id;
    ChangeRow(id, [](DownloadTaskRow& row) { row.retries = kRetries; });
    Stop(id);
    Restart(id, false);
  }
}

// Complete rows are left out because they go on showing the average rate of their run, which is no
// present traffic. Rows without a report count as 0.
uint32_t DownloadTaskTable::TotalRate() const {
  uint32_t total = 0;
  for (int index = 0; index < RowCount(); ++index) {
    const DownloadTaskRow& row = Row(index);
    if (!row.IsComplete()) total += row.rate.value_or(0);
  }
  return total;
}

std::string DownloadTaskTable::GetTotalRate() const { return FormatFileSize(TotalRate()); }

// Null when the path was never given sources. The pointer leads into the map, and a later AddTask
// for the same path changes the list behind it.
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

// Adds up the rates of the rows on each call, which is why it runs once per update and not per
// state. The texts are compared, not the numbers, so a change too small to show does not reach the
// observer.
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
