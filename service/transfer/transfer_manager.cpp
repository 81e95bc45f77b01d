/*
 * Keeps one shared slot per peer or server and one block writer per local path, and passes what
 * sources report on to the download manager. AddPeerSource and AddUrlSource find or build a slot,
 * let its link track the task, then hand over the request; the source later takes a writer through
 * OpenWriter and gives it back through ReleaseWriter, where the last return ends the task. Slots
 * are mostly copied out of their containers under clientLock_ and called after it is released,
 * while writerLock_ covers writers, digests and ended paths. Once stopping_ is set, no source or
 * writer is added and no event is sent.
 */
#include "service/transfer/transfer_manager.h"

#include <unistd.h>

#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/network_adapters.h"
#include "platform/thread_name.h"
#include "service/transfer/download_task.h"
#include "service/transfer/ftp_client.h"
#include "service/transfer/http_downloader.h"

// Members are built in the order hold, link, client, so the client is handed a link that already
// exists.
TransferManager::PeerSlot::PeerSlot(TransferManager& manager, uint32_t uid, const PeerContact& contact,
                                    const TransferManagerLinks& links, PreviewPlayer& preview)
    : hold(links.peers, uid),
      link(manager, PeerSourceKey(uid)),
      client(uid, contact,
             PeerSourceLinks{link, links.peers, links.routes, links.config, preview, links.clock, manager.ports_}) {}

TransferManager::ServerSlot::ServerSlot(TransferManager& manager, const std::string& key, UrlKind kind,
                                        const std::string& host, uint16_t port)
    : link(manager, key) {
  // Any kind other than kHttp gets an FTP source.
  if (kind == UrlKind::kHttp) {
    source = std::make_unique<CHTTPDOwnloader>(link, host, port, manager.links_.clock);
  } else {
    source = std::make_unique<FtpClient>(link, host, port, manager.links_.clock);
  }
}

TransferManager::TransferManager(DownloadEvents& events, DownloadReportBook& reports, TransferManagerLinks links)
    : events_(events),
      reports_(reports),
      links_(links),
      preview_(links.config, links.launch),
      ports_(ProcessSeed(static_cast<uint32_t>(links.clock.WallSeconds()), static_cast<uint32_t>(::getpid()))) {}

TransferManager::~TransferManager() { Stop(); }

void TransferManager::Start() {
  // The exchange lets a single caller through, so a second Start while running creates no second
  // thread.
  if (running_.exchange(true)) return;
  try {
    cleanup_ = std::thread(&TransferManager::CleanupThread, this);
  } catch (const std::system_error&) {
    // Cleared again so that a later Start can retry; without the thread, passes run only when
    // CleanupPass is called directly.
    running_ = false;
    LogPrintf("TransferManager: the clean-up thread did not start");
  }
}

void TransferManager::Stop() {
  // Set before the containers are emptied: the add methods test it under clientLock_, so no slot
  // can appear after the clearing below. It is never reset, so a stopped manager takes no more
  // sources. A second call, such as the destructor's after an explicit Stop, finds the thread
  // joined and the containers empty.
  stopping_ = true;
  running_ = false;
  // Wakes the clean-up thread from its sleep, so the join need not wait out the rest of
  // kCleanupMs.
  links_.clock.Wake();
  if (cleanup_.joinable()) cleanup_.join();
  std::vector<std::shared_ptr<PeerSlot>> peers;
  std::vector<std::shared_ptr<ServerSlot>> servers;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    for (auto& [uid, slot] : peers_) peers.push_back(slot);
    peers.insert(peers.end(), closing_.begin(), closing_.end());
    for (auto& [key, slot] : servers_) servers.push_back(slot);
    peers_.clear();
    closing_.clear();
    servers_.clear();
  }
  // The links stop first, so no frame arrives while the files are given back.
  for (auto& slot : peers) {
    slot->client.FinishClosing();
    slot->client.Close();
  }
  // A server source ends its thread when it goes; the thread gives its writer back first.
  servers.clear();
  // Swapped out so that the remaining writers are finished without holding writerLock_. One Finish
  // gives back one user, as in ReleaseWriter, hence the repeat until the writer reports that it
  // has closed.
  std::map<std::string, std::shared_ptr<BlockWriter>> writers;
  {
    std::lock_guard<std::mutex> guard(writerLock_);
    writers.swap(writers_);
  }
  for (auto& [path, writer] : writers) {
    while (!writer->Finish().Closed()) {
    }
  }
}

void TransferManager::CleanupThread() {
  platform::NameThisThread("xfer-cleanup");
  while (running_.load()) {
    // The sleep comes first, so the first pass runs about two seconds after Start; a false result
    // means the manager is stopping and ends the thread.
    if (!links_.clock.SleepUntilWoken(kCleanupMs, running_)) return;
    CleanupPass();
  }
}

// Works in two stages: under clientLock_ it sorts the slots into lists, then it makes the slower
// calls on them with the lock released. The copied pointers keep a slot alive even if it leaves
// its container in between.
void TransferManager::CleanupPass() {
  std::vector<std::shared_ptr<PeerSlot>> all;
  std::vector<std::shared_ptr<PeerSlot>> exiting;
  std::vector<std::shared_ptr<ServerSlot>> idle;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    // Returns true when the slot is to be erased. The state is read before BeginClosing, so a
    // source that starts to close in this pass is erased in a later one at the earliest.
    auto visit = [&](const std::shared_ptr<PeerSlot>& slot) {
      if (slot->client.GetState() == MTansferClient::kClosed) {
        LogPrintf("Delete MTansferClient : %u", slot->client.Uid());
        return true;
      }
      if (slot->client.BeginClosing()) exiting.push_back(slot);
      all.push_back(slot);
      return false;
    };
    for (auto it = peers_.begin(); it != peers_.end();) {
      it = visit(it->second) ? peers_.erase(it) : std::next(it);
    }
    for (auto it = closing_.begin(); it != closing_.end();) {
      it = visit(*it) ? closing_.erase(it) : std::next(it);
    }
    // A server source whose thread has ended with nothing left to serve goes; requests are only
    // added under this lock, so none can reach it meanwhile.
    for (auto it = servers_.begin(); it != servers_.end();) {
      const UrlSource& source = *it->second->source;
      if (source.State() == UrlSource::kIdle && source.RequestCount() == 0) {
        // Moved rather than destroyed here, because ending a server source joins its thread, which
        // must not happen under clientLock_.
        idle.push_back(std::move(it->second));
        it = servers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A source still linking after its time fails now; its close follows at the next pass.
  for (auto& slot : all) slot->client.ExpireConnect();
  for (auto& slot : all) slot->client.StopRetiredLinks();
  for (auto& slot : exiting) slot->client.FinishClosing();
  idle.clear();  // joins what is left of their threads, outside the lock
}

int TransferManager::AddPeerSource(uint32_t uid, const TransferRequest& request, const TaskRef& task,
                                   const std::string& md5) {
  const std::optional<PeerContact> contact = links_.peers.FindPeer(uid);
  if (!contact) return -1;
  LogLine(GBK("远程节点ip为：") + platform::Ipv4ToText(contact->ip));
  // Lifts the mark an earlier finished task left on this path; otherwise OpenWriter would refuse
  // the new task a writer.
  Reopen(request.localPath);
  for (;;) {
    std::shared_ptr<PeerSlot> slot;
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      if (stopping_) return -1;
      // A reference into the map, so building the slot below also fills the peer's entry.
      std::shared_ptr<PeerSlot>& current = peers_[uid];
      // The comparison takes in every state from kCloseRequested upwards. The old slot moves to
      // closing_, where CleanupPass goes on visiting it until it is closed, and the peer's entry
      // is free for a new source.
      if (current && current->client.GetState() >= MTansferClient::kCloseRequested) {
        closing_.push_back(std::move(current));
        current.reset();
      }
      if (!current) current = std::make_shared<PeerSlot>(*this, uid, *contact, links_, preview_);
      slot = current;
    }
    // The link knows the task before the source can report on it.
    slot->link.Track(request.localPath, task.taskId, md5);
    // A source that began to close meanwhile refuses; the next turn replaces it.
    const int before = slot->client.AddRequest(request);
    // Any answer but kRefused is the state before the request was added and ends the loop.
    if (before != MTansferClient::kRefused) return before;
  }
}

int TransferManager::AddUrlSource(UrlKind kind, const std::string& host, uint16_t port, const UrlSourceRequest& request,
                                  const TaskRef& task, const std::string& md5) {
  const std::string key = kind == UrlKind::kHttp ? HttpSourceKey(host, port) : FtpSourceKey(host, port);
  Reopen(request.localPath);
  // Held to the end, so CleanupPass cannot remove the slot between finding it, adding the request
  // and starting the source.
  std::lock_guard<std::mutex> guard(clientLock_);
  if (stopping_) return -1;
  std::shared_ptr<ServerSlot>& slot = servers_[key];
  if (!slot) slot = std::make_shared<ServerSlot>(*this, key, kind, host, port);
  slot->link.Track(request.localPath, task.taskId, md5);
  // Added before Start, so a newly started thread finds the request waiting.
  const int before = slot->source->AddRequest(request);
  // The source's thread serves its requests one after another; a running one takes this later.
  slot->source->Start();
  return before;
}

void TransferManager::Reopen(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(writerLock_);
  ended_.erase(localPath);
}

std::shared_ptr<TransferManager::PeerSlot> TransferManager::FindPeer(uint32_t uid) {
  std::lock_guard<std::mutex> guard(clientLock_);
  auto it = peers_.find(uid);
  return it == peers_.end() ? nullptr : it->second;
}

std::shared_ptr<MTansferClient> TransferManager::PeerSource(uint32_t uid) {
  std::shared_ptr<PeerSlot> slot = FindPeer(uid);
  // The returned pointer shares ownership of the whole slot while pointing at its client, so the
  // link and the peer hold last as long as the caller keeps it.
  return slot ? std::shared_ptr<MTansferClient>(slot, &slot->client) : nullptr;
}

size_t TransferManager::SourceCount() {
  std::lock_guard<std::mutex> guard(clientLock_);
  // A replaced source counts until it is erased: a peer with one closing and one current source,
  // plus one server, gives 3.
  return peers_.size() + closing_.size() + servers_.size();
}

int TransferManager::ConnectPeer(uint32_t uid, uint32_t validCode) {
  // FindPeer looks only in peers_, so a source already moved to closing_ is not connected.
  std::shared_ptr<PeerSlot> slot = FindPeer(uid);
  return slot ? slot->client.Connect(validCode) : -1;
}

void TransferManager::DisconnectPeer(uint32_t uid, const std::string& reason) {
  if (std::shared_ptr<PeerSlot> slot = FindPeer(uid)) slot->client.Fail(reason);
}

void TransferManager::AwaitDigest(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(writerLock_);
  // Leaves an existing entry alone, so asking again does not wipe a digest that has already come.
  // The entry serves a writer opened later; one already open is told directly below.
  digests_.try_emplace(localPath);
  auto it = writers_.find(localPath);
  if (it != writers_.end()) it->second->AwaitDigest();
}

void TransferManager::SetDigest(const std::string& localPath, const std::string& digest) {
  std::lock_guard<std::mutex> guard(writerLock_);
  auto known = digests_.find(localPath);
  if (known == digests_.end() || !known->second.empty()) return;  // not asked for, or known already
  known->second = digest;
  auto it = writers_.find(localPath);
  if (it != writers_.end()) it->second->SetExpectedDigest(digest);
}

void TransferManager::StopTask(const std::string& localPath) {
  {
    std::lock_guard<std::mutex> guard(writerLock_);
    // With the entry gone, a digest that arrives late finds nothing in SetDigest and is dropped.
    digests_.erase(localPath);
  }
  std::vector<std::shared_ptr<PeerSlot>> peers;
  std::vector<std::shared_ptr<ServerSlot>> servers;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    for (auto& [uid, slot] : peers_) peers.push_back(slot);
    for (auto& [key, slot] : servers_) servers.push_back(slot);
  }
  // The links first: whatever a source still says about the task is dropped.
  for (auto& slot : peers) slot->link.Untrack(localPath);
  for (auto& slot : servers) slot->link.Untrack(localPath);
  for (auto& slot : peers) slot->client.CancelTask(localPath);
  for (auto& slot : servers) slot->source->StopTask(localPath);
}

bool TransferManager::FillTaskState(const std::string& localPath, DownloadStateRecord& record) {
  std::lock_guard<std::mutex> guard(writerLock_);
  auto it = writers_.find(localPath);
  if (it == writers_.end()) {
    // Only this figure is reset; the record's other figures stay as they were.
    record.sourcesDownloading = 0;
    return record.changed;
  }
  return it->second->FillState(record);
}

bool TransferManager::HasWriter(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(writerLock_);
  return writers_.count(localPath) != 0;
}

// Finds or creates the path's writer under one lock, so two sources asking together share one
// writer instead of opening two. The returned pointer is owned by writers_, and each successful
// call must be matched by one ReleaseWriter.
BlockWriter* TransferManager::OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                                         const std::string& md5, std::string& failure) {
  // Preset for the null returns below; only a failed Begin replaces it. It is filled on success
  // too, so it means something only when the result is null.
  failure = GBK("打开文件错误");
  std::lock_guard<std::mutex> guard(writerLock_);
  if (stopping_ || ended_.count(localPath) != 0) return nullptr;
  auto it = writers_.find(localPath);
  if (it != writers_.end()) return it->second->AddUser(sizeLow, sizeHigh) ? it->second.get() : nullptr;
  auto writer =
      std::make_shared<BlockWriter>(BlockWriterLinks{reports_, links_.points, links_.clock, links_.dataWrite});
  if (!writer->Begin(localPath, sizeLow, sizeHigh, md5)) {
    failure = writer->BeginFailure();
    return nullptr;
  }
  // What a peer was asked of the file's digest reaches the writer before any block.
  if (auto digest = digests_.find(localPath); digest != digests_.end()) {
    writer->AwaitDigest();
    writer->SetExpectedDigest(digest->second);
  }
  writers_.emplace(localPath, writer);
  return writer.get();
}

void TransferManager::ReleaseWriter(const std::string& localPath) {
  BlockWriter::FinishResult result;
  // Declared outside the locked block, so the writer is not destroyed while writerLock_ is held.
  std::shared_ptr<BlockWriter> closed;
  {
    std::lock_guard<std::mutex> guard(writerLock_);
    auto it = writers_.find(localPath);
    if (it == writers_.end()) return;
    // Finishing under the lock keeps OpenWriter from adding a user to a writer that is just
    // closing. With three users, the first two calls leave it open and report nothing; the third
    // closes it.
    result = it->second->Finish();
    if (result.Closed()) {
      closed = std::move(it->second);
      writers_.erase(it);
      // A writer that closes in any other state leaves no mark and sends no event, so the path can
      // be opened again.
      if (result.state == BlockWriter::EndState::kComplete || result.state == BlockWriter::EndState::kFailed) {
        ended_.insert(localPath);
      }
    }
  }
  if (stopping_) return;
  // Only the close of the writer ends the task: the data is the target file from here on.
  if (result.state == BlockWriter::EndState::kComplete) {
    events_.TaskOver(localPath, 0, TaskState::kComplete, GBK("下载完成！"));
  } else if (result.state == BlockWriter::EndState::kFailed) {
    events_.TaskOver(localPath, 0, TaskState::kFailed, result.reason);
  }
}

void TransferManager::TaskDone(const std::string& localPath, uint64_t /*taskId*/) {
  // The answer is taken under the lock but acted on after it, because StopTask locks writerLock_
  // itself and a std::mutex cannot be locked twice by one thread.
  bool complete = false;
  {
    std::lock_guard<std::mutex> guard(writerLock_);
    auto it = writers_.find(localPath);
    complete = it != writers_.end() && it->second->IsComplete();
  }
  // Every block is in while other sources still hold the writer: they give it back now, rather
  // than when their own runs end, and the last of them closes it, which ends the task. Once
  // the writer has closed, its close has ended the task already.
  if (complete && !stopping_) StopTask(localPath);
}

void TransferManager::SourceAnswered(const std::string& localPath, uint64_t taskId, const std::string& key) {
  if (!stopping_) events_.OnSourceReady(localPath, taskId, key);
}

void TransferManager::SourceFailed(const std::string& localPath, uint64_t taskId, const std::string& key,
                                   const std::string& reason, const std::string& url) {
  if (!stopping_) events_.OnSourceFailed(localPath, taskId, key, reason, url);
}

void TransferManager::AddReportSource(const std::string& localPath, const DownloadSource& source) {
  reports_.AddSource(localPath, source);
}

void TransferManager::Requeue(MTansferClient& source, SourceLink& link) {
  std::vector<TaskRef> tasks;
  for (const TransferRequest& request : source.ResetForQueue()) {
    // An id of 0 means the link no longer tracks the path, for instance after StopTask, so that
    // request is not queued again.
    if (const uint64_t id = link.TaskOf(request.localPath)) tasks.push_back(TaskRef{request.localPath, id});
  }
  if (!tasks.empty() && !stopping_) events_.Requeue(source.Uid(), tasks);
}
