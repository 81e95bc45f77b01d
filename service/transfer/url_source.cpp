/*
 * Runs the queue behind a download source: AddRequest lists a file, Start launches ThreadMain, and
 * that loops over BeginFile, the derived class's ServeFile and EndFile until the list is empty or
 * the source stops. To interrupt a file, StopTask and StopThread set flags and wake the server;
 * the serving thread itself winds the file up. A request stays listed while it is served unless
 * its task stops it, so AddRequest also recognises a duplicate of the file in progress.
 */
#include "service/transfer/url_source.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "platform/thread_name.h"
#include "service/transfer/block_writer.h"

UrlSource::UrlSource(DownloadSourceHost& host, std::string serverHost, uint16_t port)
    : host_(host), serverHost_(std::move(serverHost)), port_(port) {}

UrlSource::~UrlSource() { StopThread(); }

size_t UrlSource::RequestCount() const {
  std::lock_guard<std::mutex> lock(requestLock_);
  return requests_.size();
}

int UrlSource::AddRequest(const UrlSourceRequest& request) {
  std::lock_guard<std::mutex> lock(requestLock_);
  const int before = state_.load();
  const bool listed = std::any_of(requests_.begin(), requests_.end(),
                                  [&](const UrlSourceRequest& r) { return r.localPath == request.localPath; });
  if (!listed) requests_.push_back(request);
  return before;
}

int UrlSource::Start() {
  std::lock_guard<std::mutex> start(startLock_);
  int before;
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    before = state_.load();
    if (threadRunning_ || !running_ || requests_.empty()) return before;
    threadRunning_ = true;
    state_ = kStarted;
  }
  // A thread that ended has left its loop already; only its return is waited for.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread(&UrlSource::ThreadMain, this);
  return before;
}

void UrlSource::StopThread() {
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    if (running_) {
      running_ = false;
      keepServing_ = false;
      WakeServer();
    }
  }
  // Taken only after the request lock is free, because the serving thread needs that one to finish
  // its file. A Start caught halfway completes first, and its new thread is joined here after
  // BeginFile has turned it away.
  std::lock_guard<std::mutex> start(startLock_);
  if (thread_.joinable()) thread_.join();
  state_ = kEnded;
}

bool UrlSource::StopTask(const std::string& localPath) {
  std::lock_guard<std::mutex> lock(requestLock_);
  // On the serving thread (a host call that stops the task again) the file has left already.
  if (fileActive_ && !fileStopped_ && current_.localPath == localPath && std::this_thread::get_id() != servingThread_) {
    fileStopped_ = true;
    keepServing_ = false;
    WakeServer();
  }
  requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                 [&](const UrlSourceRequest& r) { return r.localPath == localPath; }),
                  requests_.end());
  return requests_.empty();
}

void UrlSource::ThreadMain() {
  platform::NameThisThread("url-source");
  while (BeginFile()) {
    bool failed = false;
    try {
      ServeFile();
    } catch (const std::exception& e) {
      LogPrintf("Source %s:%u: %s", QuoteForLog(serverHost_).c_str(), port_, QuoteForLog(e.what()).c_str());
      failed = true;
    }
    bool active;
    {
      std::lock_guard<std::mutex> lock(requestLock_);
      // False when ServeFile already ended the file through CompleteFile or FailFile; ending it
      // again could report it twice.
      active = fileActive_;
    }
    if (!active) continue;
    if (failed) {
      FailFile(GBK("网络出错"));
    } else {
      EndFile();
    }
  }
}

bool UrlSource::BeginFile() {
  std::lock_guard<std::mutex> lock(requestLock_);
  if (!running_ || requests_.empty()) {
    // The empty list and the cleared flag change hands under one lock: a request added later finds
    // no thread running, so Start launches a new one.
    threadRunning_ = false;
    if (running_) state_ = kIdle;
    return false;
  }
  servingThread_ = std::this_thread::get_id();
  ClearWake();
  current_ = requests_.front();
  fileActive_ = true;
  fileStopped_ = false;
  keepServing_ = true;
  return true;
}

bool UrlSource::EndFile() {
  ReleaseWriter();
  std::lock_guard<std::mutex> lock(requestLock_);
  const std::string& path = current_.localPath;
  // Removed by path, not from the front: StopTask may have taken the entry already, leaving
  // another task's request there.
  requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                 [&](const UrlSourceRequest& r) { return r.localPath == path; }),
                  requests_.end());
  fileActive_ = false;
  return fileStopped_ || !running_;
}

bool UrlSource::OpenWriter(uint64_t size, std::string& failure) {
  ReleaseWriter();
  // The size goes over as low and high 32-bit halves: 5368709120 bytes become 1073741824 and 1.
  writer_ =
      host_.OpenWriter(current_.localPath, static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32), failure);
  return writer_ != nullptr;
}

void UrlSource::ReleaseWriter() {
  if (writer_ == nullptr) return;
  writer_ = nullptr;
  host_.ReleaseWriter(current_.localPath);
}

void UrlSource::CompleteFile() {
  // EndFile comes first so that the host is called without the lock and a StopTask from inside
  // that call finds no active file.
  if (!EndFile()) host_.TaskDone(current_.localPath);
}

void UrlSource::FailFile(const std::string& reason) {
  if (EndFile()) return;
  LogPrintf("Source %s:%u gives up %s", QuoteForLog(serverHost_).c_str(), port_, QuoteForLog(current_.url).c_str());
  host_.SourceFailed(current_.localPath, reason, current_.url);
}
