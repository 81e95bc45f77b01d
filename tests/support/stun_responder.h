#pragma once
// A STUN binding responder (RFC 5389 responses with the RFC 3489/5780 address attributes) for
// tests of a real UPnP gateway: miniupnpd forwards ports only once STUN has told it that its
// outside address takes connections from anywhere, which it asks of a server like this one before
// it serves. Every binding request is answered from the same socket with the address it came
// from (MAPPED-ADDRESS) and an "other" address, whatever change it asks for: to the gateway, its
// outside address is open.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class StunResponder {
 public:
  StunResponder() = default;
  ~StunResponder() { Stop(); }
  StunResponder(const StunResponder&) = delete;
  StunResponder& operator=(const StunResponder&) = delete;

  // Binds host:port (call it inside the namespace the gateway asks in) and starts answering.
  bool Start(const std::string& host, uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (fd_ < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      return false;
    }
    self_ = address;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Answered() const { return answered_.load(); }

 private:
  static void PutAddress(std::vector<uint8_t>& out, uint16_t type, const sockaddr_in& address) {
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&address.sin_addr.s_addr);
    const uint16_t port = ntohs(address.sin_port);
    const uint8_t attribute[12] = {
        static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0,     8,     0,     1,
        static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), ip[0], ip[1], ip[2], ip[3]};
    out.insert(out.end(), attribute, attribute + sizeof attribute);
  }

  void Run() {
    while (running_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      uint8_t request[1500];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got = ::recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got < 20 || request[0] != 0x00 || request[1] != 0x01) continue;  // binding requests only
      std::vector<uint8_t> response = {0x01, 0x01, 0, 0};
      response.insert(response.end(), request + 4, request + 20);  // magic cookie and transaction id
      PutAddress(response, 0x0001, from);                          // MAPPED-ADDRESS
      PutAddress(response, 0x802C, self_);                         // OTHER-ADDRESS
      PutAddress(response, 0x0005, self_);                         // CHANGED-ADDRESS
      const size_t bodyLength = response.size() - 20;
      response[2] = static_cast<uint8_t>(bodyLength >> 8);
      response[3] = static_cast<uint8_t>(bodyLength);
      ::sendto(fd_, response.data(), response.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
      ++answered_;
    }
  }

  int fd_ = -1;
  sockaddr_in self_{};
  std::atomic<bool> running_{false};
  std::atomic<int> answered_{0};
  std::thread thread_;
};

}  // namespace testsupport
