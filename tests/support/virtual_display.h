#pragma once
// The X servers that tests and benchmarks start themselves (Xvfb), and a check that a display
// answers a client in time.
//
// Xvfb runs with -noreset. Without it the server resets when its last client leaves, and if its
// socket file in /tmp/.X11-unix was removed meanwhile (by another X server that took the same
// number in another network namespace and ended: /tmp is shared, abstract sockets are not), it
// listens anew but keeps polling the old socket, and the next client waits for ever.
// The display number is drawn here, not by -displayfd, which picks the lowest number free in this
// network namespace and takes over a socket file of a server in another one: the draw is from a
// range far above the low numbers such servers take, among numbers with neither a socket file nor
// a lock file in /tmp. The server's own lock file (made at once with link) settles two draws of
// one number; a server that cannot take its number ends, and another number is tried. The server
// is stopped with SIGTERM, so it removes its lock and socket files.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/desktop_process.h"

namespace testsupport {

// The number of a local display (":N", ":N.S", "unix:N"); nothing for a display on a host.
inline std::optional<std::string> LocalDisplayNumber(const std::string& display) {
  std::string rest;
  if (display.rfind(":", 0) == 0) {
    rest = display.substr(1);
  } else if (display.rfind("unix:", 0) == 0) {
    rest = display.substr(5);
  } else {
    return std::nullopt;
  }
  rest = rest.substr(0, rest.find('.'));
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return rest;
}

// One client of a local display's server: connected (its abstract socket first, as the X library
// does, then its socket file) and its connection set-up sent; Answered() once the server said
// anything within the deadline. The connection is held until the object goes.
class XProbeConnection {
 public:
  XProbeConnection(const std::string& display, int deadlineMs) {
    const std::optional<std::string> number = LocalDisplayNumber(display);
    if (!number) return;
    const std::string path = "/tmp/.X11-unix/X" + *number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (const bool abstract : {true, false}) {
      if (Connect(path, abstract) && SetUp(end)) return;
      Close();
    }
  }
  ~XProbeConnection() { Close(); }
  XProbeConnection(const XProbeConnection&) = delete;
  XProbeConnection& operator=(const XProbeConnection&) = delete;

  bool Answered() const { return answered_; }

 private:
  bool Connect(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), size) == 0;
  }

  // Sends the set-up's fixed part (little-endian, protocol 11.0, no authorisation) and waits for
  // the first byte of the answer.
  bool SetUp(std::chrono::steady_clock::time_point end) {
    const unsigned char prefix[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (::send(fd_, prefix, sizeof prefix, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof prefix)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    char status = 0;
    answered_ =
        left.count() > 0 && ::poll(&p, 1, static_cast<int>(left.count())) == 1 && ::recv(fd_, &status, 1, 0) == 1;
    return answered_;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  bool answered_ = false;
};

// True when the server of a local display answers a new client within deadlineMs; a display on a
// host is taken as it is.
inline bool XServerAnswers(const std::string& display, int deadlineMs) {
  if (!LocalDisplayNumber(display)) return true;
  return XProbeConnection(display, deadlineMs).Answered();
}

// An Xvfb of width x height (24 bits) on a display number of its own, stopped with the object.
class VirtualDisplay {
 public:
  static constexpr int kFirstNumber = 1000;
  static constexpr int kLastNumber = 29999;

  VirtualDisplay(int width, int height, int deadlineMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> draw(kFirstNumber, kLastNumber);
    for (int tries = 0; tries < 8 && number_.empty(); ++tries) {
      const std::string number = std::to_string(draw(random));
      if (Taken(number)) continue;
      Start(number, std::to_string(width) + "x" + std::to_string(height) + "x24", end);
    }
  }
  ~VirtualDisplay() {
    if (!server_ || server_->WaitForExit(0)) return;
    ::kill(server_->Pid(), SIGTERM);
    server_->WaitForExit(10000);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ok() const { return !number_.empty(); }
  const std::string& Number() const { return number_; }
  // What the last server started printed (why it did not start).
  std::string Output() const { return server_ ? server_->Output() : std::string("no free display number"); }

  // True when a server holds or held the number: its socket file or its lock file is there.
  static bool Taken(const std::string& number) {
    std::error_code ec;
    return std::filesystem::exists("/tmp/.X11-unix/X" + number, ec) ||
           std::filesystem::exists("/tmp/.X" + number + "-lock", ec);
  }

 private:
  // Starts a server on the number; it writes the number on a line of its own (its warnings share
  // the pipe) once it listens, and ends at once when it cannot take the number.
  void Start(const std::string& number, const std::string& screen, std::chrono::steady_clock::time_point end) {
    server_ = std::make_unique<DesktopProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", ":" + number, "-displayfd", "1", "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", screen},
        std::vector<std::string>{});
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (HasLine(server_->Output(), number)) {
        number_ = number;
        return;
      }
      if (left.count() <= 0 || !server_->ReadMore(static_cast<int>(left.count()))) break;
    }
    server_->WaitForExit(0);
  }

  static bool HasLine(const std::string& output, const std::string& line) {
    return output.rfind(line + "\n", 0) == 0 || output.find("\n" + line + "\n") != std::string::npos;
  }

  std::unique_ptr<DesktopProcess> server_;
  std::string number_;
};

}  // namespace testsupport
