#include "service/node/peer_node.h"

#include <chrono>
#include <new>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/clock.h"
#include "service/messages/datagram_codec.h"

PeerNode* g_peerNode = nullptr;

namespace {

PeerNode* instanceSlot = nullptr;

void SleepRealMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

void PeerNode::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) PeerNode();
}

PeerNode* PeerNode::GetInstance() { return instanceSlot; }

PeerNode::PeerNode() : PeerNode(DefaultNodeLinks()) {}

PeerNode::PeerNode(const NodeLinks& links) : links_(links), sender_(*this, sendLock_) {
  const NodeLinks defaults = DefaultNodeLinks();
  if (links_.transfers == nullptr) links_.transfers = defaults.transfers;
  if (links_.shares == nullptr) links_.shares = defaults.shares;
  const uint32_t now = Now();
  nextReqNo_.store(now);
  lastVersionNotice_.store(now);
  lastSockAddrRequest_.store(now);
  card_.Clear();
}

PeerNode::~PeerNode() { Stop(); }

uint32_t PeerNode::Now() { return static_cast<uint32_t>(platform::GetClock().WallSeconds()); }

bool PeerNode::Start(bool serving) {
  if (!OpenSocket(serving)) return false;

  receiveRunning_.store(true);
  receiveThread_ = std::thread([this] { ReceiveThread(); });
  for (int i = 0; i < kWorkerCount; ++i) {
    workerRunning_[i].store(true);
    workerThreads_[i] = std::thread([this, i] { WorkerThread(i); });
  }
  periodicRunning_.store(true);
  periodicThread_ = std::thread([this] { PeriodicThread(); });

  links_.nat->RunDetection();
  links_.jobs->PrepareCacheFolder(true);
  return true;
}

bool PeerNode::OpenSocket(bool serving) {
  serving_.store(serving);
  lastHeartAnswer_.store(Now());

  NodeConfig& config = *links_.config;
  const std::string host = config.GetString("HeartSvr");
  SetHeartServer(host, static_cast<uint16_t>(config.GetInt("HeartSvrFunPort")),
                 static_cast<uint16_t>(config.GetInt("HeartSvrCardPort")));

  // A "Card" that does not decode counts as no card: the node keeps a cleared one.
  SignedCard card;
  card.Clear();
  if (card.FromBase64(config.GetString("Card")) != 0) card.Clear();
  SetCard(card);

  if (GetFunctionAddress().address == 0xFFFFFFFFu) {
    LogPrintf(GBK("无法解析心跳服务器地址:%s").c_str(), config.GetString("HeartSvr2").c_str());
    return false;
  }

  if (!socket_.CreateUdp()) {
    LogPrintf("%s", GBK("无法创建心跳服务").c_str());
    return false;
  }
  socket_.SetBuffers(true);
  socket_.SetTimeout(5000);
  const uint16_t port = serving ? static_cast<uint16_t>(config.GetInt("VornPort")) : 0;
  if (socket_.Bind(port, bindAddress_.empty() ? nullptr : bindAddress_.c_str()) != 0) {
    LogPrintf("%s", GBK("无法创建心跳服务").c_str());
    socket_.Close();
    return false;
  }
  localPort_.store(socket_.GetSockName().HostPort());
  {
    CriticalSectionGuard guard(sendLock_);
    started_.store(true);
  }
  return true;
}

void PeerNode::Stop() {
  receiveRunning_.store(false);
  for (auto& running : workerRunning_) running.store(false);
  periodicRunning_.store(false);
  socket_.SetStop();
  if (receiveThread_.joinable()) receiveThread_.join();
  for (auto& thread : workerThreads_) {
    if (thread.joinable()) thread.join();
  }
  if (periodicThread_.joinable()) periodicThread_.join();
  answering_.store(false);
  answers_.Stop();
  CriticalSectionGuard guard(sendLock_);
  if (started_.exchange(false)) socket_.Close();
}

void PeerNode::ReceiveThread() {
  while (receiveRunning_.load()) {
    std::unique_ptr<ReceivedDatagram> record = queues_.TakeFree();
    NetAddress from;
    // One byte more than the longest datagram taken: a longer one fills it and is dropped.
    const int got = socket_.RecvFrom(record->data.get(), ReceivedDatagram::kBufferSize, from);
    if (got <= 0 || got > ReceivedDatagram::kMaxLength) {
      queues_.ReturnFree(std::move(record));
      SleepRealMs(1);
      continue;
    }
    record->sender = from;
    record->length = got;
    record->data[got] = 0;
    if (queues_.Deal(std::move(record)) < 0) SleepRealMs(20);
  }
}

void PeerNode::WorkerThread(int index) {
  while (workerRunning_[index].load()) {
    if (links_.login->GetLoginState() != kNodeLoggedIn) {
      SleepRealMs(50);
      continue;
    }
    std::unique_ptr<ReceivedDatagram> record = queues_.Take(index, 20);
    if (!record) continue;
    try {
      HandleHeartbeatMessage(*record);
    } catch (...) {
      // A datagram whose handling fails is dropped; the worker goes on.
    }
    queues_.ReturnFree(std::move(record));
  }
}

void PeerNode::ResetPeriodicTimes() {
  const uint32_t now = Now();
  lastHeartbeat_.store(now);
  lastPointsRefresh_.store(now);
  pingReference_.store(now);
}

void PeerNode::PeriodicThread() {
  platform::Clock& clock = platform::GetClock();
  ResetPeriodicTimes();
  // Passes keep a fixed one-second schedule on the clock, so a stepped clock runs exactly one pass
  // per step whenever the step lands.
  int64_t next = clock.NowMs();
  while (periodicRunning_.load()) {
    PeriodicPass();
    periodicPasses_.fetch_add(1);
    next += 1000;
    const int64_t wait = next - clock.NowMs();
    if (wait > 0) {
      clock.SleepMs(wait, &periodicRunning_);
    } else if (wait < -5000) {
      next = clock.NowMs();  // far behind (a stalled machine): do not run a burst of passes
    }
  }
}

int PeerNode::SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) {
  // Called with the send lock held.
  if (!started_.load()) return -1;
  return socket_.SendTo(data, static_cast<int>(length), NetAddress::FromSockaddr(to));
}

bool PeerNode::UnpackMessage(const uint8_t* data, size_t length, std::string& text) {
  return ::UnpackMessage(data, length, text);
}

bool PeerNode::PackMessage(const std::string& text, VornMsgDatagram& out) { return ::PackMessage(text, out); }

void PeerNode::SendDatagram(const NetAddress& to, const std::string& text, bool packed) {
  sender_.SendDatagram(to.ToSockaddr(), text, packed);
}

int PeerNode::SendRaw(const NetAddress& to, const uint8_t* data, size_t length) {
  return sender_.SendRaw(to.ToSockaddr(), data, length);
}

void PeerNode::SetCard(const SignedCard& card) {
  std::lock_guard<std::mutex> guard(identityLock_);
  card_ = card;
}

SignedCard PeerNode::GetCard() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return card_;
}

void PeerNode::SetTicketText(const std::string& text) {
  std::lock_guard<std::mutex> guard(identityLock_);
  ticketText_ = text;
}

std::string PeerNode::GetTicketText() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return ticketText_;
}

void PeerNode::SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) {
  const NetAddress function = NetAddress::Resolve(host, funPort);
  const NetAddress card = NetAddress::Resolve(host, cardPort);
  std::lock_guard<std::mutex> guard(identityLock_);
  functionAddress_ = function;
  cardAddress_ = card;
}

NetAddress PeerNode::GetFunctionAddress() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return functionAddress_;
}

NetAddress PeerNode::GetCardAddress() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return cardAddress_;
}

uint32_t PeerNode::GetMyUid() { return GetCard().UserId(); }

bool PeerNode::HasNoPublicPort() { return GetCard().Port() == 0; }

bool PeerNode::IsFullConeNat() { return links_.nat != nullptr && links_.nat->IsFullCone(); }
