#pragma once
// A stand-in for the service's command port on loopback: takes one bridge connection at a time,
// splits what arrives into length frames and records them, and sends the answers a test scripts.
// It can go down (stop listening, drop the link) and come up again on the same port.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/free_port.h"
#include "tests/support/wait_until.h"

namespace testsupport {

class ScriptedCommandServer {
 public:
  static constexpr uint32_t kMaxFrameLength = 0x1000000;

  // backlog: how many connections wait to be accepted (0: one).
  explicit ScriptedCommandServer(int backlog = 16) : backlog_(backlog) {
    listener_ = Listen(0, backlog_);
    port_ = BoundPort(listener_);
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedCommandServer() {
    running_ = false;
    thread_.join();
    CloseFd(link_);
    CloseFd(listener_);
  }
  ScriptedCommandServer(const ScriptedCommandServer&) = delete;
  ScriptedCommandServer& operator=(const ScriptedCommandServer&) = delete;

  uint16_t port() const { return port_; }

  // The service goes away: the link drops and nobody listens.
  void GoDown() {
    std::lock_guard<std::mutex> guard(mutex_);
    CloseFd(link_);
    CloseFd(listener_);
  }
  // The service is back on the same port.
  void ComeUp() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (listener_ < 0) listener_ = Listen(port_, backlog_);
    accepting_ = true;
  }
  // Keeps listening but accepts nobody: new connections wait in the backlog, and once it is
  // full a connection attempt waits for ever.
  void StopAccepting() {
    std::lock_guard<std::mutex> guard(mutex_);
    accepting_ = false;
  }
  // Closes the current link and waits for the next.
  void DropLink() {
    std::lock_guard<std::mutex> guard(mutex_);
    CloseFd(link_);
  }

  // Sends text and its zero byte as one frame on the current link; false when there is none.
  bool Send(const std::string& text) { return SendRaw(Framed(text + std::string(1, '\0'))); }
  bool SendRaw(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (link_ < 0) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(link_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  static std::string Framed(const std::string& payload) {
    const auto n = static_cast<uint32_t>(payload.size());
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)} +
           payload;
  }

  // Links accepted so far.
  size_t Connections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return firstFrames_.size();
  }
  bool Connected() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return link_ >= 0;
  }
  // The first frame's payload of every link, in order ("" while a link has sent none).
  std::vector<std::string> FirstFrames() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return firstFrames_;
  }
  // The texts of every later frame of every link (the payload without its final zero byte).
  std::vector<std::string> Commands() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return commands_;
  }
  size_t CommandCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return commands_.size();
  }
  // Frames that were not a command text: a length of 0 or above 16 MiB, a payload that does not
  // end in its one zero byte, or one that does not begin with a "Cmd" element.
  size_t BadFrames() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return badFrames_;
  }

  // Waits until count links have been accepted and have sent their first frame.
  bool WaitForConnections(size_t count, int timeoutMs = 10000) const {
    return WaitUntil(
        [&] {
          std::lock_guard<std::mutex> guard(mutex_);
          return firstFrames_.size() >= count && !firstFramePending_;
        },
        timeoutMs);
  }
  bool WaitForCommands(size_t count, int timeoutMs = 10000) const {
    return WaitUntil([&] { return CommandCount() >= count; }, timeoutMs);
  }

 private:
  static void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  static int ReusableBind(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in address = LoopbackAddress(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
  }
  static int Listen(uint16_t port, int backlog) {
    const int fd = ReusableBind(port);
    if (fd >= 0) ::listen(fd, backlog);
    return fd;
  }
  static uint16_t BoundPort(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
  }

  void Run() {
    while (running_) {
      pollfd fds[2];
      nfds_t count = 0;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        // One link at a time, as the service serves it; the next waits in the backlog.
        if (link_ >= 0) {
          fds[count++] = pollfd{link_, POLLIN, 0};
        } else if (listener_ >= 0 && accepting_) {
          fds[count++] = pollfd{listener_, POLLIN, 0};
        }
      }
      // With nothing to watch, the poll only paces the look at the state.
      if (::poll(fds, count, 10) <= 0 || count == 0) continue;
      std::lock_guard<std::mutex> guard(mutex_);
      if (link_ >= 0 && fds[0].fd == link_) {
        char buffer[65536];
        const ssize_t n = ::recv(link_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
          pending_.append(buffer, static_cast<size_t>(n));
          SplitFrames();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          CloseFd(link_);
        }
      } else if (listener_ >= 0 && accepting_ && fds[0].fd == listener_) {
        link_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (link_ >= 0) {
          pending_.clear();
          firstFrames_.emplace_back();
          firstFramePending_ = true;
        }
      }
    }
  }

  // Called with mutex_ held.
  void SplitFrames() {
    while (pending_.size() >= 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(pending_.data());
      const uint32_t length = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
      if (length == 0 || length > kMaxFrameLength) {
        // The stream cannot be split any further.
        ++badFrames_;
        CloseFd(link_);
        pending_.clear();
        return;
      }
      if (pending_.size() < 4 + static_cast<size_t>(length)) return;
      std::string payload = pending_.substr(4, length);
      pending_.erase(0, 4 + static_cast<size_t>(length));
      if (firstFramePending_) {
        firstFramePending_ = false;
        firstFrames_.back() = payload;
        continue;
      }
      const bool wellFormed = payload.back() == '\0' && payload.find('\0') == payload.size() - 1 &&
                              payload.rfind("<Cmd>", 0) == 0 && payload.find("</Cmd>\n") != std::string::npos;
      if (!wellFormed) {
        ++badFrames_;
        continue;
      }
      payload.pop_back();
      commands_.push_back(std::move(payload));
    }
  }

  mutable std::mutex mutex_;
  const int backlog_;
  bool accepting_ = true;
  int listener_ = -1;
  int link_ = -1;
  uint16_t port_ = 0;
  std::string pending_;
  bool firstFramePending_ = false;
  std::vector<std::string> firstFrames_;
  std::vector<std::string> commands_;
  size_t badFrames_ = 0;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace testsupport
