#pragma once
// A plain client of a stand-in's loopback port, for tests of how the stand-ins treat slow and
// silent clients: connected at construction, closed with the object.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "common/net/net_io.h"

namespace testsupport {

class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  void Send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Nothing more goes out; the server may still answer.
  void ShutDownSending() { ::shutdown(fd_, SHUT_WR); }
  // Everything the server sends until it closes, or what came within the time.
  std::string ReadToEnd(int limitMs = 30000) {
    std::string got;
    const net::Deadline deadline = net::Deadline::RealTime(limitMs);
    char buffer[4096];
    for (ssize_t n; (n = net::ReceiveWithDeadline(fd_, buffer, sizeof buffer, deadline)) > 0;) {
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // The server has closed the connection (looked at without waiting): its end came, or its reset
  // of what was sent after it.
  bool ClosedByServer() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }
  // Sends bytes one at a time, each once the server has not closed the connection for a while
  // after the last, until it closes it; false when it had not after the last byte.
  bool TrickleUntilClosed(const std::string& bytes) {
    for (const char byte : bytes) {
      Send(std::string(1, byte));
      pollfd ready{fd_, POLLIN | POLLRDHUP, 0};
      if (::poll(&ready, 1, 100) > 0 && ClosedByServer()) return true;
    }
    return ClosedByServer();
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace testsupport
