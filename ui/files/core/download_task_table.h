#pragma once
// DownloadTaskTable: the download list's tasks, one row per task. It starts each task in the
// service, stops it there, shows every second the state the service reports, finishes a task when
// the service reports its end, retries failed tasks a limited number of times and keeps every
// task's sources. A task is a typed record (DownloadTaskRow: its path, sources, size, progress,
// rate, times, retries and state as numbers and kinds, not texts) named by a row id that stays
// with it; the table keeps the records in the rows of a list model (RecordList), which draws the
// texts of the 16 columns from them. The list window draws the table's model; without a window
// (tests, the benchmarks) the table has a model of its own that nothing draws. Commands name the
// rows by id, so a command acts on the rows the user chose whatever came or went since.
//
// Local paths are the tasks' keys: a second download of a path gets a numbered path ("a(1).txt")
// that no row and no file has, unless the refreshing flag asks the existing row to take the new
// sources. An added task finds its path's row and the rows that asked for the same path in
// indexes, and the look for a free number goes on from the last number taken for that path (a
// deleted row's number is free again), so adding many tasks of one folder or one name does not
// look at every row, nor at every file numbered before, again for each. Rates are kept in bytes
// a second and shown with FormatFileSize, so the total rate is a sum of numbers, not of texts
// read back. User-interface thread only.
//
// A task the service ended without its file is started again by itself while it has retries,
// but not at once: it shows why it failed and waits, kFirstRetryWaitMs after its first failure
// and twice as long after each further failure in a row, up to kLongestRetryWaitMs (a failure
// after more of the file arrived counts as a first one again). A task the service ended for a
// reason that lasts (IsLastingEndReason) is not started again by itself at all: asked again, the
// same sources answer the same. So a source that refuses every request is asked a few times a
// minute at most, however long the program runs.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/clock.h"
#include "ui/core/download_request.h"
#include "ui/core/list_model.h"
#include "ui/core/record_list.h"
#include "ui/core/reply_records.h"
#include "ui/core/sound_player.h"
#include "ui/core/ui_settings.h"

enum DownloadColumn : int {
  kDlColName = 0,   // " 文件名 ": the local path's file name, with the state image
  kDlColComment,    // "评论/发布"
  kDlColMirrors,    // "镜像": the number of sources
  kDlColProgress,   // "进度": percent and "%"
  kDlColRate,       // "速率": FormatFileSize of bytes a second and "/S"
  kDlColElapsed,    // " 用时 "
  kDlColState,      // " 状态 "
  kDlColLeft,       // "剩余时间"
  kDlColSize,       // " 大小 "
  kDlColPath,       // "本地路径": the task's key
  kDlColSources,    // " 来源 " (hidden): the sources joined with "|"
  kDlColRetries,    // "重试": retries left
  kDlColMd5,        // "md5" (hidden)
  kDlColDirectory,  // "是否目录" (hidden)
  kDlColSeed,       // "seed名字" (hidden)
  kDlColAskedPath,  // "重复路径" (hidden): the path asked for before a number made it unique
  kDlColumnCount
};

// The 16 columns in order, with their titles (GBK) and widths (0: hidden).
const std::vector<ListColumn>& DownloadListColumns();

// The state pictures "dialog\dllist<N>.bmp".
enum DownloadImage : int {
  kDlImageNew = 0,       // added or restarted
  kDlImageQueued = 1,    // a place in a queue
  kDlImageLoading = 2,   // sources downloading, queueing or in error
  kDlImageComplete = 3,  // the service reported the file complete
  kDlImageWarning = 4,   // a queue error, or 100 % reached
  kDlImageFailed = 5,    // stopped, or the service reported a failure
  kDlImageCount
};

// The state texts of column 6 that the list itself writes (GBK).
const std::string& DlTextNew();         // "新加任务"
const std::string& DlTextRenewed();     // "重新任务": restarted by restart-all or with new sources
const std::string& DlTextRestarted();   // "重起任务": an automatic retry, or restarted from the selection
const std::string& DlTextStopped();     // "已停止"
const std::string& DlTextComplete();    // "下载完成"
const std::string& DlTextQueueError();  // "排队出错"

// The rate text of a number of bytes a second: FormatFileSize and "/S" ("0B/S" for none).
std::string RateText(uint32_t bytesPerSecond);

// What a task is doing, as its state column tells it (DownloadTaskRow::StateText).
enum class DownloadState : uint8_t {
  kNew,         // DlTextNew
  kRenewed,     // DlTextRenewed
  kRestarted,   // DlTextRestarted
  kStopped,     // DlTextStopped
  kComplete,    // DlTextComplete
  kQueueError,  // DlTextQueueError: no source answers and no retry is left
  kSources,     // what its sources do: "1下载/2排队/0出错" (DownloadTaskRow::sourcesDownloading ...)
  kQueued,      // its place in a source's queue: "排第3/共7人" (queuePlace, queueLength)
  kEnded,       // the service ended it without its file: its reason, as the service gave it (endReason)
};

using DownloadRowId = uint32_t;
// No row: row ids start at 1.
constexpr DownloadRowId kNoDownloadRow = 0;

struct DownloadTaskRow {
  DownloadRowId id = 0;
  std::string localPath;  // the key
  std::string askedPath;  // before a number was added
  std::list<std::string> sources;
  int64_t mirrors = 0;  // sources, later what the service reports
  int32_t percent = 0;
  std::optional<uint32_t> rate;  // bytes a second; none shown before the first report
  int32_t elapsed = 0;           // seconds
  DownloadState state = DownloadState::kNew;
  uint32_t sourcesDownloading = 0;  // kSources
  uint32_t sourcesQueueing = 0;
  uint32_t sourcesInError = 0;
  int32_t queuePlace = 0;  // kQueued
  int32_t queueLength = 0;
  std::string endReason;            // kEnded (GBK)
  std::optional<int32_t> timeLeft;  // seconds; none shown before the first report
  uint32_t size = 0;
  int32_t retries = 5;
  std::string md5;
  bool directory = false;
  std::string seedName;
  bool preview = false;
  int image = kDlImageNew;
  // The service reported the file whole; it stays so, stopped or not, until the task is sent again.
  bool finished = false;
  // The bytes the file held on disk when the service (re)started the task, from its first state
  // a second or more into the run: what it had then less what its rate brought since the start.
  // None before that state.
  std::optional<uint32_t> resumedBytes;
  // The bytes on disk the last state told.
  uint32_t downloaded = 0;
  // The automatic restarts: the failures in a row, the bytes on disk at the last of them, and the
  // clock time (ms) the waiting restart is due; none while none waits.
  uint32_t failuresInRow = 0;
  uint32_t downloadedAtFailure = 0;
  std::optional<int64_t> restartAt;

  // The text of a cell (GBK).
  std::string CellText(int column) const;
  // The state column's text (GBK).
  std::string StateText() const;
  // The local path's file name: the name column.
  std::string FileName() const;
  bool IsComplete() const { return state == DownloadState::kComplete; }
  bool IsStopped() const { return state == DownloadState::kStopped; }
  // The queue error, or an end whose reason is one of the service's failure reasons.
  bool IsFailed() const;
  // An automatic restart waits for its time.
  bool RestartWaits() const { return restartAt.has_value(); }
};

// A reason the service ended a task for that its sources would give again: the file is missing
// ("没有这个文件"), a server answers a request for a run of bytes with the whole file or other
// bytes ("服务器不支持续传"), or the file changed on its server while it was fetched
// ("文件已改变"). Such a task is not started again by itself. A server too slow for the floor of
// a download's rate ("下载超时") is a failure that passes: the task waits and starts again.
bool IsLastingEndReason(const std::string& reason);

// What the table asks of the service (the bridge's download exports).
class DownloadService {
 public:
  virtual ~DownloadService() = default;
  virtual void DownloadFile(const std::list<std::string>& sources, const std::string& localPath,
                            const std::string& seedName, const std::string& md5, bool preview) = 0;
  // Stops the task; the partly written file stays.
  virtual void StopDownload(const std::string& localPath) = 0;
};

// Asks the user how many of a task's many sources to use (the choose-mirrors dialog).
class MirrorChooser {
 public:
  virtual ~MirrorChooser() = default;
  // The number to keep of count sources (100 or more); nothing when the user cancelled.
  virtual std::optional<int32_t> ChooseMirrorCount(size_t count) = 0;
};

// Told when the totals strip's rate or count text changed (the rows' cells are the list model's).
class DownloadTableObserver {
 public:
  virtual ~DownloadTableObserver() = default;
  virtual void OnTotalsChanged() = 0;
};

struct DownloadTableLinks {
  DownloadService& service;
  MirrorChooser& mirrors;
  SoundPlayer& sound;
  const UIOptionSettings& options;                     // FORBIDSOUND, SUCCESSSND, AUTOSTARTFAILEDTASK, read when used
  std::string programDir;                              // GBK, ends with a separator; the sounds lie below it
  std::function<bool(const std::string&)> fileExists;  // GBK path
  // Asks for one call of PutStateSlice in a later turn of the event loop; none: every state of an
  // update goes in at once.
  std::function<void()> continueStates;
  // The clock the automatic restarts wait on; none: the table's own (real time).
  platform::Clock* clock = nullptr;
  // Asks for RestartDue about once a second from now on (true), while an automatic restart waits,
  // or for no more calls (false), once none does.
  std::function<void(bool)> restartTick;
};

class DownloadTaskTable {
 public:
  // Sources kept without asking; a task with more asks the user (an automatic retry keeps this
  // many, chosen at random).
  static constexpr size_t kMirrorLimit = 100;
  static constexpr int32_t kRetries = 5;
  // A task-over rate above this many bytes a second is not believed; the last rate stays shown.
  static constexpr uint32_t kMaxBelievedRate = 5 * 1024 * 1024;
  // The wait before a failed task is started again by itself: kFirstRetryWaitMs after its first
  // failure in a row, doubled for each further one, at most kLongestRetryWaitMs.
  static constexpr int64_t kFirstRetryWaitMs = 10000;
  static constexpr int64_t kLongestRetryWaitMs = 300000;

  using Rows = RecordList<DownloadTaskRow, DownloadRowId>;

  // The rows go into model, which has no columns yet (the list window's); without one the table
  // keeps a model of its own.
  explicit DownloadTaskTable(DownloadTableLinks links);
  DownloadTaskTable(DownloadTableLinks links, ListModel& model);
  DownloadTaskTable(const DownloadTaskTable&) = delete;
  DownloadTaskTable& operator=(const DownloadTaskTable&) = delete;

  void SetObserver(DownloadTableObserver* observer) { observer_ = observer; }

  // The rows' binding and the model that shows them.
  const Rows& Records() const { return rows_; }
  ListModel& Model() { return rows_.Model(); }
  const ListModel& Model() const { return rows_.Model(); }

  int RowCount() const { return static_cast<int>(rows_.Size()); }
  // The row at an index (0 to RowCount() - 1), top to bottom.
  const DownloadTaskRow& Row(int index) const { return *rows_.RecordAt(index); }
  // The row of an id; null when it is gone.
  const DownloadTaskRow* Find(DownloadRowId id) const { return rows_.Find(id); }
  // The row's index now, -1 when it is gone.
  int IndexOf(DownloadRowId id) const { return rows_.RowOf(id); }
  // The first row whose local path is path, -1 for none. With duplicates, the number of rows that
  // asked for path is added to it first.
  int FindRow(const std::string& path, int* duplicates = nullptr) const;
  // The id of the row whose local path is path; kNoDownloadRow for none.
  DownloadRowId FindId(const std::string& path) const;
  // The ids of the rows at the indexes, in that order (an index of no row is passed over).
  std::vector<DownloadRowId> IdsAt(const std::vector<int>& indexes) const;

  // Adds a file task, or gives the row of its path the new sources and restarts it. quiet (the
  // list's own retries): the path must match a row's exactly, the mirror question is not asked
  // and the row restarts as a retry. False when the task was dropped (the user cancelled the
  // mirror question).
  bool AddTask(DownloadListTask task, bool quiet);
  // Sends the task to the service again. retry: not for a complete row, state "重起任务";
  // otherwise "重新任务". Progress, rate and times start over either way; a waiting automatic
  // restart is dropped, and the failures in a row count from 0 again.
  void Restart(DownloadRowId id, bool retry);
  // The retries left of the row (the retry column).
  void SetRetries(DownloadRowId id, int32_t retries);
  // Stops the task in the service: "已停止", image 5; a waiting automatic restart is dropped.
  void Stop(DownloadRowId id);
  // Stops the task in the service and removes its row (its sources stay known by its path).
  void Delete(DownloadRowId id);
  // Delete for every row that satisfies match(row), top to bottom, the rows removed in one pass;
  // how many went.
  size_t DeleteWhere(const std::function<bool(const DownloadTaskRow&)>& match);

  // The service's per-second states. Up to kStateSlice states go in now; the rest, and updates
  // that come meanwhile (behind it, in order), one slice per PutStateSlice, asked for through
  // continueStates while states remain. Each state finds its row by path when its turn comes;
  // the totals strip follows each update once its last state went in.
  static constexpr size_t kStateSlice = 250;
  void UpdateStates(const std::vector<DownloadStateItem>& states);
  // Puts the next slice of states in; true while states remain.
  bool PutStateSlice();
  bool StatesPending() const { return !pendingStates_.empty(); }
  // The service ended a task.
  void OnTaskOver(const TaskOverInfo& info);
  // Starts the failed tasks whose wait is over again (state "重起任务").
  void RestartDue();
  // The rows whose automatic restart waits.
  size_t RestartsWaiting() const { return waiting_.size(); }
  // Every row but the finished ones and those the user stopped: 5 retries, stopped, restarted.
  // Run whenever the service comes back: a finished file would be fetched (and paid for) again,
  // and a stopped one would start without the user.
  void RestartAll();

  // The summed rate of the rows not complete, in bytes a second, and as FormatFileSize text.
  uint32_t TotalRate() const;
  std::string GetTotalRate() const;
  // The totals strip: "下载总速率: " + rate + "/S", "下载任务数: " + the tasks downloading.
  const std::string& RateStripText() const { return rateStrip_; }
  const std::string& CountStripText() const { return countStrip_; }

  // On while a task whose sources were found again is added: its row takes them.
  void SetRefreshing(bool refreshing) { refreshing_ = refreshing; }
  bool Refreshing() const { return refreshing_; }
  // Every task's sources by local path, as last set; entries stay when rows go.
  const std::list<std::string>* SourcesOf(const std::string& localPath) const;
  // The rows not complete, top to bottom (what is saved at close).
  std::vector<int> UnfinishedRows() const;

 private:
  // Changes the row of the id in place and its cells with it.
  template <typename Change>
  void ChangeRow(DownloadRowId id, Change change);
  // One state of an update onto its row; adds the row's sources downloading to downloading_.
  void PutState(const DownloadStateItem& state);
  // The task that sends the row again with its path, sources and size (the rest is the caller's).
  DownloadListTask RetryOf(const DownloadTaskRow& row) const;
  // The row failed with retries left: it waits, longer the more failures in a row it had.
  void ScheduleRestart(DownloadRowId id);
  // The row's waiting restart, if any, is dropped.
  void DropRestart(DownloadRowId id);
  // Tells restartTick when restarts began or ceased to wait.
  void TellRestartTick();
  int64_t NowMs() const;
  void SetTotals(uint32_t downloading);
  void PlayCompletionSound(const std::string& relative);
  // The path a second download of path goes to, for the row id.
  std::string UniquePath(const std::string& path, DownloadRowId id);
  // The row leaves the indexes: the service stops it, its path and its number are free again.
  void Forget(const DownloadTaskRow& row);

  DownloadTableLinks links_;
  DownloadTableObserver* observer_ = nullptr;
  std::unique_ptr<ListModel> ownModel_;  // without a window's model
  Rows rows_;
  std::unordered_map<std::string, DownloadRowId> byPath_;  // the row of each local path
  std::unordered_map<std::string, int> askedCount_;        // rows by the path they asked for
  // Per path asked for, the number the next look for a free "(N)" starts from; the number each
  // numbered row took.
  std::unordered_map<std::string, int32_t> nextNumber_;
  std::unordered_map<DownloadRowId, int32_t> numberOf_;
  std::unordered_map<std::string, std::list<std::string>> sourceMap_;
  DownloadRowId nextId_ = 1;
  bool refreshing_ = false;
  platform::Clock ownClock_;                   // without a clock of the links
  std::unordered_set<DownloadRowId> waiting_;  // rows whose automatic restart waits
  bool restartTicking_ = false;                // restartTick was last told true
  bool restartingDue_ = false;                 // RestartDue sends a row again
  bool updating_ = false;                      // one slice of states at a time
  // The updates not yet in, the first from its state nextState_ on, and the sources downloading
  // in the first one's states that went in.
  std::deque<std::vector<DownloadStateItem>> pendingStates_;
  size_t nextState_ = 0;
  uint32_t downloading_ = 0;
  std::string rateStrip_;
  std::string countStrip_;
};
