// The download manager's answers to the peers' queues, to its sources' reports and to the clock:
// queue places, failures, requeues, the end of a task and the state snapshot.

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "platform/thread_name.h"
#include "service/transfer/download_manager.h"

// The sign of the position picks the path: below zero is a refusal, zero means the peer gives the
// download its turn, above zero is a place to wait in. One answer applies to each unfinished task
// that is still queueing at this peer.
void DownloadManager::OnAckQueue(uint32_t uid, int32_t position, int32_t length, uint32_t validCode) {
  bool started = false;
  // Asked before taskLock_ is taken; unless the connection is queued, the tasks below stay in
  // kQueueing.
  if (position == 0) started = transfers_.ConnectPeer(uid, validCode) == MTansferClient::kQueued;
  {
    std::lock_guard<std::mutex> guard(queueWaitLock_);
    // Each positive answer restarts the silence count that ManagerPass checks; a turn or a refusal
    // ends it.
    if (position > 0) {
      queueWait_[uid] = links_.clock.WallSeconds();
    } else {
      queueWait_.erase(uid);
    }
  }
  // A refused queue fails the source: each task it served counts the failure (and may end).
  if (position < 0) transfers_.DisconnectPeer(uid, GBK("排队出错"));

  const std::string key = PeerSourceKey(uid);
  // TaskOver erases from tasks_ and takes endLock_ before taskLock_, so calling it inside the loop
  // would break both the iteration and the lock order; the ended tasks are collected here and
  // closed afterwards.
  std::vector<std::pair<std::string, uint64_t>> ended;
  {
    CriticalSectionGuard guard(taskLock_);
    for (auto& [path, task] : tasks_) {
      if (task.Ended() || task.record.peerSources.count(uid) == 0 || task.Source(key) != SourceStatus::kQueueing) {
        continue;
      }
      if (position < 0) {
        task.FailSource(key, GBK("排队出错"));
        if (task.AllFailed()) ended.emplace_back(path, task.id);
      } else if (position == 0) {
        if (!started) continue;
        task.SetSource(key, SourceStatus::kConnecting);
        task.record.bestQueuePosition = 0;
        task.record.state = TaskState::kConnecting;
        task.record.changed = true;
      } else if (static_cast<uint32_t>(position) < task.record.bestQueuePosition) {
        // Keeps the lowest place over the task's peers: starting from 255, a place of 7 is stored,
        // and a later 9 leaves both it and its queue length alone.
        task.record.bestQueuePosition = static_cast<uint32_t>(position);
        task.record.queueLength = static_cast<uint32_t>(length < 0 ? 0 : length);
        task.record.changed = true;
      }
    }
  }
  for (const auto& [path, id] : ended) TaskOver(path, id, TaskState::kFailed, GBK("排队出错"));
}

void DownloadManager::OnSourceFailed(const std::string& localPath, uint64_t taskId, const std::string& sourceKey,
                                     const std::string& reason, const std::string& url) {
  if (stopping_) return;
  bool over = false;
  std::string seedName, md5, endReason;
  {
    CriticalSectionGuard guard(taskLock_);
    DownloadTask* task = FindTask(localPath, taskId);
    if (task == nullptr) return;
    task->FailSource(sourceKey, reason);
    if (reason == GBK("没有这个文件") && !url.empty() && !task->seedName.empty()) {
      seedName = task->seedName;
      md5 = task->md5;
    }
    over = task->AllFailed();
    // Read under the lock, as the task may be gone afterwards; the result can differ from this
    // source's own reason when others failed for passing ones.
    if (over) endReason = task->EndReason(reason);
  }
  // The seed server drops a source that no longer has the file.
  if (!seedName.empty()) links_.seeds.DeleteURL(seedName, md5, url);
  if (over) TaskOver(localPath, taskId, TaskState::kFailed, endReason);
}

void DownloadManager::OnSourceReady(const std::string& localPath, uint64_t taskId, const std::string& sourceKey) {
  CriticalSectionGuard guard(taskLock_);
  DownloadTask* task = FindTask(localPath, taskId);
  if (task != nullptr && task->Source(sourceKey) == SourceStatus::kQueueing) {
    task->SetSource(sourceKey, SourceStatus::kWaiting);
  }
}

void DownloadManager::Requeue(uint32_t uid, const std::vector<TaskRef>& tasks) {
  const std::string key = PeerSourceKey(uid);
  {
    CriticalSectionGuard guard(taskLock_);
    for (const TaskRef& ref : tasks) {
      DownloadTask* task = FindTask(ref.localPath, ref.taskId);
      if (task == nullptr || task->Source(key) == SourceStatus::kFailed) continue;
      // Must precede SetSource, which raises the count. After a turn the best place is 0 and no
      // later place could be lower; back at 255, a new answer of 12 is taken.
      if (task->record.sourcesQueueing == 0) task->record.bestQueuePosition = kNoQueuePosition;
      task->SetSource(key, SourceStatus::kQueueing);
    }
  }
  SendReqQueue(uid);
}

// The first caller to find the task erases it, so a second one for the same id returns at the null
// check and sends no second notice. endLock_ is held from the erasure to the notice, while
// taskLock_ is released before the transfer is stopped.
void DownloadManager::TaskOver(const std::string& localPath, uint64_t taskId, TaskState state,
                               const std::string& reason) {
  if (stopping_) return;
  std::string seedName, md5;
  {
    CriticalSectionGuard end(endLock_);
    {
      CriticalSectionGuard guard(taskLock_);
      DownloadTask* task = FindTask(localPath, taskId);
      if (task == nullptr) return;
      task->record.state = state;
      if (state == TaskState::kComplete) {
        seedName = task->seedName;
        md5 = task->md5;
      }
      tasks_.erase(localPath);
    }
    ForgetDigestAsks(localPath);
    transfers_.StopTask(localPath);
    // A task that ends before any source opened its writer leaves no report to send.
    if (!transfers_.HasWriter(localPath)) reports_.Drop(localPath);
    LogDebug("task %s over: state %u, %s\n", QuoteForLog(localPath).c_str(), static_cast<unsigned>(state),
             QuoteForLog(reason).c_str());
    links_.ui.SendToUI(TaskOverText(localPath, state, reason));
  }
  // A finished file in the share becomes a peer source of its seed.
  if (seedName.empty()) return;
  const std::string url = SeedUrlFor(links_.config.GetString("PubRoot"), localPath, links_.peers.Identity().uid);
  if (!url.empty()) links_.seeds.AddURL(seedName, md5, url);
}

void DownloadManager::ManagerThread() {
  platform::NameThisThread("dl-manager");
  while (running_.load()) {
    if (!links_.clock.SleepUntilWoken(kPassMs, running_)) return;
    ManagerPass();
  }
}

void DownloadManager::ManagerPass() {
  // OnAckQueue locks queueWaitLock_ itself and erases from queueWait_, so the silent peers are
  // gathered first and refused only after the lock is released.
  std::vector<uint32_t> silent;
  {
    std::lock_guard<std::mutex> guard(queueWaitLock_);
    const time_t now = links_.clock.WallSeconds();
    for (const auto& [uid, since] : queueWait_) {
      if (now - since > kQueueSilenceSeconds) silent.push_back(uid);
    }
  }
  for (uint32_t uid : silent) OnAckQueue(uid, -1, 0, 0);
  BuildStateList();
}

void DownloadManager::BuildStateList() {
  CriticalSectionGuard snapshot(snapshotLock_);
  std::vector<DownloadStateRecord> list;
  {
    CriticalSectionGuard guard(taskLock_);
    for (auto& [path, task] : tasks_) {
      if (task.record.state == TaskState::kEnded || task.record.state == TaskState::kComplete) continue;
      // Updates the task's own record in place; the list gets a copy only when the call returns
      // true.
      if (transfers_.FillTaskState(path, task.record)) list.push_back(task.record);
    }
  }
  snapshot_ = std::move(list);
}

std::vector<DownloadStateRecord> DownloadManager::StateSnapshot() {
  CriticalSectionGuard snapshot(snapshotLock_);
  return snapshot_;
}

void DownloadManager::ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) {
  CriticalSectionGuard snapshot(snapshotLock_);
  // The callback runs under snapshotLock_, so a slow one holds up the next pass, and the reference
  // must not be kept: BuildStateList replaces the list.
  read(snapshot_);
}
