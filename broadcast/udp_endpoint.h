#pragma once
// The broadcast library's UDP socket, with a wake-up so that a thread waiting to receive can be
// stopped at once.

#include <netinet/in.h>

#include <cstdint>
#include <string>

class UdpEndpoint {
 public:
  UdpEndpoint();
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  // Makes the socket with 65,536-byte buffers and binds it to any interface at port (0: the
  // system picks). A failed bind leaves the socket unbound but usable for sending.
  void Open(uint16_t port);
  uint16_t LocalPort() const;

  bool SendTo(const std::string& bytes, const sockaddr_in& to) const;

  enum class Result { kReceived, kWoken, kFailed };
  // Waits for a datagram (bytes and sender) or for Wake. A datagram longer than limit is taken
  // and dropped (kReceived with no bytes). After a failure it pauses (up to 100 ms, less when
  // woken), so a caller that loops does not spin.
  Result Receive(std::string& bytes, sockaddr_in& from, size_t limit);

  // Wakes every waiting and later Receive until ClearWake.
  void Wake();
  void ClearWake();

 private:
  int fd_ = -1;
  int wakeFd_ = -1;
};
