#pragma once
// Another local user in tests that run as root: a child process that has become "nobody" opens a
// file as that user would (OpenAsOtherUser), opens it and holds a shared flock on it until the
// object ends (OtherUserSharedLock), or listens on a loopback port and records what every link
// sends it (OtherUserListener). Tests without root skip these cases.

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// The uid of "nobody" (65534 when the user database lacks it).
inline uid_t OtherUserId() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

// The name of the user of that uid, as the user database has it ("" when it has none).
inline std::string UserNameOf(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry && entry->pw_name ? entry->pw_name : "";
}

// In a child process, becomes the other user and opens the file read-only: 0 when that works,
// else the errno of the open (or -1 when the child could not run).
inline int OpenAsOtherUser(const std::string& path) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgid(OtherUserId()) != 0 || ::setuid(OtherUserId()) != 0) ::_exit(255);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 ? 0 : (errno & 0x7F));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// A process of the other user holding a shared flock on the file while the object lives.
class OtherUserSharedLock {
 public:
  explicit OtherUserSharedLock(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      char ok = '0';
      if (::setgid(OtherUserId()) == 0 && ::setuid(OtherUserId()) == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) ok = '1';
      }
      (void)!::write(ready[1], &ok, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = '0';
    if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1) held_ = ok == '1';
    ::close(ready[0]);
  }
  ~OtherUserSharedLock() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  OtherUserSharedLock(const OtherUserSharedLock&) = delete;
  OtherUserSharedLock& operator=(const OtherUserSharedLock&) = delete;

  bool Held() const { return held_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// A process of the other user that listens on 127.0.0.1 at a port (0: one the system picks), or
// on every IPv6 and IPv4 address (ipv6Any), takes every link (up to 16 at once; none unless
// accept) and reports what each sends, until the object ends. The
// child keeps no descriptor of the test's but its own two pipes, so no link of the test stays open
// through it.
class OtherUserListener {
 public:
  explicit OtherUserListener(uint16_t port = 0, bool accept = true, bool ipv6Any = false) {
    int report[2];
    int stop[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
      ::close(report[0]);
      ::close(report[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) Listen(port, accept, ipv6Any, stop[0], report[1]);
    ::close(report[1]);
    ::close(stop[0]);
    report_ = report[0];
    stop_ = stop[1];
    if (pid_ < 0) return;
    // The child's first report: the port it listens on ('P', two bytes), or that it cannot ('X').
    while (state_ == State::kStarting) {
      pollfd ready{report_, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) break;
      if (!ReadReports(true)) break;
    }
    ::fcntl(report_, F_SETFL, O_NONBLOCK);
  }
  ~OtherUserListener() {
    // The end of the stop pipe ends the child, and the end of the report pipe one that waits to
    // report.
    if (stop_ >= 0) ::close(stop_);
    if (report_ >= 0) ::close(report_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  OtherUserListener(const OtherUserListener&) = delete;
  OtherUserListener& operator=(const OtherUserListener&) = delete;

  bool Listening() const { return state_ == State::kListening; }
  uint16_t Port() const { return port_; }
  // Every byte that the links sent, in the order read, as far as the child has reported.
  std::string Received() {
    ReadReports(false);
    return received_;
  }
  // How many links it took, and how many of them the other side has closed.
  size_t Taken() {
    ReadReports(false);
    return taken_;
  }
  size_t Ended() {
    ReadReports(false);
    return ended_;
  }

 private:
  enum class State { kStarting, kListening, kFailed };
  static constexpr size_t kMaxLinks = 16;

  static void Report(int fd, const void* bytes, size_t size) {
    const char* from = static_cast<const char*>(bytes);
    while (size > 0) {
      const ssize_t n = ::write(fd, from, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(1);
      from += n;
      size -= static_cast<size_t>(n);
    }
  }

  // The child: only system calls from here on, as after a fork of a process with threads.
  [[noreturn]] static void Listen(uint16_t port, bool accept, bool ipv6Any, int stop, int report) {
    const int low = stop < report ? stop : report;
    const int high = stop < report ? report : stop;
    ::close_range(3, static_cast<unsigned>(low - 1), 0);
    ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
    ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);
    const uid_t other = OtherUserId();
    const bool becameOther =
        ::setgroups(0, nullptr) == 0 && ::setgid(other) == 0 && ::setuid(other) == 0 && ::getuid() == other;
    // Made as the other user: a socket belongs to the user who made it.
    const int listener = becameOther ? ::socket(ipv6Any ? AF_INET6 : AF_INET, SOCK_STREAM, 0) : -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 address6{};
    address6.sin6_family = AF_INET6;
    address6.sin6_port = htons(port);
    address6.sin6_addr = in6addr_any;
    sockaddr* named = ipv6Any ? reinterpret_cast<sockaddr*>(&address6) : reinterpret_cast<sockaddr*>(&address);
    socklen_t size = ipv6Any ? sizeof address6 : sizeof address;
    const int one = 1;
    const int zero = 0;
    if (listener < 0 || ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        (ipv6Any && ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero) != 0) ||
        ::bind(listener, named, size) != 0 || ::listen(listener, 16) != 0 ||
        ::getsockname(listener, named, &size) != 0) {
      Report(report, "X", 1);
      ::_exit(0);
    }
    const uint16_t bound = ntohs(ipv6Any ? address6.sin6_port : address.sin_port);
    const unsigned char head[3] = {'P', static_cast<unsigned char>(bound >> 8), static_cast<unsigned char>(bound)};
    Report(report, head, sizeof head);
    pollfd fds[2 + kMaxLinks];
    size_t links = 0;
    for (;;) {
      fds[0] = {stop, POLLIN, 0};
      fds[1] = {listener, static_cast<short>(accept && links < kMaxLinks ? POLLIN : 0), 0};
      for (size_t i = 0; i < links; ++i) fds[2 + i].events = POLLIN;
      if (::poll(fds, 2 + links, -1) < 0) {
        if (errno == EINTR) continue;
        ::_exit(1);
      }
      if (fds[0].revents != 0) ::_exit(0);
      for (size_t i = 0; i < links;) {
        if (fds[2 + i].revents == 0) {
          ++i;
          continue;
        }
        unsigned char chunk[5 + 4096];
        const ssize_t n = ::read(fds[2 + i].fd, chunk + 5, sizeof chunk - 5);
        if (n > 0) {
          const uint32_t length = static_cast<uint32_t>(n);
          chunk[0] = 'B';
          std::memcpy(chunk + 1, &length, 4);
          Report(report, chunk, 5 + static_cast<size_t>(n));
          ++i;
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        Report(report, "E", 1);
        ::close(fds[2 + i].fd);
        fds[2 + i] = fds[2 + links - 1];
        --links;
      }
      if ((fds[1].revents & POLLIN) != 0) {
        const int link = ::accept(listener, nullptr, nullptr);
        if (link >= 0) {
          fds[2 + links++] = {link, POLLIN, 0};
          Report(report, "A", 1);
        }
      }
    }
  }

  // Reads what the child reported (waiting for it only while wait) and takes every whole report;
  // false once the child is gone.
  bool ReadReports(bool wait) {
    char buffer[8192];
    ssize_t n = 0;
    do {
      n = ::read(report_, buffer, sizeof buffer);
      if (n > 0) pending_.append(buffer, static_cast<size_t>(n));
    } while (n > 0 && !wait);
    for (;;) {
      if (pending_.empty()) break;
      const char kind = pending_[0];
      size_t used = 1;
      if (kind == 'P') {
        if (pending_.size() < 3) break;
        port_ = static_cast<uint16_t>((static_cast<unsigned char>(pending_[1]) << 8) |
                                      static_cast<unsigned char>(pending_[2]));
        state_ = State::kListening;
        used = 3;
      } else if (kind == 'X') {
        state_ = State::kFailed;
      } else if (kind == 'A') {
        ++taken_;
      } else if (kind == 'E') {
        ++ended_;
      } else if (kind == 'B') {
        if (pending_.size() < 5) break;
        uint32_t length = 0;
        std::memcpy(&length, pending_.data() + 1, 4);
        if (pending_.size() < 5 + length) break;
        received_.append(pending_, 5, length);
        used = 5 + length;
      }
      pending_.erase(0, used);
    }
    if (n == 0 && state_ == State::kStarting) state_ = State::kFailed;
    return n != 0 || !wait;
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int stop_ = -1;
  State state_ = State::kStarting;
  uint16_t port_ = 0;
  std::string pending_;
  std::string received_;
  size_t taken_ = 0;
  size_t ended_ = 0;
};

}  // namespace testsupport
