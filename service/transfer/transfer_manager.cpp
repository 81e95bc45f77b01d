#include "service/transfer/transfer_manager.h"

#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"

TransferManager::TransferManager(DownloadEvents& events, DownloadReportBook& reports, TransferManagerLinks links)
    : events_(events), reports_(reports), links_(links), preview_(links.config, links.launch) {}

TransferManager::~TransferManager() { Stop(); }

void TransferManager::Start() {
  if (running_.exchange(true)) return;
  try {
    cleanup_ = std::thread(&TransferManager::CleanupThread, this);
  } catch (const std::system_error&) {
    running_ = false;
    LogPrintf("TransferManager: the clean-up thread did not start");
  }
}

void TransferManager::Stop() {
  stopping_ = true;
  running_ = false;
  if (cleanup_.joinable()) cleanup_.join();
  std::vector<std::shared_ptr<MTansferClient>> clients;
  std::vector<std::shared_ptr<UrlSource>> urls;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    for (auto& [uid, client] : peers_) clients.push_back(client);
    clients.insert(clients.end(), closing_.begin(), closing_.end());
    for (auto& [key, source] : urls_) urls.push_back(source);
    peers_.clear();
    closing_.clear();
    urls_.clear();
  }
  // The links stop first, so no frame arrives while the files are given back.
  for (auto& client : clients) {
    client->FinishClosing();
    client->Close();
  }
  for (auto& source : urls) source->Stop();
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
  while (running_.load()) {
    if (!links_.clock.SleepMs(kCleanupMs, &running_)) return;
    CleanupPass();
  }
}

void TransferManager::CleanupPass() {
  std::vector<std::shared_ptr<MTansferClient>> all;
  std::vector<std::shared_ptr<MTansferClient>> exiting;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    auto visit = [&](const std::shared_ptr<MTansferClient>& client) {
      if (client->GetState() == MTansferClient::kClosed) {
        LogPrintf("Delete MTansferClient : %u", client->Uid());
        return true;
      }
      if (client->BeginClosing()) exiting.push_back(client);
      all.push_back(client);
      return false;
    };
    for (auto it = peers_.begin(); it != peers_.end();) {
      it = visit(it->second) ? peers_.erase(it) : std::next(it);
    }
    for (auto it = closing_.begin(); it != closing_.end();) {
      it = visit(*it) ? closing_.erase(it) : std::next(it);
    }
    for (auto it = urls_.begin(); it != urls_.end();) {
      it = it->second->Ended() ? urls_.erase(it) : std::next(it);
    }
  }
  for (auto& client : all) client->StopRetiredLinks();
  for (auto& client : exiting) client->FinishClosing();
}

int TransferManager::AddPeerSource(uint32_t uid, const TransferRequest& request) {
  const std::optional<PeerContact> contact = links_.peers.FindPeer(uid);
  if (!contact) return -1;
  LogLine(GBK("远程节点ip为：") + DottedIp(contact->ip));
  const uint32_t identity = links_.peers.Identity().uid;
  for (;;) {
    std::shared_ptr<MTansferClient> client;
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      std::shared_ptr<MTansferClient>& slot = peers_[uid];
      if (slot && slot->GetState() >= MTansferClient::kCloseRequested) {
        closing_.push_back(std::move(slot));
        slot.reset();
      }
      if (!slot) {
        slot = std::make_shared<MTansferClient>(
            uid, *contact, identity, PeerSourceLinks{*this, links_.peers, links_.config, preview_, links_.clock});
      }
      client = slot;
    }
    // A source that began to close meanwhile refuses; the next turn replaces it.
    const int before = client->AddRequest(request);
    if (before != MTansferClient::kRefused) return before;
  }
}

std::string TransferManager::UrlKey(UrlKind kind, const std::string& host) {
  return kind == UrlKind::kHttp ? HttpSourceKey(host) : FtpSourceKey(host);
}

int TransferManager::AddUrlSource(UrlKind kind, const std::string& host, uint16_t port, const TransferRequest& request) {
  std::shared_ptr<UrlSource> source;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    std::shared_ptr<UrlSource>& slot = urls_[UrlKey(kind, host)];
    if (!slot) slot = links_.urls.Make(kind, host, port, *this);
    if (!slot) {
      urls_.erase(UrlKey(kind, host));
      return -1;
    }
    source = slot;
  }
  return source->AddRequest(request);
}

void TransferManager::StartUrlSource(UrlKind kind, const std::string& host) {
  std::shared_ptr<UrlSource> source;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    auto it = urls_.find(UrlKey(kind, host));
    if (it == urls_.end()) return;
    source = it->second;
  }
  source->Start();
}

std::shared_ptr<MTansferClient> TransferManager::PeerSource(uint32_t uid) {
  std::lock_guard<std::mutex> guard(clientLock_);
  auto it = peers_.find(uid);
  return it == peers_.end() ? nullptr : it->second;
}

size_t TransferManager::SourceCount() {
  std::lock_guard<std::mutex> guard(clientLock_);
  return peers_.size() + closing_.size() + urls_.size();
}

int TransferManager::ConnectPeer(uint32_t uid) {
  std::shared_ptr<MTansferClient> client = PeerSource(uid);
  return client ? client->Connect() : -1;
}

void TransferManager::DisconnectPeer(uint32_t uid, const std::string& reason) {
  if (std::shared_ptr<MTansferClient> client = PeerSource(uid)) client->Fail(reason);
}

void TransferManager::StopTask(const std::string& localPath) {
  std::vector<std::shared_ptr<MTansferClient>> clients;
  std::vector<std::shared_ptr<UrlSource>> urls;
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    for (auto& [uid, client] : peers_) clients.push_back(client);
    for (auto& [key, source] : urls_) urls.push_back(source);
  }
  for (auto& client : clients) client->CancelTask(localPath);
  for (auto& source : urls) source->StopTask(localPath);
}

bool TransferManager::FillTaskState(const std::string& localPath, DownloadStateRecord& record) {
  std::lock_guard<std::mutex> guard(writerLock_);
  auto it = writers_.find(localPath);
  if (it == writers_.end()) {
    record.sourcesDownloading = 0;
    return record.changed;
  }
  return it->second->FillState(record);
}

bool TransferManager::HasWriter(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(writerLock_);
  return writers_.count(localPath) != 0;
}

std::shared_ptr<BlockWriter> TransferManager::OpenWriter(const TransferRequest& request, uint32_t sizeLow,
                                                         uint32_t sizeHigh) {
  std::lock_guard<std::mutex> guard(writerLock_);
  if (stopping_) return nullptr;
  auto it = writers_.find(request.localPath);
  if (it != writers_.end()) return it->second->AddUser(sizeLow, sizeHigh) ? it->second : nullptr;
  auto writer = std::make_shared<BlockWriter>(BlockWriterLinks{reports_, links_.points, links_.clock});
  if (!writer->Begin(request.localPath, sizeLow, sizeHigh, request.md5)) return nullptr;
  writers_.emplace(request.localPath, writer);
  return writer;
}

void TransferManager::ReleaseWriter(const TransferRequest& request, bool report) {
  BlockWriter::FinishResult result;
  {
    std::lock_guard<std::mutex> guard(writerLock_);
    auto it = writers_.find(request.localPath);
    if (it == writers_.end()) return;
    result = it->second->Finish();
    if (result.Closed()) writers_.erase(it);
  }
  if (!report || stopping_) return;
  // Only the close of the writer ends the task: the data is the target file from here on.
  if (result.state == BlockWriter::EndState::kComplete) {
    events_.TaskOver(request.localPath, request.taskId, 5, GBK("下载完成！"));
  } else if (result.state == BlockWriter::EndState::kFailed) {
    events_.TaskOver(request.localPath, request.taskId, 6, result.reason);
  }
}

void TransferManager::ReportSourceError(const TransferRequest& request, const std::string& sourceKey,
                                        const std::string& reason, const std::string& url) {
  if (!stopping_) events_.OnSourceFailed(request.localPath, request.taskId, sourceKey, reason, url);
}

void TransferManager::SourceReady(const TransferRequest& request, const std::string& sourceKey) {
  if (!stopping_) events_.OnSourceReady(request.localPath, request.taskId, sourceKey);
}

void TransferManager::AddReportSource(const std::string& localPath, const DownloadSource& source) {
  reports_.AddSource(localPath, source);
}

void TransferManager::Requeue(MTansferClient& source) {
  const std::vector<TransferRequest> requests = source.ResetForQueue();
  if (!requests.empty() && !stopping_) events_.Requeue(source.Uid(), requests);
}
