#pragma once
// The base of the scripted servers of the tests: listens on 127.0.0.1 (a port the system picks)
// and serves each connection on a thread of its own until the server stops.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/free_port.h"

namespace testsupport {

class ScriptedTcpServer {
 public:
  ScriptedTcpServer() : listener_(ListenOnLoopback(port_)) {}
  virtual ~ScriptedTcpServer() {
    StopServing();
    ::close(listener_);
  }
  ScriptedTcpServer(const ScriptedTcpServer&) = delete;
  ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

  uint16_t Port() const { return port_; }

  // A listening socket on 127.0.0.1 and the port the system gave it.
  static int ListenOnLoopback(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(fd, 16);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
  }

 protected:
  // The last step of a derived constructor.
  void StartServing() {
    acceptor_ = std::thread([this] {
      while (!stop_) {
        if (!Ready(listener_)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) connections_.emplace_back([this, client] { Serve(client); });
      }
    });
  }
  // The first step of a derived destructor: no Serve runs afterwards.
  void StopServing() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    connections_.clear();
  }
  // Serves one connection and closes it; returns soon once Stopping() is true.
  virtual void Serve(int fd) = 0;
  bool Stopping() const { return stop_.load(); }
  // True when fd is ready within 20 ms.
  static bool Ready(int fd, short events = POLLIN) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 20) > 0;
  }

 private:
  uint16_t port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // the acceptor's, joined by StopServing
};

}  // namespace testsupport
