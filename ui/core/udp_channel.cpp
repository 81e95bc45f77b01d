/*
 * Sends and receives UDP datagrams on two threads of their own, so that callers do not wait on a
 * socket. Texts go from Send through queue_ to SendLoop, which writes them to the connected
 * socket. ReceiveLoop waits on its socket and a wake pipe together, and hands a datagram to
 * OnReceive only when its source is the peer that StartSender stored. Until a sender has been
 * started, everything received is therefore dropped. Each side can be started again after its
 * stop.
 */
#include "ui/core/udp_channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/thread_name.h"

namespace {

constexpr int kSendBuffer = 65536;
constexpr int kReceiveBuffer = 131072;
constexpr size_t kLargestDatagram = 65536;

int MakeUdpSocket(int bufferOption, int bufferSize) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, bufferOption, &bufferSize, sizeof bufferSize);
  return fd;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CUdpChannel::~CUdpChannel() {
  StopSender();
  StopReceiver();
}

bool CUdpChannel::StartSender(const sockaddr_in& peer) {
  if (sendThread_.joinable()) return false;
  const int fd = MakeUdpSocket(SO_SNDBUF, kSendBuffer);
  if (fd < 0) return false;
  // Connecting a datagram socket sends nothing; it fixes the destination, so SendLoop can send
  // without naming an address.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    ::close(fd);
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(peerMutex_);
    peer_ = peer;
    hasPeer_ = true;
  }
  // Set before the thread exists, because SendLoop reads it without a lock.
  sendSocket_ = fd;
  {
    std::lock_guard<std::mutex> hold(queueMutex_);
    // An earlier stop leaves this true, and a restarted thread would return at once. Texts left in
    // the queue by that stop are kept and go to the new peer.
    stopSending_ = false;
  }
  sendThread_ = std::thread(&CUdpChannel::SendLoop, this);
  return true;
}

bool CUdpChannel::StartReceiver(const sockaddr_in& local) {
  if (receiveThread_.joinable()) return false;
  int fd = MakeUdpSocket(SO_RCVBUF, kReceiveBuffer);
  if (fd < 0) return false;
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = local.sin_port;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof bound;
  // For port 0 the system picks the port during bind, so getsockname reads back the real one for
  // ReceivePort.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
    CloseFd(fd);
    return false;
  }
  receiveSocket_ = fd;
  receivePort_ = ntohs(bound.sin_port);
  receiveThread_ = std::thread(&CUdpChannel::ReceiveLoop, this);
  return true;
}

void CUdpChannel::Send(const std::string& text) {
  {
    std::lock_guard<std::mutex> hold(queueMutex_);
    queue_.push_back(text);
  }
  queueChanged_.notify_one();
}

void CUdpChannel::StopSender() {
  if (!sendThread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(queueMutex_);
    stopSending_ = true;
  }
  queueChanged_.notify_one();
  sendThread_.join();
  CloseFd(sendSocket_);
}

void CUdpChannel::StopReceiver() {
  if (!receiveThread_.joinable()) return;
  const char wake = 1;
  // The receive thread waits without a timeout, so a write interrupted by a signal is repeated;
  // without the byte the join could wait forever.
  while (::write(wakePipe_[1], &wake, 1) < 0 && errno == EINTR) {
  }
  receiveThread_.join();
  // Closed only after the join, so the loop never polls a descriptor that is closed or already
  // reused.
  CloseFd(receiveSocket_);
  CloseFd(wakePipe_[0]);
  CloseFd(wakePipe_[1]);
  receivePort_ = 0;
}

void CUdpChannel::SendLoop() {
  platform::NameThisThread("udp-send");
  for (;;) {
    std::string text;
    {
      std::unique_lock<std::mutex> hold(queueMutex_);
      queueChanged_.wait(hold, [this] { return stopSending_ || !queue_.empty(); });
      // Tested before the queue is read, so a stop does not wait for queued texts to go out.
      if (stopSending_) return;
      text = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released by now, so Send can queue more while the socket is busy.
    if (text.size() <= kLargestDatagram) ::send(sendSocket_, text.data(), text.size(), MSG_NOSIGNAL);
  }
}

bool CUdpChannel::FromPeer(const sockaddr_in& source) {
  std::lock_guard<std::mutex> hold(peerMutex_);
  return hasPeer_ && source.sin_addr.s_addr == peer_.sin_addr.s_addr && source.sin_port == peer_.sin_port;
}

void CUdpChannel::ReceiveLoop() {
  platform::NameThisThread("udp-recv");
  std::vector<char> buffer(kLargestDatagram);
  for (;;) {
    pollfd waits[2] = {{receiveSocket_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if (waits[0].revents == 0) continue;
    sockaddr_in source{};
    socklen_t size = sizeof source;
    // Poll can report a datagram that the system then discards, for example for a bad checksum. A
    // blocking read would then hang here, deaf to the wake pipe.
    const ssize_t got = ::recvfrom(receiveSocket_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&source), &size);
    if (got < 1 || !FromPeer(source)) continue;
    const std::string datagram(buffer.data(), static_cast<size_t>(got));
    // Without a zero byte find gives npos, and substr then keeps the whole datagram.
    OnReceive(datagram.substr(0, datagram.find('\0')));
  }
}
