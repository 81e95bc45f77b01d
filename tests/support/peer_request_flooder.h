#pragma once
// A stranger that floods a service's peer port with requests, as text datagrams from a loopback
// address of its own (127.0.0.2 and up, so that the service tells it from the peers on 127.0.0.1):
// a fixed number of datagrams, each made by the caller and sent at the time the caller's schedule
// gives it, from a thread of its own. What comes back is only counted (the datagrams that hold a
// given text), never acknowledged, as a flood would; only the service's probe of the address is
// answered (as the user it names), as a stranger flooding from an address of its own can, so that
// its address may be sent whole answers. It stops (and joins its threads) when it goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/tagged_text.h"

namespace testsupport {

// A peer request as a peer sends it straight: from user id from to user id to, with its request
// number and its "Cnt".
inline std::string PeerRequestText(uint32_t from, uint32_t to, uint32_t reqNo, const std::string& cnt) {
  const std::string uid = std::to_string(from);
  return "<UID>" + uid + "</UID>\n<ReqNo>" + std::to_string(reqNo) + "</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>" + uid +
         "</FromUID>\n<ToUID>" + std::to_string(to) + "</ToUID>\n<Msg><Cnt>" + cnt +
         "</Cnt>\n<Tm>Mon Jan  5 10:00:00 2009</Tm>\n<MsgTp>ToSvr</MsgTp>\n</Msg>\n";
}

class PeerRequestFlooder {
 public:
  // The text of datagram i; when it is sent, in ms after the start.
  using Make = std::function<std::string(int i)>;
  using When = std::function<int64_t(int i)>;

  // fromHostIp: the loopback address to send from (host order); toPort: the service's peer port
  // on 127.0.0.1; counted: the text of the answers that Counted counts.
  PeerRequestFlooder(uint32_t fromHostIp, uint16_t toPort, int count, Make make, When when, std::string counted) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(fromHostIp);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0;
    if (!bound_) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(toPort);
    reader_ = std::thread([this, counted = std::move(counted)] {
      std::string buffer(65536, '\0');
      for (;;) {
        pollfd waits[] = {{stopEvent_, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        if (waits[0].revents != 0) return;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got =
            ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got <= 0) continue;
        const std::string_view text(buffer.data(), static_cast<size_t>(got));
        if (text.find(counted) != std::string_view::npos) ++counted_;
        if (text.find("ReqNatInfo") != std::string_view::npos) AnswerProbe(text, from);
      }
    });
    thread_ = std::thread([this, to, count, make = std::move(make), when = std::move(when)] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < count; ++i) {
        {
          std::unique_lock<std::mutex> guard(lock_);
          if (stopped_.wait_until(guard, start + std::chrono::milliseconds(when(i)), [this] { return stop_; })) return;
        }
        const std::string text = make(i);
        if (::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
            static_cast<ssize_t>(text.size()))
          ++sent_;
      }
    });
  }
  ~PeerRequestFlooder() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable()) thread_.join();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopEvent_, &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    ::close(stopEvent_);
    if (fd_ >= 0) ::close(fd_);
  }
  PeerRequestFlooder(const PeerRequestFlooder&) = delete;
  PeerRequestFlooder& operator=(const PeerRequestFlooder&) = delete;

  bool Bound() const { return bound_; }
  // The service's probes of the address that were answered.
  int ProbesAnswered() const { return probesAnswered_; }
  // The datagrams sent so far.
  int Sent() const { return sent_; }
  // The datagrams received so far that held the counted text.
  int Counted() const { return counted_; }

 private:
  // Acknowledges the probe's number as the user the probe was sent to.
  void AnswerProbe(std::string_view probe, const sockaddr_in& from) {
    const std::string text(probe);
    const std::string number = svcxml::XmlGetValue(text, "ReqNo");
    const std::string uid = svcxml::XmlGetValue(text, "ToUID");
    if (number.empty() || uid.empty()) return;
    const std::string ack = "<UID>" + uid + "</UID>\n<AckNo>" + number + "</AckNo>\n";
    if (::sendto(fd_, ack.data(), ack.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from) ==
        static_cast<ssize_t>(ack.size()))
      ++probesAnswered_;
  }

  int fd_ = -1;
  int stopEvent_ = ::eventfd(0, EFD_CLOEXEC);
  bool bound_ = false;
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::atomic<int> sent_{0};
  std::atomic<int> counted_{0};
  std::atomic<int> probesAnswered_{0};
  std::thread reader_;
  std::thread thread_;
};

}  // namespace testsupport
