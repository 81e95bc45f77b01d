/*
 * Runs one socket handle under a time-out and a stop flag. Stream sends and receives go through
 * Transfer, which tries the call first and, with a time-out set, waits by WaitReady between tries;
 * ReadLine, Accept and the datagram calls wait before they try. With a time-out of 0 the calls go
 * to the system as they are. handleLock_ covers changes of the handle and its shutdown but not the
 * transfers, so the owner must not close or replace the handle during one; another thread ends a
 * transfer with SetStop instead.
 */
#include "service/messages/net_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

#include "common/net/net_io.h"
#include "platform/clock.h"

namespace {

bool IsRetryable(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

NetSocket::NetSocket(platform::Clock& clock) : clock_(clock), created_(clock.WallSeconds()) {}

NetSocket::~NetSocket() { Close(); }

bool NetSocket::Create(int type) {
  // An owner that cleared the blocking flag gets a non-blocking handle, as SetBuffers(false) gives.
  net::UniqueFd fresh = net::OpenSocket(type, blocking_);
  // The new handle is opened before the lock is taken, so a stop from another thread waits only
  // for the swap.
  std::lock_guard<std::mutex> guard(handleLock_);
  fd_ = std::move(fresh);
  return fd_.IsValid();
}

bool NetSocket::CreateTcp() { return Create(SOCK_STREAM); }
bool NetSocket::CreateUdp() { return Create(SOCK_DGRAM); }

void NetSocket::Attach(int handle) {
  std::lock_guard<std::mutex> guard(handleLock_);
  fd_.Reset(handle);
}

int NetSocket::Detach() {
  std::lock_guard<std::mutex> guard(handleLock_);
  return fd_.Release();
}

int NetSocket::Close() {
  std::lock_guard<std::mutex> guard(handleLock_);
  return fd_.Close();
}

void NetSocket::ShutDown() {
  // Without the lock, a Close between the check and the shutdown could free the number, and the
  // shutdown might then hit another socket that had been given it.
  std::lock_guard<std::mutex> guard(handleLock_);
  if (fd_.IsValid()) ::shutdown(fd_.Get(), SHUT_RDWR);
}

void NetSocket::SetStop() {
  // The flag goes first: a wait ended by the shutdown then finds it set and gives up instead of
  // trying again.
  keepRunning_.store(false);
  // Shut down, not closed: a wait on the handle ends at once, and the handle stays the socket's
  // until its owner closes it.
  ShutDown();
  // A thread in SleepTimeout sleeps on the clock, not on the handle, so the shutdown alone would
  // not reach it.
  clock_.Wake();
}

// The stop wakes every wait through the handle, so a wait needs no slices to look at the flag.
net::Deadline NetSocket::TimeoutDeadline() const {
  // A negative time-out counts as 0, a deadline that is already due.
  return net::Deadline::OnClockWoken(clock_, std::max(timeoutMs_, 0));
}

int NetSocket::WaitOnce(bool forWrite, int extraFd, bool* extraReady) {
  if (extraReady) *extraReady = false;
  if (!IsValid()) {
    errno = EBADF;
    return -1;
  }
  pollfd fds[2] = {{Handle(), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0}, {extraFd, POLLIN, 0}};
  const nfds_t count = extraFd >= 0 ? 2 : 1;
  const int ready = net::PollUntil(fds, count, TimeoutDeadline(), &keepRunning_);
  // A positive result may come from extraFd alone, so a caller that passes one must look at
  // extraReady before it touches the socket.
  if (ready > 0 && extraReady && count == 2 && fds[1].revents != 0) *extraReady = true;
  return ready;
}

void NetSocket::SleepTimeout() { clock_.SleepUntilWoken(timeoutMs_, keepRunning_); }

// The limit is tested after the sleep, so a limit of 100 means 101 waits and 101 sleeps: with a
// time-out of 50 ms, about 10.1 seconds before -1.
int NetSocket::WaitReady(bool forWrite, int limit, int extraFd, bool* extraReady) {
  for (int attempt = 1;; ++attempt) {
    const int ready = WaitOnce(forWrite, extraFd, extraReady);
    if (ready > 0) return 1;
    // WaitOnce gives 0 for a stop as well as for an expired wait; the flag tells them apart, so a
    // stopped socket does not go on to sleep.
    if (ready < 0 || IsStopped()) return -1;
    SleepTimeout();
    if (attempt > limit) return -1;
  }
}

template <class Call>
ssize_t NetSocket::Transfer(bool forWrite, Call call) {
  const bool waits = timeoutMs_ > 0;
  for (;;) {
    // A stopped socket moves nothing more, ready or not.
    if (waits && IsStopped()) return -1;
    // MSG_DONTWAIT makes this one call non-blocking and leaves the handle's mode alone. Without a
    // time-out the handle's own mode decides whether the call blocks.
    const ssize_t moved = call(waits ? MSG_DONTWAIT : 0);
    if (moved >= 0) return moved;
    // A signal costs no wait: the call is repeated at once, with or without a time-out.
    if (errno == EINTR) continue;
    if (!waits || !IsRetryable(errno)) return moved;
    // Each failed try starts a fresh round of up to 101 waits, so the limit bounds one stall and
    // not the whole transfer.
    if (WaitReady(forWrite, 100, -1, nullptr) < 0) return -1;
  }
}

int NetSocket::Connect(const sockaddr* address, socklen_t length) {
  if (!IsValid()) {
    errno = EBADF;
    return -1;
  }
  // Blocking: a plain connect, made non-blocking underneath only so that a stop can end it.
  const net::Deadline deadline = blocking_ ? net::Deadline::Never() : TimeoutDeadline();
  return net::ConnectWithDeadline(Handle(), address, length, deadline, &keepRunning_) ? 0 : -1;
}

int NetSocket::ConnectTo(const std::string& dottedIp, uint16_t port) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = htons(port);
  if (inet_aton(dottedIp.c_str(), &native.sin_addr) == 0) native.sin_addr.s_addr = INADDR_NONE;
  return Connect(reinterpret_cast<const sockaddr*>(&native), sizeof(native));
}

// Takes only address and port from the record, not its family; the address goes through dotted
// text and is parsed again by ConnectTo.
int NetSocket::ConnectAddress(const NetAddress& address) {
  in_addr ip{};
  ip.s_addr = address.address;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &ip, dotted, sizeof(dotted));
  return ConnectTo(dotted, address.HostPort());
}

int NetSocket::Send(const void* data, int length) {
  if (length < 0) {
    errno = EINVAL;
    return -1;
  }
  // MSG_NOSIGNAL turns a send to a closed link into -1 with EPIPE; the default SIGPIPE would end
  // the process.
  return static_cast<int>(Transfer(
      true, [&](int flags) { return send(Handle(), data, static_cast<size_t>(length), MSG_NOSIGNAL | flags); }));
}

int NetSocket::SendAll(const void* data, int length) {
  if (length <= 0) return 0;
  // The data also stands in as a head of length 0, which the gathering version drops.
  return SendAllParts(data, 0, data, length);
}

int NetSocket::SendAllParts(const void* head, int headLength, const void* body, int bodyLength) {
  if (headLength < 0 || bodyLength < 0) {
    errno = EINVAL;
    return 0;
  }
  const iovec parts[2] = {{const_cast<void*>(head), static_cast<size_t>(headLength)},
                          {const_cast<void*>(body), static_cast<size_t>(bodyLength)}};
  return static_cast<int>(SendAllParts(parts, 2));
}

int64_t NetSocket::SendAllParts(const iovec* parts, int count, int flags) {
  constexpr int kMostParts = 8;
  if (count < 0 || count > kMostParts) {
    errno = EINVAL;
    return 0;
  }
  // A copy, because the loop below moves bases and lengths forward and the caller's array must
  // stay as it was.
  iovec rest[kMostParts];
  int left = 0;
  for (int i = 0; i < count; ++i) {
    // Empty parts are left out, so first < left means that bytes remain; if all are empty nothing
    // is sent and the result is 0.
    if (parts[i].iov_len > 0) rest[left++] = parts[i];
  }
  int first = 0;
  int64_t done = 0;
  while (first < left) {
    msghdr message{};
    message.msg_iov = rest + first;
    message.msg_iovlen = static_cast<size_t>(left - first);
    const ssize_t sent =
        Transfer(true, [&](int waitFlag) { return sendmsg(Handle(), &message, MSG_NOSIGNAL | flags | waitFlag); });
    // Bytes from earlier rounds still count, so a failure shows as a result below the total, not
    // as -1.
    if (sent <= 0) break;
    done += sent;
    // Drops what went: whole parts, then the front of a part sent in part.
    for (size_t gone = static_cast<size_t>(sent); gone > 0;) {
      // Parts of 4 and 10 bytes with 6 sent: the first is dropped, gone falls to 2, and the second
      // starts 2 bytes further on with 8 left.
      if (rest[first].iov_len <= gone) {
        gone -= rest[first].iov_len;
        ++first;
      } else {
        rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + gone;
        rest[first].iov_len -= gone;
        gone = 0;
      }
    }
  }
  return done;
}

int NetSocket::Receive(void* buffer, int size) {
  // A negative size cast to size_t would become a huge length, so it is refused first.
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(
      Transfer(false, [&](int flags) { return recv(Handle(), buffer, static_cast<size_t>(size), flags); }));
}

int NetSocket::ReceiveAll(void* buffer, int n) {
  char* bytes = static_cast<char*>(buffer);
  int done = 0;
  while (done < n) {
    const int got = Receive(bytes + done, n - done);
    // Bytes stored before the interruption stay in the buffer, but their count is not reported.
    if (got == kInterrupted) return kInterrupted;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// Reads single bytes so that nothing after the CR LF leaves the socket; a following read of
// another kind starts exactly there. No zero byte is added, so the caller must use the count.
int NetSocket::ReadLine(char* buffer, int maximum) {
  if (maximum <= 0) return 0;
  const bool waits = timeoutMs_ > 0;
  int count = 0;
  while (count < maximum) {
    // A limit of 10 allows 11 waits for each byte. When they run out or the socket is stopped, the
    // result is -1 even if part of a line is already stored.
    if (waits && WaitReady(false, 10, -1, nullptr) < 0) return -1;
    const ssize_t got = recv(Handle(), buffer + count, 1, waits ? MSG_DONTWAIT : 0);
    // Readiness can vanish before the recv; the same position is then waited for again.
    if (got < 0 && (errno == EINTR || (waits && IsRetryable(errno)))) continue;
    // A peer that closes mid-line gives the bytes so far, so a caller must check for the CR LF to
    // know that the line is whole.
    if (got <= 0) return count;
    ++count;
    if (count >= 2 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n') break;
  }
  return count;
}

std::unique_ptr<NetSocket> NetSocket::Accept() {
  if (!IsValid()) return nullptr;
  if (timeoutMs_ > 0) {
    for (;;) {
      const int ready = WaitOnce(false, -1, nullptr);
      if (ready > 0) break;
      if (ready < 0 || IsStopped()) return nullptr;
      SleepTimeout();
    }
  }
  // On Linux the new handle does not inherit the listener's non-blocking mode, so it starts out
  // blocking; SOCK_CLOEXEC keeps it from programs started by exec.
  const int handle = accept4(Handle(), nullptr, nullptr, SOCK_CLOEXEC);
  if (handle < 0) return nullptr;
  // The new socket shares this one's clock, which must outlive both.
  auto accepted = std::make_unique<NetSocket>(clock_);
  accepted->Attach(handle);
  return accepted;
}

int NetSocket::Bind(uint16_t port, const char* dottedIp) {
  const int one = 1;
  // Must come before bind to have an effect on it; a failure here is ignored and left to bind to
  // show.
  setsockopt(Handle(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = htons(port);
  native.sin_addr.s_addr = htonl(INADDR_ANY);
  // inet_aton overwrites the any address set above.
  if (dottedIp != nullptr && inet_aton(dottedIp, &native.sin_addr) == 0) {
    errno = EINVAL;
    return -1;
  }
  return bind(Handle(), reinterpret_cast<const sockaddr*>(&native), sizeof(native));
}

// Has to be called between creating the handle and Bind, since the option is looked at when the
// port is bound.
int NetSocket::SharePort() {
  const int one = 1;
  return setsockopt(Handle(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one));
}

int NetSocket::Listen(int backlog) { return listen(Handle(), backlog); }

int NetSocket::SetBuffers(bool blocking) {
  const int size = kBufferBytes;
  // A size set by hand ends the system's automatic sizing of that buffer. The results of both
  // calls are ignored; only the mode switch decides what is returned.
  setsockopt(Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
  setsockopt(Handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
  return SetBlockingMode(blocking);
}

int NetSocket::SetBlockingMode(bool blocking) {
  blocking_ = blocking;
  // Forgets an earlier switch by SendFile, because the handle's mode is set anew here; the next
  // SendFile with a time-out switches it again.
  handleNonBlocking_ = false;
  const bool switched = net::SetBlocking(Handle(), blocking);
  if (blocking) return 0;
  return switched ? 0 : -1;
}

int64_t NetSocket::SendFile(int fileFd, uint64_t offset, uint32_t count) {
  const bool waits = timeoutMs_ > 0;
  // sendfile takes no flag for one call: a socket that waits for room on its own is switched to
  // non-blocking once (every other transfer of such a socket already passes MSG_DONTWAIT).
  if (waits && !handleNonBlocking_) {
    if (!net::SetBlocking(Handle(), false)) return 0;
    handleNonBlocking_ = true;
  }
  uint64_t done = 0;
  while (done < count) {
    // The offset is worked out anew from done for every try, and sendfile given an offset leaves
    // the file's own position alone, so fileFd can serve other readers.
    off_t at = static_cast<off_t>(offset + done);
    ssize_t sent = 0;
    // The flag Transfer passes has no use here; the handle's mode set above makes the call return
    // EAGAIN instead of blocking.
    sent = Transfer(true, [&](int) { return ::sendfile(Handle(), fileFd, &at, count - done); });
    if (sent <= 0) {
      // A successful call does not clear errno, so an old value would make the end of the file
      // look like a failure.
      if (sent == 0) errno = 0;  // the file ended
      break;
    }
    done += static_cast<uint64_t>(sent);
  }
  return static_cast<int64_t>(done);
}

int NetSocket::SetNoDelay() {
  const int one = 1;
  return setsockopt(Handle(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

NetAddress NetSocket::GetSockName() {
  if (!IsValid()) return NetAddress{};
  sockaddr_in native{};
  socklen_t size = sizeof(native);
  // When the query fails, the address stored by the last success is returned, or the all-zero
  // record if there was none.
  if (getsockname(Handle(), reinterpret_cast<sockaddr*>(&native), &size) == 0) {
    localAddress_ = NetAddress::FromSockaddr(native);
  }
  return localAddress_;
}

NetAddress NetSocket::GetPeerName() {
  if (!IsValid()) return NetAddress{};
  sockaddr_in native{};
  socklen_t size = sizeof(native);
  // Success replaces an address given by SetPeerAddress; failure, as on an unconnected socket,
  // returns the stored one.
  if (getpeername(Handle(), reinterpret_cast<sockaddr*>(&native), &size) == 0) {
    peerAddress_ = NetAddress::FromSockaddr(native);
  }
  return peerAddress_;
}

int NetSocket::RecvFrom(void* buffer, int size, NetAddress& from) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  // A single wait without the retries of the stream calls: an expired time-out gives -1 at once.
  if (timeoutMs_ > 0 && WaitOnce(false, -1, nullptr) <= 0) return -1;
  sockaddr_in native{};
  socklen_t length = sizeof(native);
  const ssize_t got = recvfrom(Handle(), buffer, static_cast<size_t>(size), timeoutMs_ > 0 ? MSG_DONTWAIT : 0,
                               reinterpret_cast<sockaddr*>(&native), &length);
  // A result of 0 is an empty datagram, not a closed peer, and still fills from; on failure from
  // keeps its old value.
  if (got >= 0) from = NetAddress::FromSockaddr(native);
  return static_cast<int>(got);
}

int NetSocket::SendTo(const void* data, int length, const NetAddress& to) {
  if (length < 0) {
    errno = EINVAL;
    return -1;
  }
  // One wait for room, then one send; a time-out of 0 skips the wait.
  if (timeoutMs_ > 0 && WaitOnce(true, -1, nullptr) <= 0) return -1;
  const sockaddr_in native = to.ToSockaddr();
  return static_cast<int>(sendto(Handle(), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                 reinterpret_cast<const sockaddr*>(&native), sizeof(native)));
}
