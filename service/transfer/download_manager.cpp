/*
 * Turns a download request into a running task with its sources. AddTask files a report and queues
 * a setup; the set-up thread takes it through RunSetup, which puts a new entry into tasks_, hands
 * each source to transfers_, and then asks the peers for digests and queue places. Tasks can be
 * replaced or stopped at any moment, so later steps and answers carry path and id, and FindTask
 * turns away those of a task that is gone. taskLock_ guards tasks_ and is released before calls
 * into transfers_ or the peer node.
 */
#include "service/transfer/download_manager.h"

#include <ctime>
#include <memory>
#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/text_numbers.h"
#include "platform/network_adapters.h"
#include "platform/thread_name.h"
#include "service/transfer/file_quick_digest.h"

// Members are built in declaration order, so links_ has to stay declared ahead of reports_ and
// transfers_. Their initialisers read links_, because the parameter has been moved from by then.
DownloadManager::DownloadManager(DownloadLinks links)
    : links_(std::move(links)),
      reports_(links_.reports),
      transfers_(*this, reports_,
                 TransferManagerLinks{links_.peers, links_.routes, links_.config, links_.points, links_.clock,
                                      links_.launch, links_.dataWrite}) {}

// The threads must be joined before the members go: destroying a joinable std::thread terminates
// the program.
DownloadManager::~DownloadManager() { Stop(); }

void DownloadManager::Start() {
  // The flag is raised before the threads exist because SetupThread returns as soon as it finds it
  // false.
  if (running_.exchange(true)) return;
  transfers_.Start();
  try {
    setupThread_ = std::thread(&DownloadManager::SetupThread, this);
    managerThread_ = std::thread(&DownloadManager::ManagerThread, this);
  } catch (const std::system_error&) {
    LogPrintf("DownloadManager: a thread did not start");
  }
}

void DownloadManager::Stop() {
  stopping_ = true;
  running_ = false;
  links_.clock.Wake();
  {
    // running_ changes outside this lock. Taking the lock before notifying means the set-up thread
    // is either already waiting or has yet to test the flag, so the wake-up cannot fall between
    // its test and its wait.
    std::lock_guard<std::mutex> guard(setupLock_);
    setupWake_.notify_all();
  }
  // Both threads end before the transfer manager stops, so no setup still adds sources to it
  // afterwards. Setups left in the queue are not run.
  if (setupThread_.joinable()) setupThread_.join();
  if (managerThread_.joinable()) managerThread_.join();
  transfers_.Stop();
}

int DownloadManager::AddTask(const std::vector<std::string>& urls, const std::string& localPath,
                             const std::string& seedName, const std::string& md5, bool preview) {
  const OwnIdentity me = links_.peers.Identity();
  auto report = std::make_shared<DownloadReport>(static_cast<uint32_t>(urls.size()));
  report->fileName = localPath;
  report->md5 = md5;
  const time_t now = links_.clock.WallSeconds();
  struct tm local {};
  localtime_r(&now, &local);
  report->date = FormatTimeText(local);
  report->myId = me.uid;
  report->myIp = platform::Ipv4ToText(me.publicIp);
  // The report is stored before the setup is queued, since the set-up thread may take the setup at
  // once.
  reports_.Put(localPath, std::move(report));

  std::lock_guard<std::mutex> guard(setupLock_);
  setups_.push_back(TaskSetup{urls, localPath, seedName, md5, preview});
  setupWake_.notify_all();
  return 1;
}

void DownloadManager::AddTask(const PushedDownload& download) {
  AddTask(download.urls, download.localPath, download.seedName, download.md5, download.preview);
}

bool DownloadManager::SetupsIdle() {
  std::lock_guard<std::mutex> guard(setupLock_);
  // An empty queue is not enough: the setup being run has already been popped. settingUp_ is
  // raised under the same lock as the pop, so no gap shows between the two.
  return setups_.empty() && !settingUp_;
}

void DownloadManager::SetupThread() {
  platform::NameThisThread("dl-setup");
  for (;;) {
    TaskSetup setup;
    {
      std::unique_lock<std::mutex> lock(setupLock_);
      setupWake_.wait(lock, [this] { return !running_.load() || !setups_.empty(); });
      if (!running_.load()) return;
      setup = std::move(setups_.front());
      setups_.pop_front();
      settingUp_ = true;
    }
    // Runs without setupLock_, so AddTask can queue more tasks during slow peer look-ups.
    RunSetup(setup);
    std::lock_guard<std::mutex> guard(setupLock_);
    settingUp_ = false;
  }
}

void DownloadManager::RunSetup(const TaskSetup& setup) {
  // Ids start at 1, which leaves 0 free as FindTask's "any task" value.
  const uint64_t id = ++nextTaskId_;
  bool stopOld = false;
  {
    CriticalSectionGuard guard(taskLock_);
    auto old = tasks_.find(setup.localPath);
    if (old != tasks_.end()) {
      stopOld = !old->second.Ended();
      // emplace does not overwrite an existing key, so the old entry has to go first, ended or
      // not.
      tasks_.erase(old);
    }
    tasks_.emplace(setup.localPath, DownloadTask(id, setup.localPath, setup.md5, setup.seedName));
  }
  // The task started again: its sources drop the old requests first.
  if (stopOld) transfers_.StopTask(setup.localPath);

  ForgetDigestAsks(setup.localPath);

  const SortedUrls urls = SortUrls(setup.urls);
  std::vector<uint32_t> reqQueue;
  std::vector<std::pair<uint32_t, std::string>> peers;
  AddPeerSources(setup, id, reqQueue, peers);
  AddUrlSources(setup, id, UrlKind::kHttp, urls.http);
  AddUrlSources(setup, id, UrlKind::kFtp, urls.ftp);
  // Before the queues: the answer is there, as a rule, before a source learns the file's size.
  if (QuickDigestText(setup.md5).empty() && !peers.empty()) AskDigests(setup.localPath, id, peers);
  for (uint32_t uid : reqQueue) SendReqQueue(uid);

  bool failed = false;
  std::string reason = GBK("无法连接！");
  {
    CriticalSectionGuard guard(taskLock_);
    // Looked up again because the task may have been stopped while its sources were added. The
    // results of SetSourceStatus were ignored until now: a malformed first URL says nothing about
    // the two after it, so total failure is judged only here.
    DownloadTask* task = FindTask(setup.localPath, id);
    if (task != nullptr) task->setUp = true;
    failed = task != nullptr && task->AllFailed();
    // A source that failed with a reason before the setup ended gives the task that reason.
    if (failed) reason = task->EndReason(reason);
  }
  // Called with taskLock_ released, as the end lock comes before the task lock in the lock order.
  if (failed) TaskOver(setup.localPath, id, TaskState::kFailed, reason);
}

void DownloadManager::AddPeerSources(const TaskSetup& setup, uint64_t id, std::vector<uint32_t>& reqQueue,
                                     std::vector<std::pair<uint32_t, std::string>>& added) {
  // One source per peer: a peer named twice is asked once.
  std::vector<std::pair<uint32_t, std::string>> peers;
  std::vector<uint32_t> uids;
  {
    CriticalSectionGuard guard(taskLock_);
    DownloadTask* task = FindTask(setup.localPath, id);
    if (task == nullptr) return;
    for (const std::string& url : SortUrls(setup.urls).peers) {
      uint32_t uid = 0;
      std::string path;
      // A link that does not parse is skipped without counting as a failed source. Of two links to
      // the same peer the first one's path is kept.
      if (!ParseVornUrl(url, uid, path) || !task->record.peerSources.insert(uid).second) continue;
      peers.emplace_back(uid, path);
      uids.push_back(uid);
    }
  }
  LookUpPeers(uids);
  for (const auto& [uid, path] : peers) {
    // The result is the peer's state before this request, negative when the source was not added.
    // An idle peer still needs a queue request; one already queued is shown as queueing but is not
    // asked again.
    const int before = transfers_.AddPeerSource(uid, TransferRequest{path, setup.localPath, setup.preview},
                                                TaskRef{setup.localPath, id}, setup.md5);
    SourceStatus status = SourceStatus::kWaiting;
    if (before == MTansferClient::kIdle || before == MTansferClient::kQueued) status = SourceStatus::kQueueing;
    if (before < 0) status = SourceStatus::kFailed;
    SetSourceStatus(setup.localPath, id, PeerSourceKey(uid), status);
    if (before == MTansferClient::kIdle) reqQueue.push_back(uid);
    if (before >= 0) added.emplace_back(uid, path);
  }
}

void DownloadManager::AskDigests(const std::string& localPath, uint64_t id,
                                 const std::vector<std::pair<uint32_t, std::string>>& peers) {
  transfers_.AwaitDigest(localPath);
  for (const auto& [uid, path] : peers) {
    // SIDs run from 1500000000 to 2099999999, then start over: question 600000001 gets the first
    // SID again.
    const uint32_t sid = kDigestSidBase + digestAsksMade_.fetch_add(1) % kDigestSidSpan;
    {
      std::lock_guard<std::mutex> guard(digestLock_);
      // Recorded before the question is sent, since an answer without an entry here is turned
      // away.
      digestAsks_[sid] = DigestAsk{uid, path, localPath, id};
    }
    links_.peers.SendToPeer(uid, ReqFileMd5Text(sid, path));
  }
}

void DownloadManager::ForgetDigestAsks(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(digestLock_);
  std::erase_if(digestAsks_, [&](const auto& ask) { return ask.second.localPath == localPath; });
}

bool DownloadManager::OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path,
                                   const std::string& digest) {
  DigestAsk ask;
  {
    std::lock_guard<std::mutex> guard(digestLock_);
    auto it = digestAsks_.find(StringToUInt(sid));
    // Only the peer asked, about the file asked, answers the question.
    if (it == digestAsks_.end() || it->second.peer != peer || it->second.remotePath != path) return false;
    ask = it->second;
    // Each question takes one answer; a repeated one finds no entry and returns false.
    digestAsks_.erase(it);
  }
  const std::string text = QuickDigestText(digest);
  if (text.empty()) {
    LogPrintf("Peer %u gave no digest of %s", peer, QuoteForLog(path).c_str());
    return true;
  }
  bool live = false;
  {
    CriticalSectionGuard guard(taskLock_);
    // SetDigest goes by path alone, so the id is checked here to keep an old task's answer from a
    // new task on the same path.
    live = FindTask(ask.localPath, ask.taskId) != nullptr;
  }
  if (live) transfers_.SetDigest(ask.localPath, text);
  return true;
}

void DownloadManager::AddUrlSources(const TaskSetup& setup, uint64_t id, UrlKind kind,
                                    const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    std::string host, path;
    uint16_t port = 0;
    const bool parsed =
        kind == UrlKind::kHttp ? ParseHttpUrl(url, host, port, path) : ParseFtpUrl(url, host, port, path);
    {
      // A URL named twice is one source.
      CriticalSectionGuard guard(taskLock_);
      DownloadTask* task = FindTask(setup.localPath, id);
      if (task == nullptr) return;
      std::set<std::string>& seen = kind == UrlKind::kHttp ? task->record.httpSources : task->record.ftpSources;
      if (!seen.insert(url).second) continue;
    }
    if (!parsed) {
      // Without a host and port there is no server key, so the URL itself makes one. It still
      // counts as a failed source, which lets a task with nothing but bad URLs fail at the end of
      // its setup.
      SetSourceStatus(setup.localPath, id, "bad:" + url, SourceStatus::kFailed);
      continue;
    }
    // The key holds only host and port, so two URLs on one server share one status.
    const std::string key = kind == UrlKind::kHttp ? HttpSourceKey(host, port) : FtpSourceKey(host, port);
    // The source counts from before its request is added: its first report may come at once.
    SourceStatus status = kind == UrlKind::kFtp ? SourceStatus::kQueueing : SourceStatus::kWaiting;
    SetSourceStatus(setup.localPath, id, key, status);
    const int before =
        transfers_.AddUrlSource(kind, host, port, UrlSourceRequest{path, setup.localPath, url, setup.preview},
                                TaskRef{setup.localPath, id}, setup.md5);
    // An FTP source counts as being started only when it was idle; a busy one serves this later.
    if (before < 0) {
      SetSourceStatus(setup.localPath, id, key, SourceStatus::kFailed);
    } else if (kind == UrlKind::kFtp && before != UrlSource::kIdle) {
      SetSourceStatus(setup.localPath, id, key, SourceStatus::kWaiting);
    }
  }
}

void DownloadManager::LookUpPeers(const std::vector<uint32_t>& uids) {
  for (size_t first = 0; first < uids.size(); first += kLookupBatch) {
    const std::vector<uint32_t> batch(
        uids.begin() + static_cast<std::ptrdiff_t>(first),
        uids.begin() + static_cast<std::ptrdiff_t>(std::min(uids.size(), first + kLookupBatch)));
    // A failed batch is not repeated: after a pause of up to 2000 ms the next one follows, and an
    // interrupted pause ends the look-up. With 120 peers the batches are 50, 50 and 20.
    if (!links_.peers.RequestUserInfo(batch) && !links_.clock.SleepUntilWoken(2000, running_)) return;
  }
}

void DownloadManager::SendReqQueue(uint32_t uid) {
  // The wait starts before the request leaves: its answer may come back before the send returns.
  {
    std::lock_guard<std::mutex> guard(queueWaitLock_);
    // One entry per peer, not per task, so a new request restarts the silence count for that peer.
    queueWait_[uid] = links_.clock.WallSeconds();
  }
  links_.peers.SendToPeer(uid, ReqQueueText(links_.peers.Identity().level));
}

// The pointer holds only while taskLock_ is held, since another thread may erase the entry
// afterwards. An ended task counts as absent even though it is still in tasks_.
DownloadTask* DownloadManager::FindTask(const std::string& localPath, uint64_t taskId) {
  auto it = tasks_.find(localPath);
  if (it == tasks_.end() || it->second.Ended()) return nullptr;
  if (taskId != 0 && it->second.id != taskId) return nullptr;
  return &it->second;
}

bool DownloadManager::SetSourceStatus(const std::string& localPath, uint64_t taskId, const std::string& key,
                                      SourceStatus status) {
  CriticalSectionGuard guard(taskLock_);
  DownloadTask* task = FindTask(localPath, taskId);
  // False also covers a task that is gone, so a late report cannot make the caller end it.
  if (task == nullptr) return false;
  task->SetSource(key, status);
  return task->AllFailed();
}

bool DownloadManager::StopTask(const std::string& localPath, bool /*deleteFiles*/) {
  bool found = false;
  {
    // The task goes first, so nothing its sources still say ends it with a notice.
    CriticalSectionGuard guard(taskLock_);
    found = tasks_.erase(localPath) != 0;
  }
  ForgetDigestAsks(localPath);
  transfers_.StopTask(localPath);
  // A remaining block writer still has to send the report, so it is dropped only when there is
  // none.
  if (!transfers_.HasWriter(localPath)) reports_.Drop(localPath);
  return found;
}

bool DownloadManager::TaskRecord(const std::string& localPath, DownloadStateRecord& record) {
  CriticalSectionGuard guard(taskLock_);
  // Searches tasks_ directly, not through FindTask, so ended tasks can be read too. The record is
  // copied under the lock and left untouched when nothing is found.
  auto it = tasks_.find(localPath);
  if (it == tasks_.end()) return false;
  record = it->second.record;
  return true;
}
