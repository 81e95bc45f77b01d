/*
 * Pairs a UDP socket with an eventfd so that one poll waits for both. Wake makes the eventfd
 * readable and Receive never reads it, so the wake-up lasts until ClearWake.
 */
#include "broadcast/udp_endpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr int kBufferSize = 65536;
constexpr int kFailurePauseMs = 100;

}  // namespace

// Non-blocking, so that ClearWake returns at once when no wake-up is pending.
UdpEndpoint::UdpEndpoint() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

UdpEndpoint::~UdpEndpoint() {
  if (fd_ >= 0) ::close(fd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void UdpEndpoint::Open(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  const int size = kBufferSize;
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(port);
  ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
}

// Asks the socket itself, which gives the real port after opening with 0; 0 means no socket or a
// failed query.
uint16_t UdpEndpoint::LocalPort() const {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

bool UdpEndpoint::SendTo(const std::string& bytes, const sockaddr_in& to) const {
  if (fd_ < 0) return false;
  return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
         static_cast<ssize_t>(bytes.size());
}

UdpEndpoint::Result UdpEndpoint::Receive(std::string& bytes, sockaddr_in& from, size_t limit) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
  // Without a socket only the wake-up is polled, so Receive still blocks until it is woken.
  const nfds_t count = fd_ >= 0 ? 2 : 1;
  if (::poll(fds, count, -1) < 0) {
    ::poll(fds, 1, kFailurePauseMs);
    return Result::kFailed;
  }
  // Checked before the datagram, so a stop wins when both are ready.
  if (fds[0].revents & POLLIN) return Result::kWoken;
  // MSG_TRUNC makes recvfrom return the datagram's full length even if it was cut. With limit
  // 2047, a 3000-byte datagram gives 3000 and is emptied below.
  bytes.assign(limit + 1, '\0');
  socklen_t length = sizeof from;
  const ssize_t got =
      ::recvfrom(fd_, bytes.data(), bytes.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
  if (got < 0) {
    bytes.clear();
    ::poll(fds, 1, kFailurePauseMs);
    return Result::kFailed;
  }
  bytes.resize(static_cast<size_t>(got) > limit ? 0 : static_cast<size_t>(got));
  return Result::kReceived;
}

void UdpEndpoint::Wake() {
  const uint64_t one = 1;
  if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
}

// One read resets the counter to zero, however many wakes were added.
void UdpEndpoint::ClearWake() {
  uint64_t value = 0;
  if (wakeFd_ >= 0) (void)!::read(wakeFd_, &value, sizeof value);
}
