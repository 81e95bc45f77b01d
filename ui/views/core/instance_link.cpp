/*
 * Hands a link from a later process to the first one over a Unix stream socket whose path comes
 * from the program folder. Start binds the socket and starts a thread in Serve, which accepts one
 * caller at a time; Take checks the caller, reads the framed link, runs the callback and answers.
 * SendLinkToInstance is the other end of that exchange. Both ends transfer without blocking,
 * through ReadAll and WriteAll, against one deadline per exchange. Stop wakes the thread through a
 * pipe and joins it before it closes the descriptors the thread uses.
 */
#include "ui/views/core/instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/md5.h"
#include "platform/thread_name.h"

namespace {

using Clock = std::chrono::steady_clock;

// A folder that only this user can reach: it exists (made with mode 0700 when missing), is a
// real folder owned by this user, and neither group nor others have any right to it.
bool PrivateFolder(const std::string& folder) {
  // An existing entry is no failure yet: the checks below decide whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow a symbolic link, so a link planted under this name fails the folder test
  // instead of passing for its target.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero, which the cleared struct supplies; a path
  // that fills sun_path exactly is refused too.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// Waits until the descriptor is ready for events or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Worked out again on each round, so a wait broken by a signal does not extend the deadline.
    // Less than a whole millisecond left rounds down to 0 and counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return (p.revents & events) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Tries to read first and waits only when nothing is there. A size of 0 succeeds without touching
// the socket, which is how an empty link gets through; a peer that closes early fails the read
// even if part of the data came.
bool ReadAll(int fd, char* data, size_t size, Clock::time_point deadline) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::recv(fd, data + got, size - got, MSG_DONTWAIT);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0) {
      return false;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    } else if (!WaitFor(fd, POLLIN, deadline)) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < size) {
    // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which ends the
    // process by default.
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    } else if (!WaitFor(fd, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

constexpr int kReadTimeoutMs = 2000;

}  // namespace

// Both processes must pass the same bytes for the folder: a differing trailing separator already
// gives another digest, and so another socket.
std::string InstanceSocketPath(const std::string& programDirNative) {
  MD5Digest digest;
  digest.Compute(programDirNative.data(), programDirNative.size());
  const std::string name = "vorn-" + digest.ToHex() + ".sock";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && PrivateFolder(runtime)) {
    return std::string(runtime) + "/" + name;
  }
  const std::string folder = "/tmp/vorn-" + std::to_string(::geteuid());
  return PrivateFolder(folder) ? folder + "/" + name : std::string();
}

InstanceLinkServer::InstanceLinkServer(std::string socketPath, OnLink onLink)
    : path_(std::move(socketPath)), onLink_(std::move(onLink)) {}

InstanceLinkServer::~InstanceLinkServer() { Stop(); }

bool InstanceLinkServer::Start() {
  sockaddr_un address;
  // An open listener means the server already runs, so a second Start is refused and leaves it
  // alone.
  if (listener_ >= 0 || !FillAddress(path_, address)) return false;
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    Stop();
    return false;
  }
  // The caller holds the folder's lock, so a socket file there is one a dead program left.
  ::unlink(path_.c_str());
  // bind creates the socket file under the process-wide umask; 077 keeps group and others out from
  // the first moment, and the old mask is put back at once.
  const mode_t mask = ::umask(077);
  const bool bound = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(listener_, 8) != 0) {
    Stop();
    return false;
  }
  // Started last, because Serve reads the listener and the pipe without a lock.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// Copes with a half-finished Start and with repeated calls, since each member is tested and then
// reset. It must not run on the server's own thread, which cannot join itself.
void InstanceLinkServer::Stop() {
  if (wake_[1] >= 0) {
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
  }
  // The thread may still be polling these descriptors, so it has to end before they are closed.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(path_.c_str());
    listener_ = -1;
  }
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void InstanceLinkServer::Serve() {
  platform::NameThisThread("instance-link");
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so a stop wins over callers still waiting.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Take(fd);
    ::close(fd);
  }
}

// One caller: its user must be ours; its link is read within a limit and answered with "1".
void InstanceLinkServer::Take(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return;
  // One limit covers the length, the link and the answer together, so a slow caller cannot gain
  // time by sending byte by byte.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
  unsigned char head[4];
  if (!ReadAll(fd, reinterpret_cast<char*>(head), sizeof head, deadline)) return;
  const uint32_t length = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
  // Checked before the buffer is made, so the length a caller claims cannot force a large
  // allocation.
  if (length > kMaxLink) return;
  std::string link(length, '\0');
  if (!ReadAll(fd, link.data(), link.size(), deadline)) return;
  // The answer follows the callback, so time spent in the callback counts against the sender's
  // timeout.
  onLink_(link);
  const char taken = '1';
  WriteAll(fd, &taken, 1, deadline);
}

bool SendLinkToInstance(const std::string& socketPath, const std::string& link, int timeoutMs) {
  sockaddr_un address;
  if (link.size() > InstanceLinkServer::kMaxLink || !FillAddress(socketPath, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool taken = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const auto n = static_cast<uint32_t>(link.size());
    // Low byte first, as Take puts it together: a length of 300 goes out as 44, 1, 0, 0.
    std::string frame{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                      static_cast<char>(n >> 24)};
    frame += link;
    char answer = 0;
    // False does not prove that the link was missed: the answer may just have come too late.
    taken = WriteAll(fd, frame.data(), frame.size(), deadline) && ReadAll(fd, &answer, 1, deadline) && answer == '1';
  }
  ::close(fd);
  return taken;
}
