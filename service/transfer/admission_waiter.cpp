/*
 * Holds new connections on one epoll thread until a handler decides about them. Add puts a socket
 * into incoming_ under the lock and wakes the thread through an eventfd; TakeIncoming moves it
 * into waiting_ and registers it. Serve then gathers a four-byte length and the payload over as
 * many reads as it takes, and calls the handler with the whole frame. Connections leave waiting_
 * through Drop, or when Stop clears it after the join. count_ covers both containers, so a socket
 * leaving either one must be subtracted once.
 */
#include "service/transfer/admission_waiter.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/log.h"
#include "platform/thread_name.h"

namespace {

constexpr int kEventsAtOnce = 64;

// Reads into buffer what the socket has; false when the connection ended or failed, true (with
// got possibly 0) when it merely has nothing more for now.
bool ReadSome(int fd, char* buffer, size_t wanted, size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, wanted, MSG_DONTWAIT);
    if (n > 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

}  // namespace

AdmissionWaiter::AdmissionWaiter(platform::Clock& clock, FrameHandler handler)
    : clock_(clock), handler_(std::move(handler)) {}

AdmissionWaiter::~AdmissionWaiter() { Stop(); }

bool AdmissionWaiter::Start() {
  if (thread_.joinable()) return true;
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  if (epoll_ < 0 || wake_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event) != 0) {
    LogPrintf("file server: no waiter for new connections (errno %d)", errno);
    // Stop closes whichever of the two descriptors was opened and sets both to -1, so Start can be
    // tried again.
    Stop();
    return false;
  }
  // Set before the thread exists, since its loop ends as soon as it reads false.
  running_.store(true);
  try {
    thread_ = std::thread(&AdmissionWaiter::Thread, this);
  } catch (const std::system_error&) {
    running_.store(false);
    Stop();
    return false;
  }
  return true;
}

// The order matters: running_ falls before the wake-up so that the woken thread sees it, and the
// join comes before waiting_ is cleared and the descriptors are closed, because the thread uses
// them without a lock.
void AdmissionWaiter::Stop() {
  running_.store(false);
  Wake();
  if (thread_.joinable()) thread_.join();
  waiting_.clear();
  {
    std::lock_guard<std::mutex> guard(incomingLock_);
    incoming_.clear();
  }
  count_.store(0);
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
  epoll_ = -1;
  wake_ = -1;
}

void AdmissionWaiter::Add(std::unique_ptr<NetSocket> socket) {
  if (!socket || !running_.load()) return;  // the socket closes here
  // Declared outside the locked block, so a socket pushed out by the 65th one closes after the
  // lock is released.
  std::unique_ptr<NetSocket> dropped;
  {
    std::lock_guard<std::mutex> guard(incomingLock_);
    incoming_.push_back(std::move(socket));
    ++count_;
    if (incoming_.size() > kMaxWaiting) {
      dropped = std::move(incoming_.front());
      incoming_.pop_front();
      --count_;
    }
  }
  Wake();
}

void AdmissionWaiter::Wake() {
  if (wake_ < 0) return;
  const uint64_t one = 1;
  // EAGAIN means that the eventfd's counter is full; it is then readable already, and the thread
  // wakes anyway.
  if (::write(wake_, &one, sizeof one) < 0 && errno != EAGAIN) LogDebug("waiter: wake-up failed \r\n");
}

void AdmissionWaiter::Thread() {
  platform::NameThisThread("admit-wait");
  epoll_event events[kEventsAtOnce];
  while (running_.load()) {
    TakeIncoming();
    CloseExpired();
    // With nothing waiting there is no deadline to watch, so the thread sleeps until the eventfd
    // wakes it.
    const int ready = ::epoll_wait(epoll_, events, kEventsAtOnce, waiting_.empty() ? -1 : kClockLookMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      LogPrintf("file server: waiting for new connections failed (errno %d)", errno);
      return;
    }
    for (int i = 0; i < ready; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wake_) {
        uint64_t count = 0;
        // Empties the counter; left readable, it would make each following epoll_wait return at
        // once. The eventfd is non-blocking, so the last read fails and ends the loop.
        while (::read(wake_, &count, sizeof count) > 0) {
        }
        continue;
      }
      auto it = waiting_.find(fd);
      if (it != waiting_.end() && !Serve(it->second)) Drop(fd);
    }
  }
}

void AdmissionWaiter::TakeIncoming() {
  std::deque<std::unique_ptr<NetSocket>> taken;
  {
    std::lock_guard<std::mutex> guard(incomingLock_);
    taken.swap(incoming_);
  }
  for (std::unique_ptr<NetSocket>& socket : taken) {
    if (waiting_.size() >= kMaxWaiting) {
      auto oldest = waiting_.begin();
      // waiting_ is ordered by handle, and handle numbers are reused, so the longest waiting
      // connection has to be found by its arrival number.
      for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->second.arrival < oldest->second.arrival) oldest = it;
      }
      LogDebug("waiter: %zu connections wait; the longest waiting one goes \r\n", waiting_.size());
      Drop(oldest->first);
    }
    const int fd = socket->Handle();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    if (fd < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
      // Add counted this socket, and it never reached waiting_, so Drop cannot subtract it.
      --count_;
      continue;  // the socket closes here
    }
    Waiting waiting;
    waiting.socket = std::move(socket);
    waiting.arrival = ++arrivals_;
    // Set once, when the thread takes the socket; frames answered with kWait do not extend it.
    waiting.admitByMs = clock_.NowMs() + kAdmitMs;
    waiting_.emplace(fd, std::move(waiting));
  }
}

// headRead, frame and frameRead keep the progress between calls, so a frame may arrive in pieces
// of any size. The loop goes on until the socket has nothing more, which also serves several
// frames that came together.
bool AdmissionWaiter::Serve(Waiting& waiting) {
  const int fd = waiting.socket->Handle();
  for (;;) {
    size_t got = 0;
    if (waiting.headRead < sizeof waiting.head) {
      if (!ReadSome(fd, reinterpret_cast<char*>(waiting.head) + waiting.headRead,
                    sizeof waiting.head - waiting.headRead, got)) {
        return false;
      }
      if (got == 0) return true;
      waiting.headRead += static_cast<uint32_t>(got);
      if (waiting.headRead < sizeof waiting.head) continue;
      // The length is little-endian: the bytes 10 01 00 00 in hex give 16 + 256 = 272.
      const uint32_t length = static_cast<uint32_t>(waiting.head[0]) | (static_cast<uint32_t>(waiting.head[1]) << 8) |
                              (static_cast<uint32_t>(waiting.head[2]) << 16) |
                              (static_cast<uint32_t>(waiting.head[3]) << 24);
      // Checked before the buffer is sized, so a peer cannot ask for more than kMaxFrame bytes,
      // and length + 1 below cannot wrap to 0.
      if (length == 0 || length > kMaxFrame) {
        LogDebug("waiter: a frame of %u bytes before the admission, the connection goes \r\n", length);
        return false;
      }
      waiting.frame.assign(length + 1, 0);
      waiting.frameRead = 0;
    }
    // A later call may enter here with the head already read, so the length is recovered from the
    // buffer, less its closing zero byte.
    const uint32_t length = static_cast<uint32_t>(waiting.frame.size() - 1);
    if (!ReadSome(fd, waiting.frame.data() + waiting.frameRead, length - waiting.frameRead, got)) return false;
    if (got == 0) return true;
    waiting.frameRead += static_cast<uint32_t>(got);
    if (waiting.frameRead < length) continue;

    // A whole frame: off the waiting set while the owner may take the socket over.
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    const Verdict verdict = handler_(*waiting.socket, waiting.frame.data(), length);
    waiting.headRead = 0;
    waiting.frame.clear();
    waiting.frameRead = 0;
    // kTaken and kClose both end in Drop, which tells them apart by whether the socket is still
    // valid.
    if (verdict != Verdict::kWait) return false;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) return false;
  }
}

void AdmissionWaiter::CloseExpired() {
  const int64_t now = clock_.NowMs();
  std::vector<int> expired;
  // The handles are gathered first because Drop erases from waiting_, which would invalidate the
  // iterator of this loop. A connection taken at 5000 goes at the first look at or after 15000.
  for (const auto& [fd, waiting] : waiting_) {
    if (now >= waiting.admitByMs) expired.push_back(fd);
  }
  for (int fd : expired) {
    LogDebug("waiter: a connection not admitted within %lld ms goes \r\n", static_cast<long long>(kAdmitMs));
    Drop(fd);
  }
}

void AdmissionWaiter::Drop(int fd) {
  auto it = waiting_.find(fd);
  if (it == waiting_.end()) return;
  // A socket the owner took over is no longer this handle's: it stays open and off the set.
  if (it->second.socket && it->second.socket->IsValid()) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  waiting_.erase(it);
  --count_;
}
