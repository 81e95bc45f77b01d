#pragma once
// A UDP socket on a loopback address that speaks the broadcast protocol: the stand-in server or
// another user's program in the broadcast tests.

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "broadcast/brocast_datagram.h"
#include "tests/support/default_keys.h"

namespace testsupport {

class UdpPeer {
 public:
  explicit UdpPeer(const char* host = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, host, &address.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~UdpPeer() { ::close(fd_); }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  uint16_t port() const { return port_; }

  void SendRaw(const std::string& bytes, uint16_t port, const char* host = "127.0.0.1") const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &to.sin_addr);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  void Send(const std::string& plaintext, uint16_t port) const {
    SendRaw(EncodeBrocast(testsupport::DefaultCodec(), plaintext), port);
  }

  // The plaintext of the next datagram within timeoutMs (0: only one already waiting), and the
  // port it came from.
  std::optional<std::string> Receive(int timeoutMs, uint16_t* fromPort = nullptr) const {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0) return std::nullopt;
    char buffer[4096];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got <= 0) return std::nullopt;
    if (fromPort != nullptr) *fromPort = ntohs(from.sin_port);
    return DecodeBrocast(testsupport::DefaultCodec(), buffer, static_cast<size_t>(got));
  }

 private:
  int fd_;
  uint16_t port_ = 0;
};

}  // namespace testsupport
