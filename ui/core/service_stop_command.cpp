/*
 * Asks the service to end over a loopback connection. All frames are built before the socket is
 * opened; the connection is then made without blocking, its peer's user is checked, and only after
 * that do bytes go out. One deadline covers both connecting and sending.
 */
#include "ui/core/service_stop_command.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "common/admin_cookie.h"
#include "common/log.h"
#include "common/net/local_peer.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"

namespace {

constexpr uint16_t kDefaultAdminPort = 30706;

// A missing and an empty "AdminPort" both lead to the default port.
uint16_t ConfiguredAdminPort(const std::string& programDir) {
  const std::string text = ReadFileToString(platform::JoinPath(programDir, "config.xml"));
  const std::string port = uixml::XmlGetValue(text, "AdminPort");
  return port.empty() ? kDefaultAdminPort : StringToUShort(port);
}

// A length frame: the payload's length as 32-bit little-endian, then the payload.
std::string LengthFramed(const std::string& payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  // Lowest byte first: a payload of 300 bytes starts with 2C 01 00 00.
  std::string frame{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 24)};
  return frame + payload;
}

// Waits for the socket to be ready for events until the deadline; false on time-out or error.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // The time left is worked out anew in each round, so a wait broken by a signal resumes without
    // gaining time.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    // poll also wakes for an error or hang-up; without the requested event that counts as failure.
    if (ready > 0) return (p.revents & events) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool ConnectAndSend(int fd, uint16_t port, const std::string& bytes, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A non-blocking connect normally reports EINPROGRESS, and the socket becomes writable when
    // the attempt ends, whether it succeeded or not. SO_ERROR below tells which.
    if (errno != EINPROGRESS || !WaitReady(fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  // Neither the cookie nor the command goes to a port that another user's program listens on.
  std::string why;
  if (!net::ConfirmLocalPeerIsOwnUser(fd, why)) {
    LogErrorFormat("Vorn: the service is not asked to stop: %s; nothing is sent to it\n", why.c_str());
    return false;
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a connection closed by the other side an error return instead of a
    // SIGPIPE, which would end the program by default. A send may take only part of the bytes,
    // hence the loop.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    } else if (!WaitReady(fd, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool SendStopServiceCommand(const std::string& programDir, int timeoutMs) {
  std::string bytes;
  if (const std::string cookie = ReadAdminCookie(programDir); !cookie.empty()) {
    bytes += LengthFramed(AdminCookieFrame(cookie));
  }
  std::string command = uixml::XmlMakeElement("Cmd", "STOPSERVICE");
  // Added before framing, so the frame's length counts the zero.
  command.push_back('\0');
  bytes += LengthFramed(command);

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool sent = ConnectAndSend(fd, ConfiguredAdminPort(programDir), bytes, timeoutMs);
  ::close(fd);
  return sent;
}
