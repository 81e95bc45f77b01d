#include "service/node/peer_node.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "platform/thread_name.h"
#include "service/foundation/login_state.h"

PeerNode::PeerNode(NodeIdentity& identity, NodeTransport& transport, const NodeLinks& links, platform::Clock& clock)
    : identity_(identity),
      transport_(transport),
      links_(links),
      clock_(clock),
      directory_(identity_, transport_, links_.uploads, clock_, links_.adapters),
      session_(identity_, transport_, directory_, links_, clock_),
      queries_(identity_, transport_, directory_, links_.login, clock_),
      handlers_(identity_, directory_, transport_, queries_, links_, serving_, clock_) {}

PeerNode::~PeerNode() { Stop(); }

OwnIdentity PeerNode::Identity() {
  const SignedCard card = GetCard();
  return OwnIdentity{card.UserId(), card.Level(), card.Ip(), card.Points()};
}

std::optional<PeerContact> PeerNode::FindPeer(uint32_t uid) {
  PeerRecordPtr record = FindPeerSlot(uid);
  if (!record) return std::nullopt;
  const PeerContact contact = record->Locked([](const PeerState& peer) {
    return PeerContact{peer.ip, peer.port, peer.inGateway};
  });
  // A peer behind a gateway is reached by its NAT record: its table entry may hold no port.
  if (contact.ip == 0 || (contact.port == 0 && !contact.behindNat)) return std::nullopt;
  if (!IsAllowedPeerTarget(contact.ip, GetFunctionAddress().HostIp())) {
    LogPrintf("Peer %u is at %s, where no peer can be: not used", uid, platform::Ipv4ToText(contact.ip).c_str());
    return std::nullopt;
  }
  return contact;
}

void PeerNode::SendToPeer(uint32_t uid, const std::string& content) {
  OutgoingMessage message;
  message.toUid = uid;
  message.content = content;
  message.msgType = "ToSvr";
  message.relay = true;
  SendToUser(std::move(message));
}

std::optional<KnownUser> PeerNode::FindKnownUser(uint32_t uid) {
  const PeerRecordPtr record = FindPeerSlot(uid);
  if (!record) return std::nullopt;
  return record->Locked([](const PeerState& peer) {
    KnownUser user;
    user.ip = peer.ip;
    user.port = peer.port;
    user.inGateway = peer.inGateway;
    user.level = peer.level;
    user.state = peer.state;
    user.name = peer.name;
    return user;
  });
}

void PeerNode::SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) {
  // Waited for before it goes: the answer can come back at once.
  if (msgType == "ToSvr") handlers_.ExpectAnswer(uid, message);
  OutgoingMessage outgoing;
  outgoing.toUid = uid;
  outgoing.content = message;
  outgoing.msgType = msgType;
  SendToUser(std::move(outgoing));
}

std::string PeerNode::FindUsers(const std::string& kind) {
  std::string reply;
  FindUsers(kind, reply);
  return reply;
}

void PeerNode::ResendContactList() {
  SetContactListText("");
  SendContactList(true);
}

void PeerNode::SendAddFriendNotice(uint32_t uid, const std::string& text) {
  OutgoingMessage notice;
  notice.toUid = uid;
  notice.content = text;
  notice.msgType = "AddFriend";
  SendToUser(std::move(notice));
}

bool PeerNode::Start(bool serving) {
  if (!OpenSocket(serving)) return false;

  transport_.StartReceiving();
  for (int i = 0; i < kWorkerCount; ++i) {
    workerRunning_[i].store(true);
    workerThreads_[i] = std::thread([this, i] { WorkerThread(i); });
  }
  periodicRunning_.store(true);
  periodicThread_ = std::thread([this] { PeriodicThread(); });

  links_.nat.RunDetection();
  links_.jobs.PrepareCacheFolder(true);
  return true;
}

bool PeerNode::OpenSocket(bool serving) {
  if (!PrepareStart(serving)) return false;
  const uint16_t port = serving ? static_cast<uint16_t>(links_.config.GetInt("VornPort")) : 0;
  if (!transport_.Open(port)) {
    LogPrintf("%s", GBK("无法创建心跳服务").c_str());
    return false;
  }
  return true;
}

bool PeerNode::PrepareStart(bool serving) {
  serving_.store(serving);
  session_.MarkAnswered();

  NodeConfig& config = links_.config;
  const std::string host = config.GetString("HeartSvr");
  identity_.SetHeartServer(host, static_cast<uint16_t>(config.GetInt("HeartSvrFunPort")),
                           static_cast<uint16_t>(config.GetInt("HeartSvrCardPort")));

  // A "Card" that does not decode counts as no card: the node keeps a cleared one.
  SignedCard card;
  card.Clear();
  if (card.FromBase64(config.GetString("Card")) != 0) card.Clear();
  identity_.SetCard(card);

  if (identity_.GetFunctionAddress().address == 0xFFFFFFFFu) {
    LogPrintf(GBK("无法解析心跳服务器地址:%s").c_str(), config.GetString("HeartSvr2").c_str());
    return false;
  }
  return true;
}

void PeerNode::Stop() {
  queries_.Stop();
  for (auto& running : workerRunning_) running.store(false);
  periodicRunning_.store(false);
  // The workers and the periodic thread wait on events, not on time-outs: wake them.
  transport_.Queues().WakeAll();
  links_.login.WakeLoginWaiters();
  clock_.Wake();
  transport_.Interrupt();
  for (auto& thread : workerThreads_) {
    if (thread.joinable()) thread.join();
  }
  if (periodicThread_.joinable()) periodicThread_.join();
  handlers_.Stop();
  transport_.Stop();
}

void PeerNode::WorkerThread(int index) {
  platform::NameThisThread("peer-work-" + std::to_string(index));
  while (workerRunning_[index].load()) {
    // Idle until the log-in is done: its change (or the stop) wakes the wait.
    if (links_.login.GetLoginState() != kLoginDone) {
      links_.login.WaitLoginDone(workerRunning_[index]);
      continue;
    }
    // Waits for its next datagram (or the stop) without looking at the clock meanwhile.
    std::unique_ptr<ReceivedDatagram> record = transport_.Queues().Wait(index, workerRunning_[index]);
    if (!record) continue;
    try {
      HandleHeartbeatMessage(*record);
    } catch (const std::exception& e) {
      // The datagram is dropped; the worker goes on with the next one.
      LogCountedPrintf("PeerNode: a datagram from %s was dropped: %s", NetAddress::ToText(record->sender).c_str(),
                       e.what());
    }
    transport_.Queues().ReturnFree(std::move(record));
  }
}

void PeerNode::PeriodicPass() {
  session_.PeriodicPass();
  directory_.SweepPeers(IsServing());
  // The counts of the lines that peers repeated come once their minute is over.
  WriteLineCounts();
}

void PeerNode::PeriodicThread() {
  platform::NameThisThread("peer-periodic");
  session_.ResetPeriodicTimes();
  // Passes keep a fixed one-second schedule on the clock, so a stepped clock runs exactly one pass
  // per step whenever the step lands.
  int64_t next = clock_.NowMs();
  while (periodicRunning_.load()) {
    PeriodicPass();
    periodicPasses_.fetch_add(1);
    next += 1000;
    const int64_t wait = next - clock_.NowMs();
    if (wait > 0) {
      clock_.SleepUntilWoken(wait, periodicRunning_);
    } else if (wait < -5000) {
      next = clock_.NowMs();  // far behind (a stalled machine): do not run a burst of passes
    }
  }
}
