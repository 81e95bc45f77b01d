/*
 * Runs a heartbeat thread and a receive thread over one UDP socket. Outgoing texts are encoded and
 * sent from whichever thread makes them; incoming ones pass from the endpoint through
 * DecodeBrocast to Handle, which answers a peer or sends a window message. threadLock_ keeps
 * starting and stopping apart, stopLock_ guards the heartbeat's wait, and lock_ guards the
 * identity, window and peers. Init has to come before Start, because the heartbeat copies the
 * identity once as it begins.
 */
#include "broadcast/broadcaster.h"

#include <arpa/inet.h>

#include <chrono>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "common/window_message_names.h"
#include "platform/thread_name.h"

using namespace uixml;

namespace {

// Milliseconds of a clock that never steps back, so changes to the system time don't disturb the
// intervals measured with it.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes dotted IPv4 only; a host name gives false, as nothing is resolved here.
bool ToAddress(const std::string& ip, uint16_t port, sockaddr_in& address) {
  address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  return ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) == 1;
}

}  // namespace

Broadcaster::Broadcaster(const BrocastSettings& settings)
    : settings_(settings),
      codec_(settings.codecKey),
      serverBroadcastMessage_(platform::RegisterWindowMessageA(msgname::kOnServerBrocastMsg)),
      otherUserMessage_(platform::RegisterWindowMessageA(msgname::kOnOtherUserMsg)) {
  ToAddress(settings_.serverAddress, settings_.serverPort, server_);
  endpoint_.Open(settings_.localPort);
}

Broadcaster::~Broadcaster() {
  std::lock_guard<std::mutex> guard(threadLock_);
  StopThreads();
}

void Broadcaster::Init(platform::HWND mainWindow, const BrocastIdentity& identity) {
  std::lock_guard<std::mutex> guard(lock_);
  mainWindow_ = mainWindow;
  identity_ = identity;
}

BrocastIdentity Broadcaster::Identity() const {
  std::lock_guard<std::mutex> guard(lock_);
  return identity_;
}

// A second call while the threads exist starts nothing and returns the same handle.
uintptr_t Broadcaster::Start() {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (!receiver_.joinable()) {
    stop_ = false;
    // An earlier stop leaves the wake-up set; uncleared, every Receive would return at once and
    // the new loop would spin.
    endpoint_.ClearWake();
    // Set before the threads exist, as each loop takes one off when it leaves; zero means both are
    // out.
    running_ = 2;
    heartbeat_ = std::thread([this] { HeartbeatLoop(); });
    receiver_ = std::thread([this] { ReceiveLoop(); });
  }
  return static_cast<uintptr_t>(receiver_.native_handle());
}

void Broadcaster::End() {
  std::lock_guard<std::mutex> guard(threadLock_);
  {
    std::lock_guard<std::mutex> stopGuard(stopLock_);
    // Set ahead of the log-out, so a heartbeat wait that ends from now on sends no further
    // keep-alive.
    stop_ = true;
  }
  const BrocastIdentity self = Identity();
  SendToServer(BrocastServerMessage("LOGOUTMSG", self.uid, self.version));
  StopThreads();
}

void Broadcaster::StopThreads() {
  {
    // The flag changes under the heartbeat's mutex, so the notification can't fall between its
    // check of the flag and its sleep and be lost.
    std::lock_guard<std::mutex> stopGuard(stopLock_);
    stop_ = true;
  }
  stopChanged_.notify_all();
  endpoint_.Wake();
  // The receive thread may be waiting on a window of this very thread.
  platform::PumpSentMessagesUntil([this] { return running_.load() == 0; });
  // Both loops have left by now, so joining can't block on a window message. Threads never started
  // or already joined are skipped, which lets the destructor follow End.
  if (heartbeat_.joinable()) heartbeat_.join();
  if (receiver_.joinable()) receiver_.join();
}

void Broadcaster::SendToServer(const std::string& plaintext) {
  endpoint_.SendTo(EncodeBrocast(codec_, plaintext), server_);
}

void Broadcaster::GetHisVersion(uint32_t sid, const std::string& peerIp) {
  sockaddr_in peer{};
  if (!ToAddress(peerIp, settings_.peerPort, peer)) return;
  uint32_t uid = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Noted before the question goes out, because the answer may reach the receive thread at once
    // and Handle drops answers that were not expected. The address is in host byte order, as in
    // Handle.
    peers_.Asked(sid, ntohl(peer.sin_addr.s_addr));
    uid = identity_.uid;
  }
  endpoint_.SendTo(EncodeBrocast(codec_, BrocastVersionQuestion(uid, sid)), peer);
}

void Broadcaster::HeartbeatLoop() {
  platform::NameThisThread("brocast-beat");
  const BrocastIdentity self = Identity();
  SendToServer(BrocastServerMessage("LOGINMSG", self.uid, self.version));
  const std::string keepAlive = BrocastServerMessage("ONLINEMSG", self.uid, self.version);
  std::unique_lock<std::mutex> lock(stopLock_);
  // A timeout yields false and sends a keep-alive; a stop yields true and ends the loop without
  // waiting out the interval.
  while (
      !stopChanged_.wait_for(lock, std::chrono::milliseconds(settings_.keepAliveMs), [this] { return stop_.load(); })) {
    // Released while sending, so that a stop request needn't wait for the socket.
    lock.unlock();
    SendToServer(keepAlive);
    lock.lock();
  }
  --running_;
}

void Broadcaster::ReceiveLoop() {
  platform::NameThisThread("brocast-recv");
  std::string bytes;
  sockaddr_in from{};
  while (!stop_.load()) {
    // A wake-up or failure only leads back to the stop check. An oversized datagram arrives as
    // empty bytes, which DecodeBrocast rejects.
    if (endpoint_.Receive(bytes, from, kMaxBrocastPayload) != UdpEndpoint::Result::kReceived) continue;
    if (std::optional<std::string> plaintext = DecodeBrocast(codec_, bytes.data(), bytes.size()))
      Handle(*plaintext, from);
  }
  --running_;
}

void Broadcaster::Handle(const std::string& plaintext, const sockaddr_in& from) {
  const std::string type = XmlGetValue(plaintext, "PEERMSGTYPE");
  const uint32_t source = ntohl(from.sin_addr.s_addr);
  if (type == "GETVERSION") {
    std::string answer;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!peers_.MayAnswer(source, SteadyMs())) return;
      answer = BrocastVersionAnswer(identity_, XmlGetValue(plaintext, "SID"));
    }
    // Goes to the port the question came from, which need not be the configured peer port.
    endpoint_.SendTo(EncodeBrocast(codec_, answer), from);
  } else if (type == "MYVERSION") {
    const uint32_t sid = static_cast<uint32_t>(StringToInt(XmlGetValue(plaintext, "SID")));
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!peers_.Expects(sid, source)) return;
    }
    platform::SendMessageA(sid, otherUserMessage_, 0, reinterpret_cast<platform::LPARAM>(&plaintext));
  } else {
    // Address and port must both match; both sides are in network byte order, so no conversion is
    // needed.
    if (from.sin_addr.s_addr != server_.sin_addr.s_addr || from.sin_port != server_.sin_port) return;
    platform::HWND mainWindow = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Copied so that lock_ is free during the send: the window's handler may call Init or
      // GetHisVersion, which take it.
      mainWindow = mainWindow_;
    }
    platform::SendMessageA(mainWindow, serverBroadcastMessage_, 0, reinterpret_cast<platform::LPARAM>(&plaintext));
  }
}
