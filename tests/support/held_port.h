#pragma once
// A loopback port held by a socket that never answers: a bound datagram socket stays silent, and a
// bound stream socket that does not listen refuses connections. Holding it keeps any other server
// (another test's, or a local network left running) from taking the port while the test names it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace testsupport {

class HeldPort {
 public:
  // type: SOCK_STREAM or SOCK_DGRAM; host: a loopback address in dotted form.
  explicit HeldPort(int type, const char* host = "127.0.0.1") : fd_(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, host, &address.sin_addr);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { ::close(fd_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  uint16_t port() const { return port_; }
  std::string Text() const { return std::to_string(port_); }

 private:
  int fd_;
  uint16_t port_ = 0;
};

}  // namespace testsupport
