#include "service/transfer/m_tansfer_client.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/text_numbers.h"
#include "service/transfer/block_writer.h"

MTansferClient::MTansferClient(uint32_t uid, const PeerContact& contact, uint32_t identity, PeerSourceLinks links)
    : uid_(uid), key_(PeerSourceKey(uid)), identity_(identity), links_(links), contact_(contact) {}

MTansferClient::~MTansferClient() { StopLinks(); }

uint32_t MTansferClient::GetState() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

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

std::string MTansferClient::SourceUrlLocked() const {
  return fileActive_ ? "vorn://" + UIntToPaddedString(uid_) + current_.remotePath : std::string();
}

std::string MTansferClient::SourceUrl() {
  std::lock_guard<std::mutex> guard(lock_);
  return SourceUrlLocked();
}

void MTansferClient::SendFrame(OutFrame frame) {
  if (link_) link_->QueueSend(std::move(frame.data), frame.length);
}

bool MTansferClient::CancelTask(const std::string& localPath) {
  bool current = false;
  bool empty = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    current = fileActive_ && current_.localPath == localPath;
    if (!current) {
      requests_.erase(std::remove_if(requests_.begin(), requests_.end(),
                                     [&](const TransferRequest& r) { return r.localPath == localPath; }),
                      requests_.end());
      empty = requests_.empty();
    }
  }
  if (current) {
    ReleaseFile(false);
    empty = !RequestFile();
  }
  if (!empty) return false;
  CloseForCancel();
  return true;
}

void MTansferClient::CloseForCancel() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!closeReason_.empty()) return;
    closeReason_ = "CancelTask";
    if (state_ == kConnected && !closeSent_) {
      closeSent_ = true;
      SendFrame(MakeCloseFrame());
    }
  }
  Close();
}

void MTansferClient::Close() {
  ReleaseFile(true);
  std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
  if (state_ < kCloseRequested) state_ = kCloseRequested;
}

void MTansferClient::Fail(const std::string& reason) {
  std::vector<TransferRequest> dropped;
  {
    std::lock_guard<std::mutex> guard(lock_);
    errorReported_ = true;
    dropped.assign(requests_.begin(), requests_.end());
    requests_.clear();
    if (state_ < kCloseRequested) state_ = kCloseRequested;
  }
  // The file goes back first: a writer this source completed still ends its task as done.
  ReleaseFile(true);
  for (const TransferRequest& request : dropped) links_.owner.ReportSourceError(request, key_, reason, "");
}

int MTansferClient::Connect() {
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
  }
  const std::optional<PeerContact> contact = links_.peers.FindPeer(uid_);
  if (!contact) {
    // No address any more: the source gives up now rather than wait for ever.
    LogPrintf("Peer %u is no longer known: its downloads cannot connect", uid_);
    Fail(GBK("网络出错"));
    return kConnecting;
  }
  // The route: a direct connect to a peer that is reachable. The routes through gateways (the
  // peer's private address, UPnP, a connection back, hole punching) come in here.
  if (contact->behindNat) {
    LogPrintf("Peer %u is behind a gateway: no route to its file server", uid_);
    Fail(GBK("网络出错"));
    return kQueued;
  }
  auto link = std::make_shared<TransferLink>(static_cast<TransferLinkEvents&>(*this));
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_ != kConnecting) return kQueued;  // failed or cancelled meanwhile
    contact_ = *contact;
    link_ = link;
    closeSent_ = false;
    closeReason_.clear();
    pendingFiles_.clear();
  }
  if (!link->Connect(NetAddress::SetHostOrder(contact->ip, contact->port), 0)) Fail(GBK("网络出错"));
  return kQueued;
}

std::vector<TransferRequest> MTansferClient::ResetForQueue() {
  TransferRequest released;
  bool held = false;
  std::vector<TransferRequest> requests;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_ >= kCloseRequested) return {};
    if (link_) retired_.push_back(std::move(link_));
    link_.reset();
    if (fileActive_) {
      released = current_;
      held = writerHeld_;
    }
    fileActive_ = false;
    writer_.reset();
    writerHeld_ = false;
    pendingFiles_.clear();
    runFirst_ = runLast_ = 0xFFFFFFFFu;
    runReceived_ = 0;
    bytes_ = 0;
    state_ = kQueued;
    requests.assign(requests_.begin(), requests_.end());
  }
  if (held) links_.owner.ReleaseWriter(released, true);
  return requests;
}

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
    retired.swap(retired_);
  }
  for (auto& link : retired) link->Stop();
}

void MTansferClient::StopLinks() {
  std::shared_ptr<TransferLink> link;
  {
    std::lock_guard<std::mutex> guard(lock_);
    link = std::move(link_);
    link_.reset();
  }
  StopRetiredLinks();
  if (link) link->Stop();
}
