#include "service/node/node_transport.h"

#include <cerrno>
#include <chrono>
#include <memory>

#include "platform/clock.h"
#include "platform/thread_name.h"

namespace {

void SleepRealMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

NodeTransport::NodeTransport(platform::Clock& clock) : clock_(clock), socket_(clock), sender_(*this, sendLock_) {}

NodeTransport::~NodeTransport() { Stop(); }

bool NodeTransport::Open(uint16_t port) {
  if (!socket_.CreateUdp()) return false;
  socket_.SetBuffers(true);
  socket_.SetTimeout(5000);
  if (socket_.Bind(port, bindAddress_.empty() ? nullptr : bindAddress_.c_str()) != 0) {
    socket_.Close();
    return false;
  }
  localPort_.store(socket_.GetSockName().HostPort());
  std::lock_guard<std::mutex> guard(sendLock_);
  open_.store(true);
  return true;
}

void NodeTransport::StartReceiving() {
  receiving_.store(true);
  receiveThread_ = std::thread([this] { ReceiveThread(); });
}

void NodeTransport::Interrupt() {
  receiving_.store(false);
  socket_.SetStop();
}

void NodeTransport::Stop() {
  Interrupt();
  if (receiveThread_.joinable()) receiveThread_.join();
  std::lock_guard<std::mutex> guard(sendLock_);
  if (open_.exchange(false)) socket_.Close();
}

void NodeTransport::ReceiveThread() {
  platform::NameThisThread("udp-recv");
  while (receiving_.load()) {
    std::unique_ptr<ReceivedDatagram> record = queues_.TakeFree();
    NetAddress from;
    // One byte more than the longest datagram taken: a longer one fills it and is dropped.
    errno = 0;
    const int got = socket_.RecvFrom(record->data.get(), ReceivedDatagram::kBufferSize, from);
    const int error = errno;
    if (got <= 0 || got > ReceivedDatagram::kMaxLength) {
      queues_.ReturnFree(std::move(record));
      // A received datagram, even an empty or overlong one, is followed at once by the next
      // receive, so a flood of them cannot starve the port; only an error (not the end of the
      // wait) pauses before the next try.
      if (got < 0 && error != 0 && receiving_.load()) clock_.SleepMs(1);
      continue;
    }
    record->sender = from;
    record->length = got;
    record->data[got] = 0;
    if (queues_.Deal(std::move(record)) < 0) SleepRealMs(20);
  }
}

void NodeTransport::SendDatagram(const NetAddress& to, const std::string& text, bool packed) {
  sender_.SendDatagram(to.ToSockaddr(), text, packed);
}

int NodeTransport::SendRaw(const NetAddress& to, const uint8_t* data, size_t length) {
  return sender_.SendRaw(to.ToSockaddr(), data, length);
}

int NodeTransport::SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) {
  // Called with the send lock held.
  if (!open_.load()) return -1;
  return socket_.SendTo(data, static_cast<int>(length), NetAddress::FromSockaddr(to));
}
