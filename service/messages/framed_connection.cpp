#include "service/messages/framed_connection.h"

#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "common/log.h"
#include "platform/clock.h"
#include "platform/thread_name.h"
#include "service/messages/length_frame.h"

namespace {

// The connection whose thread is running here, so that Stop can refuse to join itself.
thread_local const FramedConnection* tCurrentConnection = nullptr;

constexpr auto kAcceptRetry = std::chrono::milliseconds(20);
// The zero bytes behind a file frame's data come from here.
constexpr size_t kZeroBytes = 64 * 1024;
const char kZeros[kZeroBytes] = {};
// A file the system cannot send by itself is read through a buffer of this size.
constexpr size_t kFileBufferBytes = 64 * 1024;

}  // namespace

FramedConnection::FramedConnection(platform::Clock& clock)
    : clock_(clock),
      socket_(clock),
      sendWindow_(clock.WallSeconds()),
      receiveWindow_(clock.WallSeconds()),
      lastActivity_(clock.WallSeconds()) {}

FramedConnection::~FramedConnection() { Stop(); }

int FramedConnection::OnEvent(int code) { return 0; }

bool FramedConnection::OnOwnThread() const { return tCurrentConnection == this; }

bool FramedConnection::StartSlot(ThreadSlot& slot, void (FramedConnection::*fn)()) {
  slot.running.store(true);
  try {
    slot.thread = std::thread(fn, this);
  } catch (const std::system_error&) {
    slot.running.store(false);
    return false;
  }
  return true;
}

bool FramedConnection::Connect(const NetAddress& remote, uint16_t localPort) {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (stopping_ || connectSlot_.thread.joinable()) return false;
  remote_ = remote;
  socket_.SetPeerAddress(remote);
  connectSlot_.argument = localPort;
  return StartSlot(connectSlot_, &FramedConnection::ThreadConnect);
}

bool FramedConnection::StartListen(uint16_t port, const std::string& bindAddress) {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (stopping_ || acceptSlot_.thread.joinable()) return false;
  listenPort_.store(port);
  if (!socket_.CreateTcp()) {
    LogLine("socket error in StartListen");
    return false;
  }
  socket_.SetTimeout(kSocketTimeoutMs);
  if (socket_.Bind(port, bindAddress.empty() ? nullptr : bindAddress.c_str()) != 0) {
    LogLine("bind error in StartListen");
    socket_.Close();
    return false;
  }
  // Listening here rather than in the accept thread: a peer may connect as soon as this returns.
  if (socket_.Listen(kListenBacklog) != 0) {
    LogLine("listen error in StartListen");
    socket_.Close();
    return false;
  }
  listenPort_.store(socket_.GetSockName().HostPort());
  if (!StartSlot(acceptSlot_, &FramedConnection::ThreadAccept)) {
    socket_.Close();
    return false;
  }
  return true;
}

bool FramedConnection::StartThreads() {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (stopping_ || readSlot_.thread.joinable() || writeSlot_.thread.joinable()) return false;
  socket_.SetBlockingMode(true);
  // Every write is a whole frame: none waits for the peer's acknowledgement of the last.
  socket_.SetNoDelay();
  socket_.SetTimeout(kSocketTimeoutMs);
  linkUp_.store(true);
  StartSlot(readSlot_, &FramedConnection::ThreadRead);
  StartSlot(writeSlot_, &FramedConnection::ThreadWrite);
  return true;
}

bool FramedConnection::AdoptSocket(NetSocket& accepted) {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (stopping_) return false;
  socket_.Attach(accepted.Detach());
  return true;
}

void FramedConnection::Stop() {
  assert(!OnOwnThread() && "FramedConnection::Stop called from the connection's own thread");
  if (OnOwnThread()) {
    LogLine("FramedConnection::Stop refused on the connection's own thread");
    return;
  }
  keepRunning_.store(false);
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    stopping_ = true;
    socket_.SetStop();
  }
  linkUp_.store(false);
  // No thread can be started from here on, so the slots are read without the lock.
  for (ThreadSlot* slot : {&writeSlot_, &readSlot_, &connectSlot_, &acceptSlot_}) {
    slot->running.store(false);
    if (slot == &writeSlot_) {
      // Taking the lock orders the flag before the writer's next wait (and an owner's wait for
      // the socket).
      std::lock_guard<std::mutex> guard(outgoingLock_);
      outgoingQueued_.notify_all();
      outgoingTaken_.notify_all();
    }
    if (slot->thread.joinable()) slot->thread.join();
  }
  {
    // An owner's thread may be sending on the socket: the stop ended its waits, and the handle
    // stays open until it is done.
    std::unique_lock<std::mutex> guard(outgoingLock_);
    outgoingTaken_.wait(guard, [this] { return !ownerSending_; });
  }
  socket_.Close();
  {
    std::lock_guard<std::mutex> guard(incomingLock_);
    incoming_.clear();
  }
  std::lock_guard<std::mutex> guard(outgoingLock_);
  outgoing_.clear();
}

bool FramedConnection::RecordFailure(const char* threadName) {
  std::lock_guard<std::mutex> guard(errorLock_);
  if (!errorText_.empty()) return false;
  errorText_ = threadName;
  return true;
}

std::string FramedConnection::ErrorText() const {
  std::lock_guard<std::mutex> guard(errorLock_);
  return errorText_;
}

void FramedConnection::ThreadRead() {
  platform::NameThisThread("frame-read");
  tCurrentConnection = this;
  while (readSlot_.running.load()) {
    Frame frame;
    const int result = ReadFrame(socket_, frame.data, pool_.get());
    if (result > 0) {
      frame.length = static_cast<uint32_t>(result);
      {
        std::lock_guard<std::mutex> guard(incomingLock_);
        incoming_.push_back(std::move(frame));
      }
      OnEvent(kFrameQueued);
      continue;
    }
    if (RecordFailure("ThreadRead")) OnEvent(kError);
    return;
  }
}

void FramedConnection::ThreadWrite() {
  platform::NameThisThread("frame-write");
  tCurrentConnection = this;
  for (;;) {
    Frame frame;
    {
      std::unique_lock<std::mutex> guard(outgoingLock_);
      outgoingQueued_.wait(guard,
                           [this] { return (!outgoing_.empty() && !ownerSending_) || !writeSlot_.running.load(); });
      if (!writeSlot_.running.load()) return;
      frame = std::move(outgoing_.front());
      outgoing_.pop_front();
      writerBusy_ = true;
    }
    outgoingTaken_.notify_all();
    // A frame cut short leaves the link out of step, so any short write ends the writer; a frame
    // whose write failed is dropped, never sent twice.
    const bool sent =
        SendHeldTail() && WriteFrame(socket_, frame.data.get(), frame.length) == static_cast<int>(frame.length);
    {
      std::lock_guard<std::mutex> guard(outgoingLock_);
      writerBusy_ = false;
      writerFailed_ = !sent;
    }
    outgoingTaken_.notify_all();
    if (!sent) {
      if (RecordFailure("ThreadWrite")) OnEvent(kError);
      return;
    }
  }
}

void FramedConnection::ThreadConnect() {
  platform::NameThisThread("frame-connect");
  tCurrentConnection = this;
  const uint16_t localPort = connectSlot_.argument;
  bool ready = false;
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    if (stopping_) return;
    ready = socket_.CreateTcp();
  }
  if (!ready) {
    LogLine(std::to_string(errno));
  } else if (localPort != 0) {
    const int one = 1;
    // The port may be one a listener of this process holds (the file server's own port).
    if (setsockopt(socket_.Handle(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 || socket_.SharePort() != 0) {
      LogLine("set parent->_socket port reuse error ");
      ready = false;
    } else if (socket_.Bind(localPort, nullptr) != 0) {
      LogLine(" bind  _lisSock error on Port: " + std::to_string(localPort));
      ready = false;
    }
  }
  if (ready) {
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr ip{};
    ip.s_addr = remote_.address;
    inet_ntop(AF_INET, &ip, dotted, sizeof(dotted));
    if (socket_.ConnectTo(dotted, remote_.HostPort()) == 0) {
      if (StartThreads()) OnEvent(kConnected);
      return;
    }
    LogLine(std::to_string(errno));
  }
  if (RecordFailure("ThreadConnect")) OnEvent(kConnectFailed);
}

void FramedConnection::ThreadAccept() {
  platform::NameThisThread("frame-accept");
  tCurrentConnection = this;
  while (acceptSlot_.running.load()) {
    std::unique_ptr<NetSocket> peer = socket_.Accept();
    if (!peer) {
      if (!socket_.IsStopped()) LogLine("sleeping !!!!!!!!!!!!!!!!!!!!!!!! ");
      std::this_thread::sleep_for(kAcceptRetry);
      continue;
    }
    // The first peer replaces the listening handle: this connection accepts no one else.
    if (AdoptSocket(*peer) && StartThreads()) OnEvent(kAccepted);
    return;
  }
}

void FramedConnection::SleepForRate(int64_t seconds) {
  // Stop wakes the clock (through the socket's stop) after clearing the flag.
  if (seconds > 0) clock_.SleepUntilWoken(seconds * 1000, keepRunning_);
}

time_t FramedConnection::Now() const { return clock_.WallSeconds(); }

void FramedConnection::QueueSend(std::unique_ptr<char[]> buffer, uint32_t length) {
  if (!buffer) {
    if (length != 0) LogPrintf("QueueSend: no buffer for %u bytes", length);
    return;
  }
  PushOutgoing(length, std::move(buffer));
  lastActivity_.store(Now());
  sendWindow_.Add(length);
}

void FramedConnection::QueueSendLimited(std::unique_ptr<char[]> buffer, uint32_t length) {
  if (!buffer) {
    if (length != 0) LogPrintf("QueueSendLimited: no buffer for %u bytes", length);
    return;
  }
  PushOutgoing(length, std::move(buffer));
  const time_t now = Now();
  lastActivity_.store(now);
  SleepForRate(sendWindow_.AddLimited(length, now));
}

uint32_t FramedConnection::PopMessage(std::unique_ptr<char[]>& out) {
  uint32_t length = 0;
  {
    std::lock_guard<std::mutex> guard(incomingLock_);
    if (!incoming_.empty()) {
      length = incoming_.front().length;
      out = std::move(incoming_.front().data);
      incoming_.pop_front();
    }
  }
  const time_t now = Now();
  if (length > 0) lastActivity_.store(now);
  SleepForRate(receiveWindow_.AddLimited(length, now));
  return length;
}

void FramedConnection::UseFramePool(size_t capacity, size_t keep) {
  pool_ = std::make_unique<FrameBufferPool>(capacity, keep);
}

void FramedConnection::Recycle(std::unique_ptr<char[]> frame) {
  // Every buffer PopMessage hands out holds at least the pool's capacity.
  if (pool_) pool_->Give(std::move(frame));
}

bool FramedConnection::ClaimSocket() {
  std::unique_lock<std::mutex> guard(outgoingLock_);
  outgoingTaken_.wait(guard, [this] {
    return (outgoing_.empty() && !writerBusy_ && !ownerSending_) || writerFailed_ || !keepRunning_.load();
  });
  if (writerFailed_ || !keepRunning_.load() || !linkUp_.load()) return false;
  ownerSending_ = true;
  return true;
}

bool FramedConnection::TryClaimSocket() {
  std::lock_guard<std::mutex> guard(outgoingLock_);
  if (!outgoing_.empty() || writerBusy_ || ownerSending_ || writerFailed_ || !keepRunning_.load() || !linkUp_.load()) {
    return false;
  }
  ownerSending_ = true;
  return true;
}

void FramedConnection::ReleaseSocket() {
  bool queued = false;
  {
    std::lock_guard<std::mutex> guard(outgoingLock_);
    ownerSending_ = false;
    queued = !outgoing_.empty();
  }
  // The writer is woken only for frames queued meanwhile; another owner's thread (or Stop) may
  // wait for the socket.
  if (queued) outgoingQueued_.notify_one();
  outgoingTaken_.notify_all();
}

bool FramedConnection::SendFileFrameLimited(const void* head, uint32_t headLength, int fd, uint64_t offset,
                                            uint32_t count, uint32_t zeroTail, bool more) {
  const uint64_t length = static_cast<uint64_t>(headLength) + count + zeroTail;
  if (length == 0 || length > kMaxFrameLength || fd < 0) return false;
  if (!ClaimSocket()) return false;
  bool sent = SendFileFrameHeld(head, headLength, fd, offset, count, zeroTail, more);
  const time_t now = Now();
  lastActivity_.store(now);
  const int64_t pause = sendWindow_.AddLimited(static_cast<uint32_t>(length), now);
  // What is held back leaves before a pause for the send limit.
  if (sent && pause > 0) sent = SendHeldTail();
  if (!sent) {
    heldZeros_ = 0;
    socket_.ShutDown();
  }
  ReleaseSocket();
  SleepForRate(pause);
  return sent;
}

bool FramedConnection::SendFileFrameHeld(const void* head, uint32_t headLength, int fd, uint64_t offset, uint32_t count,
                                         uint32_t zeroTail, bool more) {
  const uint32_t length = headLength + count + zeroTail;
  const unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                   static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  // The zeros the frame before held back go with this frame's head, in one call. The head waits
  // in the socket (MSG_MORE) for the body, which pushes both out as one segment. No TCP_CORK: a
  // corked remainder left behind a segment that went makes a pacing sender (BBR) arm its pacing
  // timer for it at every block, an interrupt and a softirq per block for nothing.
  const iovec parts[3] = {{const_cast<char*>(kZeros), heldZeros_},
                          {const_cast<unsigned char*>(prefix), sizeof prefix},
                          {const_cast<void*>(head), headLength}};
  const int64_t first = static_cast<int64_t>(heldZeros_) + sizeof prefix + headLength;
  if (socket_.SendAllParts(parts, 3, count > 0 ? MSG_MORE : 0) != first) return false;
  heldZeros_ = 0;
  uint64_t done = count == 0 ? 0 : static_cast<uint64_t>(std::max<int64_t>(socket_.SendFile(fd, offset, count), 0));
  if (done < count && (errno == EINVAL || errno == ENOSYS)) {
    // A file the system cannot send from its cache goes through a buffer of this connection.
    if (!fileBuffer_) fileBuffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferBytes);
    while (done < count) {
      const size_t wanted = std::min<uint64_t>(count - done, kFileBufferBytes);
      const ssize_t got = ::pread(fd, fileBuffer_.get(), wanted, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (socket_.SendAll(fileBuffer_.get(), static_cast<int>(got)) != got) break;
      done += static_cast<uint64_t>(got);
    }
  }
  if (done < count) return false;
  // The zeros behind the data wait for the next frame when one follows at once (whoever sends
  // the next frame sends them first); otherwise they go now.
  heldZeros_ = zeroTail;
  if (more && zeroTail <= kZeroBytes) return true;
  return SendHeldTail();
}

bool FramedConnection::SendHeldTail() {
  while (heldZeros_ > 0) {
    const int part = static_cast<int>(std::min<uint32_t>(heldZeros_, kZeroBytes));
    if (socket_.SendAll(kZeros, part) != part) return false;
    heldZeros_ -= static_cast<uint32_t>(part);
  }
  return true;
}

void FramedConnection::SendNowOrQueue(std::unique_ptr<char[]> buffer, uint32_t length) {
  if (!buffer) {
    if (length != 0) LogPrintf("SendNowOrQueue: no buffer for %u bytes", length);
    return;
  }
  if (!TryClaimSocket()) {
    QueueSend(std::move(buffer), length);
    return;
  }
  if (!SendHeldTail() || WriteFrame(socket_, buffer.get(), length) != static_cast<int>(length)) {
    socket_.ShutDown();
  }
  ReleaseSocket();
  lastActivity_.store(Now());
  sendWindow_.Add(length);
}

size_t FramedConnection::PendingBytes() {
  int bytes = 0;
  if (::ioctl(socket_.Handle(), FIONREAD, &bytes) != 0 || bytes < 0) return 0;
  return static_cast<size_t>(bytes);
}

size_t FramedConnection::IncomingCount() const {
  std::lock_guard<std::mutex> guard(incomingLock_);
  return incoming_.size();
}

void FramedConnection::PushOutgoing(uint32_t length, std::unique_ptr<char[]> buffer) {
  {
    std::lock_guard<std::mutex> guard(outgoingLock_);
    outgoing_.push_back(Frame{length, std::move(buffer)});
  }
  outgoingQueued_.notify_one();
}

size_t FramedConnection::OutgoingCount() const {
  std::lock_guard<std::mutex> guard(outgoingLock_);
  return outgoing_.size();
}

bool FramedConnection::WaitForOutgoingBelow(size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> guard(outgoingLock_);
  return outgoingTaken_.wait_for(guard, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [&] {
    return outgoing_.size() < count || !keepRunning_.load();
  }) && outgoing_.size() < count;
}
