/*
 * Runs a UDP loop on its own thread that decodes each datagram, records or removes the sender's
 * address by user id, and answers log-ins with the greeting. Start binds the socket before it
 * launches the thread, and Stop ends the thread before it closes the socket. Broadcast and
 * OnlineUsers may be called from other threads, so online_ is touched only under lock_, which is
 * released before sending.
 */
#include "devnet/broadcast_server.h"

#include "broadcast/brocast_datagram.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet_log.h"
#include "devnet/local_web_site.h"
#include "devnet/real_time_wait.h"

using namespace uixml;

namespace {

constexpr char kName[] = "broadcast-server";

}  // namespace

// The receiving thread reads greeting_ without a lock, which is why it has to be set before that
// thread exists.
void BroadcastServer::SetGreeting(const std::string& introduction) { greeting_ = introduction; }

std::string BroadcastServer::GreetingValue() const {
  // Without a page of its own, the built-in web root's.
  return greeting_.empty() ? LocalWebSite::Introduction("http://127.0.0.1/") : greeting_;
}

bool BroadcastServer::Start(uint16_t port) {
  if (running_.load()) return true;
  if (!socket_.CreateUdp() || socket_.Bind(port, "127.0.0.1") != 0) {
    DevnetLog(kName, "cannot bind 127.0.0.1:" + std::to_string(port));
    socket_.Close();
    return false;
  }
  // The port is read back from the socket because a request for port 0 leaves the choice to the
  // system.
  port_ = socket_.GetSockName().HostPort();
  // Set before the thread starts, or Run could see false and return at once.
  running_.store(true);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void BroadcastServer::Stop() {
  running_.store(false);
  // The join must come before Close, since the loop may still be waiting on or reading from the
  // socket.
  if (thread_.joinable()) thread_.join();
  socket_.Close();
}

void BroadcastServer::Run() {
  // The extra byte makes an over-long datagram show: it fills the buffer and counts as
  // kMaxBrocastPayload + 1, instead of looking like one of the largest permitted size.
  char buffer[kMaxBrocastPayload + 1];
  while (running_.load()) {
    // The bounded wait lets the loop look at running_ again even when nothing arrives.
    if (!WaitReadableInRealTime(socket_, 50)) continue;
    NetAddress from;
    const int got = socket_.RecvFrom(buffer, sizeof buffer, from);
    if (got <= 0) continue;
    // A full buffer means the datagram was longer than any the protocol sends.
    const std::optional<std::string> plaintext = static_cast<size_t>(got) <= kMaxBrocastPayload
                                                     ? DecodeBrocast(codec_, buffer, static_cast<size_t>(got))
                                                     : std::nullopt;
    if (!plaintext) {
      DevnetLog(kName, "refused " + std::to_string(got) + " bytes from " + NetAddress::ToText(from));
      continue;
    }
    Handle(*plaintext, from);
  }
}

void BroadcastServer::Handle(const std::string& plaintext, const NetAddress& from) {
  const std::string type = XmlGetValue(plaintext, "TYPE");
  const uint32_t uid = static_cast<uint32_t>(StringToInt(XmlGetValue(plaintext, "UID")));
  const std::string who = "user " + std::to_string(uid) + " at " + NetAddress::ToText(from);
  if (type == "LOGINMSG" || type == "ONLINEMSG") {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // A keep-alive stores the address just as a log-in does, so a user who is not listed, or
      // whose address has changed, is reachable again after the next one.
      online_[uid] = from;
    }
    if (type == "LOGINMSG") {
      DevnetLog(kName, "log-in of " + who + ", version " + XmlGetValue(plaintext, "VERSION"));
      SendTo(BrocastServerBroadcast(GreetingType(), GreetingValue()), from);
    } else {
      DevnetLog(kName, "keep-alive of " + who);
    }
  } else if (type == "LOGOUTMSG") {
    {
      std::lock_guard<std::mutex> guard(lock_);
      online_.erase(uid);
    }
    DevnetLog(kName, "log-out of " + who);
  } else {
    DevnetLog(kName, "refused a datagram of type \"" + type + "\" from " + NetAddress::ToText(from));
  }
}

void BroadcastServer::SendTo(const std::string& plaintext, const NetAddress& to) {
  const std::string payload = EncodeBrocast(codec_, plaintext);
  socket_.SendTo(payload.data(), static_cast<int>(payload.size()), to);
}

int BroadcastServer::Broadcast(const std::string& msgType, const std::string& msgValue) {
  std::map<uint32_t, NetAddress> online;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Sending works on a copy, so the receiving thread can go on updating online_ meanwhile. The
    // returned count is the size of this copy.
    online = online_;
  }
  for (const auto& [uid, address] : online) SendTo(BrocastServerBroadcast(msgType, msgValue), address);
  DevnetLog(kName, "broadcast " + msgType + " to " + std::to_string(online.size()) + " users");
  return static_cast<int>(online.size());
}

std::vector<uint32_t> BroadcastServer::OnlineUsers() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<uint32_t> users;
  for (const auto& entry : online_) users.push_back(entry.first);
  return users;
}
