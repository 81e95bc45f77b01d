#include "devnet/broadcast_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "broadcast/brocast_datagram.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet_log.h"

using namespace uixml;

namespace {

constexpr char kName[] = "broadcast-server";

std::string Text(const sockaddr_in& address) {
  char host[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

std::string BroadcastServer::GreetingValue() { return GBK("欢迎来到Vorn本地网络"); }

bool BroadcastServer::Start(uint16_t port) {
  if (running_.load()) return true;
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  local.sin_port = htons(port);
  socklen_t length = sizeof local;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    DevnetLog(kName, "cannot bind 127.0.0.1:" + std::to_string(port));
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  }
  port_ = ntohs(local.sin_port);
  running_.store(true);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void BroadcastServer::Stop() {
  running_.store(false);
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void BroadcastServer::Run() {
  char buffer[kMaxBrocastPayload + 1];
  while (running_.load()) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
    if (got <= 0) continue;
    const std::optional<std::string> plaintext =
        static_cast<size_t>(got) <= kMaxBrocastPayload ? DecodeBrocast(buffer, static_cast<size_t>(got)) : std::nullopt;
    if (!plaintext) {
      DevnetLog(kName, "refused " + std::to_string(got) + " bytes from " + Text(from));
      continue;
    }
    Handle(*plaintext, from);
  }
}

void BroadcastServer::Handle(const std::string& plaintext, const sockaddr_in& from) {
  const std::string type = XmlGetValue(plaintext, "TYPE");
  const uint32_t uid = static_cast<uint32_t>(StringToInt(XmlGetValue(plaintext, "UID")));
  const std::string who = "user " + std::to_string(uid) + " at " + Text(from);
  if (type == "LOGINMSG" || type == "ONLINEMSG") {
    {
      std::lock_guard<std::mutex> guard(lock_);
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
    DevnetLog(kName, "refused a datagram of type \"" + type + "\" from " + Text(from));
  }
}

void BroadcastServer::SendTo(const std::string& plaintext, const sockaddr_in& to) const {
  const std::string payload = EncodeBrocast(plaintext);
  ::sendto(fd_, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

int BroadcastServer::Broadcast(const std::string& msgType, const std::string& msgValue) {
  std::map<uint32_t, sockaddr_in> online;
  {
    std::lock_guard<std::mutex> guard(lock_);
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
