/*
 * Keeps the life of one peer source: its list of requests, its state, the link it uses and the
 * handing back of the file in progress. Requests enter through AddRequest, Connect turns a queued
 * source into one with a link, and the file and its writer go back through ReleaseFile or, on a
 * requeue, ResetForQueue. Cancelling, failing and timing out all end in state 7, from which
 * BeginClosing and then FinishClosing lead to 9. Methods change the fields under the source lock,
 * copy out what they need, and call the host or stop links only after letting it go.
 */
#include "service/transfer/m_tansfer_client.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/text_numbers.h"
#include "platform/network_adapters.h"
#include "service/transfer/block_writer.h"

MTansferClient::MTansferClient(uint32_t uid, const PeerContact& contact, PeerSourceLinks links)
    : uid_(uid), links_(links), contact_(contact) {}

MTansferClient::~MTansferClient() { StopLinks(); }

uint32_t MTansferClient::GetState() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

// The answer is the state found, not the one left: the first request of an idle source gives 0 and
// leaves state 1. A request whose local path is already listed is not added, yet gets the same
// answer as a new one.
int MTansferClient::AddRequest(const TransferRequest& request) {
  std::lock_guard<std::mutex> guard(lock_);
  if (state_ >= kCloseRequested) return kRefused;
  const uint32_t before = state_;
  const bool listed = std::any_of(requests_.begin(), requests_.end(),
                                  [&](const TransferRequest& r) { return r.localPath == request.localPath; });
  if (!listed) requests_.push_back(request);
  if (state_ == kIdle) state_ = kQueued;
  return static_cast<int>(before);
}

std::vector<TransferRequest> MTansferClient::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  return {requests_.begin(), requests_.end()};
}

// For callers that already hold the source lock, such as FailCurrentFile: the mutex is not
// recursive, so SourceUrl would deadlock there.
std::string MTansferClient::SourceUrlLocked() const {
  return fileActive_ ? "vorn://" + UIntToPaddedString(uid_) + current_.remotePath : std::string();
}

std::string MTansferClient::SourceUrl() {
  std::lock_guard<std::mutex> guard(lock_);
  return SourceUrlLocked();
}

// Without a link the frame is dropped. The source lock, held by the caller, keeps the link from
// being replaced between the test and the send.
void MTansferClient::SendFrame(OutFrame frame) {
  if (link_) link_->QueueSend(std::move(frame.data), frame.length);
}

bool MTansferClient::CancelTask(const std::string& localPath) {
  bool current = false;
  bool empty = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    current = fileActive_ && current_.localPath == localPath;
    // The request of the file being fetched stays listed meanwhile, so removing another task's
    // request does not close a source that is still fetching.
    if (!current) {
      requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                     [&](const TransferRequest& r) { return r.localPath == localPath; }),
                      requests_.end());
      empty = requests_.empty();
      // Closing from here on, under the lock AddRequest takes: a request that comes meanwhile goes
      // to a new source instead of being dropped by the close.
      if (empty && state_ < kCloseRequested) state_ = kCloseRequested;
    }
  }
  // ReleaseFile removes the current request from the list, so RequestFile either asks for the next
  // one on the same link or finds none and sets state 7.
  if (current) {
    ReleaseFile();
    empty = !RequestFile();
  }
  if (!empty) return false;
  LogPrintf("Source of %u has no task left: it closes", uid_);
  CloseForCancel();
  return true;
}

void MTansferClient::CloseForCancel() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The reason doubles as a mark that this close has run; Connect clears it for a new link.
    if (!closeReason_.empty()) return;
    closeReason_ = "CancelTask";
    // CLOSE goes only over a link that connected, and closeSent_ keeps SendClose from sending a
    // second one.
    if (linkUp_ && !closeSent_) {
      closeSent_ = true;
      SendFrame(MakeCloseFrame());
    }
  }
  Close();
}

void MTansferClient::Close() {
  ReleaseFile();
  UnmapUpnpPort();
  std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
  // The state only moves forward here: a source already at 8 or 9 is not put back to 7.
  if (state_ < kCloseRequested) state_ = kCloseRequested;
}

void MTansferClient::Fail(const std::string& reason) {
  std::vector<TransferRequest> dropped;
  {
    std::lock_guard<std::mutex> guard(lock_);
    errorReported_ = true;
    // The copy, the clearing and the state change share one lock, so a request is either in the
    // copy and reported, or refused by AddRequest. A second Fail finds the list empty and reports
    // nothing twice.
    dropped.assign(requests_.begin(), requests_.end());
    requests_.clear();
    if (state_ < kCloseRequested) state_ = kCloseRequested;
  }
  // The file goes back first: a writer this source completed still ends its task as done.
  ReleaseFile();
  UnmapUpnpPort();
  for (const TransferRequest& request : dropped) links_.host.SourceFailed(request.localPath, reason, "");
}

int MTansferClient::Connect(uint32_t validCode) {
  std::lock_guard<std::mutex> connecting(connectLock_);
  {
    std::lock_guard<std::mutex> guard(lock_);
    errorReported_ = false;
    if (state_ != kQueued) return static_cast<int>(state_);
    if (requests_.empty()) {
      state_ = kIdle;
      return kIdle;
    }
    state_ = kConnecting;
    connectStartMs_ = links_.clock.NowMs();
    admitted_ = false;
  }
  const std::optional<PeerContact> contact = links_.peers.FindPeer(uid_);
  if (!contact) {
    // No address any more: the source gives up now rather than wait for ever.
    LogPrintf("Peer %u is no longer known: its downloads cannot connect", uid_);
    Fail(GBK("网络出错"));
    return kConnecting;
  }
  auto link = std::make_shared<TransferLink>(static_cast<TransferLinkEvents&>(*this), links_.clock);
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The lock was free during the peer lookup, so the state is checked again; if it moved, the
    // new link is dropped before it is ever used.
    if (state_ != kConnecting) return kQueued;  // failed or cancelled meanwhile
    contact_ = *contact;
    validCode_ = validCode;
    // Set before StartRoute, because OnLinkEvent ignores events of a link that is not the current
    // one.
    link_ = link;
    closeSent_ = false;
    linkUp_ = false;
    closeReason_.clear();
    pendingFiles_.clear();
  }
  StartRoute(GatherRouteFacts(*contact), *link);
  return kQueued;
}

bool MTansferClient::ExpireConnect() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    const bool linking = state_ == kConnecting || (state_ == kConnected && !admitted_);
    // A connected link still counts as linking until the file server admits it. With a start at
    // 5000 ms, a call at 64999 gives false and one at 65000 fails the source.
    if (!linking || links_.clock.NowMs() - connectStartMs_ < kConnectTimeoutMs) return false;
    // A link error that comes meanwhile reports nothing more.
    errorReported_ = true;
  }
  LogPrintf("client connect timeout :%u", uid_);
  Fail(GBK("网络出错"));
  return true;
}

std::shared_ptr<TransferLink> MTansferClient::CurrentLink() {
  std::lock_guard<std::mutex> guard(lock_);
  return link_;
}

// Unlike ReleaseFile this sends no STOP, files no report record and keeps the current request,
// which stays at the front and so is the first asked for on the next link.
std::vector<TransferRequest> MTansferClient::ResetForQueue() {
  TransferRequest released;
  bool held = false;
  std::vector<TransferRequest> requests;
  {
    std::lock_guard<std::mutex> writing(writeLock_);
    // What came of the run is kept: written before the writer is given back.
    WriteHeldLocked();
    std::lock_guard<std::mutex> guard(lock_);
    if (state_ >= kCloseRequested) return {};
    // The link is set aside, not stopped: a stop must happen neither under this lock nor on the
    // link's own thread. StopRetiredLinks does it later.
    if (link_) retired_.push_back(std::move(link_));
    link_.reset();
    if (fileActive_) {
      released = current_;
      held = writerHeld_;
    }
    fileActive_ = false;
    writer_ = nullptr;
    writerHeld_ = false;
    pendingFiles_.clear();
    runFirst_ = runLast_ = 0xFFFFFFFFu;
    runReceived_ = 0;
    bytes_ = 0;
    admitted_ = false;
    linkUp_ = false;
    state_ = kQueued;
    requests.assign(requests_.begin(), requests_.end());
  }
  if (held) links_.host.ReleaseWriter(released.localPath);
  return requests;
}

// Test and change happen under one lock, so a single caller gets true and goes on to
// FinishClosing.
bool MTansferClient::BeginClosing() {
  std::lock_guard<std::mutex> guard(lock_);
  if (state_ != kCloseRequested) return false;
  state_ = kClosing;
  return true;
}

void MTansferClient::FinishClosing() {
  StopLinks();
  {
    std::lock_guard<std::mutex> guard(lock_);
    state_ = kClosed;
  }
  LogLine("Host exit!");
}

void MTansferClient::StopRetiredLinks() {
  std::vector<std::shared_ptr<TransferLink>> retired;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Taken out under the lock and stopped outside it: link events take the same lock, so a stop
    // that waits for them while holding it could hang.
    retired.swap(retired_);
  }
  for (auto& link : retired) link->Stop();
}

void MTansferClient::StopLinks() {
  std::shared_ptr<TransferLink> link;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Once link_ is empty, IsCurrentLink is false for this link, and events it still delivers
    // before the stop are ignored.
    link = std::move(link_);
    link_.reset();
  }
  StopRetiredLinks();
  if (link) link->Stop();
}

void MTansferClient::ReleaseFile() {
  TransferRequest released;
  DownloadSource record;
  bool held = false;
  {
    std::lock_guard<std::mutex> writing(writeLock_);
    // What came of the run is kept: written before the writer is given back.
    WriteHeldLocked();
    std::lock_guard<std::mutex> guard(lock_);
    // A repeated call ends here, so Close and Fail may call this whether or not a file is in
    // progress.
    if (!fileActive_) return;
    SendFrame(MakeStopFrame());
    released = current_;
    requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                   [&](const TransferRequest& r) { return r.localPath == released.localPath; }),
                    requests_.end());
    record.user = "vorn://" + std::to_string(uid_) + "/" + released.remotePath;
    record.remoteIp = platform::Ipv4ToText(contact_.ip);
    // This is when the link connected, so files fetched in turn over one link share the same
    // start.
    record.startMs = connectMs_;
    record.endMs = static_cast<uint32_t>(links_.clock.NowMs());
    record.bytes = static_cast<uint32_t>(bytes_);
    held = writerHeld_;
    // Cleared under the write lock as well, which OnBlockFrame holds while it writes, so the
    // writer is never given back in the middle of a write.
    writer_ = nullptr;
    writerHeld_ = false;
    fileActive_ = false;
    runFirst_ = runLast_ = 0xFFFFFFFFu;
    ++filesDone_;
  }
  links_.host.AddReportSource(released.localPath, record);
  if (held) links_.host.ReleaseWriter(released.localPath);
}

void MTansferClient::FailCurrentFile(const std::string& reason) {
  TransferRequest failed;
  std::string url;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!fileActive_) return;
    errorReported_ = true;
    failed = current_;
    // Taken before ReleaseFile, after which no file is active and the URL would be empty. Only
    // this file's task hears of the failure; the other requests stay listed for the caller to go
    // on with.
    url = SourceUrlLocked();
  }
  ReleaseFile();
  links_.host.SourceFailed(failed.localPath, reason, url);
}
