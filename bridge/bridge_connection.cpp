#include "bridge/bridge_connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <system_error>
#include <vector>

#include "common/log.h"
#include "common/net/deadline.h"
#include "common/net/length_frame_splitter.h"
#include "common/net/local_peer.h"
#include "common/net/net_io.h"
#include "platform/thread_name.h"

namespace {

// The frame of a payload: its length word and the payload in one buffer, so that it goes to the
// system in one write (a length word sent alone would wait for the service's acknowledgement).
std::string Framed(const std::string& payload) {
  const uint32_t length = static_cast<uint32_t>(payload.size());
  std::string frame{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                    static_cast<char>(length >> 24)};
  return frame + payload;
}

void SetBuffers(int fd, int bytes) {
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  // Each write is a whole command: none waits for the acknowledgement of the one before.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

int BridgeConnection::ThreadId() const { return static_cast<int>(::gettid()); }

void BridgeConnection::StartConnect(const sockaddr_in& address, std::string firstFrame) {
  linkRunning_ = true;
  std::thread previous;
  {
    std::lock_guard<std::mutex> guard(threadsLock_);
    previous = std::move(connectThread_);
  }
  // A previous attempt's thread has ended once its link was stopped.
  if (previous.joinable()) previous.join();
  bool started = false;
  {
    std::lock_guard<std::mutex> guard(threadsLock_);
    try {
      connectThread_ = std::thread(&BridgeConnection::ConnectThread, this, address, std::move(firstFrame));
      started = true;
    } catch (const std::system_error&) {
    }
  }
  if (!started) OnEvent(kEventFailed, ThreadId());
}

void BridgeConnection::ConnectThread(sockaddr_in address, std::string firstFrame) {
  platform::NameThisThread("bridge-connect");
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, true);
  bool registered = false;
  if (fd.IsValid()) {
    std::lock_guard<std::mutex> guard(waitFdsLock_);
    registered = linkRunning_.load();
    if (registered) connectingFd_ = fd.Get();
  }
  // Stop shuts the socket down, which ends these waits at once.
  const net::Deadline deadline = net::Deadline::OnClockWoken(clock_, kConnectBoundMs);
  const std::string frame = Framed(firstFrame);
  const bool reached = registered && net::ConnectWithDeadline(fd.Get(), address, deadline, &linkRunning_);
  // A port that nobody listens on ends a run of refusals: the next refusal is told again.
  if (!reached) lastRefusal_.clear();
  const bool connected =
      reached && TakenByOwnUser(fd.Get()) &&
      (firstFrame.empty() || net::SendAll(fd.Get(), frame.data(), frame.size(), deadline, &linkRunning_));
  const int link = fd.Get();
  {
    std::lock_guard<std::mutex> guard(waitFdsLock_);
    connectingFd_ = -1;
    if (connected) linkFd_ = link;
  }
  if (!connected) {
    OnEvent(kEventFailed, ThreadId());
    return;
  }
  SetBuffers(link, kSocketBufferBytes);
  LogLine("StartTransfer");
  {
    std::lock_guard<std::mutex> guard(sendLock_);
    socket_ = std::move(fd);
  }
  bool reading = false;
  if (IsOpen()) {
    std::lock_guard<std::mutex> guard(threadsLock_);
    if (linkRunning_) {
      try {
        readThread_ = std::thread(&BridgeConnection::ReadThread, this, link);
        reading = true;
      } catch (const std::system_error&) {
      }
    }
  }
  OnEvent(reading ? kEventConnected : kEventFailed, ThreadId());
}

bool BridgeConnection::TakenByOwnUser(int fd) {
  std::string why;
  if (net::ConfirmLocalPeerIsOwnUser(fd, why)) {
    lastRefusal_.clear();
    return true;
  }
  // Told once for a run of refusals of the same reason, not at every attempt.
  if (linkRunning_ && why != lastRefusal_) {
    LogErrorFormat("bridge: no link to the service: %s; nothing is sent to it\n", why.c_str());
    lastRefusal_ = why;
  }
  return false;
}

size_t BridgeConnection::ReadSome(int fd, char* buffer, size_t size) {
  // The link was drained before each call, so it is waited for first, then read. Only an answer,
  // the end of the link or Stop's shutdown ends the wait.
  for (;;) {
    if (net::WaitReady(fd, POLLIN, net::Deadline::OnClockWoken(clock_, kSilentLinkMs), &linkRunning_) <= 0) return 0;
    const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return 0;
  }
}

void BridgeConnection::ReadThread(int fd) {
  platform::NameThisThread("bridge-read");
  // Reads take what the link holds, up to a chunk: an answer and its length word in one call, or
  // several answers that came together; the whole frames of a read are queued together and told
  // with one event, so that they are delivered together.
  constexpr size_t kChunk = 64 * 1024;
  std::vector<char> chunk(kChunk);
  net::LengthFrameSplitter frames(kMaxFrameLength);
  for (;;) {
    std::vector<std::string> payloads;
    net::LengthFrameSplitter::Next next;
    for (;;) {
      std::string payload;
      next = frames.Take(payload);
      if (next != net::LengthFrameSplitter::Next::kFrame) break;
      payloads.push_back(std::move(payload));
    }
    if (!payloads.empty()) {
      {
        std::lock_guard<std::mutex> guard(receiveLock_);
        for (std::string& payload : payloads) received_.push_back(std::move(payload));
      }
      OnEvent(kEventFrameQueued, 0);
    }
    if (next == net::LengthFrameSplitter::Next::kBad) break;
    const size_t got = ReadSome(fd, chunk.data(), chunk.size());
    if (got == 0) break;
    frames.Feed(chunk.data(), got);
  }
  OnEvent(kEventFailed, ThreadId());
}

int BridgeConnection::Stop() {
  std::lock_guard<std::mutex> stopping(stopLock_);
  linkRunning_ = false;
  {
    std::lock_guard<std::mutex> guard(waitFdsLock_);
    for (int fd : {connectingFd_, linkFd_}) {
      if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
  }
  std::thread connect;
  std::thread read;
  {
    std::lock_guard<std::mutex> guard(threadsLock_);
    connect = std::move(connectThread_);
  }
  // The connect thread starts the read thread, so it ends first.
  if (connect.joinable()) connect.join();
  {
    std::lock_guard<std::mutex> guard(threadsLock_);
    read = std::move(readThread_);
  }
  if (read.joinable()) read.join();
  {
    std::lock_guard<std::mutex> guard(waitFdsLock_);
    linkFd_ = -1;
  }
  {
    std::lock_guard<std::mutex> guard(sendLock_);
    socket_.Close();
  }
  DiscardReceived();
  return 0;
}

bool BridgeConnection::IsOpen() const {
  std::lock_guard<std::mutex> guard(sendLock_);
  return socket_.IsValid();
}

bool BridgeConnection::WriteFrame(const std::string& payload) { return WriteFrames({payload}); }

bool BridgeConnection::WriteFrames(const std::vector<std::string>& payloads) {
  std::string frame;
  for (const std::string& payload : payloads) frame += Framed(payload);
  std::lock_guard<std::mutex> guard(sendLock_);
  if (!socket_.IsValid()) return false;
  const net::Deadline deadline = net::Deadline::OnClockWoken(clock_, kSilentLinkMs);
  return net::SendAll(socket_.Get(), frame.data(), frame.size(), deadline, &linkRunning_);
}

bool BridgeConnection::PopFrame(std::string& payload) {
  std::lock_guard<std::mutex> guard(receiveLock_);
  if (received_.empty()) return false;
  payload = std::move(received_.front());
  received_.pop_front();
  return true;
}

std::vector<std::string> BridgeConnection::PopFrames() {
  std::lock_guard<std::mutex> guard(receiveLock_);
  std::vector<std::string> payloads(std::make_move_iterator(received_.begin()),
                                    std::make_move_iterator(received_.end()));
  received_.clear();
  return payloads;
}

void BridgeConnection::DiscardReceived() {
  std::lock_guard<std::mutex> guard(receiveLock_);
  received_.clear();
}
